#pragma once
// The texts and numbers the city game's HUD shows, worked out from plain
// values so the frame's HUD code only gathers them: the wanted prefix, the
// speed line, the mission line, the compass heading and the minimap colours.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/pellmoor/MissionTable.h"
#include "world/EntityID.h"

namespace zorv::game {

// The HUD reads the mission table's kinds and phases.
using HudMissionKind = MissionKind;
using HudMissionPhase = MissionPhase;

// What the HUD reads of the running mission.
struct HudMission {
    HudMissionPhase phase = HudMissionPhase::Idle;
    HudMissionKind kind = HudMissionKind::Delivery;
    std::string name;
    float timeLeft = 0.0f;      // seconds
    int32_t checkpointIndex = 0;
    bool hasCheckpoint = false;  // false once every checkpoint is reached
    glm::vec3 checkpoint{0.0f};  // the current one, when there is one
    int32_t goal = 0;
    int32_t kills = 0;     // pedestrians since the start
    int32_t copKills = 0;  // police cars since the start
    float holdTime = 0.0f;
    EntityID targetCar{};
};

inline constexpr float kMinimapRange = 70.0f;
inline constexpr float kGiverPromptRadius = 10.0f;
inline constexpr float kHoldRadius = 12.0f;

// "WANTED " and one asterisk a star (at most five) and three spaces; empty at no stars.
std::string WantedPrefix(int32_t stars);
// The in-car status line, the speed rounded to whole km/h.
std::string SpeedLine(std::string_view prefix, float kmh);
// "m:ss" of the seconds rounded to whole seconds; nothing below zero.
std::string ClockText(float seconds);
// The mission line while a mission is active; nothing when the kind's line does
// not apply (its checkpoints all reached), so the status line stays.
// p is the followed position; target the mission target car's, when it lives.
std::optional<std::string> MissionLine(const HudMission& mission, std::string_view prefix, bool inCar,
                                       const glm::vec3& p, const std::optional<glm::vec3>& target);

// Compass degrees of a forward vector (0 along +z, 90 along +x), in [0, 360).
float HeadingFromForward(const glm::vec3& forward);
// A car's heading from its rotation: the rotated +z.
float HeadingFromRotation(const glm::quat& rotation);
// Any angle in degrees into [0, 360).
float WrapDegrees(float degrees);
// The camera yaw (radians) as compass degrees.
float HeadingFromYaw(float yawRadians);

// Horizontal (x, z) distance.
float HudDistance(const glm::vec3& a, const glm::vec3& b);

struct HudColour {
    float r, g, b, a;
};
enum class CarMarker : uint8_t { MissionTarget, Police, Traffic, Other };
HudColour CarMarkerColour(CarMarker kind);
inline constexpr HudColour kPedestrianMarker{0.9f, 0.8f, 0.25f, 0.8f};
inline constexpr HudColour kCheckpointMarker{0.15f, 0.8f, 1.0f, 1.0f};
inline constexpr HudColour kGiverMarker{1.0f, 0.82f, 0.1f, 1.0f};
inline constexpr HudColour kGunShopMarker{0.2f, 1.0f, 0.4f, 1.0f};

// "PISTOL", "SHOTGUN" or "SMG"; slots outside 0..2 read as the pistol.
const char* WeaponName(int32_t slot);

}  // namespace zorv::game
