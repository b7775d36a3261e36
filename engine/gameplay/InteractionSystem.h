#pragma once
// Interactable props: their use cooldowns run down each fixed step, and the
// nearest usable one to a point can be found. Using them is the games' business.

#include <glm/glm.hpp>

#include "world/EntityID.h"
#include "world/SystemDescriptor.h"

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

// "InteractionSystem", phase 1, priority 65.
core::SystemDescriptor MakeInteractionSystem();

// The nearest enabled, unused interactable off cooldown within both the range
// and its own radius; the null id when none. An earlier entity wins a tie.
EntityID FindNearestInteractable(core::World& world, const glm::vec3& point, float maxRange);

}  // namespace zorv::gameplay
