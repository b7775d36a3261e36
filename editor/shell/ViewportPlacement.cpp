#include "editor/shell/ViewportPlacement.h"

#include <cmath>

#include "editor/shell/EditorCameraState.h"

namespace zorv::editor {

glm::vec3 ScreenPointToGround(glm::vec2 cursor, const ViewportRect& viewport, const glm::mat4& inverseViewProjection,
                              float groundHeight, const glm::vec3& fallback) {
    if (viewport.width <= 0.0f || viewport.height <= 0.0f) return fallback;
    if (cursor.x < viewport.x || cursor.y < viewport.y || cursor.x > viewport.x + viewport.width ||
        cursor.y > viewport.y + viewport.height) {
        return fallback;
    }
    const Ray ray = ScreenToWorldRayInverse(cursor.x, cursor.y, inverseViewProjection, viewport);
    const glm::vec3& start = ray.origin;
    const glm::vec3& direction = ray.direction;
    // Parallel to the ground (or no ray at all, from a singular matrix): no point.
    if (!(std::fabs(direction.y) >= 1e-4f)) return fallback;
    const float t = (groundHeight - start.y) / direction.y;
    if (!(t >= 0.0f)) return fallback;
    const glm::vec3 point = start + t * direction;
    // A singular matrix gives no point at all.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return fallback;
    return point;
}

glm::vec3 PlacementFallback(const EditorCameraState& camera) {
    glm::vec3 point = camera.position + 5.0f * camera.Forward();
    if (point.y < 0.0f) point.y = 0.0f;
    return point;
}

glm::vec3 PlacementPoint(const EditorCameraState& camera, const ViewportRect& viewport, const ViewportRect& display,
                         glm::vec2 cursor) {
    const glm::vec3 fallback = PlacementFallback(camera);
    if (viewport.width <= 0.0f || viewport.height <= 0.0f || display.width <= 0.0f || display.height <= 0.0f) return fallback;
    if (!viewport.Contains(cursor.x, cursor.y)) return fallback;
    const glm::mat4 inverse = glm::inverse(camera.ViewProjection(display.width / display.height));
    return ScreenPointToGround(cursor, display, inverse, 0.0f, fallback);
}

}  // namespace zorv::editor
