#pragma once
// Knockback shoves an entity: a velocity that moves its Transform every fixed
// step, slows down and is removed once both its time and its speed are spent.

#include <glm/glm.hpp>

#include "world/EntityID.h"
#include "world/SystemDescriptor.h"

namespace zorv {

struct KnockbackComponent {
    glm::vec3 velocity{0.0f};
    float deceleration = 10.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool active = false;
};

}  // namespace zorv

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

// Adds or overwrites the entity's knockback: the unit direction times the force
// plus 0.3 x force upwards. Null for a dead entity; a zero-length direction
// gives only the upward push.
KnockbackComponent* ApplyKnockback(core::World& world, EntityID entity, const glm::vec3& direction, float force);

// "KnockbackSystem", phase 1, priority 71.
core::SystemDescriptor MakeKnockbackSystem();

}  // namespace zorv::gameplay
