#pragma once
// Projectiles flown every fixed step: ballistic shots under gravity and drag,
// homing shots steering at a target, hitscan shots that last one step. Ends
// them when lifetime or range run out; hit tests and damage are the games'.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "world/EntityID.h"
#include "world/SystemDescriptor.h"

namespace zorv {

struct ProjectileComponent {
    uint8_t type = 0;  // a gameplay::ProjectileType; other values are inert
    glm::vec3 velocity{0.0f};
    float gravity = 0.0f;
    float drag = 0.0f;
    EntityID homingTarget{};
    float homingTurnRate = 0.0f;
    float damage = 0.0f;
    uint8_t flags = 0;
    float lifetime = 0.0f;
    float age = 0.0f;
    float maxDistance = 0.0f;
    float distanceTraveled = 0.0f;
    float reservedValue = 0.0f;
    uint64_t reservedWord = 0;
    EntityID instigator{};
    uint8_t reservedByte = 0;
    uint8_t alive = 0;
};

}  // namespace zorv

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

enum class ProjectileType : uint8_t { Ballistic = 0, Hitscan = 1, Homing = 2 };

// The rotation whose +Z looks along the unit direction, up (0, 1, 0).
glm::quat ProjectileLookRotation(const glm::vec3& direction);

// A new entity with a Transform at origin facing the direction and a copy of the
// template flying along it at the template's speed. A zero direction keeps the
// template's velocity and an identity rotation.
EntityID SpawnProjectile(core::World& world, const glm::vec3& origin, const glm::vec3& direction,
                         const ProjectileComponent& projectile);

// "ProjectileSystem", phase 1, priority 55.
core::SystemDescriptor MakeProjectileSystem();

}  // namespace zorv::gameplay
