#pragma once
// "vfx_component_system": plays the VFX system of every entity with a
// VFXComponent and a Transform, keeps its instance at the entity and destroys
// the instances of entities that lost it. The manager must outlive the world's systems.

#include <glm/glm.hpp>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::rhi {

class VFXManager;

namespace vfx_component_system {

void Register(core::World& world, VFXManager& manager);
// A new entity at position playing system (a slot of the same manager) from the next step.
EntityID Spawn(core::World& world, uint32_t system, const glm::vec3& position, const glm::vec3& offset);

}  // namespace vfx_component_system
}  // namespace zorv::rhi
