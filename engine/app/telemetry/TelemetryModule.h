#pragma once
// Telemetry's place in the engine: consent and the boot event at start, a
// heartbeat a minute while the loop runs, the shutdown event and the flush to
// disk first in the shutdown.

#include "app/engine/EngineModule.h"

namespace zorv::app {

class TelemetryModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    // "telemetry".
    void RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) override;
    void EndFrame(Engine& engine, double frameStart, double frameDelta) override;
    StopStage GetStopStage() const override { return StopStage::EndOfRun; }
    void Stop(Engine& engine) override;

private:
    double m_lastHeartbeat = 0.0;
};

}  // namespace zorv::app
