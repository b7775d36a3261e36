#pragma once
// The one step that turns the world into the renderer's frame view.

#include "rhi/FrameView.h"
#include "rhi/RendererSettings.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

// Fills `out` (its lists are reused, so a steady scene allocates nothing):
// - camera: the first entity (lowest index) with an active CameraComponent and a
//   Transform, seen from its world position and rotation with its field of view;
//   otherwise, or when the free camera keeps the view, the free camera;
// - lights: point, spot and area light components, those with a Transform
//   first, moved to the entity's world placement (position offset, direction
//   rotated), then those without one as they are;
// - instances: every visible MeshComponent with a Transform, at its world matrix;
// - point clouds: every DigitalHuman with a mesh component and a Transform, at its world matrix.
// World placements follow the parent chain, so a child of a moved parent moves with it.
void ExtractFrameView(core::World& world, const FreeCamera& freeCamera, float aspect, FrameView& out);

// The sun from the world's directional lights, over what the weather wrote:
// its shadow flag is set, then each directional light (those without a
// Transform first, then those with one, their direction rotated by the
// entity's world rotation) overwrites direction, colour, intensity and shadow
// flag; the last one wins. A sun pinned by hand is left alone.
void CollectDirectionalLights(core::World& world, RendererSettings& sun);

}  // namespace zorv::rhi
