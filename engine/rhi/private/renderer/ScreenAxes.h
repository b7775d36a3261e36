#pragma once
// The screen's right and up directions in world space, for camera-facing
// quads (sprites, particles, ribbons) built in their vertex shaders.

#include <glm/glm.hpp>

namespace zorv::rhi {

struct ScreenAxes {
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
};

// From the inverse view-projection, unprojecting the screen's centre and its
// right and top edges at mid depth.
inline ScreenAxes ScreenAxesInWorld(const glm::mat4& viewProj) {
    const glm::mat4 inv = glm::inverse(viewProj);
    auto unproject = [&](float x, float y) {
        const glm::vec4 p = inv * glm::vec4(x, y, 0.5f, 1.0f);
        return glm::vec3(p) / p.w;
    };
    const glm::vec3 centre = unproject(0.0f, 0.0f);
    ScreenAxes axes;
    axes.right = glm::normalize(unproject(1.0f, 0.0f) - centre);
    axes.up = glm::normalize(unproject(0.0f, -1.0f) - centre);  // Vulkan's clip y points down
    return axes;
}

}  // namespace zorv::rhi
