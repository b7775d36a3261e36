/*
 * Places entities by hand, runs a known number of 1/60 s steps and compares the result with
 * worked-out values for pickups, fireball hits, gold motion and the weather timetable. Frame sets
 * the input and Steps then acts on it. DemoWeatherSchedule is tested alone first, then through the
 * game's Update and OnSimulationTime.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/demo/DemoComponents.h"
#include "game/demo/DemoWeatherSchedule.h"
#include "gameplay/ProjectileSystem.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game::test {
namespace {

TEST_F(DemoGameFixture, PickupReachIsStrictlyBelowTwoMetres) {
    const EntityID player = game->GetPlayer();
    const EntityID near = Named("Gold_0"), edge = Named("Gold_4");
    // Bobbing rewrites the height during the step and would change the distances being measured.
    world.RemoveComponent<BobbingComponent>(near);
    world.RemoveComponent<BobbingComponent>(edge);
    TransformOf(player).position = glm::vec3(0.0f, 1.5f, 0.0f);
    // All three share the height 1.5, so the distances are 1.999, which is collected, and exactly
    // 2, which is not.
    TransformOf(near).position = glm::vec3(1.999f, 1.5f, 0.0f);
    TransformOf(edge).position = glm::vec3(0.0f, 1.5f, -2.0f);
    Steps(1);
    EXPECT_FALSE(world.IsAlive(near));
    EXPECT_TRUE(world.IsAlive(edge));
    EXPECT_EQ(game->GetScore(), 100u);
    EXPECT_EQ(log.Count("Collected item! Score: 100"), 1u);
}

TEST_F(DemoGameFixture, AFireballHitPostsOneDamageEventAndTakesItsDamage) {
    const EntityID enemy = Named("Enemy_0");
    Frame({}, true);
    Steps(1);
    EntityID fireball{};
    world.Each<ProjectileComponent>([&](EntityID e, ProjectileComponent&) { fireball = e; });
    ASSERT_TRUE(fireball.IsValid());
    // Half a metre from the enemy's centre, so the next step hits without any flight time.
    TransformOf(fireball).position = TransformOf(enemy).position + glm::vec3(0.5f, 0.0f, 0.0f);
    log.Clear();
    // Releases the button, so that no second fireball is cast.
    Frame({});
    world.RunSystems(1.0 / 60.0);
    EXPECT_FALSE(world.IsAlive(fireball));
    // The enemy starts at 30 and the fireball takes 25. The damage event must not subtract it
    // again.
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(enemy).health, 5.0f);
    EXPECT_EQ(log.Count("Damage: "), 1u) << log.Dump();
}

TEST_F(DemoGameFixture, BobbingAndSpinFollowTheStepClock) {
    const EntityID gold = Named("Gold_0");
    Steps(60);  // 1 s
    const Transform& t = TransformOf(gold);
    // Rest height 1.5, swing 0.3, 2 rad/s: after one second 1.5 + 0.3 * sin(2) is about 1.773.
    EXPECT_NEAR(t.position.y, 1.5f + 0.3f * std::sin(2.0f), 1e-3f);
    EXPECT_NEAR(glm::length(t.rotation), 1.0f, 1e-5f);
    // Spin 1.5 rad/s about Y for 1 s.
    EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, std::abs(t.rotation.w))), 1.5f, 1e-3f);
}

TEST(DemoWeatherSchedule, EachTransitionFiresOnceAndRainComesFirst) {
    DemoWeatherSchedule schedule;
    EXPECT_TRUE(schedule.TakeDue(29.99).empty());
    // A late call hands over all that has fallen due, in timetable order.
    const auto both = schedule.TakeDue(65.0);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].kind, 3);
    EXPECT_STREQ(both[0].name, "Rain");
    EXPECT_EQ(both[1].kind, 7);
    EXPECT_STREQ(both[1].name, "Storm");
    EXPECT_TRUE(schedule.TakeDue(100.0).empty());

    DemoWeatherSchedule restored;
    // The flags mark rain as already done and storm as still to come, so 60 s yields the storm
    // alone.
    restored.Restore(true, false);
    const auto storm = restored.TakeDue(60.0);
    ASSERT_EQ(storm.size(), 1u);
    EXPECT_STREQ(storm[0].name, "Storm");
}

TEST_F(DemoGameFixture, TheWeatherScheduleRunsOnTheModulesOwnTime) {
    // 1799 steps come to 29.98 s, just short of the rain.
    for (int i = 0; i < 1799; ++i) game->Update(1.0 / 60.0);
    game->OnSimulationTime(0.0);
    EXPECT_FALSE(log.Contains("Weather: transitioning to Rain"));
    // Two steps reach 30.02 s; a sum of 1800 rounded steps might fall just short of 30. The zero
    // passed to OnSimulationTime shows that its argument does not drive the timetable.
    game->Update(1.0 / 60.0);
    game->Update(1.0 / 60.0);
    game->OnSimulationTime(0.0);
    game->OnSimulationTime(0.0);
    EXPECT_EQ(log.Count("Weather: transitioning to Rain"), 1u);
    EXPECT_FALSE(log.Contains("Weather: transitioning to Storm"));
}

}  // namespace
}  // namespace zorv::game::test
