#include "editor/panels/details/inspectors/CharacterInspector.h"

#include <algorithm>

#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

void DrawCharacterInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    CharacterComponent& c = world.GetComponent<CharacterComponent>(entity);
    // Health is bounded by the maximum as it stood before this frame's edit of it. A
    // maximum of 0 would make the drag unbounded, so the bound is applied here too.
    const float maxHealth = std::max(c.maxHealth, 0.0f);
    if (gui.DragFloat("Health", &c.health, 1.0f, 0.0f, maxHealth)) c.health = std::clamp(c.health, 0.0f, maxHealth);
    gui.DragFloat("Max Health", &c.maxHealth, 1.0f, 1.0f, 10000.0f);
    gui.DragFloat("Armor", &c.armor, 1.0f, 0.0f, 1000.0f);
    gui.DragFloat("Move Speed", &c.moveSpeed, 0.1f, 0.0f, 100.0f);
    gui.DragFloat("Jump Height", &c.jumpHeight, 0.1f, 0.0f, 50.0f);
}

}  // namespace zorv::editor
