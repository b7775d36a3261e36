#pragma once
// View-frustum geometry for culling: the six planes of a view-projection
// (depth range 0 to 1), box and sphere tests against them, and the world box
// of a transformed local box. Planes are (a, b, c, d) with the normal
// pointing inside: a point is inside when a x + b y + c z + d >= 0.

#include <glm/glm.hpp>

namespace zorv::rhi {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Normalises the plane when its normal is longer than 1e-4, else leaves it.
void NormalizePlane(glm::vec4& plane);
float PlaneDistance(const glm::vec4& plane, const glm::vec3& point);
// The smallest box holding the eight corners transformed as points (no perspective divide).
Bounds TransformBounds(const Bounds& box, const glm::mat4& matrix);

struct Frustum {
    enum Plane { Left, Right, Bottom, Top, Near, Far };
    glm::vec4 planes[6]{};

    static Frustum FromMatrix(const glm::mat4& viewProjection);
    // False when the box lies wholly outside one plane; a box crossing a plane counts as inside.
    bool IntersectsBox(const Bounds& box) const;
    bool IntersectsSphere(const glm::vec3& center, float radius) const;
};

}  // namespace zorv::rhi
