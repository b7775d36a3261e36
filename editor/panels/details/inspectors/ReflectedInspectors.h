#pragma once
// Sections of component kinds that have no inspector code of their own: each
// draws the fields the type registry lists for its type.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// Describes the seven kinds below in the type registry (again: the editor may
// start more than once in a process). Fields of other value types than the
// property editor knows (byte enumerations, texts) and runtime fields are left out.
void RegisterReflectedComponentTypes();

// Each needs the entity to carry the component; an undescribed type draws nothing.
void DrawParticleEmitterInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawAreaLightInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawReflectionProbeInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawInteractableInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawDoorInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawPickupInspector(core::World& world, EntityID entity, ui::Gui& gui);
void DrawStormVolumeInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
