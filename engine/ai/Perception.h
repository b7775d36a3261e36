#pragma once
// What an AI agent senses of one target: sight within a radius and a cone with
// a clear line over the navigation grid, hearing within a radius; and the
// awareness that follows from it step by step. Pure functions, main thread.

#include <cstdint>

#include <glm/vec3.hpp>

namespace zorv {

// An agent's senses and its awareness of its target.
struct PerceptionComponent {
    float sightRadius = 20.0f;
    float sightAngle = 90.0f;  // whole cone, degrees
    float hearingRadius = 10.0f;
    uint8_t awareness = 0;     // ai::awareness values
};

}  // namespace zorv

namespace zorv::ai {

class NavMesh;

namespace awareness {
inline constexpr uint8_t Unaware = 0, Suspicious = 1, Detected = 2, Lost = 3;
}  // namespace awareness

// A lost target is forgotten after this many seconds without a trace of it.
inline constexpr float kForgetSeconds = 5.0f;
// A target the agent has noticed (Suspicious or Detected) is sensed out to this
// factor of the ranges, so one standing at their edge does not flicker in and out.
inline constexpr float kNoticedRangeFactor = 1.1f;

// "Unaware", "Suspicious", "Detected", "Lost"; any other value reads "Unaware".
const char* AwarenessName(uint8_t awareness);

struct Senses {
    bool seen = false;
    bool heard = false;
};

// Ranges are measured in the XZ plane (agents and targets stand on one floor
// with pivots at different heights) and widened by kNoticedRangeFactor while the
// component's awareness is Suspicious or Detected; `facing` is the agent's
// forward axis. With a grid of polygons the line of sight runs over it, otherwise it is clear.
Senses SenseTarget(const PerceptionComponent& perception, const glm::vec3& eye, const glm::vec3& facing,
                   const glm::vec3& target, const NavMesh* grid);

// The next awareness: seen is Detected, heard is Suspicious (or keeps
// Detected), neither turns a noticed target Lost, and a Lost one is forgotten
// after kForgetSeconds. `lostSeconds` counts the time since the last trace.
uint8_t NextAwareness(uint8_t previous, const Senses& senses, float dt, float& lostSeconds);

}  // namespace zorv::ai
