#pragma once
// The city's day and night and its small particles as plain numbers: where
// the sun stands and how it shines at a time of day, how dark the night is,
// how many drops, flakes and ripples show at a weather level, and how a puff
// swells or shrinks over its life. No entities here.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace zorv::game {

inline constexpr float kDayLengthSeconds = 180.0f;

enum class DayPhase : int32_t { Night = 0, Dawn = 1, Day = 2, Dusk = 3 };
const char* DayPhaseName(DayPhase phase);

struct SunState {
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // unit, towards the sun
    float height = 1.0f;                    // its vertical part, negative at night
    glm::vec3 color{1.0f};
    float intensity = 0.25f;
    float night = 0.0f;  // 0 by day, 1 in full darkness
    DayPhase phase = DayPhase::Day;
};
// The sun at a time of day in [0, 1): 0.25 sunrise, 0.5 noon.
SunState SunAt(float timeOfDay);
// The time of day one step later, kept in [0, 1).
float AdvanceTimeOfDay(float timeOfDay, float dt);

// Falling particles shown out of a pool: none at a trace of intensity, all at the full level.
size_t ActiveFallingParticles(size_t poolSize, float intensity, float fullIntensity);
// Puddle ripples shown out of a pool at a rain level: none below 0.05, all from 0.6.
size_t ActiveRipples(size_t poolSize, float rain);

enum class PuffKind : uint8_t { Vapour = 0, Fire = 1 };
struct PuffLook {
    glm::vec3 scale{1.0f};
    glm::vec4 baseColor{1.0f};
    glm::vec3 emissive{0.0f};
    bool hasEmissive = false;
};
// A puff at life fraction s (0 born, 1 gone): vapour and smoke swell and grey out, fire shrinks and darkens.
PuffLook PuffAt(PuffKind kind, float s, const glm::vec3& baseScale, const glm::vec3& color);

}  // namespace zorv::game
