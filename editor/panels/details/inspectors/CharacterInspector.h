#pragma once
// The "Character" section: health, its maximum, armour, move speed and jump height.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The entity must carry a CharacterComponent.
void DrawCharacterInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
