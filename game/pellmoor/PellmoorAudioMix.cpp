// The mix rules of the city game's loops.

#include "game/pellmoor/PellmoorAudioMix.h"

#include <algorithm>
#include <cmath>

namespace zorv::game {
namespace {

// Maps speeds, distances, head counts and weather levels to loop volumes and pitches. Inputs are
// scaled against a full-effect value and clamped to 0..1, so a loop's range can be read from its
// constants. The screech rules build on each other: ScreechWanted uses ScreechLateral for its
// slide test, and a caller passes the same figure to ScreechVolume. No state is kept between
// calls.
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

float CityAmbienceVolume(bool inCar, float speedKmh) {
    return 0.1f + (inCar ? 0.12f * Clamp01(speedKmh / 120.0f) : 0.0f);
}

float TrafficHumVolume(int32_t nearbyTrafficCars) {
    return 0.06f + 0.12f * Clamp01(static_cast<float>(nearbyTrafficCars) / 5.0f);
}

float EngineLoopPitch(float horizontalSpeed) { return 0.55f + 1.7f * Clamp01(horizontalSpeed / 30.0f); }

float EngineLoopVolume(float horizontalSpeed) { return 0.22f + 0.28f * Clamp01(horizontalSpeed / 30.0f); }

// A station outside 0..2, such as the off choice 3, becomes -1.
int32_t RadioWantedStation(int32_t station) { return station >= 0 && station < 3 ? station : -1; }

const char* RadioStationName(int32_t station) {
    switch (station) {
        case 0: return "RADIO: WAVE 103";
        case 1: return "RADIO: K-ROCK";
        case 2: return "RADIO: JAZZ FM";
        default: return "RADIO OFF";
    }
}

float ScreechLateral(const glm::quat& rotation, const glm::vec3& velocity) {
    const float h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // Guards the division by h below; written negated so that a NaN speed also returns 0.
    if (!(h > 0.001f)) return 0.0f;
    glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    right.y = 0.0f;
    const float length = glm::length(right);
    if (!(length > 1e-6f)) return 0.0f;  // a car on its side has no flat right axis
    right /= length;
    // Straight ahead gives 0, a 45 degree slide about 0.71, fully sideways 1; left and right count
    // alike.
    return std::fabs(glm::dot(right, velocity / h));
}

bool ScreechWanted(const ScreechInput& input) {
    const glm::vec3& v = input.velocity;
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    if (!(h > 5.0f)) return false;
    const float forwardSpeed = glm::dot(v, input.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
    // The forward speed test keeps reversing, which also has a negative moveForward, from counting
    // as braking.
    const bool hardBraking = input.moveForward < -0.2f && forwardSpeed > 3.0f;
    return input.handbrake || hardBraking || ScreechLateral(input.rotation, v) > 0.55f;
}

float ScreechVolume(float lateral, float horizontalSpeed) {
    // At lateral 0.6 and 15 m/s the sum is 0.3 + 0.3 + 0.25 = 0.85, held to 0.7.
    return std::clamp(0.5f * lateral + 0.3f + horizontalSpeed / 60.0f, 0.0f, 0.7f);
}

float CrowdMurmurVolume(int32_t nearbyPedestrians, bool inCar) {
    const float v = 0.22f * Clamp01(static_cast<float>(nearbyPedestrians) / 8.0f);
    return inCar ? 0.5f * v : v;
}

float SirenVolume(float nearestPoliceDistance) { return 0.35f * Clamp01(1.0f - nearestPoliceDistance / 65.0f); }

// The clamp makes a step of 1.25 s or longer land on the target instead of overshooting.
float SmoothWeatherLevel(float level, float target, float dt) { return level + (target - level) * Clamp01(0.8f * dt); }

float WindLevelFromSpeed(float windSpeed) { return Clamp01(windSpeed / 15.0f); }

WeatherLoopVolumes WeatherVolumes(float rain, float snowfall, float wind, bool inCar) {
    const float cabin = inCar ? 0.55f : 1.0f;
    return {Clamp01(rain) * 0.5f * cabin, Clamp01(snowfall) * 0.35f * cabin, Clamp01(wind) * 0.2f * cabin};
}

}  // namespace zorv::game
