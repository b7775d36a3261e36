/*
 * Finds the world position for something placed at the cursor. PlacementPoint checks the cursor,
 * builds the inverse camera matrix and lets ScreenPointToGround cut the cursor's ray with the
 * ground plane at height 0. When that gives no usable point, the result is PlacementFallback's
 * point ahead of the camera.
 */
#include "editor/shell/ViewportPlacement.h"

#include <cmath>

#include "editor/shell/EditorCameraState.h"

namespace zorv::editor {

glm::vec3 ScreenPointToGround(glm::vec2 cursor, const ViewportRect& viewport, const glm::mat4& inverseViewProjection,
                              float groundHeight, const glm::vec3& fallback) {
    // Written as negated comparisons so that NaN also takes the fallback, here and in the checks
    // below.
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f)) return fallback;
    // The edges count as inside.
    if (!(cursor.x >= viewport.x && cursor.y >= viewport.y && cursor.x <= viewport.x + viewport.width &&
          cursor.y <= viewport.y + viewport.height)) {
        return fallback;
    }
    // Maps the position to -1..1: three quarters across gives 0.75 * 2 - 1 = 0.5.
    const float u = (cursor.x - viewport.x) / viewport.width * 2.0f - 1.0f;
    // NDC y points up in the editor camera's projection; screen y points down.
    const float v = -((cursor.y - viewport.y) / viewport.height * 2.0f - 1.0f);
    const glm::vec4 nearClip = inverseViewProjection * glm::vec4(u, v, 0.0f, 1.0f);
    const glm::vec4 farClip = inverseViewProjection * glm::vec4(u, v, 1.0f, 1.0f);
    // A singular (or broken) matrix maps the points nowhere.
    if (!(std::fabs(nearClip.w) >= 1e-6f) || !(std::fabs(farClip.w) >= 1e-6f)) return fallback;
    const glm::vec3 start = glm::vec3(nearClip) / nearClip.w;
    const glm::vec3 d = glm::vec3(farClip) / farClip.w - start;
    const float length = glm::length(d);
    if (!(length >= 1e-6f)) return fallback;
    // (Nearly) level with the ground: no point.
    if (!(std::fabs(d.y) / length >= 1e-4f)) return fallback;
    // Measured in lengths of d, which is not normalized: from height 10 with d.y = -20, ground 0
    // is reached at t = 0.5. A negative t lies behind the start, while values above 1 are
    // accepted.
    const float t = (groundHeight - start.y) / d.y;
    if (!(t >= 0.0f)) return fallback;
    const glm::vec3 point = start + t * d;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return fallback;
    return point;
}

glm::vec3 PlacementFallback(const EditorCameraState& camera) {
    glm::vec3 point = camera.position + 5.0f * camera.Forward();
    // Lifts a point below ground: from height 2 looking straight down, 2 - 5 = -3 becomes 0.
    if (point.y < 0.0f) point.y = 0.0f;
    return point;
}

glm::vec3 PlacementPoint(const EditorCameraState& camera, const ViewportRect& viewport, const ViewportRect& display,
                         glm::vec2 cursor) {
    const glm::vec3 fallback = PlacementFallback(camera);
    if (viewport.width <= 0.0f || viewport.height <= 0.0f || display.width <= 0.0f || display.height <= 0.0f) return fallback;
    // The viewport decides whether the cursor counts, while the ray and the aspect ratio use the
    // display rectangle, so both must be in the same screen coordinates.
    if (!viewport.Contains(cursor.x, cursor.y)) return fallback;
    const glm::mat4 inverse = glm::inverse(camera.ViewProjection(display.width / display.height));
    return ScreenPointToGround(cursor, display, inverse, 0.0f, fallback);
}

}  // namespace zorv::editor
