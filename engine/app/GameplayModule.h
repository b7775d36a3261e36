#pragma once
// Gameplay rules the engine runs every fixed step: the world settings' kill plane.

#include "app/EngineModule.h"

namespace zorv::app {

class GameplayModule final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
    void FixedStep(Engine& engine, double step) override;
};

}  // namespace zorv::app
