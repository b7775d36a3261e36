/*
 * Moves a block of weather numbers towards a kind's preset and turns the clock into a sun
 * position. One preset table serves both ways in: ApplyPreset writes it straight to current, while
 * SetWeather fills target and leaves later Update calls to close the gap. Update also advances the
 * clock, whether or not a blend is running.
 */
#include "effects/WeatherSystem.h"

#include <algorithm>
#include <cmath>

namespace zorv::rhi {

namespace {

constexpr float kPi = 3.14159f;

// Writes the kind's preset over p; false for a kind without one.
bool Preset(uint8_t kind, WeatherParams& p) {
    struct Row {
        float cloud, precip, wind, fog, storm, temp;
        glm::vec3 light;
        float intensity;
    };
    Row r;
    switch (kind) {
    case WeatherKind::Clear: r = {0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 22.0f, {1.0f, 1.0f, 1.0f}, 1.0f}; break;
    case WeatherKind::Cloudy: r = {0.5f, 0.0f, 4.0f, 0.0f, 0.0f, 18.0f, {0.9f, 0.9f, 0.9f}, 0.7f}; break;
    case WeatherKind::Rain: r = {0.8f, 0.6f, 6.0f, 0.02f, 0.0f, 15.0f, {0.7f, 0.75f, 0.8f}, 0.4f}; break;
    case WeatherKind::Snow: r = {0.9f, 0.4f, 3.0f, 0.03f, 0.0f, -2.0f, {0.85f, 0.9f, 1.0f}, 0.5f}; break;
    case WeatherKind::Fog: r = {0.7f, 0.0f, 1.0f, 0.7f, 0.0f, 10.0f, {0.82f, 0.84f, 0.86f}, 0.5f}; break;
    case WeatherKind::Storm: r = {1.0f, 1.0f, 15.0f, 0.05f, 0.8f, 12.0f, {0.4f, 0.45f, 0.5f}, 0.2f}; break;
    default: return false;
    }
    p.cloudCover = r.cloud;
    p.precipitation = r.precip;
    p.windSpeed = r.wind;
    p.windDirection = {1.0f, 0.0f, 0.0f};
    p.fogDensity = r.fog;
    p.stormLevel = r.storm;
    p.temperature = r.temp;
    p.lightColor = r.light;
    p.lightIntensity = r.intensity;
    return true;
}

// Returns b itself at the end, so rounding can't leave the result just short of it.
float Lerp(float a, float b, float t) { return t >= 1.0f ? b : a + t * (b - a); }

}  // namespace

void TimeOfDay::Advance(float dt) {
    hours += (dt / 3600.0f) * timeScale;
    // fmod rather than a loop: a huge step must not spin.
    if (hours >= 24.0f) hours = std::fmod(hours, 24.0f);
    // 6:00 maps to 0 and 18:00 to 1. At 12:00 x is 0.5, so the elevation is about 90 degrees and
    // the azimuth 90; at 0:00 x is -0.5 and the elevation about -90.
    const float x = (hours - 6.0f) / 12.0f;
    sunElevation = std::sin(x * kPi) * 90.0f;
    sunAzimuth = x * 180.0f;
}

glm::vec3 TimeOfDay::SunColor() const {
    // Below the horizon e stays 0, giving (1, 0.5, 0.2); with the sun overhead e is 1, giving (1,
    // 1, 0.95).
    const float e = std::max(0.0f, sunElevation / 90.0f);
    return {e + (1.0f - e), e + 0.5f * (1.0f - e), 0.95f * e + 0.2f * (1.0f - e)};
}

glm::vec3 TimeOfDay::SunDirection() const {
    const float el = sunElevation * kPi / 180.0f, az = sunAzimuth * kPi / 180.0f;
    return {std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)};
}

void WeatherSystem::ApplyPreset(uint8_t kind) {
    current.kind = kind;
    (void)Preset(kind, current);
}

void WeatherSystem::SetWeather(uint8_t kind, float durationSeconds) {
    // Starting from a copy of current lets a kind without a preset keep the numbers already there.
    target = current;
    target.kind = kind;
    (void)Preset(kind, target);
    current.kind = kind;
    blendElapsed = 0.0f;
    blendDuration = durationSeconds;
    blending = true;
}

void WeatherSystem::Update(float dt) {
    timeOfDay.Advance(dt);
    if (!blending) return;
    blendElapsed += dt;
    // 0/0 (no time and no duration) leaves the blend where it is.
    if (blendDuration <= 0.0f && blendElapsed <= 0.0f) return;
    const float ratio = blendDuration > 0.0f ? blendElapsed / blendDuration : 1.0f;
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    // Each step starts from the already blended value, so progress compounds: ratios of 0.25 and
    // then 0.5 cover 25 and then 62.5 percent of the way.
    current.cloudCover = Lerp(current.cloudCover, target.cloudCover, t);
    current.precipitation = Lerp(current.precipitation, target.precipitation, t);
    current.fogDensity = Lerp(current.fogDensity, target.fogDensity, t);
    current.lightIntensity = Lerp(current.lightIntensity, target.lightIntensity, t);
    if (t >= 1.0f) {
        // The whole copy also brings over wind, storm level, temperature and light colour, which
        // are not blended above and change only here.
        current = target;
        blending = false;
    }
}

}  // namespace zorv::rhi
