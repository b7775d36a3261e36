#pragma once
// Ports for the servers tests start, so runs in parallel never fight over the defaults.

#include <cstdint>
#include <string>

#include "platform/UdpSocket.h"

namespace zorv::test {

// A port the system just handed out; released again for the server to take.
inline std::uint16_t FreeUdpPort() {
    zorv::platform::SocketHandle s = zorv::platform::OpenUdpSocket();
    std::uint16_t port = 0;
    if (zorv::platform::BindUdpSocket(s, 0)) port = zorv::platform::GetLocalPort(s).value_or(0);
    zorv::platform::CloseSocket(s);
    return port;
}

// The server's option for such a port.
inline std::string FreeServerPortOption() { return "--port=" + std::to_string(FreeUdpPort()); }

}  // namespace zorv::test
