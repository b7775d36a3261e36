#include "app/network/EngineNetwork.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "net/KnownServers.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"

namespace zorv::app {

namespace {

// The module's state. The session object stays until process end so the
// console commands that refer to it turn inert instead of dangling.
struct NetworkSessionState {
    net::NetworkSession session;
    bool running = false;
};

NetworkSessionState& Module() {
    static NetworkSessionState module;
    return module;
}

}  // namespace

bool StartEngineNetwork(const net::NetworkStartOptions& options, const std::string& savedDirectory,
                        core::World& world) {
    if (!options.Wanted()) return true;
    NetworkSessionState& module = Module();
    if (!net::StartNetworkSession(options, savedDirectory, net::KnownServers::DefaultPath(), world, module.session))
        return false;
    module.running = true;
    return true;
}

void UpdateEngineNetwork(double frameDelta) {
    NetworkSessionState& module = Module();
    if (module.running && module.session.network) module.session.network->Update(frameDelta);
}

void FlushEngineNetwork() {
    NetworkSessionState& module = Module();
    if (module.running && module.session.network) module.session.network->Flush();
}

void StopEngineNetwork() {
    NetworkSessionState& module = Module();
    if (!module.running) return;
    net::StopNetworkSession(module.session);
    module.running = false;
}

std::string EngineNetworkNotice() {
    const net::NetworkSession* session = GetEngineNetworkSession();
    if (!session || !session->network || session->network->GetSeatDenials() == 0) return {};
    const net::NetworkManager& network = *session->network;
    if (!network.IsWaitingForSeat()) return "Server full - asking again";
    const auto seconds = static_cast<long>(std::ceil(network.SeatRetryIn()));
    return fmt::format("Server full - trying again in {} s", std::max(seconds, 1L));
}

net::NetworkSession* GetEngineNetworkSession() {
    NetworkSessionState& module = Module();
    return module.running ? &module.session : nullptr;
}

}  // namespace zorv::app
