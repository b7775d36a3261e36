// The day's numbers by hand: the sun's direction, height, colour and
// strength through the day, the darkness that lights the street lamps, the
// phases, the three-minute day, the share of particles shown at a weather
// level and a puff's growth over its life.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/pellmoor/DayNightRules.h"

namespace zorv::game::test {
namespace {

// Compares the sun, the clock, the particle counts and the puff looks with worked values. SunAt
// turns a time of day, a fraction from 0 to 1 with 0.5 at noon, into a direction, and the sun's
// height decides its colour, strength, night factor and phase. AdvanceTimeOfDay produces that
// fraction and has to keep it in range. The particle and puff functions are independent of the sun
// and are tested with plain inputs.
TEST(DayNightRules, TheSunCirclesWithItsColourStrengthAndPhase) {
    const struct {
        float time;
        glm::vec3 direction;
        glm::vec3 color;
        float intensity, night;
        DayPhase phase;
    } cases[] = {
        {0.0f, {0.0f, -0.94386f, 0.33035f}, {1.0f, 0.55f, 0.25f}, 0.25f, 1.0f, DayPhase::Night},
        {0.25f, {0.86378f, 0.0f, 0.50387f}, {1.0f, 0.55f, 0.25f}, 0.25f, 0.4f, DayPhase::Dawn},
        {0.38f, {0.45286f, 0.80374f, 0.3859f}, {1.0f, 0.97f, 0.9f}, 1.85748f, 0.0f, DayPhase::Day},
        {0.5f, {0.0f, 0.94386f, 0.33035f}, {1.0f, 0.97f, 0.9f}, 2.13772f, 0.0f, DayPhase::Day},
        {0.73f, {-0.84818f, 0.17858f, 0.4987f}, {1.0f, 0.7643f, 0.58165f}, 0.60717f, 0.0f, DayPhase::Dusk},
        {0.75f, {-0.86378f, 0.0f, 0.50387f}, {1.0f, 0.55f, 0.25f}, 0.25f, 0.4f, DayPhase::Dusk},
    };
    for (const auto& c : cases) {
        const SunState sun = SunAt(c.time);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(sun.direction[i], c.direction[i], 2e-5f) << c.time << " axis " << i;
            EXPECT_NEAR(sun.color[i], c.color[i], 2e-5f) << c.time << " channel " << i;
        }
        EXPECT_NEAR(sun.height, c.direction.y, 2e-5f) << c.time;
        EXPECT_NEAR(sun.intensity, c.intensity, 2e-5f) << c.time;
        EXPECT_NEAR(sun.night, c.night, 2e-5f) << c.time;
        EXPECT_EQ(sun.phase, c.phase) << c.time;
    }
    EXPECT_STREQ(DayPhaseName(DayPhase::Night), "NIGHT");
    EXPECT_STREQ(DayPhaseName(DayPhase::Dawn), "DAWN");
    EXPECT_STREQ(DayPhaseName(DayPhase::Day), "DAY");
    EXPECT_STREQ(DayPhaseName(DayPhase::Dusk), "DUSK");
}

TEST(DayNightRules, NightFallsBelowMinusFiveHundredthsAndTheLampsFollowTheHeight) {
    // Walk the morning in small steps and read the thresholds off the sun height.
    bool sawNight = false, sawDawn = false;
    // The sun climbs from a height of about -0.42 to 0.42 over this range, so the walk crosses
    // each of the thresholds below. Heights from 0.2 up are not checked for a phase here.
    for (float t = 0.2f; t < 0.3f; t += 0.0005f) {
        const SunState sun = SunAt(t);
        if (sun.height < -0.05f) {
            EXPECT_EQ(sun.phase, DayPhase::Night) << t;
            sawNight = true;
        } else if (sun.height < 0.2f) {
            EXPECT_EQ(sun.phase, DayPhase::Dawn) << t;
            sawDawn = true;
        }
        if (sun.height <= -0.18f) {
            EXPECT_EQ(sun.night, 1.0f) << t;
        }
        if (sun.height >= 0.12f) {
            EXPECT_EQ(sun.night, 0.0f) << t;
        }
        // Between the two limits the night factor runs linearly, (0.12 - height) / 0.3, which
        // gives the 0.4 expected at the horizon in the table above.
        if (sun.height > -0.18f && sun.height < 0.12f) {
            EXPECT_GT(sun.night, 0.0f) << t;
            EXPECT_LT(sun.night, 1.0f) << t;
        }
    }
    // The phase checks sit inside branches, so without these flags the test would pass even if no
    // step had reached them.
    EXPECT_TRUE(sawNight);
    EXPECT_TRUE(sawDawn);
}

TEST(DayNightRules, ADayLastsThreeMinutesOfFixedSteps) {
    float time = 0.38f;
    // 180 * 60 steps of 1/60 s make one whole day, so the time must come back to its start. The
    // tolerance leaves room for the rounding of 10800 float additions.
    for (int i = 0; i < 180 * 60; ++i) time = AdvanceTimeOfDay(time, 1.0f / 60.0f);
    EXPECT_NEAR(time, 0.38f, 1e-3f);
    // 3.6 s is 0.02 of a 180 s day: 0.99 + 0.02 = 1.01 wraps to 0.01.
    EXPECT_NEAR(AdvanceTimeOfDay(0.99f, 3.6f), 0.01f, 1e-5f);
    EXPECT_NEAR(AdvanceTimeOfDay(0.5f, 900.0f), 0.5f, 1e-5f);  // five days in one step stay inside one
    // A step that is not finite gives midnight, so a NaN cannot stay in the clock and spread into
    // later steps.
    EXPECT_EQ(AdvanceTimeOfDay(0.5f, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(AdvanceTimeOfDay(0.5f, std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(DayNightRules, ParticlesShownFollowTheWeatherLevel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The count is the pool times intensity / full, cut to a whole number: 420 * 0.021 = 8.82
    // gives 8. An intensity of 0.02 or less shows nothing, more than full shows the whole pool,
    // and a NaN intensity or a full of zero gives 0.
    const struct {
        size_t pool;
        float intensity, full;
        size_t active;
    } falling[] = {
        {420, 0.3f, 1.0f, 126}, {420, 0.02f, 1.0f, 0}, {420, 0.021f, 1.0f, 8},  {420, 1.5f, 1.0f, 420},
        {320, 0.2f, 0.4f, 160}, {320, 0.4f, 0.4f, 320}, {320, nan, 0.4f, 0},    {320, 0.3f, 0.0f, 0},
    };
    for (const auto& c : falling)
        EXPECT_EQ(ActiveFallingParticles(c.pool, c.intensity, c.full), c.active) << c.pool << " " << c.intensity;
    // Ripples reach the whole pool at rain 0.6: 72 * 0.06 / 0.6 = 7.2 gives 7. Rain of 0.05 still
    // shows none.
    const struct {
        float rain;
        size_t active;
    } ripples[] = {{0.3f, 36}, {0.05f, 0}, {0.06f, 7}, {0.6f, 72}, {2.0f, 72}, {nan, 0}};
    for (const auto& c : ripples) EXPECT_EQ(ActiveRipples(72, c.rain), c.active) << c.rain;
}

TEST(DayNightRules, VapourSwellsAndGreysWhileFireShrinksAndDarkens) {
    const glm::vec3 base{0.1f, 0.2f, 0.3f}, colour{0.9f, 0.5f, 0.2f};
    // Vapour scales by 1 + 2.2 s and its grey falls by 0.35 s; fire scales by 1 - 0.6 s and its
    // colour fades with 1 - s. For fire the grey column holds the red channel: 0.9 * 0.5 = 0.45 at
    // half life.
    const struct {
        PuffKind kind;
        float s, scale, grey;
    } cases[] = {
        {PuffKind::Vapour, 0.0f, 1.0f, 0.9f},  {PuffKind::Vapour, 0.5f, 2.1f, 0.725f},
        {PuffKind::Vapour, 1.0f, 3.2f, 0.55f}, {PuffKind::Fire, 0.0f, 1.0f, 0.9f},
        {PuffKind::Fire, 0.5f, 0.7f, 0.45f},   {PuffKind::Fire, 1.0f, 0.4f, 0.0f},
    };
    for (const auto& c : cases) {
        const PuffLook look = PuffAt(c.kind, c.s, base, colour);
        EXPECT_NEAR(look.scale.x, 0.1f * c.scale, 1e-6f) << c.s;
        EXPECT_NEAR(look.scale.z, 0.3f * c.scale, 1e-6f) << c.s;
        EXPECT_NEAR(look.baseColor.r, c.grey, 1e-6f) << c.s;
        EXPECT_EQ(look.baseColor.a, 1.0f);
        if (c.kind == PuffKind::Vapour) {
            EXPECT_FALSE(look.hasEmissive);
            // The input colour has red 0.9 and green 0.5, so equal channels show that its tint
            // does not reach vapour.
            EXPECT_EQ(look.baseColor.g, look.baseColor.r);  // grey
        } else {
            EXPECT_TRUE(look.hasEmissive);
            EXPECT_NEAR(look.emissive.g, (1.0f - c.s) * 0.5f, 1e-6f);
        }
    }
}

}  // namespace
}  // namespace zorv::game::test
