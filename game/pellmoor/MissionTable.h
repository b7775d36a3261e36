#pragma once
// The city game's fixed cycle of ten missions and the streak bonus on their pay.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::game {

enum class MissionKind : uint8_t {
    Delivery = 0,     // every checkpoint in order, 5 m
    Rampage = 1,      // goal pedestrians killed
    Getaway = 2,      // heat raised to goal; lose the stars
    Ferry = 3,        // in a car: pick-up, then drop-off, 5 m
    Assassinate = 4,  // destroy the target car
    HoldPoint = 5,    // goal seconds within 12 m of checkpoint 0
    Vigilante = 6,    // goal police cars wrecked
    Race = 7          // in a car: every checkpoint in order, 6 m
};

enum class MissionPhase : uint8_t { Idle = 0, Active = 1, Cooldown = 2 };

struct MissionDefinition {
    const char* name;
    MissionKind kind;
    float timeLimit;  // seconds
    int32_t reward;   // dollars
    int32_t goal;     // meaning depends on the kind, 0 when it has none
    std::vector<glm::vec3> checkpoints;  // y is 0
};

inline constexpr int32_t kMissionCount = 10;

// Read-only, in cycle order.
const std::array<MissionDefinition, kMissionCount>& MissionTable();

// The row a start index names: any index, taken modulo the table size.
const MissionDefinition& MissionAt(int32_t index);

bool UsesCheckpoints(MissionKind kind);

// 1 + 0.25 per earlier pass in a row, at most 2.5.
float StreakMultiplier(int32_t streakBefore);

// The reward times the multiplier in single precision, truncated; saturates instead of wrapping.
int32_t MissionPayout(int32_t reward, int32_t streakBefore);

}  // namespace zorv::game
