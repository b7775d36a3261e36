#pragma once
// Small geometry of the viewport gizmo and picking: axes, bases, rays through
// viewport pixels, projection back to pixels and screen distances. The
// view-projection is the editor camera's (NDC y up).

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/DebugLine.h"
#include "rhi/ViewportRect.h"
#include "world/Transform.h"

namespace zorv::editor {

using rhi::ViewportRect;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// Axis index 1 X, 2 Y, anything else Z; rotated by the transform unless in world space.
glm::vec3 GizmoAxisDirection(uint8_t axis, const Transform& transform, bool worldSpace);
// RGBA of a gizmo axis (1 X, 2 Y, 3 Z): yellow while it is dragged, or
// hovered while none is; otherwise red, green, blue.
glm::vec4 GizmoAxisColor(uint8_t axis, uint8_t hoveredAxis, uint8_t activeAxis);
// u, v perpendicular to d (reference Y, or X when |d.y| > 0.9); returns v's y.
float PerpendicularBasis(const glm::vec3& d, glm::vec3& u, glm::vec3& v);
// A flat cross at the point across d, of arms 0.08 size long each way: the
// line along u, then the one along v, appended to `lines` in the colour.
void AppendCrossMarker(const glm::vec3& point, const glm::vec3& d, float size, const glm::vec4& colour,
                       std::vector<DebugLine>& lines);
Ray ScreenToWorldRay(float mouseX, float mouseY, const glm::mat4& viewProjection, const ViewportRect& viewport);
// The same from the inverse view-projection; a singular one gives a ray that is not finite.
Ray ScreenToWorldRayInverse(float mouseX, float mouseY, const glm::mat4& inverseViewProjection, const ViewportRect& viewport);
// False when the point is behind the camera.
bool ProjectToScreen(const glm::vec3& point, const glm::mat4& viewProjection, const ViewportRect& viewport, glm::vec2& pixel);
float DistancePointToSegment2D(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b);
// The axis-line parameter nearest the ray; 0 for (nearly) parallel lines.
float ClosestAxisParameter(const Ray& ray, const glm::vec3& axisPoint, const glm::vec3& axisDirection);
std::optional<glm::vec3> RayPlaneIntersect(const Ray& ray, const glm::vec3& planePoint, const glm::vec3& planeNormal);
// Distance along the ray to where it enters the box (slab test); 0 when the
// ray starts inside it, none when it misses or the box lies behind.
std::optional<float> RayBoxDistance(const Ray& ray, const glm::vec3& boxMin, const glm::vec3& boxMax);
// value / step rounded half away from zero, times step; unchanged for step <= 0.
float SnapToStep(float value, float step);
// The gizmo's length in world units: 0.15 of its distance from the camera, at least 0.2,
// so it keeps about the same size on screen.
float GizmoWorldScale(const glm::vec3& cameraPosition, const glm::vec3& pivot);
// The mean of the points summed in order; the origin for none.
glm::vec3 PointCentroid(const std::vector<glm::vec3>& points);

}  // namespace zorv::editor
