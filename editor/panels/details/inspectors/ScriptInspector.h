#pragma once
// The "Lua Script" section: the script's path (typed or dropped), its
// parameters and its enabled flag. A new path loads the script again.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The entity must carry a ScriptComponent.
void DrawScriptInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
