/*
 * Keeps the process's single network session and ties its life to the engine's start, update and
 * stop calls. The command line decides whether a session is wanted at all; without one, start
 * reports success and the other calls do nothing. A running flag, set only after a successful
 * start, guards the shared state, so callers never get a session that failed to start or has been
 * stopped.
 */
#include "app/EngineNetwork.h"

#include <memory>

#include "core/CommandLine.h"
#include "net/KnownServers.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"

namespace zorv::app {

namespace {

// The module's state. The session object stays until process end so the
// console commands that refer to it turn inert instead of dangling.
struct NetworkModule {
    net::NetworkSession session;
    bool running = false;
};

NetworkModule& Module() {
    static NetworkModule module;
    return module;
}

net::NetworkStartOptions ReadOptions(const core::CommandLine& commandLine) {
    net::NetworkStartOptions options;
    options.server = commandLine.Has("server");
    // Server wins over listen, and listen over connect: with all three given, only the server role
    // is set and the connect target stays unread.
    options.listen = !options.server && commandLine.Has("listen");
    if (!options.server && !options.listen) options.connect = commandLine.Get("connect");
    options.port = commandLine.Get("port");
    options.maxConnections = commandLine.Get("max-connections");
    options.replication = commandLine.Get("replication");
    options.snapshotRate = commandLine.Get("snapshot-rate");
    options.netProfile = commandLine.Has("net-profile");
    options.simLoss = commandLine.Get("sim-loss");
    options.simLatency = commandLine.Get("sim-latency");
    options.simJitter = commandLine.Get("sim-jitter");
    options.serverIdentity = commandLine.Get("server-identity");
    options.serverKey = commandLine.Get("server-key");
    return options;
}

}  // namespace

bool StartEngineNetwork(const core::CommandLine& commandLine, const std::string& savedDirectory, core::World& world) {
    const net::NetworkStartOptions options = ReadOptions(commandLine);
    if (!options.Wanted()) return true;
    NetworkModule& module = Module();
    // On failure the flag stays false, so a later StopEngineNetwork does not touch the session.
    if (!net::StartNetworkSession(options, savedDirectory, net::KnownServers::DefaultPath(), world, module.session))
        return false;
    module.running = true;
    return true;
}

void UpdateEngineNetwork(double frameDelta) {
    NetworkModule& module = Module();
    if (module.running && module.session.network) module.session.network->Update(frameDelta);
}

// Does nothing before a successful start or on a second call.
void StopEngineNetwork() {
    NetworkModule& module = Module();
    if (!module.running) return;
    net::StopNetworkSession(module.session);
    module.running = false;
}

// Null unless a session is running; fetch it anew instead of storing it, since the pointer stays
// valid after a stop and would not show that the session has ended.
net::NetworkSession* GetEngineNetworkSession() {
    NetworkModule& module = Module();
    return module.running ? &module.session : nullptr;
}

}  // namespace zorv::app
