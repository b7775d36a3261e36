/*
 * Forwards the engine's start, frame ends and stop to the telemetry functions, with the saved
 * directory and times they take.
 */
#include "app/TelemetryModule.h"

#include "app/Engine.h"
#include "app/EngineDiagnostics.h"
#include "platform/Time.h"

namespace zorv::app {

bool TelemetryModule::Start(Engine& engine) {
    // Seeded with the engine's start time, so the first EndFrame has a value to pass on.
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

}  // namespace zorv::app
