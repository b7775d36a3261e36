#pragma once
// Events the connection manager publishes on the engine's event bus, from
// inside its update on the main thread.

#include <cstdint>

namespace zorv::net {

struct PlayerConnectedEvent {
    std::uint8_t playerId = 255;
    bool connected = true;
};

struct PlayerDisconnectedEvent {
    std::uint8_t playerId = 255;
    char reason[64] = {};
};

struct ReconnectEvent {
    std::int32_t attempt = 0;
    std::int32_t maxAttempts = 0;
    bool succeeded = false;
    bool gaveUp = false;
};

}  // namespace zorv::net
