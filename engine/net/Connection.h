#pragma once
// One transport connection as the connection manager sees it.

#include <cstdint>

namespace zorv::net {

enum class ConnectionState : std::uint8_t {
    Disconnected = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3,
};

enum class NetworkRole : std::uint8_t {
    None = 0,
    Server = 1,
    Client = 2,
};

constexpr std::uint8_t kNoPlayerId = 255;
// Player ids are one byte on the wire: 0 is the server and 255 none, so at most 254 seats.
constexpr std::uint32_t kMaxPlayerSeats = 254;

struct Connection {
    std::uint32_t id = 0xFFFFFFFFu;
    std::uint8_t playerId = kNoPlayerId;
    ConnectionState state = ConnectionState::Connecting;
    float rttMs = 0.0f;
    double lastPingSentAt = 0.0;
    double lastPongAt = 0.0;
    double lastReceiveAt = 0.0;
    double createdAt = 0.0;  // a server's pending connection must ask to join soon after this
    std::uint16_t nextPingSequence = 0;
    std::uint32_t address = 0;  // source IPv4 address on a server, 0 when the transport does not say
};

}  // namespace zorv::net
