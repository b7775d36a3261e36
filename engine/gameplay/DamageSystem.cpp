/*
 * Passes damage to a living target on as an event through the shared event bus.
 */
#include "gameplay/DamageSystem.h"

#include "core/EventBus.h"
#include "world/World.h"

namespace zorv::gameplay {

void ApplyDamage(core::World& world, EntityID source, EntityID target, float amount, uint8_t type,
                 const glm::vec3& point, const glm::vec3& direction) {
    if (!world.IsAlive(target)) return;
    // The values follow DamageEvent's field order; swapping source and target there would still
    // compile but reverse their roles.
    const DamageEvent event{source, target, amount, type, point, direction};
    core::EventBus::Instance().Publish(event);
}

core::SystemDescriptor MakeDamageSystem() {
    return core::SystemDescriptor{"DamageSystem", 1, 5, [](core::World&, double) {}};
}

}  // namespace zorv::gameplay
