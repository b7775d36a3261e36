// The TAA jitter: the 16-entry sequence and where it goes in the matrix.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/private/renderer/TemporalAAPass.h"

using namespace zorv::rhi;

TEST(TemporalAAJitter, SixteenFramesVisitEveryEntryOnceWithinHalfAPixel) {
    constexpr uint32_t kW = 320, kH = 180;
    std::set<std::pair<float, float>> seen;
    for (uint32_t i = 0; i < 16; ++i) {
        const glm::vec2 j = TaaJitter(i, kW, kH);
        // In clip units a pixel is 2 / size wide: every offset stays inside the pixel.
        EXPECT_LT(std::abs(j.x), 1.0f / kW + 1e-6f) << i;
        EXPECT_LT(std::abs(j.y), 1.0f / kH + 1e-6f) << i;
        seen.insert({j.x, j.y});
        EXPECT_EQ(TaaJitter(i + 16, kW, kH), j) << "the table wraps";
    }
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_FLOAT_EQ(TaaJitter(0, kW, kH).x, 0.0f);
    EXPECT_NEAR(TaaJitter(0, kW, kH).y, (0.333f - 0.5f) * 2.0f / kH, 1e-7f);
    EXPECT_EQ(TaaJitter(3, 0, kH), glm::vec2(0.0f));
}

// The offset goes into the clip-space translation: after the divide, points
// near and far move by the same amount and depth does not move at all.
TEST(TemporalAAJitter, EveryDepthMovesByTheSameScreenOffset) {
    const glm::mat4 proj = glm::perspectiveRH_ZO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 500.0f);
    const glm::mat4 view = glm::lookAtRH(glm::vec3(0, 2, -8), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
    const glm::mat4 vp = proj * view;
    const glm::vec2 jitter = TaaJitter(5, 320, 180);
    const glm::mat4 jittered = JitterViewProj(vp, jitter);
    for (const glm::vec3 p : {glm::vec3(0, 0.5f, 0), glm::vec3(1, 0, 20), glm::vec3(-3, 1, 300)}) {
        const glm::vec4 a = vp * glm::vec4(p, 1.0f);
        const glm::vec4 b = jittered * glm::vec4(p, 1.0f);
        EXPECT_NEAR(b.x / b.w - a.x / a.w, jitter.x, 1e-5f);
        EXPECT_NEAR(b.y / b.w - a.y / a.w, jitter.y, 1e-5f);
        EXPECT_FLOAT_EQ(b.z / b.w, a.z / a.w);
    }
    EXPECT_EQ(JitterViewProj(vp, glm::vec2(0.0f)), vp);
}
