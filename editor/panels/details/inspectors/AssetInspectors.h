#pragma once
// Details sections of the components that run an authored file while the game
// runs: animation blueprint, sequence, AI controller and visual-script blueprint.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

void DrawAnimBlueprintInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawSequenceInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawAIControllerInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawBlueprintInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
