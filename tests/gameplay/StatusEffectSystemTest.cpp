/*
 * Checks how status effects are applied to entities and how the system from MakeStatusEffectSystem
 * pays damage and removes them. ApplyStatusEffect fills a StatusEffectComponent; RunSystems then
 * moves its time forward, takes health from a CharacterComponent where there is one, and removes
 * the component at the end of its duration.
 */
#include <gtest/gtest.h>

#include "gameplay/StatusEffectSystem.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::CharacterComponent;
using zorv::EntityID;
using zorv::StatusEffectComponent;
using zorv::core::World;
using zorv::gameplay::ApplyStatusEffect;

TEST(StatusEffectSystem, TypesMapToKindsAndOthersAreRefused) {
    World world;
    const EntityID e = world.CreateEntity();
    // Types 3 and 4 map to kinds 4 and 3, so a type must not be used as a kind. perSecond is for
    // the strength of 10 passed below: type 1 gives a fifth of it, 2.0.
    struct Case {
        uint8_t type;
        uint8_t kind;
        float duration, perSecond, interval;
    } cases[] = {{1, 1, 3.0f, 2.0f, 0.5f}, {2, 2, 2.0f, 0.5f, 0.5f}, {3, 4, 1.0f, 0.0f, 0.5f}, {4, 3, 5.0f, 1.5f, 1.0f}};
    // Each call lands on the same entity, so a new effect takes over the component. The last row
    // leaves kind 3.
    for (const Case& c : cases) {
        const StatusEffectComponent* s = ApplyStatusEffect(world, e, c.type, 10.0f, e);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->duration, c.duration);
        EXPECT_FLOAT_EQ(s->damagePerSecond, c.perSecond);
        EXPECT_EQ(s->tickInterval, c.interval);
    }
    // 0 and 5 lie just outside the valid 1 to 4, and 255 is the largest value the type can hold.
    for (uint8_t bad : {0, 5, 255}) EXPECT_EQ(ApplyStatusEffect(world, e, bad, 10.0f, e), nullptr);
    EXPECT_EQ(world.GetComponent<StatusEffectComponent>(e).kind, 3);  // the refused calls changed nothing
}

TEST(StatusEffectSystem, BurnTicksFiveTimesThenExpires) {
    World world;
    world.AddSystem(zorv::gameplay::MakeStatusEffectSystem());
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, CharacterComponent{});
    ApplyStatusEffect(world, e, 1, 10.0f, EntityID{});  // 2 per second in ticks of 1
    // Steps of 1/64 s add up without rounding: ticks at 0.5 .. 2.5 s, none in the step reaching 3 s.
    int steps = 0;
    // The cap ends the loop if the effect never expires.
    while (world.HasComponent<StatusEffectComponent>(e) && steps < 1000) {
        world.RunSystems(1.0 / 64.0);
        ++steps;
    }
    // 3 s * 64 steps per second = 192.
    EXPECT_EQ(steps, 192);
    // Five ticks of 1 from a starting health of 100.
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(e).health, 95.0f);
}

TEST(StatusEffectSystem, LongStepPaysSeveralTicksAndEntitiesWithoutHealthJustExpire) {
    World world;
    world.AddSystem(zorv::gameplay::MakeStatusEffectSystem());
    const EntityID hero = world.CreateEntity();
    world.AddComponent(hero, CharacterComponent{});
    const EntityID rock = world.CreateEntity();
    ApplyStatusEffect(world, hero, 1, 10.0f, EntityID{});
    ApplyStatusEffect(world, rock, 1, 10.0f, EntityID{});
    // 1.2 s holds two intervals of 0.5 s, so 2 health is paid and 0.2 s stays in the accumulator.
    world.RunSystems(1.2);
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(hero).health, 98.0f);
    EXPECT_NEAR(world.GetComponent<StatusEffectComponent>(hero).tickAccumulator, 0.2f, 1e-5f);
    // The total of 3.2 s passes the duration of 3 s. The expiring step pays nothing, not even for
    // the intervals that end before 3 s, so health stays at 98.
    world.RunSystems(2.0);  // expires: no last tick
    EXPECT_FALSE(world.HasComponent<StatusEffectComponent>(hero));
    EXPECT_FALSE(world.HasComponent<StatusEffectComponent>(rock));
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(hero).health, 98.0f);
}

}  // namespace
