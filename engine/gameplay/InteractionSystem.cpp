/*
 * Runs the cooldowns down and answers which interactable is nearest to a point. The two meet in
 * cooldownRemaining: the search skips an entity until the update has brought it to exactly zero.
 */
#include "gameplay/InteractionSystem.h"

#include <limits>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

namespace {

void UpdateInteractions(core::World& world, double step) {
    const float dt = static_cast<float>(step);
    world.Each<InteractableComponent>([dt](EntityID, InteractableComponent& i) {
        if (i.cooldownRemaining > 0.0f) {
            i.cooldownRemaining -= dt;
            if (i.cooldownRemaining < 0.0f) i.cooldownRemaining = 0.0f;
        }
        // Cleared on every update, on cooldown or not, so a set flag lasts at most until this
        // system next runs.
        i.stepFlag = false;
    });
}

}  // namespace

core::SystemDescriptor MakeInteractionSystem() {
    return core::SystemDescriptor{"InteractionSystem", 1, 65, &UpdateInteractions};
}

EntityID FindNearestInteractable(core::World& world, const glm::vec3& point, float maxRange) {
    float best = std::numeric_limits<float>::max();
    EntityID result{};
    world.Each<Transform, InteractableComponent>([&](EntityID e, Transform& t, InteractableComponent& i) {
        if (!i.enabled || i.used || i.cooldownRemaining > 0.0f) return;
        const float distance = glm::length(t.position - point);
        // Both limits apply: with a range of 3 and a radius of 2, a prop 2.5 away is refused.
        if (distance <= maxRange && distance <= i.radius && distance < best) {
            best = distance;
            result = e;
        }
    });
    return result;
}

}  // namespace zorv::gameplay
