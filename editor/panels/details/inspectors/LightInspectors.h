#pragma once
// Details sections of the point, directional and spot lights; directions are
// kept as typed, and the spot cones can never cross.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

void DrawPointLightInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawDirectionalLightInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawSpotLightInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
