/*
 * Ties the network session's life to the engine's module steps. The overrides forward to the
 * EngineNetwork functions, which hold the session, so the module keeps no state of its own, and
 * its update, flush and stop do nothing while no session runs.
 */
#include "app/network/NetworkModule.h"

#include "app/engine/Engine.h"
#include "app/network/EngineNetwork.h"
#include "app/engine/ModuleRegistry.h"
#include "app/engine/Publications.h"
#include "net/NetworkStartup.h"

namespace zorv::app {

void NetworkModule::Publish(ModulePublisher& publisher) {
    publisher.Publish<net::NetworkSession>([] { return GetEngineNetworkSession(); });
}

bool NetworkModule::Start(Engine& engine) {
    const net::NetworkStartOptions& options = engine.GetOptions().network;
    // An offline run gets true here too; false means a wanted session failed to start, and then no
    // command is registered.
    if (!StartEngineNetwork(options, engine.GetSavedDirectory(), *engine.GetWorld())) return false;
    // Only a networked run has the network commands; they ask for the session on every call.
    if (options.Wanted()) net::RegisterNetworkCommands(GetEngineNetworkSession, [&engine] { return engine.GetWorld(); });
    return true;
}

void NetworkModule::Stop(Engine&) { StopEngineNetwork(); }

namespace {
const RegisteredModule<NetworkModule> kRegisteredNetworkModule("Network", {});
}  // namespace

void NetworkModule::NetworkPhase(Engine&, double clockDelta, double) { UpdateEngineNetwork(clockDelta); }

void NetworkModule::FrameDone(Engine&) { FlushEngineNetwork(); }

}  // namespace zorv::app
