/*
 * Feeds the engine's clock, frame count and saved directory to the telemetry functions at start,
 * after each frame and at stop. The only state kept here is the heartbeat time.
 */
#include "app/telemetry/TelemetryModule.h"

#include "app/engine/Engine.h"
#include "app/engine/EngineDiagnostics.h"
#include "app/engine/ModuleRegistry.h"
#include "diagnostics/Telemetry.h"
#include "platform/Time.h"

namespace zorv::app {

void TelemetryModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    if (block != CommandBlock::Telemetry) return;
    // The saved directory is looked up when this callback runs, not when it is handed over, so the
    // engine must still exist then.
    commands.Take([&engine] { core::Telemetry::RegisterConsoleCommand(engine.GetSavedDirectory()); });
}

bool TelemetryModule::Start(Engine& engine) {
    // Seeded with the engine's start time, not the current time, so it matches the start time
    // EndFrame passes.
    m_lastHeartbeat = engine.GetStartTime();
    StartEngineTelemetry(engine.GetSavedDirectory());
    return true;
}

void TelemetryModule::EndFrame(Engine& engine, double, double) {
    TickEngineTelemetry(platform::GetTimeSeconds(), engine.GetStartTime(), m_lastHeartbeat,
                        engine.GetFramesCompleted());
}

void TelemetryModule::Stop(Engine& engine) {
    StopEngineTelemetry(engine.GetSavedDirectory(), platform::GetTimeSeconds(), engine.GetStartTime());
}

namespace {
const RegisteredModule<TelemetryModule> kRegisteredTelemetryModule("Telemetry", {});
}  // namespace

}  // namespace zorv::app
