/*
 * Creates projectile entities and advances them once per step. SpawnProjectile copies a template,
 * points its velocity along the requested direction and marks the copy alive. The update then ages
 * each shot and either ends it on lifetime or range or handles it by its type. Shots that end are
 * gathered during the walk over the entities and destroyed after it.
 */
#include "gameplay/ProjectileSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/Log.h"
#include "world/World.h"

namespace zorv::gameplay {

namespace {

// Directions shorter than this are treated as none: normalising them would give NaNs.
constexpr float kMinLength = 1e-6f;

}  // namespace

glm::quat ProjectileLookRotation(const glm::vec3& d) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 c = glm::cross(up, d);
    const glm::vec3 right = c / std::sqrt(std::max(glm::dot(c, c), 0.00001f));
    const glm::vec3 upPrime = glm::cross(d, right);
    glm::mat3 m;
    // The columns are where X, Y and Z end up. For d = (1, 0, 0), right is (0, 0, -1) and upPrime
    // is (0, 1, 0). d goes in as it is, so callers must pass it at unit length.
    m[0] = right;
    m[1] = upPrime;
    m[2] = d;
    return glm::quat_cast(m);
}

EntityID SpawnProjectile(core::World& world, const glm::vec3& origin, const glm::vec3& direction,
                         const ProjectileComponent& projectile) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = origin;
    ProjectileComponent p = projectile;
    const float length = glm::length(direction);
    if (length > kMinLength) {
        const glm::vec3 d = direction / length;
        t.rotation = ProjectileLookRotation(d);
        // Only the template's speed is kept: velocity (0, 0, 20) fired along (3, 0, 4) becomes
        // (12, 0, 16).
        p.velocity = d * glm::length(projectile.velocity);
    }
    p.age = 0.0f;
    p.distanceTraveled = 0.0f;
    p.alive = 1;
    world.AddComponent(e, t);
    world.AddComponent(e, p);
    return e;
}

namespace {

void Move(Transform& t, ProjectileComponent& p, float dt) {
    const glm::vec3 step = p.velocity * dt;
    t.position += step;
    p.distanceTraveled += glm::length(step);
}

void UpdateProjectiles(core::World& world, double step) {
    const float dt = static_cast<float>(step);
    std::vector<EntityID> ended;
    world.Each<Transform, ProjectileComponent>([&](EntityID e, Transform& t, ProjectileComponent& p) {
        // A shot marked dead between updates is removed here without ageing or moving.
        if (!p.alive) {
            ended.push_back(e);
            return;
        }
        // Range is judged on the distance before this step: with maxDistance 10 and 4 units a
        // step, the shot flies to 12 and ends on the next update. A lifetime or maxDistance of 0
        // ends it on its first update, before it moves.
        const float flown = p.distanceTraveled;
        p.age += dt;
        if (p.age >= p.lifetime || flown >= p.maxDistance) {
            p.alive = 0;
            ended.push_back(e);
            return;
        }
        switch (static_cast<ProjectileType>(p.type)) {
            case ProjectileType::Ballistic: {
                // Gravity is added, so a downward pull is a negative value. The velocity changes
                // before the move, so this step already flies at the new one.
                p.velocity.y += p.gravity * dt;
                if (p.drag > 0.0f) p.velocity *= (1.0f - p.drag * dt);
                Move(t, p, dt);
                const float speed = glm::length(p.velocity);
                if (speed > 0.1f) t.rotation = ProjectileLookRotation(p.velocity / speed);
                break;
            }
            case ProjectileType::Hitscan:
                core::Log<"Gameplay">(core::LogLevel::Debug, "Hitscan projectile fired from ({},{},{}) dir ({},{},{})",
                                      t.position.x, t.position.y, t.position.z, p.velocity.x, p.velocity.y,
                                      p.velocity.z);
                p.alive = 0;
                ended.push_back(e);
                break;
            case ProjectileType::Homing: {
                const EntityID target = p.homingTarget;
                if (target.IsValid() && world.IsAlive(target) && world.HasComponent<Transform>(target)) {
                    const glm::vec3 to = world.GetComponent<Transform>(target).position - t.position;
                    const float distance = glm::length(to);
                    const float speed = glm::length(p.velocity);
                    // No speed, or a target right here, gives no direction to turn to.
                    if (distance > kMinLength && speed > kMinLength) {
                        const float turn = p.homingTurnRate * dt;
                        // turn is a blend weight, not an angle: rate 3 with dt 0.1 mixes 30%
                        // target direction with 70% present heading. The result is rescaled below,
                        // so steering changes the heading but not the speed.
                        const glm::vec3 blended = (to / distance) * turn + (p.velocity / speed) * (1.0f - turn);
                        const float blendedLength = glm::length(blended);
                        if (blendedLength > kMinLength) p.velocity = blended / blendedLength * speed;
                    }
                }
                Move(t, p, dt);
                break;
            }
            default: break;
        }
    });
    for (EntityID e : ended)
        if (world.IsAlive(e)) world.DestroyEntity(e);
}

}  // namespace

core::SystemDescriptor MakeProjectileSystem() {
    return core::SystemDescriptor{"ProjectileSystem", 1, 55, &UpdateProjectiles};
}

}  // namespace zorv::gameplay
