// The weather's numbers by hand: which state a draw picks at dawn and at
// noon, how fast streets wet, dry, whiten and melt, what the road and ground
// look like, the ground's grip, and the traffic lamps over one cycle.

#include <cmath>

#include <gtest/gtest.h>

#include "game/pellmoor/WeatherRules.h"

namespace zorv::game::test {
namespace {

// Pins the weather's numbers in the order the rules feed each other: a draw picks a state, rain
// and snowfall move wetness and cover over time, and those two decide road colour, ground colour
// and grip. The step functions hold no state, so each test carries the returned value into the
// next call. Traffic lamps are a separate function of time alone. Table values sit on both sides
// of each threshold, so a moved boundary shows up as a failed row.
TEST(WeatherRules, StatesNameTheirHudLineAndEngineKind) {
    // The rows for -1 and 5 lie just outside the valid states 0 to 4 and must fall back to clear
    // rather than index past the table.
    const struct {
        int32_t state;
        const char* name;
        uint8_t kind;
    } cases[] = {{0, "WEATHER: CLEAR", 0}, {1, "WEATHER: RAIN", 3}, {2, "WEATHER: STORM", 7},
                 {3, "WEATHER: SNOW", 5},  {4, "WEATHER: FOG", 6},  {-1, "WEATHER: CLEAR", 0},
                 {5, "WEATHER: CLEAR", 0}};
    for (const auto& c : cases) {
        EXPECT_STREQ(WeatherState(c.state).hudName, c.name) << c.state;
        EXPECT_EQ(WeatherState(c.state).engineKind, c.kind) << c.state;
    }
}

TEST(WeatherRules, DawnAndNightWeighFogHeaviestAndDayClear) {
    // The weights need not add up to 1. Dawn sums to 1.05 and noon to 1.04, which is why a draw
    // has to be scaled by the sum before it is compared.
    float dawn[kWeatherStateCount], noon[kWeatherStateCount], night[kWeatherStateCount];
    WeatherDrawWeights(0.2f, dawn);
    WeatherDrawWeights(0.5f, noon);
    WeatherDrawWeights(0.95f, night);
    EXPECT_FLOAT_EQ(dawn[0] + dawn[1] + dawn[2] + dawn[3] + dawn[4], 1.05f);
    EXPECT_FLOAT_EQ(noon[0] + noon[1] + noon[2] + noon[3] + noon[4], 1.04f);
    EXPECT_FLOAT_EQ(dawn[4], 0.38f);
    EXPECT_FLOAT_EQ(night[4], 0.38f);
    EXPECT_FLOAT_EQ(noon[0], 0.57f);
    EXPECT_FLOAT_EQ(noon[4], 0.10f);
}

// Cumulative weights at dawn 0.3 0.48 0.58 0.67 1.05, by day 0.57 0.75 0.85 0.94 1.04; r is scaled by the sum.
TEST(WeatherRules, DrawBoundariesAtDawnAndNoon) {
    // At dawn r 0.28 gives 0.28·1.05 = 0.294, under 0.3 and so clear, while 0.29 gives 0.3045 and
    // rain. The rows with r 0.56 tell the two weight sets apart: 0.588 is past 0.58 and means snow
    // with the dawn weights, but 0.5824 is still rain with the day's. They show 0.32 using the
    // dawn weights and 0.15 and 0.33 the day's.
    const struct {
        float r, timeOfDay;
        int32_t state;
    } cases[] = {
        {0.0f, 0.2f, 0},   {0.28f, 0.2f, 0},  {0.29f, 0.2f, 1},  {0.45f, 0.2f, 1},  {0.46f, 0.2f, 2},
        {0.55f, 0.2f, 2},  {0.56f, 0.2f, 3},  {0.63f, 0.2f, 3},  {0.64f, 0.2f, 4},  {0.999f, 0.2f, 4},
        {0.54f, 0.5f, 0},  {0.55f, 0.5f, 1},  {0.72f, 0.5f, 1},  {0.73f, 0.5f, 2},  {0.81f, 0.5f, 2},
        {0.82f, 0.5f, 3},  {0.90f, 0.5f, 3},  {0.91f, 0.5f, 4},  {0.999f, 0.5f, 4}, {0.28f, 0.05f, 0},
        {0.28f, 0.95f, 0}, {0.28f, 0.15f, 0}, {0.56f, 0.15f, 1}, {0.56f, 0.33f, 1}, {0.56f, 0.32f, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(DrawWeatherState(c.r, c.timeOfDay), c.state) << c.r << " at " << c.timeOfDay;
}

TEST(WeatherRules, StreetsWetQuicklyAndDrySlowly) {
    // Full rain (0.6 and above): k = 4·dt·0.5 towards 1.
    float w = 0.0f;
    w = StepRoadWetness(w, 0.6f, 0.1f);
    EXPECT_NEAR(w, 0.2f, 1e-6f);
    // Rain above 0.6 wets no faster, so the step closes the same fifth of the gap: 0.2 + 0.8·0.2 =
    // 0.36.
    w = StepRoadWetness(w, 1.0f, 0.1f);
    EXPECT_NEAR(w, 0.36f, 1e-6f);
    float soaked = 0.0f;
    // Each frame closes 1/30 of the gap, so after 60 frames (29/30)^60, about 0.13, is left and
    // the wetness is near 0.87.
    for (int i = 0; i < 60; ++i) soaked = StepRoadWetness(soaked, 0.6f, 1.0f / 60.0f);
    EXPECT_GT(soaked, 0.85f);  // about half a second to most of the way
    // Drying: k = 4·dt·0.06.
    EXPECT_NEAR(StepRoadWetness(1.0f, 0.0f, 0.1f), 1.0f - 0.024f, 1e-6f);
    // Tiny leftovers snap to dry.
    EXPECT_EQ(StepRoadWetness(0.001f, 0.0f, 0.1f), 0.0f);
    // A huge step never overshoots the target.
    EXPECT_FLOAT_EQ(StepRoadWetness(0.0f, 0.3f, 10.0f), 0.5f);
}

TEST(WeatherRules, SnowCoversInTwentyFiveSecondsAndMeltsInFifty) {
    // Cover grows by 0.04 a second at snowfall 0.4 and in proportion below it, with no gain above.
    // A trace of 0.05 does not count as snowing: cover melts at 0.02 a second, just as with none.
    // Results are held to 0 and 1, as 0.99 + 0.04 and 0.01 - 0.02 show.
    const struct {
        float cover, snowfall, dt, expected;
    } cases[] = {
        {0.0f, 0.4f, 1.0f, 0.04f},   {0.0f, 0.2f, 1.0f, 0.02f},  {0.0f, 0.8f, 1.0f, 0.04f},
        {0.5f, 0.05f, 1.0f, 0.48f},  {0.5f, 0.0f, 1.0f, 0.48f},  {0.99f, 0.4f, 1.0f, 1.0f},
        {0.01f, 0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(StepSnowCover(c.cover, c.snowfall, c.dt), c.expected, 1e-6f) << c.cover << " " << c.snowfall;
    float cover = 0.0f;
    int steps = 0;
    while (cover <= 0.12f && steps < 1000) cover = StepSnowCover(cover, 0.4f, 1.0f / 60.0f), ++steps;
    // 0.12 / 0.04 is 3 s, or 180 frames. The strict comparison and float rounding can shift the
    // count by one frame.
    EXPECT_NEAR(steps, 180, 1);  // caps show a little after 3 s
    for (int i = 0; i < 25 * 60; ++i) cover = StepSnowCover(cover, 0.4f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(cover, 1.0f);
    // 49 s melts 0.98 and leaves about 0.02; the two further seconds pass the 50 s mark, where
    // cover must be exactly zero.
    for (int i = 0; i < 49 * 60; ++i) cover = StepSnowCover(cover, 0.0f, 1.0f / 60.0f);
    EXPECT_GT(cover, 0.0f);
    for (int i = 0; i < 2 * 60; ++i) cover = StepSnowCover(cover, 0.0f, 1.0f / 60.0f);
    EXPECT_EQ(cover, 0.0f);
}

TEST(WeatherRules, RoadsAreMattDryGlossyWetAndWhiteUnderSnow) {
    // Wetness blends dry towards wet first, then snow blends over that result. Half wet gives
    // roughness (0.95 + 0.15) / 2 = 0.55. With full cover the wet gloss is gone entirely, so a
    // soaked road under snow shows metallic 0 and roughness 0.9.
    const struct {
        float w, c;
        glm::vec3 color;
        float metallic, roughness;
    } cases[] = {
        {0.0f, 0.0f, {0.11f, 0.11f, 0.12f}, 0.0f, 0.95f},
        {1.0f, 0.0f, {0.045f, 0.045f, 0.055f}, 0.1f, 0.15f},
        {0.5f, 0.0f, {0.0775f, 0.0775f, 0.0875f}, 0.05f, 0.55f},
        {1.0f, 1.0f, {0.85f, 0.87f, 0.9f}, 0.0f, 0.9f},
        {0.0f, 0.5f, {0.48f, 0.49f, 0.51f}, 0.0f, 0.925f},
    };
    for (const auto& c : cases) {
        const SurfaceLook look = RoadLook(c.w, c.c);
        EXPECT_NEAR(look.baseColor.r, c.color.r, 1e-6f) << c.w << " " << c.c;
        EXPECT_NEAR(look.baseColor.g, c.color.g, 1e-6f) << c.w << " " << c.c;
        EXPECT_NEAR(look.baseColor.b, c.color.b, 1e-6f) << c.w << " " << c.c;
        EXPECT_EQ(look.baseColor.a, 1.0f);
        EXPECT_NEAR(look.metallic, c.metallic, 1e-6f) << c.w << " " << c.c;
        EXPECT_NEAR(look.roughness, c.roughness, 1e-6f) << c.w << " " << c.c;
    }
    EXPECT_NEAR(GroundColor(0.0f).g, 0.31f, 1e-6f);
    EXPECT_NEAR(GroundColor(1.0f).b, 0.9f, 1e-6f);
    EXPECT_NEAR(GroundColor(0.5f).r, 0.555f, 1e-6f);
}

TEST(WeatherRules, GripFollowsTheWorstOfWetSnowfallAndCover) {
    // Friction is 0.2 - 0.14·slip, where slip is the largest of the three causes and not their
    // sum. Cover counts at nine tenths: wet 0.2 with cover 0.5 compares 0.2 against 0.45 and takes
    // 0.45. Keeping the maximum holds friction at 0.06 or more.
    const struct {
        float wet, snowfall, cover, friction;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.2f},  {1.0f, 0.0f, 0.0f, 0.06f}, {0.5f, 0.0f, 0.0f, 0.13f},
        {0.0f, 0.4f, 0.0f, 0.06f}, {0.0f, 0.2f, 0.0f, 0.2f - 0.14f * 0.575f},
        {0.0f, 0.0f, 1.0f, 0.2f - 0.14f * 0.9f}, {0.2f, 0.0f, 0.5f, 0.2f - 0.14f * 0.45f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GroundFriction(c.wet, c.snowfall, c.cover), c.friction, 1e-6f)
            << c.wet << " " << c.snowfall << " " << c.cover;
}

TEST(WeatherRules, LampsOverOneFifteenSecondCycle) {
    using L = LampState;
    // Each direction has 4.5 s of green and 1.5 s of amber, and the crossing runs the same pattern
    // 7.5 s later. From 6 to 7.5 s and from 13.5 to 15 s both are red, so the junction empties
    // before the other side starts. A boundary belongs to the new colour.
    const struct {
        float t;
        L alongX, crossing;
    } cases[] = {
        {0.0f, L::Green, L::Red},   {4.49f, L::Green, L::Red},  {4.5f, L::Amber, L::Red},
        {5.99f, L::Amber, L::Red},  {6.0f, L::Red, L::Red},     {7.49f, L::Red, L::Red},
        {7.5f, L::Red, L::Green},   {11.99f, L::Red, L::Green}, {12.0f, L::Red, L::Amber},
        {13.49f, L::Red, L::Amber}, {13.5f, L::Red, L::Red},    {14.99f, L::Red, L::Red},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrafficLampAt(c.t, true), c.alongX) << c.t;
        EXPECT_EQ(TrafficLampAt(c.t, false), c.crossing) << c.t;
    }
    EXPECT_EQ(LampColor(L::Green), glm::vec3(0.1f, 0.9f, 0.1f));
    EXPECT_EQ(LampColor(L::Amber), glm::vec3(0.95f, 0.8f, 0.1f));
    EXPECT_EQ(LampColor(L::Red), glm::vec3(0.9f, 0.1f, 0.1f));
}

}  // namespace
}  // namespace zorv::game::test
