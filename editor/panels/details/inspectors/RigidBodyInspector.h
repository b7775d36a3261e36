#pragma once
// The "Rigid Body / Collider" section: motion, collider shape and the fields
// that shape uses, advice on combinations the physics system does not build,
// fitting to the Transform scale, and a rebuilt body after any change.

#include <glm/glm.hpp>

#include "world/EntityID.h"

namespace zorv {
struct RigidBodyComponent;
}
namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The entity must carry a RigidBodyComponent.
void DrawRigidBodyInspector(core::World& world, EntityID entity, ui::Gui& gui);

// Half extents from the scale, and the sphere and capsule sizes from them,
// whatever the shape kind.
void FitColliderToScale(RigidBodyComponent& body, const glm::vec3& scale);

}  // namespace zorv::editor
