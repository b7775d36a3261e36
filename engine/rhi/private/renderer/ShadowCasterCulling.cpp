#include "rhi/private/renderer/ShadowCasterCulling.h"

namespace zorv::rhi {

std::array<glm::vec4, 6> CasterClipPlanes(const glm::mat4& m, const glm::vec2& lo, const glm::vec2& hi) {
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes{row(0) - lo.x * row(3), hi.x * row(3) - row(0), row(1) - lo.y * row(3),
                                    hi.y * row(3) - row(1), row(2),                 row(3) - row(2)};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0001f) p /= length;
    }
    return planes;
}

CasterWorldBox CasterBoxInWorld(const glm::mat4& world, const glm::vec3& lo, const glm::vec3& hi) {
    CasterWorldBox box;
    box.centre = glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1.0f));
    const glm::vec3 half = (hi - lo) * 0.5f;
    for (int axis = 0; axis < 3; ++axis) box.extent += glm::abs(glm::vec3(world[axis])) * half[axis];
    return box;
}

}  // namespace zorv::rhi
