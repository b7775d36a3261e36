/*
 * Stateless geometry for the viewport's gizmo and picking: axis directions and colours, rays from
 * pixels and back, distances, hits and snapping. A pixel becomes a world ray, which the ray
 * functions test against an axis, a plane or a box; ProjectToScreen goes the other way for
 * distances measured in pixels.
 */
#include "editor/shell/viewport/GizmoGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

namespace zorv::editor {

// Axis 1 is X, 2 is Y, and any other number gives Z. In local space the unit axis is turned by the
// object's rotation.
glm::vec3 GizmoAxisDirection(uint8_t axis, const Transform& transform, bool worldSpace) {
    const glm::vec3 unit = axis == 1 ? glm::vec3(1, 0, 0) : axis == 2 ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    if (worldSpace) return unit;
    const glm::vec3 rotated = transform.rotation * unit;
    const float length = glm::length(rotated);
    return length > 0.0f ? rotated / length : unit;
}

glm::vec4 GizmoAxisColor(uint8_t axis, uint8_t hoveredAxis, uint8_t activeAxis) {
    // An active axis of 0 means none is active. Once one is, hovering over another no longer
    // highlights it.
    if (axis == activeAxis || (activeAxis == 0 && axis == hoveredAxis)) return {1.0f, 0.9f, 0.2f, 1.0f};
    if (axis == 1) return {0.95f, 0.35f, 0.35f, 1.0f};
    if (axis == 2) return {0.35f, 0.95f, 0.35f, 1.0f};
    return {0.35f, 0.55f, 0.95f, 1.0f};
}

float PerpendicularBasis(const glm::vec3& d, glm::vec3& u, glm::vec3& v) {
    // Switches the reference away from Y when `d` is nearly vertical; a cross product of parallel
    // vectors is zero and cannot be normalized.
    const glm::vec3 r = std::fabs(d.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    u = glm::normalize(glm::cross(d, r));
    v = glm::normalize(glm::cross(d, u));
    return v.y;
}

void AppendCrossMarker(const glm::vec3& point, const glm::vec3& d, float size, const glm::vec4& colour,
                       std::vector<DebugLine>& lines) {
    glm::vec3 u, v;
    (void)PerpendicularBasis(d, u, v);
    const float arm = 0.08f * size;
    lines.push_back({point - u * arm, point + u * arm, colour});
    lines.push_back({point - v * arm, point + v * arm, colour});
}

Ray ScreenToWorldRay(float mouseX, float mouseY, const glm::mat4& viewProjection, const ViewportRect& viewport) {
    return ScreenToWorldRayInverse(mouseX, mouseY, glm::inverse(viewProjection), viewport);
}

Ray ScreenToWorldRayInverse(float mouseX, float mouseY, const glm::mat4& inverse, const ViewportRect& viewport) {
    // In an 800 by 600 viewport at the origin, pixel (400, 300) gives (0, 0) and (0, 0) gives (-1,
    // 1). The vertical sign flips because pixels count downward. The limit of 1 keeps an empty
    // viewport from dividing by zero.
    const float u = (mouseX - viewport.x) / std::max(viewport.width, 1.0f) * 2.0f - 1.0f;
    const float v = -((mouseY - viewport.y) / std::max(viewport.height, 1.0f) * 2.0f - 1.0f);
    // Depths 0 and 1 match the projection of EditorCameraState; another depth range would need
    // other values here.
    glm::vec4 nearPoint = inverse * glm::vec4(u, v, 0.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(u, v, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint) - ray.origin);
    return ray;
}

bool ProjectToScreen(const glm::vec3& point, const glm::mat4& viewProjection, const ViewportRect& viewport, glm::vec2& pixel) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    // A point at or behind the eye has no usable pixel, and dividing would mirror it; `pixel` is
    // left unset.
    if (clip.w <= 0.0001f) return false;
    pixel.x = (clip.x / clip.w * 0.5f + 0.5f) * viewport.width + viewport.x;
    pixel.y = (1.0f - clip.y / clip.w) * 0.5f * viewport.height + viewport.y;
    return true;
}

float DistancePointToSegment2D(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    // A segment of almost no length counts as the point `a`, which avoids dividing by about zero.
    if (lengthSq < 0.000001f) return glm::length(p - a);
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSq, 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

float ClosestAxisParameter(const Ray& ray, const glm::vec3& axisPoint, const glm::vec3& axisDirection) {
    const glm::vec3& d = axisDirection;
    const glm::vec3& r = ray.direction;
    const float dd = glm::dot(d, d), rr = glm::dot(r, r), dr = glm::dot(d, r);
    const float denominator = dd * rr - dr * dr;
    // Nearly parallel lines have no single closest point, so the parameter stays 0. Otherwise, an
    // X axis through the origin and a ray from (3, 0, -5) along Z give 3.
    if (std::fabs(denominator) < 1e-6f) return 0.0f;
    const glm::vec3 w = axisPoint - ray.origin;
    // Closest points of the two lines axisPoint + t d and origin + s r.
    return (dr * glm::dot(w, r) - rr * glm::dot(w, d)) / denominator;
}

std::optional<glm::vec3> RayPlaneIntersect(const Ray& ray, const glm::vec3& planePoint, const glm::vec3& planeNormal) {
    const float denominator = glm::dot(ray.direction, planeNormal);
    if (std::fabs(denominator) < 1e-6f) return std::nullopt;
    const float t = glm::dot(planePoint - ray.origin, planeNormal) / denominator;
    // A plane behind the ray's start is no hit.
    if (t < 0.0f) return std::nullopt;
    return ray.origin + ray.direction * t;
}

std::optional<float> RayBoxDistance(const Ray& ray, const glm::vec3& boxMin, const glm::vec3& boxMax) {
    float tMin = -std::numeric_limits<float>::infinity(), tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray misses unless it starts between them. The
        // negated test also takes in a component that is not a number.
        if (!(std::fabs(ray.direction[i]) >= 1e-6f)) {
            if (ray.origin[i] < boxMin[i] || ray.origin[i] > boxMax[i]) return std::nullopt;
            continue;
        }
        float t0 = (boxMin[i] - ray.origin[i]) / ray.direction[i];
        float t1 = (boxMax[i] - ray.origin[i]) / ray.direction[i];
        if (t0 > t1) std::swap(t0, t1);
        // Keeps the overlap of the three intervals: 2 to 6 and 4 to 9 leave 4 to 6. Once it is
        // empty, the ray misses.
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return std::nullopt;
    }
    if (tMax < 0.0f) return std::nullopt;
    // From inside, the box is where the ray already is: a pick looks past it.
    return tMin > 0.0f ? tMin : 0.0f;
}

float SnapToStep(float value, float step) {
    // A step of zero or less turns snapping off. With a step of 0.5, 1.3 becomes 1.5.
    if (step <= 0.0f) return value;
    return std::round(value / step) * step;
}

float GizmoWorldScale(const glm::vec3& cameraPosition, const glm::vec3& pivot) {
    // Grows with distance, which keeps the on-screen size about even: 10 units away gives 1.5, and
    // the floor of 0.2 holds below about 1.33 units.
    return std::max(0.15f * glm::length(cameraPosition - pivot), 0.2f);
}

glm::vec3 PointCentroid(const std::vector<glm::vec3>& points) {
    // No points give the origin instead of a division by zero.
    if (points.empty()) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

}  // namespace zorv::editor
