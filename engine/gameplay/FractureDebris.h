#pragma once
// Fracture results turned into free rigid-body debris entities: a mesh, a
// material colour, a dynamic box body with the piece's velocity, the body
// request tag and a lifetime.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "physics/FractureManager.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

// Fractures the box through the manager and spawns its pieces. activeDebris is not changed.
std::vector<EntityID> SpawnFractureDebris(core::World& world, const physics::FractureManager& manager,
                                          const physics::FractureParams& params, const glm::vec3& center,
                                          const glm::vec3& halfExtents, const glm::vec3& impactPoint,
                                          const glm::vec3& impactDirection, uint32_t meshId, const glm::vec4& color,
                                          float lifetime);
// One entity per piece, in order, placed relative to the origin.
std::vector<EntityID> SpawnDebrisEntities(core::World& world, const std::vector<physics::FracturePiece>& pieces,
                                          const glm::vec3& origin, uint32_t meshId, const glm::vec4& color,
                                          float lifetime);

}  // namespace zorv::gameplay
