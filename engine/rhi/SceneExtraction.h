#pragma once
// The one step that turns the world into the renderer's frame view.

#include "rhi/FrameView.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

// Fills `out` (its lists are reused, so a steady scene allocates nothing):
// - camera: the first entity (lowest index) with an active CameraComponent and a
//   Transform, seen from its world position and rotation with its field of view;
//   otherwise the free camera;
// - lights: point, spot and area light components with a Transform, moved to
//   the entity's world placement;
// - instances: every visible MeshComponent with a Transform, at its world matrix.
// World placements follow the parent chain, so a child of a moved parent moves with it.
void ExtractFrameView(core::World& world, const FreeCamera& freeCamera, float aspect, FrameView& out);

}  // namespace zorv::rhi
