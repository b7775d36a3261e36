/*
 * Gives an entity a decaying velocity and integrates it into the Transform. ApplyKnockback sets
 * the starting state; the update then moves, slows and finally removes the component, so pointers
 * to it must not be kept across steps.
 */
#include "gameplay/KnockbackSystem.h"

#include <algorithm>
#include <vector>

#include "world/World.h"

namespace zorv::gameplay {

KnockbackComponent* ApplyKnockback(core::World& world, EntityID entity, const glm::vec3& direction, float force) {
    if (!world.IsAlive(entity)) return nullptr;
    const float length = glm::length(direction);
    // Normalising a zero direction would fill the velocity with NaNs.
    const glm::vec3 unit = length > 1e-6f ? direction / length : glm::vec3(0.0f);
    KnockbackComponent k;
    k.velocity = unit * force + glm::vec3(0.0f, 0.3f * force, 0.0f);
    k.deceleration = 10.0f;
    // The time grows with the force up to one second: a force of 10 gives 0.5 s, and 20 or more
    // gives 1 s.
    k.duration = std::min(1.0f, 0.05f * force);
    k.elapsed = 0.0f;
    k.active = true;
    // A new knockback replaces the running one, velocity and elapsed time included; they do not
    // add up.
    if (world.HasComponent<KnockbackComponent>(entity)) return &(world.GetComponent<KnockbackComponent>(entity) = k);
    return &world.AddComponent(entity, k);
}

namespace {

void UpdateKnockbacks(core::World& world, double step) {
    const float dt = static_cast<float>(step);
    std::vector<EntityID> done;
    world.Each<Transform, KnockbackComponent>([&](EntityID e, Transform& t, KnockbackComponent& k) {
        t.position += k.velocity * dt;
        // Speed is measured before slowing, and the loss is capped at that speed so the velocity
        // cannot reverse.
        const float speed = glm::length(k.velocity);
        if (speed > 0.1f)
            k.velocity -= (k.velocity / speed) * std::min(speed, k.deceleration * dt);
        else
            k.velocity = glm::vec3(0.0f);
        if (k.active) {
            k.elapsed += dt;
            if (k.elapsed >= k.duration) k.active = false;
        }
        if (speed <= 0.1f && !k.active) done.push_back(e);
    });
    // Components are removed after the walk, since removing them inside it would change what is
    // being iterated.
    for (EntityID e : done)
        if (world.IsAlive(e) && world.HasComponent<KnockbackComponent>(e)) world.RemoveComponent<KnockbackComponent>(e);
}

}  // namespace

core::SystemDescriptor MakeKnockbackSystem() { return core::SystemDescriptor{"KnockbackSystem", 1, 71, &UpdateKnockbacks}; }

}  // namespace zorv::gameplay
