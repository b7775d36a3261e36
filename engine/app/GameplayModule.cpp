#include "app/GameplayModule.h"

#include "app/Engine.h"
#include "gameplay/KillZ.h"

namespace zorv::app {

void GameplayModule::FixedStep(Engine& engine, double) { engine.ApplyKillZ(); }

}  // namespace zorv::app
