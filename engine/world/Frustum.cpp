/*
 * Extracts six planes from a matrix and tests bounds against them. Normals point inward, so a
 * negative PlaneDistance means outside, and both tests reject once one plane has the whole shape
 * behind it. Passing is conservative: a shape outside near a corner can still return true.
 */
#include "world/Frustum.h"

#include <cmath>

namespace zorv::rhi {

namespace {

// Row i of a column-major matrix.
glm::vec4 Row(const glm::mat4& m, int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); }

}  // namespace

void NormalizePlane(glm::vec4& plane) {
    const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    // Scaling w too turns plane values into true distances, which the sphere test needs: (0, 0, 2,
    // 6) becomes (0, 0, 1, 3). A near-zero normal stays unscaled.
    if (length > 1e-4f) plane /= length;
}

float PlaneDistance(const glm::vec4& plane, const glm::vec3& point) {
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}

Bounds TransformBounds(const Bounds& box, const glm::mat4& matrix) {
    Bounds out{glm::vec3(3.4028235e38f), glm::vec3(-3.4028235e38f)};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                               (i & 4) ? box.max.z : box.min.z);
        // w is dropped without a divide, so the matrix must be affine.
        const glm::vec3 p = glm::vec3(matrix * glm::vec4(corner, 1.0f));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    const glm::vec4 r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    Frustum f;
    f.planes[Left] = r3 + r0;
    f.planes[Right] = r3 - r0;
    f.planes[Bottom] = r3 + r1;
    f.planes[Top] = r3 - r1;
    // Row 2 alone, because clip depth starts at 0 here, not at -w.
    f.planes[Near] = r2;
    f.planes[Far] = r3 - r2;
    for (glm::vec4& p : f.planes) NormalizePlane(p);
    return f;
}

bool Frustum::IntersectsBox(const Bounds& box) const {
    for (const glm::vec4& p : planes) {
        // The corner farthest along the normal: if even that is behind the plane, the whole box
        // is.
        const glm::vec3 far(p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                            p.z >= 0.0f ? box.max.z : box.min.z);
        if (PlaneDistance(p, far) < 0.0f) return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes) {
        if (PlaneDistance(p, center) < -radius) return false;
    }
    return true;
}

}  // namespace zorv::rhi
