// ZorvServer: the dedicated server. The same engine main, forced into server mode.

#include <vector>

#include "app/main/EngineMain.h"
#include "game/RegisterAllGames.h"

int main(int argc, char** argv) {
    zorv::game::RegisterAllGames();
    static char serverFlag[] = "--server";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(serverFlag);
    const int count = static_cast<int>(arguments.size());
    // argv[argc] stays null, as a program's own argument vector has it.
    arguments.push_back(nullptr);
    return zorv::app::RunEngineMain(count, arguments.data());
}
