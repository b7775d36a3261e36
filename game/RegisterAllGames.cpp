/*
 * Puts one factory per built-in module into the shared registry; a module object is constructed
 * only when its factory is called.
 */
#include "game/RegisterAllGames.h"

#include <memory>

#include "game/GameModuleRegistry.h"
#include "game/demo/DemoGame.h"
#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

void RegisterAllGames() {
    GameModuleRegistry::Instance().Register("DemoGame", [] { return std::make_unique<DemoGame>(); });
    GameModuleRegistry::Instance().Register(PellmoorSlice::kModuleName, [] { return std::make_unique<PellmoorSlice>(); });
}

}  // namespace zorv::game
