#pragma once
// Damage is an event: ApplyDamage publishes a DamageEvent at once to the event
// bus's subscribers, who decide what it does. The system itself is empty.

#include <cstdint>

#include <glm/glm.hpp>

#include "world/EntityID.h"
#include "world/SystemDescriptor.h"

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

struct DamageEvent {
    EntityID source{};
    EntityID target{};
    float amount = 0.0f;
    uint8_t type = 0;
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
};

// Nothing (no event, no line) when the target is not alive; `source` is not checked.
void ApplyDamage(core::World& world, EntityID source, EntityID target, float amount, uint8_t type,
                 const glm::vec3& point, const glm::vec3& direction);

// "DamageSystem", phase 1, priority 5; its steps change nothing.
core::SystemDescriptor MakeDamageSystem();

}  // namespace zorv::gameplay
