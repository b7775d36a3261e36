/*
 * Forwards start and stop to the settings half of ScreensModule, and does nothing when no such
 * module is found.
 */
#include "app/screens/GameSettingsModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "app/screens/ScreensModule.h"

namespace zorv::app {

bool GameSettingsModule::Start(Engine& engine) {
    if (ScreensModule* found = engine.Find<ScreensModule>()) found->StartSettings(engine);
    return true;
}

void GameSettingsModule::Stop(Engine& engine) {
    if (ScreensModule* screens = engine.Find<ScreensModule>()) screens->StopSettings();
}

namespace {
// Both names matter: Start looks up the screens, and their settings model takes the audio engine.
const RegisteredModule<GameSettingsModule> kRegisteredGameSettingsModule("GameSettings", {"Screens", "Audio"});
}  // namespace

}  // namespace zorv::app
