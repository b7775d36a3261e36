#include "game/RegisterAllGames.h"

#include <memory>

#include "game/GameModuleRegistry.h"
#include "game/demo/DemoGame.h"

namespace zorv::game {

void RegisterAllGames() {
    GameModuleRegistry::Instance().Register("DemoGame", [] { return std::make_unique<DemoGame>(); });
}

}  // namespace zorv::game
