#pragma once
// The network start-up step: typed options (parsed once from the command line
// by the application) become a running session of transport, connection
// manager, replication and RPC managers registered with the world, and the
// session's orderly stop with its summary lines.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv::core {
class World;
}

namespace zorv::net {

class KnownServers;
class NetworkManager;
class RPCManager;
class ReplicationManager;
class UdpTransport;

struct NetworkStartOptions {
    bool server = false;
    bool listen = false;
    std::optional<std::string> connect;
    std::optional<std::string> port;
    std::optional<std::string> maxConnections;
    std::optional<std::string> maxConnectionsPerAddress;
    std::optional<std::string> replication;
    std::optional<std::string> snapshotRate;
    bool netProfile = false;
    std::optional<std::string> simLoss;
    std::optional<std::string> simLatency;
    std::optional<std::string> simJitter;
    std::optional<std::string> serverIdentity;
    std::optional<std::string> serverKey;

    bool Wanted() const { return server || listen || connect.has_value(); }
};

struct NetworkSession {
    NetworkSession();
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    std::unique_ptr<NetworkManager> network;
    UdpTransport* transport = nullptr;  // owned by `network`
    std::unique_ptr<ReplicationManager> replication;
    std::unique_ptr<RPCManager> rpc;
    std::unique_ptr<KnownServers> knownServers;
};

// `savedDirectory` holds the default key file; `knownServersPath` the client's
// known servers. False (with its error line) when the session cannot start.
bool StartNetworkSession(const NetworkStartOptions& options, const std::string& savedDirectory,
                         const std::string& knownServersPath, core::World& world, NetworkSession& session);
// Summary lines, the profile report, the orderly leave, then the objects go.
void StopNetworkSession(NetworkSession& session);

// "net.status", "net.profile" and "net.reptest", asking for the session and the
// world on every call: either may be absent ("no network session").
void RegisterNetworkCommands(std::function<NetworkSession*()> session, std::function<core::World*()> world);
std::string FormatNetworkStatus(const NetworkSession* session);

}  // namespace zorv::net
