/*
 * Flies shots through a real World and checks their path, their rotation and the step in which
 * they end. Each test registers the projectile system, spawns shots from a component made by Shot,
 * advances time in steps of kStep and reads the entity back. Reaching a target does not remove a
 * shot, so the homing test measures the distance itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/ProjectileSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::EntityID;
using zorv::ProjectileComponent;
using zorv::Transform;
using zorv::core::World;
using zorv::gameplay::MakeProjectileSystem;
using zorv::gameplay::ProjectileType;
using zorv::gameplay::SpawnProjectile;

// Lifetime and range are generous, so neither ends a shot early: at speed 10, ten seconds cover
// 100 units of the 1000 allowed. The test about endings overwrites both.
ProjectileComponent Shot(ProjectileType type, float speed) {
    ProjectileComponent p;
    p.type = static_cast<uint8_t>(type);
    p.velocity = {0, 0, speed};
    p.lifetime = 10.0f;
    p.maxDistance = 1000.0f;
    return p;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(ProjectileSystem, HomingShotReachesItsTarget) {
    World world;
    world.AddSystem(MakeProjectileSystem());
    const EntityID target = zorv::test::MakeNamed(world, "Target", {20, 0, 0});
    ProjectileComponent p = Shot(ProjectileType::Homing, 10.0f);
    p.homingTarget = target;
    p.homingTurnRate = 3.0f;
    const EntityID shot = SpawnProjectile(world, {0, 0, 0}, {0, 0, 1}, p);
    // The game's hit test: within half a unit of the target.
    int hitStep = -1;
    // hitStep stays at -1 when the target is never reached, which the check after the loop turns
    // into a failure.
    for (int i = 0; i < 600 && hitStep < 0; ++i) {
        world.RunSystems(zorv::test::kStep);
        const glm::vec3 at = world.GetComponent<Transform>(shot).position;
        if (glm::length(at - glm::vec3(20, 0, 0)) < 0.5f) hitStep = i;
    }
    EXPECT_GT(hitStep, 0);
    const ProjectileComponent& flown = world.GetComponent<ProjectileComponent>(shot);
    EXPECT_NEAR(glm::length(flown.velocity), 10.0f, 1e-3f);  // turning keeps the speed
}

TEST(ProjectileSystem, BallisticStepAndRotation) {
    World world;
    world.AddSystem(MakeProjectileSystem());
    ProjectileComponent p = Shot(ProjectileType::Ballistic, 0.0f);
    p.gravity = -9.81f;
    const EntityID e = SpawnProjectile(world, {0, 0, 0}, {0, 0, 1}, p);
    // Written after the spawn, so the step starts from exactly this velocity whatever the spawn
    // made of the zero speed.
    world.GetComponent<ProjectileComponent>(e).velocity = {0, 2, 20};
    world.RunSystems(zorv::test::kStep);
    const auto& q = world.GetComponent<ProjectileComponent>(e);
    const float dt = static_cast<float>(zorv::test::kStep);
    EXPECT_NEAR(q.velocity.y, 2.0f - 9.81f * dt, 1e-5f);
    const Transform& t = world.GetComponent<Transform>(e);
    EXPECT_NEAR(t.position.z, 20.0f * dt, 1e-5f);
    // Local +z is a projectile's forward. The tolerance is tight enough to show that the rotation
    // follows the velocity after gravity: at 1/60 s a step, facing along the old {0, 2, 20}
    // instead of the new {0, 1.84, 20} would give about 0.99997.
    const glm::vec3 forward = t.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::dot(forward, glm::normalize(q.velocity)), 1.0f, 1e-5f);
}

TEST(ProjectileSystem, EndsByLifetimeRangeAndHitscan) {
    struct Case {
        const char* name;
        ProjectileType type;
        float lifetime, range;
        int stepsAlive;  // steps after which the entity still exists
    } cases[] = {
        {"lifetime 0", ProjectileType::Ballistic, 0.0f, 100.0f, 0},
        {"range 0", ProjectileType::Ballistic, 10.0f, 0.0f, 0},
        {"hitscan", ProjectileType::Hitscan, 10.0f, 100.0f, 0},
        {"lifetime 0.09", ProjectileType::Ballistic, 0.09f, 100.0f, 5},
        // 10 units/s against a 0.95 range: past it after six steps, ended in the seventh.
        {"range 0.95", ProjectileType::Ballistic, 10.0f, 0.95f, 6},
        {"inert type", static_cast<ProjectileType>(7), 0.04f, 100.0f, 2},
    };
    for (const Case& c : cases) {
        zorv::test::CapturedLog log;
        World world;
        world.AddSystem(MakeProjectileSystem());
        ProjectileComponent p = Shot(c.type, 10.0f);
        p.lifetime = c.lifetime;
        p.maxDistance = c.range;
        const EntityID e = SpawnProjectile(world, {0, 0, 0}, {0, 0, 1}, p);
        int alive = 0;
        // The step that ends the shot is not counted. With a lifetime of 0.09 s and 1/60 s a step,
        // five steps make 0.083 s and the sixth passes the limit, so alive is 5. The cap of 100
        // makes a shot that never ends fail instead of hanging the test.
        while (alive < 100) {
            world.RunSystems(zorv::test::kStep);
            if (!world.IsAlive(e)) break;
            ++alive;
        }
        EXPECT_EQ(alive, c.stepsAlive) << c.name;
    }
}

// Normalising a zero vector divides by zero and yields NaN, which would spread through position
// and velocity in later steps.
TEST(ProjectileSystem, ZeroLengthDirectionsStayFinite) {
    World world;
    world.AddSystem(MakeProjectileSystem());
    // A zero spawn direction, a homing shot without speed and one sitting on its target.
    ProjectileComponent still = Shot(ProjectileType::Homing, 0.0f);
    const EntityID target = zorv::test::MakeNamed(world, "T", {5, 0, 0});
    still.homingTarget = target;
    still.homingTurnRate = 2.0f;
    const EntityID a = SpawnProjectile(world, {0, 0, 0}, {0, 0, 0}, Shot(ProjectileType::Ballistic, 3.0f));
    const EntityID b = SpawnProjectile(world, {0, 0, 0}, {1, 0, 0}, still);
    ProjectileComponent onTop = Shot(ProjectileType::Homing, 4.0f);
    onTop.homingTarget = target;
    onTop.homingTurnRate = 2.0f;
    const EntityID c = SpawnProjectile(world, {5, 0, 0}, {0, 0, 1}, onTop);
    // Read before any step, so this is the spawn's own result: a zero direction gives the
    // identity, written w first.
    const glm::quat ra = world.GetComponent<Transform>(a).rotation;
    EXPECT_EQ(ra, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 3; ++i) world.RunSystems(zorv::test::kStep);
    for (EntityID e : {a, b, c}) {
        ASSERT_TRUE(world.IsAlive(e));
        EXPECT_TRUE(Finite(world.GetComponent<Transform>(e).position));
        EXPECT_TRUE(Finite(world.GetComponent<ProjectileComponent>(e).velocity));
    }
}

}  // namespace
