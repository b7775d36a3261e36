#include "app/gameplay/SaveGamesModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "core/Log.h"
#include "gameplay/SaveSystem.h"
#include "world/SceneFile.h"

namespace zorv::app {

using core::LogLevel;

bool SaveGamesModule::Start(Engine& engine) {
    gameplay::SaveSystem& saves = gameplay::SaveSystem::Get();
    // An engine with no Saved folder (not initialised from a program) keeps no saves,
    // rather than making "/SaveGames" at the root.
    const std::string& saved = engine.GetSavedDirectory();
    saves.SetSaveDirectory(saved.empty() ? std::string() : saved + "/SaveGames");
    saves.SetBackends(
        [](core::World& w, const std::string& path) { return core::SaveScene(w, path); },
        [](core::World& w, const std::string& path, std::string_view bytes) {
            return core::ClearAndLoadSceneText(w, bytes, path);
        },
        [](std::string_view bytes) { return core::SceneTextProblem(bytes); });
    core::Log<"App">(LogLevel::Info, "Save system live: '{}' (JSON backend)", saves.GetSaveDirectory());
    return true;
}

namespace {
const RegisteredModule<SaveGamesModule> kRegisteredSaveGamesModule("SaveGames", {});
}  // namespace

}  // namespace zorv::app
