/*
 * Derives the sky's light and the look of small particles from a time of day, a weather level or a
 * life fraction. AdvanceTimeOfDay carries the clock forward and SunAt turns it into direction,
 * colour, strength and phase. Nothing is stored between calls, so the caller keeps the time.
 */
#include "game/pellmoor/DayNightRules.h"

#include <algorithm>
#include <cmath>

namespace zorv::game {
namespace {

constexpr float kTwoPi = 6.2831853f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

const char* DayPhaseName(DayPhase phase) {
    switch (phase) {
        case DayPhase::Night: return "NIGHT";
        case DayPhase::Dawn: return "DAWN";
        case DayPhase::Day: return "DAY";
        default: return "DUSK";
    }
}

SunState SunAt(float timeOfDay) {
    const float s = std::sin(kTwoPi * timeOfDay), c = std::cos(kTwoPi * timeOfDay);
    SunState sun;
    // The constant z part tilts the arc, so noon peaks at a height of about 0.94 and the vector
    // never has zero length.
    sun.direction = glm::normalize(glm::vec3(0.6f * s, -c, 0.35f));
    const float h = sun.direction.y;
    sun.height = h;
    const float warm = 1.0f - Clamp01(h / 0.35f);
    sun.color = {1.0f, 0.97f * (1.0f - warm) + 0.55f * warm, 0.9f * (1.0f - warm) + 0.25f * warm};
    sun.intensity = h > 0.0f ? 2.0f * Clamp01(h) + 0.25f : 0.25f;
    // Darkness starts before sunset: 0 at height 0.12, 0.4 on the horizon, 1 from -0.18 down.
    sun.night = Clamp01((0.12f - h) / 0.3f);
    if (h < -0.05f)
        sun.phase = DayPhase::Night;
    else if (h >= 0.2f)
        sun.phase = DayPhase::Day;
    else
        sun.phase = s > 0.0f ? DayPhase::Dawn : DayPhase::Dusk;
    return sun;
}

float AdvanceTimeOfDay(float timeOfDay, float dt) {
    const float next = timeOfDay + dt / kDayLengthSeconds;
    // A long step (or a bad value) must still land inside one day.
    if (!std::isfinite(next)) return 0.0f;
    return next >= 1.0f ? next - std::floor(next) : next;
}

size_t ActiveFallingParticles(size_t poolSize, float intensity, float fullIntensity) {
    // The second test also prevents a division by zero.
    if (!(intensity > 0.02f) || !(fullIntensity > 0.0f)) return 0;
    return static_cast<size_t>(std::floor(static_cast<float>(poolSize) * Clamp01(intensity / fullIntensity)));
}

size_t ActiveRipples(size_t poolSize, float rain) {
    if (!(rain > 0.05f)) return 0;
    return static_cast<size_t>(std::floor(static_cast<float>(poolSize) * Clamp01(rain / 0.6f)));
}

PuffLook PuffAt(PuffKind kind, float s, const glm::vec3& baseScale, const glm::vec3& color) {
    PuffLook look;
    if (kind == PuffKind::Fire) {
        look.scale = baseScale * (1.0f - 0.6f * s);
        look.baseColor = glm::vec4((1.0f - s) * color, 1.0f);
        look.emissive = (1.0f - s) * color;
        look.hasEmissive = true;
    } else {
        look.scale = baseScale * (1.0f + 2.2f * s);
        // Only red is read, so the result is a grey: red 0.9 at half life gives 0.45 + 0.275 =
        // 0.725.
        const float v = (1.0f - s) * color.r + 0.55f * s;
        look.baseColor = {v, v, v, 1.0f};
    }
    return look;
}

}  // namespace zorv::game
