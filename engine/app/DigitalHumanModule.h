#pragma once
// The character rigs in the engine program: the "r.mh.*" console commands,
// DigitalHumans placed in the world ("r.mh.place"), and their tick each fixed step.

#include "app/EngineModule.h"

namespace zorv::app {

class DigitalHumanModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    // Ticks every DigitalHuman an entity of the world names.
    void FixedStep(Engine& engine, double step) override;
    void Stop(Engine& engine) override;

private:
    bool m_started = false;
};

}  // namespace zorv::app
