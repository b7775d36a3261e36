#pragma once
// What the health endpoint reports: a plain copy of the engine's state, built
// on the main thread and read by the endpoint's request threads.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::app {

struct PeerHealth {
    std::uint32_t id = 0;
    std::uint32_t playerID = 255;
    float pingMs = 0.0f;
};

struct HealthSnapshot {
    std::string version;
    std::string buildConfig;
    std::string platform;
    std::string role;
    std::string project;
    std::string gameModule;
    std::uint32_t pid = 0;
    bool headless = false;
    double publishedAt = 0.0;  // 0: never published
    double uptimeSec = 0.0;
    bool draining = false;
    std::uint64_t frames = 0;
    std::uint64_t ticks = 0;
    double fixedDtSec = 0.0;
    double frameBusyMsAvg = 0.0;
    double frameBusyMsMax = 0.0;
    double framePeriodMsAvg = 0.0;

    bool networkEnabled = false;
    bool listening = false;
    std::uint16_t port = 0;
    std::uint32_t connections = 0;
    std::uint32_t maxConnections = 0;
    std::uint32_t maxConnectionsPerAddress = 0;
    bool full = false;  // a server that would refuse the next connection
    std::uint32_t snapshotRate = 0;
    bool deltaReplication = false;
    bool encrypted = false;
    bool reconnecting = false;
    std::uint32_t sessionGeneration = 0;
    std::string serverKey;  // the server's public key, 64 hex characters
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t datagramsSent = 0;
    std::uint64_t datagramsReceived = 0;
    std::uint64_t sendFailures = 0;
    std::uint64_t rejectedDatagrams = 0;
    std::uint64_t refusedConnections = 0;
    std::uint64_t refusedByAddress = 0;  // of those, refused for their address's allowance
    std::uint64_t fragmentGroupsDropped = 0;
    std::uint64_t resends = 0;
    std::uint64_t snapshotsOut = 0;
    std::uint64_t deltasOut = 0;
    std::uint64_t replicationBytesOut = 0;
    std::uint64_t snapshotsIn = 0;
    std::uint64_t deltasApplied = 0;
    std::vector<PeerHealth> peers;

    std::uint64_t residentBytes = 0;
};

}  // namespace zorv::app
