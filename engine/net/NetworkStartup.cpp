/*
 * Turns the option texts into a running network session and takes it down again.
 * StartNetworkSession settles the config first, then prepares the transport while it still owns
 * it, hands it to the connection manager, and starts serving or connecting. The replication and
 * RPC managers follow only once that has worked, and are then tied into the world. The session
 * keeps a raw pointer to the transport that the manager owns, so the two are always cleared
 * together. StopNetworkSession collects its figures before it destroys what they are read from.
 */
#include "net/NetworkStartup.h"

#include "core/Log.h"
#include "core/NumberParse.h"
#include "net/KnownServers.h"
#include "net/NetProfiler.h"
#include "net/NetworkCounterText.h"
#include "net/NetworkManager.h"
#include "net/NetworkSystems.h"
#include "net/RPCManager.h"
#include "net/ReplicationManager.h"
#include "net/ServerIdentityFile.h"
#include "net/TestRPC.h"
#include "net/UdpTransport.h"
#include "world/World.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

namespace {

// A simulated condition: a number in [0, maximum], or a warning and the value kept.
void ReadSimulated(const std::optional<std::string>& text, const char* option, float maximum, float& value) {
    // An absent option leaves `value` at what the config already held, without a warning.
    if (!text) return;
    if (std::optional<float> read = core::ParseWhole<float>(*text, 0.0f, maximum)) {
        value = *read;
        return;
    }
    Log<"Network">(LogLevel::Warning, "--{}={} is not a number in [0, {:g}]; using {:g}", option, *text,
                   static_cast<double>(maximum), static_cast<double>(value));
}

}  // namespace

// Defined here because the header only forward-declares the managers, and unique_ptr needs their
// complete types to destroy them.
NetworkSession::NetworkSession() = default;
NetworkSession::~NetworkSession() = default;

// A malformed number or replication mode costs a warning and keeps the earlier value. What stops
// the start is the server identity, the client's key pinning, the bind or the first connect step.
// After a failure `network` and `transport` are null, though `knownServers` may already be set.
bool StartNetworkSession(const NetworkStartOptions& options, const std::string& savedDirectory,
                         const std::string& knownServersPath, core::World& world, NetworkSession& session) {
    NetworkConfig config;
    std::uint16_t port = 27015;
    // For a client this is also the port of a server address that names none: with --port=30000,
    // "host" is reached on 30000 and "host:4000" on 4000.
    if (options.port) {
        if (std::optional<std::uint16_t> value = core::ParseWhole<std::uint16_t>(*options.port, 1, 65535))
            port = *value;
        else
            Log<"Network">(LogLevel::Warning, "--port={} out of range; using {}", *options.port, port);
    }
    if (options.maxConnections) {
        if (auto value = core::ParseWhole<std::uint32_t>(*options.maxConnections, 1, 1024))
            config.maxConnections = *value;
        else
            Log<"Network">(LogLevel::Warning, "--max-connections={} out of range (1-1024); using {}",
                           *options.maxConnections, config.maxConnections);
    }
    // Stands outside the option's block so that the config's own default is held to the bound too.
    // A request for 1000 passes the parse above and is cut down here, before the transport's peer
    // limit is worked out from it.
    if (config.maxConnections > kMaxPlayerSeats) {
        Log<"Network">(LogLevel::Warning,
                       "--max-connections={} is more than the {} player ids a server can give (one byte each); using {}",
                       config.maxConnections, kMaxPlayerSeats, kMaxPlayerSeats);
        config.maxConnections = kMaxPlayerSeats;
    }
    if (options.maxConnectionsPerAddress) {
        if (auto value = core::ParseWhole<std::uint32_t>(*options.maxConnectionsPerAddress, 1, 1024))
            config.maxConnectionsPerAddress = *value;
        else
            Log<"Network">(LogLevel::Warning, "--max-connections-per-address={} out of range (1-1024); using {}",
                           *options.maxConnectionsPerAddress, config.maxConnectionsPerAddress);
    }
    if (options.replication) {
        if (*options.replication == "delta")
            config.deltaReplication = true;
        else if (*options.replication == "full")
            config.deltaReplication = false;
        else
            Log<"Network">(LogLevel::Warning, "--replication={} unknown (delta|full); keeping {}", *options.replication,
                           config.deltaReplication ? "delta" : "full");
    }
    // Zero is refused here because the send gate takes a tick rate of 0 to mean no limit, a send
    // on every step.
    if (options.snapshotRate) {
        if (auto value = core::ParseWhole<std::uint32_t>(*options.snapshotRate, 1, 240))
            config.tickRate = *value;
        else
            Log<"Network">(LogLevel::Warning, "--snapshot-rate={} out of range (1-240); using {}", *options.snapshotRate,
                           config.tickRate);
    }
    if (options.netProfile) {
        StartNetProfiler();
        Log<"Network">(LogLevel::Info, "--net-profile: network CPU profile enabled");
    }
    config.port = port;

    // Kept as the concrete type while it is set up here, before the manager takes it over. With 16
    // seats and 32 pending connections, for example, the peer limit comes to 16 + 32 + 8 = 56.
    std::unique_ptr<UdpTransport> transport = MakeUdpTransport();
    // Seats, the connections waiting to ask for one, and the few of one poll the manager has not seen yet.
    transport->SetPeerLimit(config.maxConnections + config.maxPendingConnections + 8);
    // A minute of delay is already far past any network worth simulating.
    constexpr float kMaxSimulatedDelayMs = 60000.0f;
    ReadSimulated(options.simLoss, "sim-loss", 1.0f, config.simLoss);
    ReadSimulated(options.simLatency, "sim-latency", kMaxSimulatedDelayMs, config.simLatency);
    ReadSimulated(options.simJitter, "sim-jitter", kMaxSimulatedDelayMs, config.simJitter);
    transport->SetSimulatedConditions(config.simLoss, config.simLatency, config.simJitter);

    // Serving wins: with --server or --listen given, --connect is not looked at.
    const bool serving = options.server || options.listen;
    std::string host;
    std::uint16_t connectPort = port;
    if (serving) {
        // An identity option given without a path counts as absent and falls back to the default
        // file.
        const std::string path = options.serverIdentity && !options.serverIdentity->empty()
                                     ? *options.serverIdentity
                                     : DefaultServerIdentityPath(savedDirectory);
        ServerIdentity identity;
        // Done before the session is touched, so a server without a usable identity leaves it as
        // it was.
        if (!PrepareServerIdentity(path, identity)) return false;
        transport->SetServerIdentity(identity);
    } else {
        // Read without a check, so the caller must have seen Wanted() return true: when not
        // serving, that guarantees `connect` has a value.
        const std::string& target = *options.connect;
        host = target;
        // Splits at the last colon: "example.net:4000" gives host "example.net" and port 4000.
        // Without a colon the whole text is the host.
        if (std::size_t colon = target.rfind(':'); colon != std::string::npos) {
            host = target.substr(0, colon);
            if (auto value = core::ParseWhole<std::uint16_t>(std::string_view(target).substr(colon + 1), 1, 65535))
                connectPort = *value;
        }
        config.serverKey = options.serverKey.value_or("");
        // Owned by the session rather than by this function, because the pinning set up below
        // receives only a raw pointer to it.
        session.knownServers = std::make_unique<KnownServers>(knownServersPath);
        session.knownServers->Load();
        // The server is named with its final port, so "host" on the default port and the same
        // address with that port written out give the same name, while another port on that host
        // gives a different one.
        if (!ConfigureClientPinning(*transport, config.serverKey, host + ":" + std::to_string(connectPort),
                                    session.knownServers.get()))
            return false;
    }

    // Must come before the move below, which leaves the local pointer null; the transport object
    // itself stays where it is.
    session.transport = transport.get();
    session.network = std::make_unique<NetworkManager>();
    session.network->Initialize(config, std::move(transport));

    if (serving) {
        if (!session.network->StartServer(port)) {
            Log<"Network">(LogLevel::Error, "Failed to bind UDP port {} — cannot start server", port);
            // The transport dies with the manager, so the session's raw pointer to it has to be
            // cleared as well.
            session.network.reset();
            session.transport = nullptr;
            return false;
        }
        Log<"Network">(LogLevel::Info, "{} listening on UDP {} (max {} connections)",
                       options.server ? "Dedicated server" : "Listen server", port, config.maxConnections);
        Log<"Network">(LogLevel::Info, "At most {} connections from one address (--max-connections-per-address)",
                       config.maxConnectionsPerAddress);
    } else {
        // An address such as ":4000" leaves an empty host and is stopped here. Success only means
        // that the attempt is under way; the server's answer is handled in later updates.
        if (host.empty() || !session.network->Connect(host, connectPort)) {
            Log<"Network">(LogLevel::Error, "Failed to start connecting to '{}:{}'", host, connectPort);
            session.network.reset();
            session.transport = nullptr;
            return false;
        }
        Log<"Network">(LogLevel::Info, "Connecting to {}:{} ...", host, connectPort);
    }

    // Created only now, so a session that failed to start has neither of these managers and has
    // registered nothing with the world.
    session.replication = std::make_unique<ReplicationManager>();
    session.replication->RegisterType<Transform>("Transform");
    session.rpc = std::make_unique<RPCManager>();
    // The last argument leaves the manager's own update out of the world's systems, so Update has
    // to be called from elsewhere.
    network_system::Register(world, *session.network, session.replication.get(), session.rpc.get(), false);
    RegisterTestRPC(session);
    return true;
}

// The systems registered at the start still refer to these objects, so the world must not take
// another step after this. On a session that never started, or a second time, it logs nothing and
// only resets null or leftover pointers.
void StopNetworkSession(NetworkSession& session) {
    if (session.network) {
        const NetworkManager& n = *session.network;
        // Read before the transport and the replication go with the manager.
        std::string summary = fmt::format("Network session summary: sent={}B recv={}B", n.BytesSent(), n.BytesReceived());
        if (const UdpTransport* t = session.transport) {
            summary += FormatTransportCounters(*t);
            if (t->IsSimulating()) summary += fmt::format(" SIMULATED(dropped={})", t->SimulatedDrops());
        }
        if (const ReplicationManager* r = session.replication.get())
            summary += " replication " + FormatReplicationCounters(*r);
        Log<"Network">(LogLevel::Info, "{}", summary);
        if (session.transport)
            if (const std::string rows = FormatChannelRows(session.transport->GetChannelStats()); !rows.empty())
                Log<"Network">(LogLevel::Info, "Reliable channels at shutdown: {}", rows);
        if (IsNetProfilerEnabled()) Log<"Network">(LogLevel::Info, "{}", FormatNetProfileReport(-1.0));
        // Comes after the summary, so traffic caused by leaving is not in the figures logged
        // above.
        session.network->Disconnect();
        session.network.reset();
        session.transport = nullptr;
        Log<"Network">(LogLevel::Info, "Network manager shut down");
    }
    session.replication.reset();
    session.rpc.reset();
    // Goes after the manager, whose transport was set up with a pointer to it.
    session.knownServers.reset();
}

}  // namespace zorv::net
