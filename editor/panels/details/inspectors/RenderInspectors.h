#pragma once
// Details sections of the rendering components: mesh, material values,
// model, material file, effect and camera. Each edits the component in place.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

void DrawMeshInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawMaterialParamsInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawMeshAssetInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawMaterialInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawVFXInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawCameraInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
