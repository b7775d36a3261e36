/*
 * Pure functions of their arguments: nothing is remembered here, so wetness and snow cover go back
 * in as arguments for the next step. Rain and snowfall drive those two levels, which in turn set
 * the slab colours and the friction. The weather draw and the traffic lamps stand apart from them.
 */
#include "game/pellmoor/WeatherRules.h"

#include <algorithm>

namespace zorv::game {
namespace {

constexpr WeatherStateInfo kStates[kWeatherStateCount] = {
    {"WEATHER: CLEAR", 0}, {"WEATHER: RAIN", 3}, {"WEATHER: STORM", 7}, {"WEATHER: SNOW", 5}, {"WEATHER: FOG", 6}};

constexpr float kDawnAndNightWeights[kWeatherStateCount] = {0.3f, 0.18f, 0.10f, 0.09f, 0.38f};
constexpr float kDayWeights[kWeatherStateCount] = {0.57f, 0.18f, 0.10f, 0.09f, 0.10f};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

const WeatherStateInfo& WeatherState(int32_t state) {
    return kStates[state >= 0 && state < kWeatherStateCount ? state : 0];
}

void WeatherDrawWeights(float timeOfDay, float weights[kWeatherStateCount]) {
    const bool dawnOrNight = (timeOfDay > 0.15f && timeOfDay < 0.33f) || timeOfDay < 0.08f || timeOfDay > 0.9f;
    const float* table = dawnOrNight ? kDawnAndNightWeights : kDayWeights;
    std::copy(table, table + kWeatherStateCount, weights);
}

int32_t DrawWeatherState(float r01, float timeOfDay) {
    float weights[kWeatherStateCount];
    WeatherDrawWeights(timeOfDay, weights);
    float sum = 0.0f;
    for (float w : weights) sum += w;
    // The tables need not add up to one, because the draw is scaled by their sum. At night 0.5
    // becomes 0.525; taking off 0.3 and 0.18 leaves 0.045, and the next 0.10 crosses zero: state
    // 2.
    float r = r01 * sum;
    for (int32_t state = 0; state < kWeatherStateCount; ++state) {
        r -= weights[state];
        if (r < 0.0f) return state;
    }
    // Reached when rounding, or an r01 of 1, leaves r at zero or above.
    return kWeatherStateCount - 1;
}

float StepRoadWetness(float wetness, float rain, float dt) {
    const float target = Clamp01(rain / 0.6f);
    // Wets at rate 2 per second and dries at 0.24; the clamp keeps a long dt from overshooting the
    // target.
    const float k = Clamp01(4.0f * dt * (wetness < target ? 0.5f : 0.06f));
    const float next = wetness + (target - wetness) * k;
    // The approach only nears zero, so the last trace is cut off.
    return next < 0.001f ? 0.0f : next;
}

float StepSnowCover(float cover, float snowfall, float dt) {
    const float s = Clamp01(snowfall / 0.4f);
    // At full snowfall bare ground turns white in 25 s; a full cover melts in 50 s.
    return Clamp01(cover + (snowfall > 0.05f ? 0.04f * dt * s : -0.02f * dt));
}

SurfaceLook RoadLook(float w, float c) {
    const float grey = 0.045f * w + 0.11f * (1.0f - w);
    const float blue = 0.055f * w + 0.12f * (1.0f - w);
    SurfaceLook look;
    look.baseColor = {0.85f * c + (1.0f - c) * grey, 0.87f * c + (1.0f - c) * grey, 0.9f * c + (1.0f - c) * blue, 1.0f};
    look.metallic = (1.0f - c) * 0.1f * w;
    look.roughness = (1.0f - c) * (0.95f * (1.0f - w) + 0.15f * w) + 0.9f * c;
    return look;
}

glm::vec4 GroundColor(float c) {
    return glm::vec4(c * glm::vec3(0.85f, 0.87f, 0.9f) + (1.0f - c) * glm::vec3(0.26f, 0.31f, 0.24f), 1.0f);
}

float GroundFriction(float wetness, float snowfall, float cover) {
    const float s = Clamp01(snowfall / 0.4f);
    // The strongest cause counts, not their sum. Full cover alone gives 0.9, so friction 0.074.
    const float a = Clamp01(std::max({wetness, 1.15f * s, 0.9f * cover}));
    return 0.2f * (1.0f - a) + 0.06f * a;
}

LampState TrafficLampAt(float t, bool alongX) {
    // Both directions show red from 6 to 7.5 and from 13.5 on.
    if (alongX) return t < 4.5f ? LampState::Green : t < 6.0f ? LampState::Amber : LampState::Red;
    if (t >= 7.5f && t < 12.0f) return LampState::Green;
    if (t >= 12.0f && t < 13.5f) return LampState::Amber;
    return LampState::Red;
}

glm::vec3 LampColor(LampState state) {
    switch (state) {
        case LampState::Green: return {0.1f, 0.9f, 0.1f};
        case LampState::Amber: return {0.95f, 0.8f, 0.1f};
        default: return {0.9f, 0.1f, 0.1f};
    }
}

}  // namespace zorv::game
