// The combat arithmetic against hand-computed values.

#include <cmath>

#include <gtest/gtest.h>

#include "game/pellmoor/CombatRules.h"

namespace zorv::game::test {
namespace {

// Feeds literal inputs to the combat functions for wanted stars, heat fading, armour, blasts,
// aiming, ray hits and tracer rotation, and compares the results with worked values. The tables of
// cases share no state, so a row can be added without touching its neighbours. Two chains cross
// function borders: the stars from StarsForHeat go on into WantedUnits, and the heat from
// FadedHeat goes back through StarsForHeat to time the loss of a star.
TEST(CombatRules, StarsRoundHeatUpWithAHundredthOfSlackAndUnitsStopAtFour) {
    struct Case {
        float heat;
        int32_t stars;
        int32_t units;
    };
    for (const Case& c : {Case{0.0f, 0, 0}, Case{0.001f, 0, 0}, Case{0.005f, 0, 0}, Case{0.02f, 1, 1}, Case{1.0f, 1, 1},
                          Case{1.01f, 1, 1}, Case{1.02f, 2, 2}, Case{1.85f, 2, 2}, Case{3.0f, 3, 3},
                          Case{4.5f, 5, 4}, Case{5.0f, 5, 4}, Case{9.0f, 5, 4}, Case{-1.0f, 0, 0}}) {
        SCOPED_TRACE(c.heat);
        EXPECT_EQ(StarsForHeat(c.heat), c.stars);
        EXPECT_EQ(WantedUnits(StarsForHeat(c.heat)), c.units);
    }
    // One pistol kill from a clean record: a shot and a pedestrian.
    EXPECT_EQ(StarsForHeat(0.35f + 1.5f), 2);
}

TEST(CombatRules, HeatFadesOnlyAfterSixUnseenSecondsAndNeverBelowZero) {
    EXPECT_FLOAT_EQ(FadedHeat(2.0f, 6.0f, 1.0f), 2.0f);
    // The fade takes 0.18 heat a second once the unseen time is strictly above 6 s: 2 - 0.18 =
    // 1.82 here, while exactly 6 s on the line before changes nothing.
    EXPECT_FLOAT_EQ(FadedHeat(2.0f, 6.01f, 1.0f), 1.82f);
    // 0.1 - 0.18 would be -0.08, so the result is held at zero.
    EXPECT_FLOAT_EQ(FadedHeat(0.1f, 10.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FadedHeat(0.0f, 10.0f, 1.0f), 0.0f);
    // From 2 stars (heat 2) the second star goes once heat reaches 1.01: (2 - 1.01) / 0.18 = 5.5 s.
    float heat = 2.0f;
    int steps = 0;
    // The step limit ends the loop if heat ever stops fading, so that the time check below fails
    // instead of the test hanging.
    while (StarsForHeat(heat) == 2 && steps < 100000) {
        heat = FadedHeat(heat, 7.0f, 1.0f / 60.0f);
        ++steps;
    }
    EXPECT_NEAR(static_cast<float>(steps) / 60.0f, 5.5f, 0.05f);
}

TEST(CombatRules, ArmourSoaksFirstAndHealthTakesTheRest) {
    struct Case {
        Vitals before;
        float amount;
        Vitals after;
    };
    // With 20 armour a hit of 70 leaves 50 for health, 100 to 50. Health is not clamped: 10 - 15
    // stays at -5, so callers must test for zero or less, not for equality with zero.
    for (const Case& c : {Case{{100.0f, 0.0f}, 42.5f, {57.5f, 0.0f}}, Case{{100.0f, 50.0f}, 42.5f, {100.0f, 7.5f}},
                          Case{{100.0f, 20.0f}, 70.0f, {50.0f, 0.0f}}, Case{{10.0f, 0.0f}, 15.0f, {-5.0f, 0.0f}},
                          Case{{80.0f, 100.0f}, 6.0f, {80.0f, 94.0f}}}) {
        const Vitals v = AbsorbHit(c.before, c.amount);
        EXPECT_FLOAT_EQ(v.health, c.after.health);
        EXPECT_FLOAT_EQ(v.armour, c.after.armour);
    }
}

TEST(CombatRules, BlastDamageFallsFromSeventyAtTheCentreToNothingAtEightMetres) {
    struct Case {
        float distance;
        float player;
        float car;
        float impulse;
    };
    // Car damage and impulse scale with 1 - d / 8, so 4 m gives half of 60 and of 7000. Player
    // damage is 15 + 55 * (1 - d / 8): 42.5 at 4 m, still 15 just inside the edge, then a jump to
    // 0 at 8 m.
    for (const Case& c : {Case{0.0f, 70.0f, 60.0f, 7000.0f}, Case{4.0f, 42.5f, 30.0f, 3500.0f},
                          Case{7.9999f, 15.0f, 0.0f, 0.0f}, Case{8.0f, 0.0f, 0.0f, 0.0f}, Case{12.0f, 0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(BlastPlayerDamage(c.distance), c.player, 1e-3f);
        EXPECT_NEAR(BlastCarDamage(c.distance), c.car, 1e-2f);
        EXPECT_NEAR(BlastImpulse(c.distance), c.impulse, 1.0f);
    }
}

TEST(CombatRules, TheAimFrameIsOrthonormalAndFallsBackOnDegenerateForwards) {
    // The input has length 2, so the unit forward below also shows that the frame normalises it.
    const AimFrame level = MakeAimFrame({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(level.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(level.right, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::fabs(level.up.y), 1.0f, 1e-6f);  // the spread is symmetric: its sign does not matter
    const AimFrame none = MakeAimFrame(glm::vec3(0.0f));
    EXPECT_EQ(none.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    // Straight down is parallel to the vertical, so no horizontal right vector follows from it,
    // and +x is expected instead.
    const AimFrame down = MakeAimFrame({0.0f, -1.0f, 0.0f});
    EXPECT_EQ(down.right, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(glm::length(down.up), 1.0f, 1e-6f);
    const AimFrame slant = MakeAimFrame({1.0f, -0.4f, -2.0f});
    EXPECT_NEAR(glm::dot(slant.forward, slant.right), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(slant.forward, slant.up), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(slant.right, slant.up), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(slant.up), 1.0f, 1e-5f);
    // The right vector stays level even for a sloping shot, so the frame has no roll.
    EXPECT_FLOAT_EQ(slant.right.y, 0.0f);
}

TEST(CombatRules, ARayPassesATargetOnlyAheadWithinTheLimitAndRadius) {
    const glm::vec3 o{0.0f}, d{0.0f, 0.0f, 1.0f};
    struct Case {
        glm::vec3 centre;
        float radius;
        float limit;
        bool hit;
        float s;
    };
    // The first target lies 0.5 m off the ray, inside its 0.7 m radius, and s is the distance
    // along the ray to the point beside its centre, 10 m, not to its surface.
    for (const Case& c : {Case{{0.5f, 0.0f, 10.0f}, 0.7f, 140.0f, true, 10.0f},
                          Case{{0.7f, 0.0f, 10.0f}, 0.7f, 140.0f, false, 0.0f},  // on the radius: missed
                          Case{{0.0f, 0.0f, -3.0f}, 0.7f, 140.0f, false, 0.0f},  // behind the muzzle
                          Case{{0.0f, 0.0f, 35.0f}, 1.6f, 34.0f, false, 0.0f},   // past the shotgun's range
                          Case{{1.5f, 0.0f, 20.0f}, 1.6f, 34.0f, true, 20.0f}}) {
        const auto s = RayPass(o, d, c.centre, c.radius, c.limit);
        EXPECT_EQ(s.has_value(), c.hit) << c.centre.x << " " << c.centre.z;
        if (s && c.hit) {
            EXPECT_FLOAT_EQ(*s, c.s);
        }
    }
}

TEST(CombatRules, TheTracerRotationTurnsZOntoTheShotIncludingStraightBack) {
    // +z and -z are the edge cases: both are parallel to the starting axis, so a cross product
    // with it gives no rotation axis. The inputs have unit length because a rotation cannot change
    // the length of +z.
    for (const glm::vec3 u : {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0),
                              glm::normalize(glm::vec3(0.3f, -0.2f, -0.9f)), glm::normalize(glm::vec3(-1, 1, 0.2f))}) {
        const glm::vec3 turned = RotationFromZ(u) * glm::vec3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(glm::distance(turned, u), 0.0f, 1e-4f) << u.x << " " << u.y << " " << u.z;
    }
}

}  // namespace
}  // namespace zorv::game::test
