/*
 * Gives the settings their own start and stop steps, both forwarded to the screens module, which
 * does the work and holds the state.
 */
#include "app/GameSettingsModule.h"

#include "app/Engine.h"
#include "app/ModuleRegistry.h"
#include "app/ScreensModule.h"

namespace zorv::app {

bool GameSettingsModule::Start(Engine& engine) {
    engine.Get<ScreensModule>().StartSettings(engine);
    return true;
}

void GameSettingsModule::Stop(Engine& engine) { engine.Get<ScreensModule>().StopSettings(); }

namespace {
const RegisteredModule<GameSettingsModule> kRegisteredGameSettingsModule("GameSettings", 2300);
}  // namespace

}  // namespace zorv::app
