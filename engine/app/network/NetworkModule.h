#pragma once
// Networking's place in the engine: the session started when "--server",
// "--listen" or "--connect" asks for one (a failure stops the start-up), and
// closed before the world its systems hold. The loop updates and flushes it
// through the module's steps.

#include "app/engine/EngineModule.h"

namespace zorv::app {

class NetworkModule final : public EngineModule {
public:
    // The session while one runs, for the loop and the modules that report on it.
    void Publish(ModulePublisher& publisher) override;
    bool Start(Engine& engine) override;
    // Time-outs, pings and retries go by the clock, not by the simulation's clamped
    // step: a client at a few frames a second still notices a silent server.
    void NetworkPhase(Engine& engine, double clockDelta, double step) override;
    // What the frame's modules queued goes out.
    void FrameDone(Engine& engine) override;
    StopStage GetStopStage() const override { return StopStage::Sessions; }
    void Stop(Engine& engine) override;
};

}  // namespace zorv::app
