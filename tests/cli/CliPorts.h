#pragma once
// Ports for the servers tests start, so runs in parallel never fight over the defaults.
//
// A port the system hands out for port 0 and that is released again can be
// handed to another test's socket before the started server binds it (a
// server starting under the sanitizers takes a second). These come from below
// the system's range for port 0, which no such socket takes, and each is
// claimed for the life of the test's process by an abstract socket named after
// it, so no other test picks it too; the claim goes with the process and
// leaves no file behind.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace zorv::test {

// Whether a socket of this type binds the port on every address now.
inline bool PortBindsNow(int type, std::uint16_t port) {
    const int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(s);
    return bound;
}

// A port free for UDP and TCP that no other test process holds, claimed by
// this one; 0 when none is left.
inline std::uint16_t ClaimedPort() {
    unsigned low = 32768, high = 60999;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    constexpr unsigned kFirst = 10000;
    if (low <= kFirst + 1000) low = 32768;
    const unsigned span = low - kFirst;
    static unsigned taken = 0;
    const unsigned start = (static_cast<unsigned>(getpid()) * 2654435761u + 7919u * taken++) % span;
    for (unsigned k = 0; k < span; ++k) {
        const std::uint16_t port = static_cast<std::uint16_t>(kFirst + (start + k) % span);
        const int claim = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (claim < 0) return 0;
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        // An abstract name: a leading zero byte, then the text.
        const int length = std::snprintf(name.sun_path + 1, sizeof(name.sun_path) - 1, "zorv-test-port-%u", port);
        const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
        if (bind(claim, reinterpret_cast<sockaddr*>(&name), size) == 0 && PortBindsNow(SOCK_DGRAM, port) &&
            PortBindsNow(SOCK_STREAM, port))
            return port;  // the claim stays open until the process ends
        close(claim);
    }
    return 0;
}

inline std::uint16_t FreeUdpPort() { return ClaimedPort(); }

// The server's option for such a port.
inline std::string FreeServerPortOption() { return "--port=" + std::to_string(FreeUdpPort()); }

}  // namespace zorv::test
