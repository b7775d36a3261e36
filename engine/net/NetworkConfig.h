#pragma once
// Settings of one network session, parsed once from the command line by the
// network start-up and copied into the connection manager.

#include <cstdint>
#include <string>

namespace zorv::net {

struct NetworkConfig {
    std::uint32_t maxConnections = 32;
    // Connections one source address may hold at once (admitted and pending):
    // a household or a LAN party shares an address, a flood of ports does not take every slot.
    std::uint32_t maxConnectionsPerAddress = 4;
    // Connections that have a session but have not asked to join yet: they
    // hold no player seat, wait in a budget of their own, at most a few per
    // address, and must ask within a short time of their handshake.
    std::uint32_t maxPendingConnections = 16;
    std::uint32_t maxPendingPerAddress = 2;
    float pendingTimeoutSeconds = 3.0f;
    std::uint32_t tickRate = 30;
    float simLatency = 0.0f;  // ms
    float simLoss = 0.0f;     // fraction 0..1
    float simJitter = 0.0f;   // ms
    std::uint16_t port = 27015;
    float timeoutSeconds = 10.0f;
    float reconnectDelaySeconds = 2.0f;
    std::int32_t maxReconnectAttempts = 5;
    // A client a full server turned away asks again after this, doubled each time.
    float seatRetryMaxSeconds = 30.0f;
    bool deltaReplication = true;
    std::string serverKey;
};

}  // namespace zorv::net
