#include "editor/shell/viewport/ViewportPlacement.h"

#include <cmath>
#include <optional>

#include "editor/shell/viewport/EditorCameraState.h"
#include "editor/shell/viewport/SceneCursor.h"

namespace zorv::editor {

namespace {

// Where the ray meets the ground; none when it runs (nearly) level with it, the
// ground lies behind, or a broken matrix made the ray not finite.
std::optional<glm::vec3> PlacementGroundHit(const Ray& ray, float groundHeight) {
    if (!(std::fabs(ray.direction.y) >= 1e-4f)) return std::nullopt;
    const float t = (groundHeight - ray.origin.y) / ray.direction.y;
    if (!(t >= 0.0f)) return std::nullopt;
    const glm::vec3 point = ray.origin + t * ray.direction;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    return point;
}

}  // namespace

glm::vec3 PlacementFallback(const EditorCameraState& camera) {
    glm::vec3 point = camera.position + 5.0f * camera.Forward();
    if (point.y < 0.0f) point.y = 0.0f;
    return point;
}

glm::vec3 PlacementPoint(const EditorCameraState& camera, const ViewportRect& viewport, glm::vec2 cursor) {
    const glm::vec3 fallback = PlacementFallback(camera);
    if (viewport.width <= 0.0f || viewport.height <= 0.0f) return fallback;
    if (!viewport.Contains(cursor.x, cursor.y)) return fallback;
    return PlacementGroundHit(SceneCursorRay(camera, viewport, cursor), 0.0f).value_or(fallback);
}

}  // namespace zorv::editor
