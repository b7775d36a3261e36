#pragma once
// Where the ray under a window point meets a horizontal plane, for scripts
// that place things with the mouse.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/engine/GameViewport.h"

namespace zorv::app {

// False for an empty viewport, a degenerate projection, a ray parallel to the
// plane or one pointing away from it.
bool PickHorizontalPlane(const ViewportRect& view, const glm::mat4& viewProjection, float mouseX, float mouseY,
                         float planeHeight, glm::vec3& out);

}  // namespace zorv::app
