// Weather presets and blends, and the clock that moves the sun.

#include <gtest/gtest.h>

#include "effects/WeatherSystem.h"

namespace {

using namespace zorv::rhi;

// Checks the weather blend and the day clock against exact numbers. A preset applies at once,
// while SetWeather starts a blend that Update carries forward by the time given. The clock is
// tested on its own through Advance, which moves the hour and derives the sun's angles from it.
// Kinds without a preset, passed here as 2, change the kind and leave the other checked fields as
// they were.
TEST(WeatherSystem, PresetsAndKindsWithout) {
    WeatherSystem w;
    w.ApplyPreset(WeatherKind::Storm);
    EXPECT_EQ(w.current.windSpeed, 15.0f);
    EXPECT_EQ(w.current.stormLevel, 0.8f);
    EXPECT_EQ(w.current.lightColor, glm::vec3(0.4f, 0.45f, 0.5f));
    w.ApplyPreset(2);
    EXPECT_EQ(w.current.kind, 2);
    EXPECT_EQ(w.current.windSpeed, 15.0f);
    w.ApplyPreset(WeatherKind::Snow);
    EXPECT_EQ(w.current.temperature, -2.0f);
    EXPECT_FALSE(w.blending);
}

TEST(WeatherSystem, BlendClosesTheGapThenCopiesTheTarget) {
    WeatherSystem w;
    w.ApplyPreset(WeatherKind::Clear);
    w.timeOfDay.timeScale = 0.0f;
    w.SetWeather(WeatherKind::Rain, 4.0f);
    EXPECT_EQ(w.current.kind, WeatherKind::Rain);
    EXPECT_EQ(w.current.windSpeed, 2.0f);
    // 2 of 4 seconds gives t = 0.5, so cloud cover stands at 0.4, half of rain's 0.8.
    w.Update(2.0f);  // t = 0.5
    EXPECT_FLOAT_EQ(w.current.cloudCover, 0.4f);
    EXPECT_FLOAT_EQ(w.current.lightIntensity, 0.7f);
    EXPECT_EQ(w.current.windSpeed, 2.0f) << "wind changes only when the blend ends";
    w.Update(2.0f);  // t = 1
    EXPECT_EQ(w.current.cloudCover, 0.8f);
    EXPECT_EQ(w.current.windSpeed, 6.0f);
    EXPECT_EQ(w.current.temperature, 15.0f);
    EXPECT_FALSE(w.blending);
}

TEST(WeatherSystem, ZeroDurationEndsOnTheNextPositiveStep) {
    WeatherSystem w;
    w.SetWeather(WeatherKind::Fog, 0.0f);
    // 0/0 is NaN, which does not count as a finished blend. The next step divides 0.016 by zero,
    // gets infinity and ends it.
    w.Update(0.0f);
    EXPECT_TRUE(w.blending);
    EXPECT_EQ(w.current.fogDensity, 0.0f) << "0/0 leaves the fields alone";
    w.Update(0.016f);
    EXPECT_FALSE(w.blending);
    EXPECT_EQ(w.current.fogDensity, 0.7f);
    w.SetWeather(2, 1.0f);
    w.Update(1.0f);
    EXPECT_EQ(w.current.kind, 2);
    EXPECT_EQ(w.current.fogDensity, 0.7f);
}

TEST(TimeOfDay, ClockAndSun) {
    struct Case {
        float hours;
        float elevation;
        float azimuth;
    };
    // Azimuth fits (hours - 6) * 15: 18 gives 180 and 0 gives -90. Elevation peaks at noon and is
    // lowest at midnight.
    for (const Case& k : {Case{6, 0, 0}, Case{12, 90, 90}, Case{18, 0, 180}, Case{0, -90, -90}}) {
        TimeOfDay t;
        t.hours = k.hours;
        // A zero step leaves the hour alone but still recomputes the sun, which setting hours by
        // hand does not.
        t.Advance(0.0f);
        EXPECT_NEAR(t.sunElevation, k.elevation, 1e-3f) << k.hours;
        EXPECT_NEAR(t.sunAzimuth, k.azimuth, 1e-3f) << k.hours;
    }
    TimeOfDay t;
    t.timeScale = 3600.0f;
    t.hours = 12.0f;
    t.Advance(1.0f);
    EXPECT_FLOAT_EQ(t.hours, 13.0f);
    // 24.5 plus half an hour is 25, which wraps to 1.
    t.hours = 24.5f;
    t.Advance(0.5f);
    EXPECT_FLOAT_EQ(t.hours, 1.0f);
    // Two hours back from 1 gives -1: the hour is not wrapped below zero.
    t.timeScale = -3600.0f;
    t.Advance(2.0f);
    EXPECT_FLOAT_EQ(t.hours, -1.0f);
    t.hours = 0.0f;
    t.Advance(0.0f);
    EXPECT_EQ(t.SunColor(), glm::vec3(1.0f, 0.5f, 0.2f));
    t.hours = 12.0f;
    t.Advance(0.0f);
    EXPECT_NEAR(t.SunColor().z, 0.95f, 1e-4f);
    EXPECT_NEAR(t.SunDirection().y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(t.SunDirection()), 1.0f, 1e-5f);
}

}  // namespace
