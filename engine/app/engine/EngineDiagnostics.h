#pragma once
// Crash reporting and telemetry in the engine: the crash folder under Saved,
// the stored consent, the boot, heartbeat and shutdown events and the flush
// to the events file, at their places in the start-up, frame and shutdown.

#include <cstdint>
#include <string>

#include "core/JobSystem.h"

namespace zorv::app {

// Builds the crash reporter's symbol index on a worker; the counter is done
// once crash reports can name their functions. Empty without workers.
core::JobCounterRef PrepareEngineCrashSymbols();
// Nothing here can stop start-up; the reporter logs what it found. Without
// prepared symbols it reads them itself.
void StartEngineCrashReporting(const std::string& savedDirectory, const core::JobCounterRef& preparedSymbols);
// Applies the stored consent, records the boot event and routes experiment
// exposures into the store.
void StartEngineTelemetry(const std::string& savedDirectory);
// A heartbeat once at least 60 s passed since the last; `lastHeartbeat` moves on.
void TickEngineTelemetry(double now, double startTime, double& lastHeartbeat, std::uint64_t frames);
// The shutdown event and the flush of the ring to the events file.
void StopEngineTelemetry(const std::string& savedDirectory, double now, double startTime);

}  // namespace zorv::app
