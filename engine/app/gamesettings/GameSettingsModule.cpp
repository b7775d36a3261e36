/*
 * Ties the settings' lifetime to the engine's module start and stop; ScreensModule does the work
 * both ways, and Start itself reports success without checking any result.
 */
#include "app/gamesettings/GameSettingsModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "app/screens/ScreensModule.h"

namespace zorv::app {

bool GameSettingsModule::Start(Engine& engine) {
    engine.Get<ScreensModule>().StartSettings(engine);
    return true;
}

void GameSettingsModule::Stop(Engine& engine) { engine.Get<ScreensModule>().StopSettings(); }

namespace {
const RegisteredModule<GameSettingsModule> kRegisteredGameSettingsModule("GameSettings", {"Voice"});
}  // namespace

}  // namespace zorv::app
