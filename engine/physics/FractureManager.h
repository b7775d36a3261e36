#pragma once
// Procedural, deterministic fracture of a box into smaller box pieces with
// initial velocities, and the lifetime of debris entities made from them.
// Every Fracture reseeds a per-thread mt19937 from `seed`, so equal requests
// give equal pieces whatever was drawn before.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::physics {

enum class FracturePattern : uint8_t { Random = 0, Grid = 1, Radial = 2, DoubleGrid = 3 };

struct FractureParams {
    uint8_t pattern = static_cast<uint8_t>(FracturePattern::Random);
    uint32_t pieceCount = 8;
    float massPerPiece = 1.0f;
    float impulseSpeed = 4.0f;
};

struct FracturePiece {
    glm::vec3 position{0.0f};  // relative to the fractured box's centre
    glm::vec3 halfExtents{0.0f};
    float mass = 1.0f;
    glm::vec3 velocity{0.0f};
};

struct FractureResult {
    std::vector<FracturePiece> pieces;
    glm::vec3 impactPoint{0.0f};
    glm::vec3 impactDirection{0.0f};
    float totalMass = 0.0f;  // requested count times massPerPiece
};

// lo + u * (hi - lo) with u made from the top 24 bits of one draw of the thread's generator.
float RandomRange(float lo, float hi);

class FractureManager {
public:
    FractureResult Fracture(const FractureParams& params, const glm::vec3& origin, const glm::vec3& halfSize,
                            const glm::vec3& impactPoint, const glm::vec3& impactDirection) const;
    // One entity per piece: a Transform (a unit cube scaled to the piece) and a lifetime.
    std::vector<EntityID> SpawnDebris(core::World& world, const FractureResult& result, const glm::vec3& origin,
                                      float lifetime);
    void UpdateDebris(core::World& world, float step);

    uint32_t activeDebris = 0;
    uint32_t seed = 1337;
};

namespace fracture_system {
// "FractureUpdate", phase 2, priority 80; the manager must outlive the world's system runs.
void Register(core::World& world, FractureManager& manager);
}  // namespace fracture_system

}  // namespace zorv::physics
