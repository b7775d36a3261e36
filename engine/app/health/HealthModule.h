#pragma once
// The engine's health endpoint: started after networking when "--health-port"
// is given, fed a snapshot every half second from the frame loop, a last
// draining one at shutdown, then stopped. Main thread only.

#include <optional>
#include <string>

#include "app/engine/EngineModule.h"

namespace zorv::app {

class Engine;

class HealthModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    // /health answers "draining" until the endpoint stops.
    void Drain(Engine& engine) override;
    void EndFrame(Engine& engine, double frameStart, double frameDelta) override;
    // Last of all, so the shutdown can be watched to its end.
    StopStage GetStopStage() const override { return StopStage::Last; }
    void Stop(Engine& engine) override;
};

// True when no endpoint was asked for or it serves; false fails the start-up.
bool StartEngineHealth(Engine& engine, const std::optional<std::string>& portText,
                       const std::optional<std::string>& bindAddress);
// End of frame: the frame's busy time and period; publishes on its schedule.
void SampleEngineHealthFrame(Engine& engine, double frameStart, double frameDelta);
void PublishEngineHealth(Engine& engine, bool draining);
void StopEngineHealth();

}  // namespace zorv::app
