/*
 * Checks the velocity and duration ApplyKnockback sets up, and how the system then moves the
 * entity, slows it and removes the component. Removal needs both conditions: the shove has come to
 * rest and its duration has passed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/KnockbackSystem.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::EntityID;
using zorv::KnockbackComponent;
using zorv::Transform;
using zorv::core::World;
using zorv::gameplay::ApplyKnockback;

TEST(KnockbackSystem, ShoveMovesSlowsAndEnds) {
    World world;
    world.AddSystem(zorv::gameplay::MakeKnockbackSystem());
    const EntityID e = zorv::test::MakeNamed(world, "Hero");
    // Strength 5 gives 5 along the direction plus 0.3 * 5 = 1.5 upward, for 0.25 s. At 40 the
    // duration is 1 s, where growth in proportion would give 2 s.
    const KnockbackComponent* k = ApplyKnockback(world, e, {1, 0, 0}, 5.0f);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->velocity, glm::vec3(5.0f, 1.5f, 0.0f));
    EXPECT_EQ(k->duration, 0.25f);
    EXPECT_EQ(ApplyKnockback(world, e, {1, 0, 0}, 40.0f)->duration, 1.0f);
    ApplyKnockback(world, e, {1, 0, 0}, 5.0f);  // replaces, no stacking
    int steps = 0;
    // The limit of 600 steps ends the loop if the component is never removed.
    while (world.HasComponent<KnockbackComponent>(e) && steps < 600) {
        world.RunSystems(zorv::test::kStep);
        ++steps;
    }
    // About 5.22 / 10 s of slowing at 60 steps per second, then one step at rest.
    EXPECT_NEAR(steps, 33, 2);
    EXPECT_GT(world.GetComponent<Transform>(e).position.x, 1.0f);
}

TEST(KnockbackSystem, ZeroDirectionGivesOnlyTheUpwardPushAndDeadEntitiesNothing) {
    World world;
    const EntityID e = zorv::test::MakeNamed(world, "Hero");
    const KnockbackComponent* k = ApplyKnockback(world, e, {0, 0, 0}, 10.0f);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->velocity, glm::vec3(0.0f, 3.0f, 0.0f));
    world.DestroyEntity(e);
    EXPECT_EQ(ApplyKnockback(world, e, {1, 0, 0}, 10.0f), nullptr);
}

TEST(KnockbackSystem, ActiveShoveIsKeptAtRestUntilItsTimeIsUp) {
    World world;
    world.AddSystem(zorv::gameplay::MakeKnockbackSystem());
    const EntityID e = zorv::test::MakeNamed(world, "Hero");
    KnockbackComponent* k = ApplyKnockback(world, e, {1, 0, 0}, 0.1f);
    // So slow a shove stops within three steps (0.05 s), but its 0.1 s are not over, so the
    // component stays. After seven steps (about 0.117 s) it is gone.
    k->velocity = glm::vec3(0.05f, 0, 0);
    k->duration = 0.1f;
    zorv::test::RunSteps(world, 3);
    ASSERT_TRUE(world.HasComponent<KnockbackComponent>(e));
    EXPECT_EQ(world.GetComponent<KnockbackComponent>(e).velocity, glm::vec3(0.0f));
    zorv::test::RunSteps(world, 4);
    EXPECT_FALSE(world.HasComponent<KnockbackComponent>(e));
}

}  // namespace
