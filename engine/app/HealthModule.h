#pragma once
// The engine's health endpoint: started after networking when "--health-port"
// is given, fed a snapshot every half second from the frame loop, a last
// draining one at shutdown, then stopped. Main thread only.

#include <optional>
#include <string>

namespace zorv::app {

class Engine;

// True when no endpoint was asked for or it serves; false fails the start-up.
bool StartEngineHealth(Engine& engine, const std::optional<std::string>& portText,
                       const std::optional<std::string>& bindAddress);
// End of frame: the frame's busy time and period; publishes on its schedule.
void SampleEngineHealthFrame(Engine& engine, double frameStart, double frameDelta);
void PublishEngineHealth(Engine& engine, bool draining);
void StopEngineHealth();

}  // namespace zorv::app
