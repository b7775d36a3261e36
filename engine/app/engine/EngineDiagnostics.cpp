/*
 * Brackets a run with crash reporting and telemetry through free functions that keep no state of
 * their own. The symbol job's counter passes from the prepare step to the crash reporting start,
 * which picks its loading mode by it. Telemetry events gather in a ring from boot on, and the stop
 * step flushes that ring to a file under the saved directory.
 */
#include "app/engine/EngineDiagnostics.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "core/BuildInfo.h"
#include "core/Experiments.h"
#include "core/JobSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/Telemetry.h"
#include "diagnostics/TelemetryConsent.h"

namespace zorv::app {

core::JobCounterRef PrepareEngineCrashSymbols() {
    core::JobSystem& jobs = core::JobSystem::Instance();
    // An empty counter tells StartEngineCrashReporting to load the symbols itself, so this must
    // run after the job system has started to gain anything.
    if (!jobs.IsStarted()) return {};
    // Reading every module's symbol table is one of the slowest start-up steps;
    // a worker builds it while the engine goes on starting.
    return jobs.Submit([] { core::CrashReporter::LoadSymbols(); });
}

void StartEngineCrashReporting(const std::string& savedDirectory, const core::JobCounterRef& preparedSymbols) {
    core::CrashReporter::SetCrashDirectory(savedDirectory + "/Crashes");
    (void)core::CrashReporter::Install(preparedSymbols ? core::CrashReporter::SymbolLoading::Later
                                                       : core::CrashReporter::SymbolLoading::Now);
}

void StartEngineTelemetry(const std::string& savedDirectory) {
    core::Telemetry& telemetry = core::Telemetry::Get();
    // Never asked counts as consent given; a damaged answer does not.
    const std::optional<bool> consent = core::ApplyTelemetryConsent(savedDirectory, true);
    // An empty result covers both a missing and a damaged answer, hence the second test; a stored
    // "no" still enters this branch and logs "declined".
    if (consent) {
        core::Log<"App">(core::LogLevel::Info, "Telemetry consent: {} (persisted)", *consent ? "granted" : "declined");
    } else if (core::TelemetryConsentWasDamaged(savedDirectory)) {
        core::Log<"App">(core::LogLevel::Info,
                         "Telemetry consent: not yet asked (the stored answer was damaged; telemetry off until asked)");
    } else {
        core::Log<"App">(core::LogLevel::Info, "Telemetry consent: not yet asked (defaulting to enabled)");
    }
    (void)core::Telemetry::RecordBoot(core::BuildInfo::GetVersion(), core::BuildInfo::GetPlatform());
    core::Log<"App">(core::LogLevel::Info, "Telemetry live: enabled={}, {} event(s) in ring", telemetry.IsEnabled(),
                     telemetry.RingCount());
    core::Experiments::Instance().SetExposureSink(
        [](std::string_view name, std::string_view category, const std::string& properties) {
            // An exposure's few properties, written by the experiments themselves.
            constexpr core::DocumentBounds kExposureBounds{.maxBytes = 64u << 10, .maxDepth = 8, .maxValues = 4096};
            // Properties that don't parse or exceed the bounds become an empty object, so the
            // exposure is still recorded.
            const nlohmann::json parsed =
                core::ParseJsonDocument(properties, kExposureBounds).value_or(nlohmann::json::object());
            return core::Telemetry::Get().Record(name, category, parsed);
        });
}

// Restarts the interval from now, so a long stall yields one heartbeat, not several. With
// startTime 90, lastHeartbeat 100 and now 160.5, it sends 70 whole seconds of uptime.
void TickEngineTelemetry(double now, double startTime, double& lastHeartbeat, std::uint64_t frames) {
    if (startTime <= 0.0 || now - lastHeartbeat < 60.0) return;
    lastHeartbeat = now;
    (void)core::Telemetry::SendHeartbeat(static_cast<std::uint64_t>(now - startTime), frames);
}

void StopEngineTelemetry(const std::string& savedDirectory, double now, double startTime) {
    // Without a positive start time there is no uptime to report, and the flush is skipped too.
    if (startTime <= 0.0) return;
    core::Telemetry& telemetry = core::Telemetry::Get();
    (void)core::Telemetry::RecordShutdown(static_cast<std::uint64_t>(now - startTime));
    // Read after the shutdown event and before the flush, so the log gives what the ring held
    // going in.
    const std::uint32_t count = telemetry.RingCount();
    const std::string path = core::TelemetryEventsPath(savedDirectory);
    if (telemetry.Flush(path)) core::Log<"App">(core::LogLevel::Info, "Telemetry flushed {} event(s) to {}", count, path);
}

}  // namespace zorv::app
