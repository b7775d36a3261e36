/*
 * Moves each door's angle at a limited speed per step and rebuilds the Transform's rotation from
 * that angle, so while a door moves its previous rotation is overwritten, not added to.
 */
#include "gameplay/DoorSystem.h"

#include <cmath>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::gameplay {

namespace {

void UpdateDoors(core::World& world, double step) {
    const float dt = static_cast<float>(step);
    world.Each<Transform, DoorComponent>([dt](EntityID, Transform& t, DoorComponent& door) {
        const float target = door.isOpen ? door.openAngle : 0.0f;
        const float diff = target - door.currentAngle;
        // A door within 0.1 degrees of its target returns before the rotation is written, so a
        // resting door keeps whatever rotation it has.
        if (std::fabs(diff) <= 0.1f) return;
        const float maxStep = door.openSpeed * dt;
        if (maxStep > std::fabs(diff))
            door.currentAngle = target;
        else
            door.currentAngle += diff > 0.0f ? maxStep : -maxStep;
        // A quaternion takes half the angle in radians: 90 degrees gives about 0.785.
        const float half = door.currentAngle * 3.14159f / 180.0f * 0.5f;
        const float s = std::sin(half);
        // The hinge axis is used as stored, not normalised.
        t.rotation = glm::quat(std::cos(half), door.hingeAxis.x * s, door.hingeAxis.y * s, door.hingeAxis.z * s);
    });
}

}  // namespace

core::SystemDescriptor MakeDoorSystem() { return core::SystemDescriptor{"DoorSystem", 1, 66, &UpdateDoors}; }

}  // namespace zorv::gameplay
