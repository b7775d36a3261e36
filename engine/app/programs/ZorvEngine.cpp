// ZorvEngine: the engine and editor program, entered through SDL's application runner.

#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include "app/main/EngineMain.h"
#include "game/RegisterAllGames.h"
#include "app/python/PythonModule.h"

namespace {

int AppMainCallback(int argc, char** argv) {
    zorv::game::RegisterAllGames();
    zorv::app::InstallPythonModule();  // Python is this program's only
    return zorv::app::RunEngineMain(argc, argv);
}

}  // namespace

// Linux has no process-wide command line for SDL to fetch, so the arguments are handed on.
int main(int argc, char** argv) { return SDL_RunApp(argc, argv, AppMainCallback, nullptr); }
