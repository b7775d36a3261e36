// The city game's mix rules: engine pitch from speed, tyre screech, crowd,
// siren, traffic and city levels, the radio cycle and the weather levels.

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "game/pellmoor/PellmoorAudioMix.h"

namespace zorv::game::test {
namespace {

// Checks the mix rules as plain functions: each takes a speed, a distance, a count or a weather
// level and returns a pitch, a volume or a yes/no, with no audio engine involved. The expected
// values sit on the ends, the middle and beyond the ends of each range, so both the slope and the
// clamping are held. The radio and weather tests feed a result or a level back in, as a caller
// does from one frame to the next.
TEST(PellmoorAudioMix, EngineRisesWithSpeedUpTo30MetresPerSecond) {
    const struct {
        float speed, pitch, volume;
    } cases[] = {
        {0.0f, 0.55f, 0.22f}, {15.0f, 1.4f, 0.36f}, {30.0f, 2.25f, 0.5f}, {60.0f, 2.25f, 0.5f}, {-4.0f, 0.55f, 0.22f},
    };
    // Both curves are straight lines between their ends: at 15 m/s, halfway, the pitch is 0.55 +
    // 1.7 / 2 = 1.4 and the volume 0.22 + 0.28 / 2 = 0.36. A negative speed counts as standing
    // still.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(EngineLoopPitch(c.speed), c.pitch) << c.speed;
        EXPECT_FLOAT_EQ(EngineLoopVolume(c.speed), c.volume) << c.speed;
    }
}

TEST(PellmoorAudioMix, TyresScreechOnlyAboveFiveMetresPerSecondAndForACause) {
    const glm::quat ahead{1.0f, 0.0f, 0.0f, 0.0f};  // local +Z is world +Z
    // A quarter turn about Y points the car's local +Z along world +X, so a velocity along world
    // +Z is entirely sideways.
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Speed alone is not a cause: above 5 m/s the handbrake, firm braking while rolling forwards,
    // or a large sideways share is needed. The drift rows bracket the sideways limit, since sin
    // 60° = 0.87 screeches and sin 30° = 0.5 does not. The falling row shows that vertical speed
    // does not count towards the 5 m/s.
    const struct {
        const char* name;
        glm::quat rotation;
        glm::vec3 velocity;
        bool handbrake;
        float moveForward;
        bool screech;
    } cases[] = {
        {"handbrake at 4.9 m/s", ahead, {0.0f, 0.0f, 4.9f}, true, 0.0f, false},
        {"handbrake at 5 m/s exactly", ahead, {0.0f, 0.0f, 5.0f}, true, 0.0f, false},
        {"handbrake at 8 m/s", ahead, {0.0f, 0.0f, 8.0f}, true, 0.0f, true},
        {"cruising straight", ahead, {0.0f, 0.0f, 20.0f}, false, 1.0f, false},
        {"hard braking forwards", ahead, {0.0f, 0.0f, 20.0f}, false, -0.5f, true},
        {"light braking", ahead, {0.0f, 0.0f, 20.0f}, false, -0.2f, false},
        {"pulling back while reversing", ahead, {0.0f, 0.0f, -20.0f}, false, -1.0f, false},
        {"sliding sideways", turned, {0.0f, 0.0f, 20.0f}, false, 0.0f, true},
        {"drifting at 60 degrees", ahead, {20.0f * std::sin(1.047f), 0.0f, 20.0f * std::cos(1.047f)}, false, 0.0f, true},
        {"drifting at 30 degrees", ahead, {20.0f * std::sin(0.5236f), 0.0f, 20.0f * std::cos(0.5236f)}, false, 0.0f,
         false},
        {"falling fast, no horizontal speed", ahead, {0.0f, -30.0f, 0.0f}, true, -1.0f, false},
    };
    for (const auto& c : cases) {
        ScreechInput in;
        in.rotation = c.rotation;
        in.velocity = c.velocity;
        in.handbrake = c.handbrake;
        in.moveForward = c.moveForward;
        EXPECT_EQ(ScreechWanted(in), c.screech) << c.name;
    }
    // The lateral value is the sideways share of the horizontal speed: for (3, 0, 4) it is 3 / 5 =
    // 0.6. Purely vertical motion has no horizontal length to divide by and must give 0.
    EXPECT_NEAR(ScreechLateral(turned, {0.0f, 0.0f, 20.0f}), 1.0f, 1e-5f);
    EXPECT_NEAR(ScreechLateral(ahead, {3.0f, 0.0f, 4.0f}), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(ScreechLateral(ahead, {0.0f, 5.0f, 0.0f}), 0.0f);
    EXPECT_FLOAT_EQ(ScreechVolume(0.0f, 6.0f), 0.4f);
    EXPECT_FLOAT_EQ(ScreechVolume(1.0f, 30.0f), 0.7f);  // capped
}

TEST(PellmoorAudioMix, CrowdSirenTrafficAndCityLevels) {
    // Eight pedestrians make the full 0.22, so four give half of it; sitting in a car halves the
    // result again.
    const struct {
        int32_t peds;
        bool inCar;
        float volume;
    } crowd[] = {{0, false, 0.0f}, {4, false, 0.11f}, {8, false, 0.22f}, {40, false, 0.22f}, {8, true, 0.11f}};
    for (const auto& c : crowd) EXPECT_FLOAT_EQ(CrowdMurmurVolume(c.peds, c.inCar), c.volume) << c.peds << c.inCar;

    // The siren fades linearly to nothing at 65 m: halfway, at 32.5 m, 0.35 becomes 0.175. Farther
    // away it stays at 0 and does not go negative.
    const struct {
        float distance, volume;
    } siren[] = {{0.0f, 0.35f}, {32.5f, 0.175f}, {65.0f, 0.0f}, {200.0f, 0.0f}};
    for (const auto& c : siren) EXPECT_FLOAT_EQ(SirenVolume(c.distance), c.volume) << c.distance;

    // The hum has a floor of 0.06 with no cars near, and each car adds 0.024 up to the fifth: 0.06
    // + 5 * 0.024 = 0.18.
    const struct {
        int32_t cars;
        float volume;
    } traffic[] = {{0, 0.06f}, {1, 0.084f}, {5, 0.18f}, {9, 0.18f}};
    for (const auto& c : traffic) EXPECT_FLOAT_EQ(TrafficHumVolume(c.cars), c.volume) << c.cars;

    EXPECT_FLOAT_EQ(CityAmbienceVolume(false, 200.0f), 0.1f);  // on foot the speed is not heard
    EXPECT_FLOAT_EQ(CityAmbienceVolume(true, 60.0f), 0.16f);
    EXPECT_FLOAT_EQ(CityAmbienceVolume(true, 300.0f), 0.22f);
}

TEST(PellmoorAudioMix, RadioCyclesThroughThreeStationsAndOff) {
    int32_t station = 0;
    const char* names[] = {"RADIO: K-ROCK", "RADIO: JAZZ FM", "RADIO OFF", "RADIO: WAVE 103"};
    const int32_t wanted[] = {1, 2, -1, 0};
    for (int press = 0; press < 4; ++press) {
        // The station advances before the check, so the first name listed belongs to station 1.
        // Off is a choice of its own, station 3, and maps to -1 as the wanted station.
        station = (station + 1) % kRadioChoices;
        EXPECT_EQ(std::string(RadioStationName(station)), names[press]) << press;
        EXPECT_EQ(RadioWantedStation(station), wanted[press]) << press;
    }
    EXPECT_EQ(station, 0);  // four presses come back to the first station
}

TEST(PellmoorAudioMix, WeatherLevelsSmoothTowardsTheSkyAndTheCabinDampsTheLoops) {
    // The level covers a share k = 0.8 * dt of the gap to its target: from 0 towards 0.6 in 0.5 s
    // it gains 0.6 * 0.4 = 0.24, and from 0.24 towards 0 it keeps 0.6 of itself, 0.144. A 5 s step
    // would give k = 4, which without the clamp would overshoot.
    const struct {
        float level, target, dt, next;
    } steps[] = {
        {0.0f, 0.6f, 0.5f, 0.24f},   // k = 0.4
        {0.24f, 0.0f, 0.5f, 0.144f},
        {0.3f, 1.0f, 5.0f, 1.0f},    // k clamps at 1: never past the target
        {0.5f, 0.5f, 1.0f / 60.0f, 0.5f},
    };
    for (const auto& s : steps) EXPECT_FLOAT_EQ(SmoothWeatherLevel(s.level, s.target, s.dt), s.next) << s.level;

    const WeatherLoopVolumes out = WeatherVolumes(1.0f, 1.0f, 1.0f, false);
    // The cabin leaves 0.55 of each loop, so rain drops from 0.5 to 0.275. The wind level of 2
    // counts as 1, giving 0.2 * 0.55 = 0.11 and not twice that.
    const WeatherLoopVolumes in = WeatherVolumes(1.0f, 1.0f, 2.0f, true);
    EXPECT_FLOAT_EQ(out.rain, 0.5f);
    EXPECT_FLOAT_EQ(out.snow, 0.35f);
    EXPECT_FLOAT_EQ(out.wind, 0.2f);
    EXPECT_FLOAT_EQ(in.rain, 0.275f);
    EXPECT_FLOAT_EQ(in.wind, 0.11f);  // the level is clamped before the cabin damping

    // Wind reaches its full level at 15 m/s: 3 / 15 = 0.2, and 40 m/s stays at 1.
    EXPECT_FLOAT_EQ(WindLevelFromSpeed(15.0f), 1.0f);
    EXPECT_FLOAT_EQ(WindLevelFromSpeed(3.0f), 0.2f);
    EXPECT_FLOAT_EQ(WindLevelFromSpeed(40.0f), 1.0f);
}

}  // namespace
}  // namespace zorv::game::test
