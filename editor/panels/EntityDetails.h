#pragma once
// The Details window's body for one entity: its name, its transform
// (position, rotation as Euler degrees, scale) and the list of its
// components. The caller turns the changes into one undoable edit.

#include <string>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// True when a field changed the entity this frame.
bool DrawEntityDetails(ui::Gui& gui, core::World& world, EntityID entity);

// The names of the entity's components as its saved object lists them.
std::vector<std::string> EntityComponentNames(core::World& world, EntityID entity);

}  // namespace zorv::editor
