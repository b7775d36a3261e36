// The virtual shadow map's level matrices: the camera snaps to the level's
// texel grid in the light plane (sub-texel moves and moves along the sun
// leave the matrix alone), the depth range spans 400 m either side of the
// centre, and a sun straight overhead still yields a valid frame.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "rhi/private/renderer/VirtualShadowMapPass.h"

namespace zorv::rhi {
namespace {

bool Near(const glm::mat4& a, const glm::mat4& b, float eps) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > eps) return false;
    return true;
}

TEST(VirtualShadowLevelMatrix, SnapsToTheLevelTexelGrid) {
    struct Case {
        const char* what;
        glm::vec3 sun;
        float extent;
    };
    const Case cases[] = {
        {"low sun, level 0", {0.6f, 0.5f, 0.3f}, 25.0f},
        {"low sun, level 3", {0.6f, 0.5f, 0.3f}, 200.0f},
        {"overhead sun uses the z axis as up", {0.05f, 1.0f, 0.02f}, 50.0f},
    };
    for (const Case& c : cases) {
        const glm::vec3 d = glm::normalize(c.sun);
        const float texel = 2.0f * c.extent / 2048.0f;
        // A camera at a texel corner of the light plane's grid.
        const glm::vec3 up = std::abs(d.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::normalize(glm::cross(up, d));
        const glm::vec3 u = glm::normalize(glm::cross(d, right));
        const glm::vec3 base = u * (texel * 40.25f) + right * (texel * 17.25f);
        const glm::mat4 m = VsmLevelMatrix(c.sun, base, c.extent);
        EXPECT_TRUE(std::isfinite(m[0][0]) && std::isfinite(m[3][3])) << c.what;
        // Within the same texel: the same matrix.
        EXPECT_TRUE(Near(m, VsmLevelMatrix(c.sun, base + u * (texel * 0.5f) + right * (texel * 0.4f), c.extent), 1e-4f))
            << c.what;
        // Along the sun: never re-snapped, the same matrix (the eye moves with the centre).
        const glm::mat4 along = VsmLevelMatrix(c.sun, base + d * 3.0f, c.extent);
        const glm::vec4 p = m * glm::vec4(base, 1.0f), q = along * glm::vec4(base + d * 3.0f, 1.0f);
        EXPECT_NEAR(p.x, q.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, q.y, 1e-4f) << c.what;
        EXPECT_NEAR(p.z, q.z, 1e-4f) << c.what;
        // A whole texel across: the grid moves by exactly one texel in clip space.
        const glm::mat4 moved = VsmLevelMatrix(c.sun, base + right * texel, c.extent);
        const glm::vec4 a = m * glm::vec4(0, 0, 0, 1), b = moved * glm::vec4(0, 0, 0, 1);
        EXPECT_NEAR(std::abs(a.x - b.x) + std::abs(a.y - b.y), 2.0f / 2048.0f, 1e-4f) << c.what;
        // The centre sits 200 m from the eye: depth 0.75; the level edge maps to clip x = 1.
        EXPECT_NEAR(p.z / p.w, 0.75f, 1e-3f) << c.what;
        const glm::vec4 edge = m * glm::vec4(base + right * c.extent, 1.0f);
        EXPECT_NEAR(std::abs(edge.x / edge.w), 1.0f, 2.0f * texel / c.extent) << c.what;
    }
}

}  // namespace
}  // namespace zorv::rhi
