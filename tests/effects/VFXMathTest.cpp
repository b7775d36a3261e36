// The emitter's math: hashed noise against values worked out by hand, the curl
// field's bound, the forces' falloffs, the random shapes' ranges and the
// gradients' edge keys.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "effects/VFXMath.h"

namespace {

using namespace zorv::rhi;

TEST(VFXMath, HashNoiseIsTheFnvChainOverSeedAxisAndScaledPosition) {
    struct Case {
        glm::vec3 p;
        float frequency;
        uint32_t seed, axis;
        float expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, 1.0f, 0, 0, -0.36865055561065674f},
        {{1, 2, 3}, 1.0f, 12648430, 2, -0.514102578163147f},
        {{0.5f, -1, 4}, 2.0f, 7, 1, 0.5563915967941284f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(VfxHashNoise(c.p, c.frequency, c.seed, c.axis), c.expected) << c.seed << " " << c.axis;
    }
    // Only the scaled position enters: half the frequency at twice the place is the same word.
    EXPECT_EQ(VfxHashNoise({2, 4, 6}, 0.5f, 3, 1), VfxHashNoise({1, 2, 3}, 1.0f, 3, 1));
}

TEST(VFXMath, CurlNoiseStaysWithinOneAndTreatsABadFrequencyAsOne) {
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p(0.37f * i, -0.11f * i, 0.05f * i * i);
        const glm::vec3 c = VfxCurlNoise(p, 3.0f, 12648430u);
        EXPECT_LE(std::fabs(c.x), 1.0f);
        EXPECT_LE(std::fabs(c.y), 1.0f);
        EXPECT_LE(std::fabs(c.z), 1.0f);
    }
    const glm::vec3 p(0.3f, 0.7f, -1.2f);
    EXPECT_EQ(VfxCurlNoise(p, 0.0f, 5), VfxCurlNoise(p, 1.0f, 5));
    EXPECT_EQ(VfxCurlNoise(p, -2.0f, 5), VfxCurlNoise(p, 1.0f, 5));
}

TEST(VFXMath, ForcesFallOffLinearlyToTheirRadius) {
    struct Case {
        const char* name;
        glm::vec3 force, expected;
    };
    const glm::vec3 o(0.0f);
    const Case cases[] = {
        {"attract at half the radius", VfxAttractForce({1, 0, 0}, o, 4.0f, 2.0f), {-2, 0, 0}},
        {"attract at the radius", VfxAttractForce({2, 0, 0}, o, 4.0f, 2.0f), {0, 0, 0}},
        {"attract beyond the radius", VfxAttractForce({0, 0, 3}, o, 4.0f, 2.0f), {0, 0, 0}},
        {"attract without a radius", VfxAttractForce({0, 10, 0}, o, 4.0f, 0.0f), {0, -4, 0}},
        {"attract on the target", VfxAttractForce(o, o, 4.0f, 0.0f), {0, 0, 0}},
        // Around +y, a particle at +x swirls towards -z.
        {"vortex", VfxVortexForce({1, 5, 0}, {0, 2, 0}, o, 3.0f, 0.0f), {0, 0, -3}},
        {"vortex at half the radius", VfxVortexForce({1, 0, 0}, {0, 1, 0}, o, 3.0f, 2.0f), {0, 0, -1.5f}},
        {"vortex without an axis", VfxVortexForce({1, 0, 0}, {0, 0, 0}, o, 3.0f, 0.0f), {0, 0, 0}},
        {"vortex on its axis", VfxVortexForce({0, 4, 0}, {0, 1, 0}, o, 3.0f, 0.0f), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.force.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(c.force.y, c.expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(c.force.z, c.expected.z, 1e-5f) << c.name;
    }
}

TEST(VFXMath, RandomShapesStayInTheirVolumes) {
    std::mt19937 rng(42);
    for (int i = 0; i < 500; ++i) {
        EXPECT_NEAR(glm::length(VfxRandomUnitVector(rng)), 1.0f, 1e-5f);
        const glm::vec3 d = VfxRandomPointInDisc(rng, 2.0f);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_LE(glm::length(d), 2.0f + 1e-5f);
        // Inner and outer swapped: the same shell as 1 to 3.
        const float r = glm::length(VfxRandomPointInShell(rng, 3.0f, 1.0f));
        EXPECT_GE(r, 1.0f - 1e-4f);
        EXPECT_LE(r, 3.0f + 1e-4f);
    }
    EXPECT_EQ(VfxRandomPointInDisc(rng, -1.0f), glm::vec3(0.0f)) << "a negative radius is a point";
    // One uniform draw is the top 24 bits of one 32-bit draw.
    std::mt19937 a(7), b(7);
    EXPECT_EQ(Rand01(a), static_cast<float>(b() >> 8) / 16777216.0f);
}

TEST(VFXMath, GradientsHoldTheirEndKeys) {
    const std::vector<float> times = {0.0f, 1.0f};
    const std::vector<glm::vec4> values = {glm::vec4(0, 0, 0, 1), glm::vec4(1.0f)};
    struct Case {
        float t;
        float expected;
    };
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(VfxSampleColorGradient(times, values, c.t).r, c.expected) << c.t;
        EXPECT_FLOAT_EQ(VfxSampleScalarGradient(times, values, c.t), c.expected) << c.t;
    }
    EXPECT_EQ(VfxSampleColorGradient({}, {}, 0.5f), glm::vec4(1.0f));
    EXPECT_EQ(VfxSampleScalarGradient({}, {}, 0.5f), 1.0f);
    // Two keys at one time: the first one's value there.
    const std::vector<float> same = {0.0f, 0.5f, 0.5f, 1.0f};
    const std::vector<glm::vec4> steps = {glm::vec4(0.0f), glm::vec4(0.2f), glm::vec4(0.8f), glm::vec4(1.0f)};
    EXPECT_FLOAT_EQ(VfxSampleColorGradient(same, steps, 0.5f).r, 0.2f);
    // Keys out of order still end at the last key.
    EXPECT_FLOAT_EQ(VfxSampleColorGradient({0.0f, 0.8f, 0.2f}, {glm::vec4(0.0f), glm::vec4(0.5f), glm::vec4(0.9f)}, 0.9f).r,
                    0.9f);
    // Lengths that differ: the shorter one counts.
    EXPECT_FLOAT_EQ(VfxSampleColorGradient({0.0f, 1.0f, 2.0f}, {glm::vec4(0.0f), glm::vec4(1.0f)}, 1.5f).r, 1.0f);
}

}  // namespace
