#include "rhi/private/renderer/CascadedShadowMaps.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "rhi/FrameView.h"

namespace zorv::rhi {
namespace {

TEST(CascadedShadowMaps, SplitDistancesBlendLogarithmicAndUniform) {
    struct Case {
        float nearPlane, farPlane;
        uint32_t count;
        std::array<float, 4> expected;
    };
    const Case cases[] = {
        {0.1f, 1000.0f, 4, {125.537f, 255.025f, 425.012f, 1000.0f}},
        {0.1f, 500.0f, 4, {62.958f, 128.561f, 217.243f, 500.0f}},
        {0.1f, 1000.0f, 1, {1000.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const auto splits = CascadedShadowMaps::ComputeSplits(c.nearPlane, c.farPlane, c.count, 0.5f);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(splits[i], c.expected[i], 0.01f) << "far " << c.farPlane << " i " << i;
    }
    // More than six cascades are six.
    EXPECT_NEAR(CascadedShadowMaps::ComputeSplits(0.1f, 1000.0f, 9, 0.5f)[5], 1000.0f, 0.01f);
}

// The cascade a fragment picks from its view depth must be the one whose box
// holds it: view depth against the slice ends in the same units. Comparing a
// depth ratio, or ends of a different far plane, sends points of the near
// slices to boxes that do not cover them.
TEST(CascadedShadowMaps, TheSelectedCascadeCoversTheFragment) {
    const float aspect = 16.0f / 9.0f;
    const FrameCamera camera = MakeFreeFrameCamera(FreeCamera{{3.0f, 8.0f, -20.0f}, 0.4f, 0.25f, 60.0f}, aspect);
    for (uint32_t count : {1u, 2u, 4u}) {
        CascadedShadowMaps csm;
        csm.Initialize({2048, count});
        const glm::vec4 selection = CascadeSelectionValues(csm);
        const ShadowCameraDesc desc = MakeShadowCamera(camera.view, camera.projection, camera.viewProjection, 1280, 720);
        EXPECT_NEAR(desc.fovYDegrees, 60.0f, 0.01f);
        EXPECT_NEAR(desc.aspect, aspect, 0.001f);
        std::array<glm::mat4, 4> matrices;
        for (uint32_t i = 0; i < 4; ++i) {
            matrices[i] = csm.ComputeCascadeMatrix(glm::vec3(0.3f, 1.0f, 0.5f), std::min(i, count - 1), desc);
        }
        const glm::mat4 toWorld = glm::inverse(camera.view);
        const float t = std::tan(glm::radians(30.0f));
        for (float depth : {0.5f, 40.0f, 70.0f, 110.0f, 200.0f, 300.0f, 420.0f, 900.0f}) {
            // The view axis and a point near the slice's corner.
            for (float edge : {0.0f, 0.97f}) {
                const glm::vec4 viewPoint(depth * t * aspect * edge, -depth * t * edge, depth, 1.0f);
                const glm::vec4 world = toWorld * viewPoint;
                const float clipW = (camera.viewProjection * world).w;
                ASSERT_NEAR(clipW, depth, depth * 1e-3f);
                uint32_t cascade = count - 1;
                for (uint32_t i = 0; i < count; ++i) {
                    if (clipW < selection[static_cast<int>(i)]) {
                        cascade = i;
                        break;
                    }
                }
                const glm::vec4 light = matrices[cascade] * world;
                const glm::vec3 p = glm::vec3(light) / light.w;
                EXPECT_LE(std::fabs(p.x), 1.0001f) << "count " << count << " depth " << depth << " edge " << edge;
                EXPECT_LE(std::fabs(p.y), 1.0001f) << "count " << count << " depth " << depth << " edge " << edge;
                EXPECT_GE(p.z, -0.0001f);
                EXPECT_LE(p.z, 1.0001f);
            }
        }
        // Slots past the count repeat the last slice's end.
        for (int j = static_cast<int>(count); j < 4; ++j) EXPECT_EQ(selection[j], selection[static_cast<int>(count) - 1]);
    }
}

TEST(CascadedShadowMaps, CastersTowardsTheSunLieNearerInTheMap) {
    CascadedShadowMaps csm;
    csm.Initialize({1024, 4});
    const FrameCamera camera = MakeFreeFrameCamera(FreeCamera{}, 1.5f);
    const ShadowCameraDesc desc = MakeShadowCamera(camera.view, camera.projection, camera.viewProjection, 0, 0);
    for (const glm::vec3 sun : {glm::vec3(0.3f, 1.0f, 0.5f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.05f)}) {
        const glm::mat4 m = csm.ComputeCascadeMatrix(sun, 0, desc);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(m[c][r])) << "sun straight up needs another up axis";
        }
        const glm::vec3 ground(0.0f, 0.0f, 5.0f);
        const glm::vec4 a = m * glm::vec4(ground, 1.0f);
        const glm::vec4 b = m * glm::vec4(ground + glm::normalize(sun) * 2.0f, 1.0f);
        EXPECT_LT(b.z / b.w, a.z / a.w);
        EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-4f);  // straight along the light: the same texel
    }
    // An index at or past the count stores nothing and gives the identity.
    EXPECT_EQ(csm.ComputeCascadeMatrix(glm::vec3(0.0f, 1.0f, 0.0f), 4, desc), glm::mat4(1.0f));
}

TEST(CascadedShadowMaps, AnOrthographicCameraIsFittedAsSixtyDegrees) {
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f, 10.0f, -10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 ortho = glm::orthoLH_ZO(-10.0f, 10.0f, -5.0f, 5.0f, 0.1f, 100.0f);
    EXPECT_NEAR(CameraFovY(ortho), 1.0471976f, 1e-6f);
    const ShadowCameraDesc desc = MakeShadowCamera(view, ortho, ortho * view, 800, 400);
    EXPECT_NEAR(desc.fovYDegrees, 60.0f, 1e-3f);
    EXPECT_NEAR(desc.aspect, 2.0f, 1e-6f);
    EXPECT_NEAR(desc.farPlane, 500.0f, 0.0f);
    const ShadowCameraDesc noWindow = MakeShadowCamera(view, ortho, ortho * view, 800, 0);
    EXPECT_EQ(noWindow.aspect, 1.0f);
}

}  // namespace
}  // namespace zorv::rhi
