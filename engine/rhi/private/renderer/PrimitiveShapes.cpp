#include "rhi/private/renderer/PrimitiveShapes.h"

#include <algorithm>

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

float PlaneSDF(const glm::vec3& p) {
    const glm::vec3 a = glm::abs(p) - glm::vec3(0.5f, 0.01f, 0.5f);
    return glm::length(glm::max(a, glm::vec3(0.0f))) + std::min(std::max(a.x, std::max(a.y, a.z)), 0.0f);
}

float SphereSDF(const glm::vec3& p, float radius) { return glm::length(p) - radius; }

uint32_t PackColorRGBA8(const glm::vec4& color) {
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(color.r) | (channel(color.g) << 8) | (channel(color.b) << 16) | (channel(color.a) << 24);
}

}  // namespace zorv::rhi
