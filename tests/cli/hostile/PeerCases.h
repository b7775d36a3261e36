#pragma once
// Hostile-input rows for what bounds the peers of a server. The peers
// themselves (many ports of one address, floods of broken calls, a server
// naming new entities without end) speak the protocol in CliNetworkHostileTest.cpp.

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> PeerHostileCases() {
    std::vector<HostileCase> cases;
    // An allowance per address that is no number in range keeps the default, never a part of the text.
    struct Row {
        const char* name;
        const char* text;
    };
    for (const Row& row : {Row{"Zero", "0"}, Row{"Huge", "99999999999"}, Row{"Trailing", "2x"}}) {
        HostileCase c;
        c.name = std::string("PerAddressAllowance") + row.name;
        c.program = ZORV_SERVER_EXE;
        c.args = {"--frames=3", "--server-identity={root}/id.key", std::string("--max-connections-per-address=") + row.text};
        c.serverPort = true;
        c.logInOrder = {std::string("--max-connections-per-address=") + row.text + " out of range (1-1024); using 4",
                        "At most 4 connections from one address (--max-connections-per-address)",
                        "--frames limit reached (3)"};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace zorv::test
