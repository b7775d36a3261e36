#pragma once
// Menus that scripts describe: a parsed spec becomes a named menu screen (or
// extra rows of the settings menu), and scripts show, pop and hide them.
// Without screens every call does nothing. The callbacks come from the spec;
// those wrapping Lua go inert once their Lua state is closed.

#include <cstddef>
#include <string>

#include "scripting/MenuSpec.h"

namespace zorv::app {

class GameSettings;
class GameScreens;

// Largest number of named menus (ids 64 to 255).
inline constexpr int kMaxNamedMenus = 192;
// Longest menu name kept; the names live as long as the program.
inline constexpr size_t kMaxMenuNameBytes = 128;

// Creates the named menu or refills the one of that name (same id); not shown.
void DefineScriptMenu(GameScreens& screens, const std::string& name, scripting::MenuSpec spec);
// Pushes (or switches to) a named menu; "settings" is the engine's settings
// menu. False for an unknown name; true when the program has no screens.
bool ShowScriptMenu(GameScreens& screens, const std::string& name, bool push);
// Pops the top screen; the HUD stays.
void PopScriptMenu(GameScreens& screens);
// Leaves the HUD alone on the stack.
void HideScriptMenus(GameScreens& screens);
// Only the latest spec's rows are appended to the settings menu, at every build.
void SetScriptSettingsRows(GameSettings* settings, scripting::MenuSpec spec);

}  // namespace zorv::app
