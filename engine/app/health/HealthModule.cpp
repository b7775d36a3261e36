/*
 * Gathers frame timings and publishes them, together with the engine's state, as snapshots on an
 * HTTP endpoint. The functions share one static state, and its endpoint pointer is the switch:
 * while it is null, sampling, publishing and stopping return at once. Each sampled frame adds to
 * running sums, which a publish turns into averages and clears. Drain publishes outside the
 * schedule, and the endpoint keeps serving until Stop.
 */
#include "app/health/HealthModule.h"

#include <algorithm>
#include <memory>

#include "app/engine/Engine.h"
#include "app/network/EngineNetwork.h"
#include "app/engine/ModuleRegistry.h"
#include "app/interfaces/ProjectSession.h"
#include "core/BuildInfo.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "net/HealthEndpoint.h"
#include "net/NetworkHealth.h"
#include "platform/ProcessInfo.h"
#include "platform/Time.h"

namespace zorv::app {

namespace {

using core::LogLevel;

// In seconds, compared against the platform clock at the end of each sampled frame.
constexpr double kPublishInterval = 0.5;
// Loopback unless the operator opens it up: the status document describes the server.
constexpr const char* kDefaultBind = "127.0.0.1";

// The sums, the maximum and the sample count cover the frames since the last publish, not the
// whole run.
struct HealthModuleState {
    std::unique_ptr<HealthEndpoint> endpoint;
    double busyMsSum = 0.0;
    double busyMsMax = 0.0;
    double periodMsSum = 0.0;
    std::uint64_t samples = 0;
    double lastPublish = 0.0;
};

HealthModuleState& State() {
    static HealthModuleState state;
    return state;
}

std::optional<int> ReadPort(const std::string& text) { return core::ParseWhole<int>(text, 1, 65535); }

}  // namespace

bool HealthModule::Start(Engine& engine) {
    return StartEngineHealth(engine, engine.GetOptions().healthPort, engine.GetOptions().healthBind);
}
void HealthModule::Drain(Engine& engine) { PublishEngineHealth(engine, true); }
void HealthModule::EndFrame(Engine& engine, double frameStart, double frameDelta) {
    SampleEngineHealthFrame(engine, frameStart, frameDelta);
}
void HealthModule::Stop(Engine&) { StopEngineHealth(); }

bool StartEngineHealth(Engine& engine, const std::optional<std::string>& portText,
                       const std::optional<std::string>& bindAddress) {
    if (!portText) return true;
    const std::optional<int> port = ReadPort(*portText);
    // An unusable port only costs the endpoint and the engine still starts, whereas a failed bind
    // further down fails the start-up.
    if (!port) {
        core::Log<"App">(LogLevel::Warning, "--health-port={} out of range (1-65535); health endpoint disabled",
                         *portText);
        return true;
    }
    const std::string address = bindAddress && !bindAddress->empty() ? *bindAddress : kDefaultBind;
    HealthModuleState& state = State();
    state.endpoint = std::make_unique<HealthEndpoint>();
    if (!state.endpoint->Start(address, static_cast<std::uint16_t>(*port))) {
        core::Log<"App">(LogLevel::Error, "--health-port={}: could not bind {}:{} - cannot start", *portText, address,
                         *port);
        // Without this the later calls would take the endpoint for a running one.
        state.endpoint.reset();
        return false;
    }
    core::Log<"App">(LogLevel::Info, "Health endpoint listening on http://{}:{} (GET /health, /status, /metrics)",
                     address, state.endpoint->BoundPort());
    // The first snapshot goes out now instead of waiting for the first scheduled publish.
    PublishEngineHealth(engine, false);
    return true;
}

void SampleEngineHealthFrame(Engine& engine, double frameStart, double frameDelta) {
    HealthModuleState& state = State();
    if (!state.endpoint) return;
    const double now = platform::GetTimeSeconds();
    const double busyMs = engine.FrameBusySeconds(frameStart, now) * 1000.0;
    state.busyMsSum += busyMs;
    state.busyMsMax = std::max(state.busyMsMax, busyMs);
    state.periodMsSum += frameDelta * 1000.0;
    ++state.samples;
    // With 16 ms frames, 31 of them make 496 ms and wait; the 32nd reaches 512 ms and publishes.
    if (now - state.lastPublish >= kPublishInterval) PublishEngineHealth(engine, false);
}

void PublishEngineHealth(Engine& engine, bool draining) {
    HealthModuleState& state = State();
    if (!state.endpoint) return;
    HealthSnapshot s;
    s.version = core::BuildInfo::GetVersion();
    s.buildConfig = core::BuildInfo::GetConfiguration();
    s.platform = core::BuildInfo::GetPlatform();
    net::FillNetworkHealth(GetEngineNetworkSession(), s);
    if (const ProjectSession* project = engine.Published<ProjectSession>()) {
        s.project = project->GetOpenProjectName();
        s.gameModule = project->GetGameModuleName();
    }
    s.pid = platform::GetProcessId();
    s.headless = engine.IsHeadless();
    const double now = platform::GetTimeSeconds();
    s.publishedAt = now;
    // A start time of zero counts as not set and gives an uptime of 0, not the clock's whole
    // reading.
    s.uptimeSec = engine.GetStartTime() > 0.0 ? now - engine.GetStartTime() : 0.0;
    // A quit request shows as draining in the scheduled snapshots too, before Drain runs.
    s.draining = draining || engine.IsQuitRequested();
    s.frames = engine.GetFramesCompleted();
    s.ticks = engine.GetTotalSteps();
    s.fixedDtSec = engine.GetSimulationClock().FixedStep();
    // Avoids dividing by zero when no frame was sampled since the last publish. Busy times of 4, 6
    // and 11 ms give an average of 7 and a maximum of 11.
    if (state.samples > 0) {
        s.frameBusyMsAvg = state.busyMsSum / static_cast<double>(state.samples);
        s.framePeriodMsAvg = state.periodMsSum / static_cast<double>(state.samples);
        s.frameBusyMsMax = state.busyMsMax;
    }
    // Every publish, scheduled or not, starts a new measuring window and restarts the interval.
    state.busyMsSum = state.busyMsMax = state.periodMsSum = 0.0;
    state.samples = 0;
    state.lastPublish = now;
    s.residentBytes = platform::GetWorkingSetBytes();
    state.endpoint->PublishSnapshot(s);
}

void StopEngineHealth() {
    HealthModuleState& state = State();
    if (!state.endpoint) return;
    state.endpoint->Stop();
    state.endpoint.reset();
    core::Log<"App">(LogLevel::Info, "Health endpoint stopped");
}

namespace {
const RegisteredModule<HealthModule> kRegisteredHealthModule("Health", {});
}  // namespace

}  // namespace zorv::app
