#include "rhi/private/renderer/LocalShadowMatrices.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace zorv::rhi {
namespace {

glm::vec3 Project(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

TEST(LocalShadowMatrices, TheFirstCastersInListOrderGetTheSlots) {
    // Seventeen spot lights, every third one without shadows: the first sixteen casters get 0..15.
    std::vector<SpotLightComponent> spots(26);
    for (size_t i = 0; i < spots.size(); ++i) spots[i].castShadows = (i % 3) != 2;
    const std::vector<int32_t> slots = AssignShadowSlots(spots, kSpotShadowSlots);
    int32_t expected = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!spots[i].castShadows || expected >= 16) {
            EXPECT_EQ(slots[i], -1) << i;
        } else {
            EXPECT_EQ(slots[i], expected++) << i;
        }
    }
    EXPECT_EQ(expected, 16);
    // Five point casters: four slots, the fifth has none.
    std::vector<PointLightComponent> points(5);
    for (PointLightComponent& p : points) p.runtimeFlag = true;
    EXPECT_EQ(AssignShadowSlots(points, kPointShadowSlots), (std::vector<int32_t>{0, 1, 2, 3, -1}));
    // Off by default.
    EXPECT_EQ(AssignShadowSlots(std::vector<PointLightComponent>(2), kPointShadowSlots), (std::vector<int32_t>{-1, -1}));
}

TEST(LocalShadowMatrices, TheSpotMatrixCoversTheOuterConeOverItsRange) {
    for (const glm::vec3 direction : {glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                      glm::normalize(glm::vec3(0.3f, -1.0f, 0.6f))}) {
        SpotLightComponent spot;
        spot.position = {1.0f, 6.0f, -2.0f};
        spot.direction = direction;
        spot.outerConeAngle = 30.0f;
        spot.range = 20.0f;
        const glm::mat4 m = ComputeSpotShadowMatrix(spot);
        ASSERT_TRUE(std::isfinite(m[0][0]) && std::isfinite(m[3][3])) << "straight up or down needs another up axis";
        const glm::vec3 centre = Project(m, spot.position + direction * 10.0f);
        EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        EXPECT_GT(centre.z, 0.0f);
        EXPECT_LT(centre.z, 1.0f);
        EXPECT_NEAR(Project(m, spot.position + direction * 0.1f).z, 0.0f, 1e-4f);
        EXPECT_NEAR(Project(m, spot.position + direction * 20.0f).z, 1.0f, 1e-4f);
        // A point on the outer cone lands on the edge of the tile.
        const glm::vec3 side = glm::normalize(glm::cross(direction, std::fabs(direction.y) > 0.99f ? glm::vec3(1, 0, 0)
                                                                                                   : glm::vec3(0, 1, 0)));
        const glm::vec3 edge = spot.position + 10.0f * (direction + side * std::tan(glm::radians(30.0f)));
        const glm::vec3 p = Project(m, edge);
        EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.y)), 1.0f, 1e-3f);
    }
}

TEST(LocalShadowMatrices, EachCubeFaceLooksAlongItsAxis) {
    PointLightComponent point;
    point.position = {2.0f, 3.0f, 4.0f};
    point.radius = 10.0f;
    const std::array<glm::mat4, 6> faces = ComputePointShadowFaceMatrices(point);
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (size_t f = 0; f < 6; ++f) {
        const glm::vec3 p = Project(faces[f], point.position + axes[f] * 5.0f);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f) << f;
        EXPECT_NEAR(p.y, 0.0f, 1e-4f) << f;
        // The scene shader turns the stored depth back into the distance along the axis.
        const float back = (0.1f * point.radius) / (point.radius - p.z * (point.radius - 0.1f));
        EXPECT_NEAR(back, 5.0f, 1e-3f) << f;
    }
}

TEST(LocalShadowMatrices, TheKeyFollowsPlacementAndConeButNotColour) {
    SpotLightComponent base;
    base.position = {1.0f, 2.0f, 3.0f};
    const uint64_t key = HashSpotLightState(base);
    EXPECT_NE(key, 0u);
    EXPECT_EQ(HashSpotLightState(base), key);
    SpotLightComponent tinted = base;
    tinted.color = {1.0f, 0.0f, 0.0f};
    tinted.intensity = 7.0f;
    EXPECT_EQ(HashSpotLightState(tinted), key);
    const std::function<void(SpotLightComponent&)> changes[] = {
        [](SpotLightComponent& l) { l.position.x += 0.01f; }, [](SpotLightComponent& l) { l.position.z += 1.0f; },
        [](SpotLightComponent& l) { l.direction.x = 0.1f; },  [](SpotLightComponent& l) { l.range = 49.0f; },
        [](SpotLightComponent& l) { l.innerConeAngle = 10.0f; }, [](SpotLightComponent& l) { l.outerConeAngle = 20.0f; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SpotLightComponent changed = base;
        changes[i](changed);
        EXPECT_NE(HashSpotLightState(changed), key) << "change " << i;
    }
}

// SplitMix64's finaliser, checked against its published first outputs (seed 0).
TEST(LocalShadowMatrices, HashMixIsTheSplitMixFinaliser) {
    EXPECT_EQ(HashMix(0), 0xe220a8397b1dcdafull);
    EXPECT_EQ(HashMix(0x9e3779b97f4a7c15ull), 0x6e789e6aa1b965f4ull);
    uint64_t seed = 5;
    HashCombine(seed, 3u);
    EXPECT_EQ(seed, HashMix(5 ^ 3));
}

TEST(LocalShadowMatrices, SignedZeroesAreDifferentPlaces) {
    SpotLightComponent plus, minus;
    plus.position = {0.0f, 1.0f, 0.0f};
    minus.position = {-0.0f, 1.0f, 0.0f};
    EXPECT_NE(HashSpotLightState(plus), HashSpotLightState(minus)) << "the bit patterns differ";
    EXPECT_EQ(HashSpotLightState(plus) & 1u, 1u);
}

// Each step on one table, in order: {slot, hash, changed, what the slot holds after}.
TEST(LocalShadowMatrices, SlotHashesReportOnlyChanges) {
    SpotLightComponent a, b;
    b.position.x = 2.0f;
    const uint64_t ka = HashSpotLightState(a), kb = HashSpotLightState(b);
    struct Step {
        uint32_t slot;
        uint64_t hash;
        bool changed;
        uint64_t held;
    };
    const Step steps[] = {
        {0, ka, true, ka},    // the first store after a reset
        {0, ka, false, ka},   // the same light again
        {1, kb, true, kb},
        {0, kb, true, kb},    // the lights swap slots: both change
        {1, ka, true, ka},
        {16, ka, true, 0},    // past the atlas: always changed, nothing stored
        {99, ka, true, 0},
    };
    ShadowSlotHashes hashes;
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(hashes.StoreIfChanged(steps[i].slot, steps[i].hash), steps[i].changed) << "step " << i;
        EXPECT_EQ(hashes.GetSlot(steps[i].slot), steps[i].held) << "step " << i;
    }
    hashes.Reset();
    for (uint32_t slot = 0; slot < kSpotShadowSlots; ++slot) EXPECT_EQ(hashes.GetSlot(slot), 0u);
    EXPECT_TRUE(hashes.StoreIfChanged(0, ka)) << "a reset forgets every tile";
}

}  // namespace
}  // namespace zorv::rhi
