// ZorvRuntime: the runtime shipped next to a packaged game.

#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "app/main/EngineMain.h"
#include "game/RegisterAllGames.h"

namespace {

int RuntimeMainCallback(int argc, char** argv) {
    zorv::game::RegisterAllGames();
    return zorv::app::RunEngineMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { return SDL_RunApp(argc, argv, RuntimeMainCallback, nullptr); }
