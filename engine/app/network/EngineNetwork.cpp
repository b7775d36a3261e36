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

namespace {

// A client whose server link failed: what happened and what it does about it, as the seat notice says it.
std::string LostServerNotice(const net::NetworkManager& network) {
    const char* what = network.HadServer() ? "Lost the server" : "No answer from the server";
    if (network.GaveUpAfter() > 0) return fmt::format("{} - gave up after {} attempts", what, network.GaveUpAfter());
    if (!network.IsReconnecting()) return what;
    const int32_t attempt = network.GetReconnectAttempt(), attempts = network.GetConfig().maxReconnectAttempts;
    if (network.ReconnectIn() <= 0.0) return fmt::format("{} - reconnecting (attempt {} of {})", what, attempt, attempts);
    const auto seconds = static_cast<long>(std::ceil(network.ReconnectIn()));
    return fmt::format("{} - reconnecting in {} s (attempt {} of {})", what, std::max(seconds, 1L), attempt, attempts);
}

}  // namespace

std::string EngineNetworkNotice() {
    const net::NetworkSession* session = GetEngineNetworkSession();
    if (!session || !session->network) return {};
    const net::NetworkManager& network = *session->network;
    if (network.GetSeatDenials() == 0) return network.HasLostServer() ? LostServerNotice(network) : std::string();
    // A busy server had a seat free: the player is told so, not that it is full.
    const char* why = network.LastDenialWasBusy() ? "Server busy admitting others" : "Server full";
    if (!network.IsWaitingForSeat()) return fmt::format("{} - asking again", why);
    const auto seconds = static_cast<long>(std::ceil(network.SeatRetryIn()));
    return fmt::format("{} - trying again in {} s", why, std::max(seconds, 1L));
}

net::NetworkSession* GetEngineNetworkSession() {
    NetworkSessionState& module = Module();
    return module.running ? &module.session : nullptr;
}

}  // namespace zorv::app
