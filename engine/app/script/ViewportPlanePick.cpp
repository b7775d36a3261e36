/*
 * Maps the window point into the viewport's clip range, unprojects it at depth 0 and depth 1, and
 * cuts the line through those two points with the plane.
 */
#include "app/script/ViewportPlanePick.h"

#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

namespace zorv::app {

bool PickHorizontalPlane(const ViewportRect& view, const glm::mat4& viewProjection, float mouseX, float mouseY,
                         float planeHeight, glm::vec3& out) {
    // Written as negated tests so that a NaN size is refused too. Each false return leaves out
    // untouched.
    if (!(view.width > 0.0f) || !(view.height > 0.0f)) return false;
    // Vulkan's clip space already has y pointing down the window.
    const float x = (mouseX - view.x) / view.width * 2.0f - 1.0f;
    const float y = (mouseY - view.y) / view.height * 2.0f - 1.0f;
    const glm::mat4 inverse = glm::inverse(viewProjection);
    const glm::vec4 nearH = inverse * glm::vec4(x, y, 0.0f, 1.0f);
    const glm::vec4 farH = inverse * glm::vec4(x, y, 1.0f, 1.0f);
    if (!(std::abs(nearH.w) >= 1e-8f) || !(std::abs(farH.w) >= 1e-8f)) return false;
    const glm::vec3 n = glm::vec3(nearH) / nearH.w;
    const glm::vec3 f = glm::vec3(farH) / farH.w;
    const float dy = f.y - n.y;
    if (!(std::abs(dy) >= 1e-6f)) return false;
    // With n.y = 10, f.y = -10 and a plane at 0, s is 0.5. Values above 1 pass, so a plane beyond
    // the depth 1 point is still hit.
    const float s = (planeHeight - n.y) / dy;
    if (!(s >= 0.0f) || !std::isfinite(s)) return false;
    out = n + (f - n) * s;
    return true;
}

}  // namespace zorv::app
