/*
 * Registers one step function that advances a shared clock, then nudges the height of each pickup
 * not marked inactive by a sine speed and turns it about the Y axis.
 */
#include "gameplay/PickupVisualSystem.h"

#include <cmath>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

namespace {

float g_pickupTime = 0.0f;

void UpdatePickupVisuals(core::World& world, double step) {
    const float dt = static_cast<float>(step);
    g_pickupTime += dt;
    const float time = g_pickupTime;
    world.Each<Transform, PickupComponent>([dt, time](EntityID, Transform& t, PickupComponent& p) {
        if (p.inactive) return;
        // A vertical speed, not an offset: the middle height depends on when the item appeared.
        t.position.y += std::sin(time * p.bobSpeed) * p.bobHeight * dt;
        // A quaternion takes half the angle, in radians: spinSpeed 90 with dt 0.02 turns 1.8
        // degrees, so half is about 0.0157.
        const float half = p.spinSpeed * dt * 3.14159f / 180.0f * 0.5f;
        const glm::quat spin(std::cos(half), 0.0f, std::sin(half), 0.0f);
        t.rotation = spin * t.rotation;
    });
}

}  // namespace

core::SystemDescriptor MakePickupVisualSystem() {
    return core::SystemDescriptor{"PickupVisualSystem", 1, 67, &UpdatePickupVisuals};
}

}  // namespace zorv::gameplay
