// What the engine tells the editor's project windows of the game modules;
// engine and editor runs only.

#include "app/engine/Engine.h"
#include "game/GameModuleRegistry.h"

namespace zorv::app {

bool Engine::IsGameModuleRegistered(const std::string& name) const {
    return game::GameModuleRegistry::Instance().Has(name);
}

}  // namespace zorv::app
