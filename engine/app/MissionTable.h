#pragma once
// The sample city game's ten missions, built before the entry point.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::game {

struct MissionDef {
    const char* name;
    uint8_t kind;  // 0..7; kinds 0, 3, 5 and 7 follow the checkpoints
    float timeLimit;  // seconds
    int32_t reward;
    int32_t target;  // kind-specific count, 0 where the kind has none
    std::vector<glm::vec3> checkpoints;
};

inline constexpr size_t kMissionCount = 10;

// Mission n is row n modulo 10.
extern const std::array<MissionDef, kMissionCount> MissionTable;

}  // namespace zorv::game
