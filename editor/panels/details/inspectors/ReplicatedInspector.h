#pragma once
// The "Network Replicated" section: the entity's network id, read only.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The entity must carry a ReplicatedComponent.
void DrawReplicatedInspector(core::World& world, EntityID entity, ui::Gui& gui);

}  // namespace zorv::editor
