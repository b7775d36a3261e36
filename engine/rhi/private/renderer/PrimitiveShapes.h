#pragma once
// Small services beside the mesh table: the analytic distances and names of
// the built-in primitives (used by the distance-volume bake) and the colour
// packing of GPU records.

#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::rhi {

// 0 "cube", 1 "plane", 2 "sphere", 3 "cylinder", any other "?".
const char* PrimitiveSDFName(int32_t kind);
// Signed distance to the plane primitive's box of half extent (0.5, 0.01, 0.5).
float PlaneSDF(const glm::vec3& p);
float SphereSDF(const glm::vec3& p, float radius);
// Negative inside, zero on the surface; the box is centred at the origin.
float BoxSDF(const glm::vec3& p, const glm::vec3& halfExtents);
// Cylinder along y, centred at the origin, with flat caps at +-halfHeight.
float CappedCylinderSDF(const glm::vec3& p, float radius, float halfHeight);
// The built-in mesh of this kind in its local space: 0 cube, 1 plane, 2
// sphere, 3 cylinder; any other kind has no shape and answers 0.
float PrimitiveSDF(int32_t kind, const glm::vec3& p);
// Red in bits 0-7 up to alpha in 24-31; each channel clamped to [0, 1], x 255, + 0.5, truncated.
uint32_t PackColorRGBA8(const glm::vec4& color);

}  // namespace zorv::rhi
