/*
 * Evaluates signed distances for four built-in shapes chosen by number and packs colours into 32
 * bits; all functions are stateless, and PrimitiveSDF passes the unit-sized dimensions to the
 * shape functions.
 */
#include "rhi/private/renderer/PrimitiveShapes.h"

#include <algorithm>
#include <cmath>

namespace zorv::rhi {

const char* PrimitiveSDFName(int32_t kind) {
    switch (kind) {
        case 0:
            return "cube";
        case 1:
            return "plane";
        case 2:
            return "sphere";
        case 3:
            return "cylinder";
        default:
            return "?";
    }
}

float PlaneSDF(const glm::vec3& p) { return BoxSDF(p, glm::vec3(0.5f, 0.01f, 0.5f)); }

float SphereSDF(const glm::vec3& p, float radius) { return glm::length(p) - radius; }

float BoxSDF(const glm::vec3& p, const glm::vec3& halfExtents) {
    // The first term is the distance outside, the second the depth inside; one of them is zero.
    // With half extents 0.5, p = (1, 0, 0) gives 0.5 and the centre gives -0.5.
    const glm::vec3 q = glm::abs(p) - halfExtents;
    return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

float CappedCylinderSDF(const glm::vec3& p, float radius, float halfHeight) {
    // Reduces the solid to a 2D box problem, radial distance against height, then combines the
    // terms as BoxSDF does.
    const glm::vec2 d(std::sqrt(p.x * p.x + p.z * p.z) - radius, std::fabs(p.y) - halfHeight);
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}

float PrimitiveSDF(int32_t kind, const glm::vec3& p) {
    switch (kind) {
        case 0:
            return BoxSDF(p, glm::vec3(0.5f));
        case 1:
            return PlaneSDF(p);
        case 2:
            return SphereSDF(p, 0.5f);
        case 3:
            return CappedCylinderSDF(p, 0.5f, 0.5f);
        default:
            return 0.0f;
    }
}

uint32_t PackColorRGBA8(const glm::vec4& color) {
    // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 127.5, then 128.
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(color.r) | (channel(color.g) << 8) | (channel(color.b) << 16) | (channel(color.a) << 24);
}

}  // namespace zorv::rhi
