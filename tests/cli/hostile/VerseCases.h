#pragma once
// Hostile-input rows for verse scripts: allocation failures, string sizes,
// values nested deeper than the native stack.

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

// Doubles a string 40 times: past 16 MiB it fails, long before memory runs out.
inline const char* kVerseDoubling = R"(var grown: int = 0
Main(): int = {
    var s: string = "ab"
    while (grown < 40) {
        set s = s + s
        set grown = grown + 1
    }
    return Len(s)
}
)";

// Four million characters replaced in one call, then a replacement that would
// pass 16 MiB.
inline const char* kVerseReplace = R"(Main(): int = {
    var s: string = "aa"
    var i: int = 0
    while (i < 21) {
        set s = s + s
        set i = i + 1
    }
    t := Replace(s, "a", "bc")
    Print("replaced {Len(t)}")
    u := Replace(t, "b", "bbbbbbbbbb")
    return Len(u)
}
)";

// Builds a chain of objects, each holding the last, until the step budget
// ends it: over a million deep, released when the next module replaces it.
inline const char* kVerseChain = R"(Node := class {
    next: []Node = []
}
var head: Node = Node {}
Main(): int = {
    loop {
        set head = Node { next := [head] }
    }
    return 0
}
)";

inline HostileCase VerseRow(std::string name, std::string program, std::string file, const char* source,
                            std::vector<std::string> lines) {
    HostileCase c;
    c.name = std::move(name);
    c.program = std::move(program);
    c.files = {{file, source}};
    c.args = {"--headless", "--frames=3", "--exec=verse " + file + " Main"};
    c.serverPort = c.program == ZORV_SERVER_EXE;
    lines.push_back("--frames limit reached (3)");
    c.logInOrder = std::move(lines);
    return c;
}

inline std::vector<HostileCase> VerseHostileCases() {
    const std::vector<std::string> doubling = {
        "[Verse] Verse script 'Double.verse' failed: [Main@23] string size limit exceeded (16777216 bytes)",
        "[App] --exec: verse Double.verse Main -> error: [Main@23] string size limit exceeded"};
    const std::vector<std::string> replace = {
        "[Verse] replaced 8388608",
        "[Verse] Verse script 'Replace.verse' failed: [Main@95] string size limit exceeded (16777216 bytes)",
        "[App] --exec: verse Replace.verse Main -> error: [Main@95] string size limit exceeded"};
    std::vector<HostileCase> rows = {
        VerseRow("VerseDoublingEngine", ZORV_ENGINE_EXE, "Double.verse", kVerseDoubling, doubling),
        VerseRow("VerseDoublingServer", ZORV_SERVER_EXE, "Double.verse", kVerseDoubling, doubling),
        VerseRow("VerseLargeReplaceEngine", ZORV_ENGINE_EXE, "Replace.verse", kVerseReplace, replace),
        VerseRow("VerseLargeReplaceServer", ZORV_SERVER_EXE, "Replace.verse", kVerseReplace, replace),
    };
    HostileCase chain = VerseRow("VerseDeepChainEngine", ZORV_ENGINE_EXE, "Chain.verse", kVerseChain, {});
    chain.args.back() = "--exec=verse Chain.verse Main;verse Chain.verse Main";
    const std::string chainFailed = "[Verse] Verse script 'Chain.verse' failed: [Main@15] execution step budget exceeded";
    chain.logInOrder.insert(chain.logInOrder.begin(), {chainFailed, chainFailed});
    chain.logInOrder.push_back("[App] Engine shutdown complete");
    rows.push_back(std::move(chain));
    // The source goes through the bounded reader: a device is refused, not read.
    HostileCase device;
    device.name = "VerseSourceIsADevice";
    device.args = {"--headless", "--frames=3", "--exec=verse /dev/zero Main"};
    device.logInOrder = {"[Verse] Verse script '/dev/zero' failed: not a regular file", "--frames limit reached (3)"};
    rows.push_back(std::move(device));
    return rows;
}

}  // namespace zorv::test
