#pragma once
// The save and load screen's place in the engine: its eight rows come from
// the save system's slots "slot0" .. "slot7", its save, load and delete act on
// them, back pops it; "screen.saveload [save|load]" opens it.

#include <string>
#include <vector>

#include "screens/SaveLoadScreen.h"

namespace zorv::screens {
class ScreenManager;
}

namespace zorv::app {

class Engine;

// Row i is occupied when the save system holds "slot" + i.
std::vector<screens::SaveSlotInfo> SaveScreenSlotRows();
// Sets the five callables of the registered screen 9; nothing without it.
void WireSaveLoadScreen(Engine& engine, screens::ScreenManager& manager);
// The command's reply.
std::string OpenSaveLoadScreen(Engine& engine, const std::vector<std::string>& args);
void RegisterSaveLoadScreenCommand(Engine& engine);

}  // namespace zorv::app
