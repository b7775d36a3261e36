/*
 * Follows damage from ApplyDamage through the process-wide EventBus to its subscribers.
 * ApplyDamage publishes an event for a living target and leaves health alone; a subscriber such as
 * DamageRule decides what the amount does. Delivery happens inside the call, so results can be
 * checked on the next line. As the bus outlives each test, every subscription made here is removed
 * again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/EventBus.h"
#include "gameplay/DamageSystem.h"
#include "tests/gameplay/GameplayTestSupport.h"

namespace {

using zorv::CharacterComponent;
using zorv::EntityID;
using zorv::core::EventBus;
using zorv::core::World;
using zorv::gameplay::ApplyDamage;
using zorv::gameplay::DamageEvent;

// A subscriber that takes health and destroys what reaches zero, as a game's damage rule would.
class DamageRule {
public:
    // The handler captures this, so the object must stay in place while subscribed. Events are
    // recorded before the component check, which lets a test count deliveries even for targets
    // without health.
    explicit DamageRule(World& world) : m_world(world) {
        m_id = EventBus::Instance().Subscribe<DamageEvent>([this](const DamageEvent& e) {
            received.push_back(e);
            if (!m_world.HasComponent<CharacterComponent>(e.target)) return;
            CharacterComponent& c = m_world.GetComponent<CharacterComponent>(e.target);
            c.health -= e.amount;
            // Destroying the entity comes last because c refers to its component and must not be
            // used afterwards.
            if (c.health <= 0.0f) m_world.DestroyEntity(e.target);
        });
    }
    // Without this the bus would keep calling a handler whose object and World are gone, in
    // whichever test next publishes damage.
    ~DamageRule() { EventBus::Instance().Unsubscribe(m_id); }
    std::vector<DamageEvent> received;

private:
    World& m_world;
    uint64_t m_id = 0;
};

TEST(DamageSystem, DamageLowersHealthUntilDeathThenNothingArrives) {
    World world;
    DamageRule rule(world);
    const EntityID hero = world.CreateEntity();
    world.AddComponent(hero, CharacterComponent{});
    // The amounts add up to 100: 30 + 0 - 10 + 79.5 + 0.5. The negative hit heals, 79.5 leaves
    // half a point, and the last half point reaches zero and kills. The further 5 is not
    // delivered, so the count stays at 5.
    struct Hit {
        float amount;
        bool aliveAfter;
        size_t delivered;
    } hits[] = {{30.0f, true, 1}, {0.0f, true, 2}, {-10.0f, true, 3}, {79.5f, true, 4}, {0.5f, false, 5}, {5.0f, false, 5}};
    for (const Hit& h : hits) {
        ApplyDamage(world, EntityID{}, hero, h.amount, 1, {1, 2, 3}, {0, 0, 1});
        EXPECT_EQ(world.IsAlive(hero), h.aliveAfter) << h.amount;
        EXPECT_EQ(rule.received.size(), h.delivered) << h.amount;
    }
    ASSERT_FALSE(rule.received.empty());
    EXPECT_EQ(rule.received[0].source, EntityID{});
    EXPECT_EQ(rule.received[0].type, 1);
    EXPECT_EQ(rule.received[0].point, glm::vec3(1, 2, 3));
    EXPECT_EQ(rule.received[2].amount, -10.0f);  // passed through unchanged
}

TEST(DamageSystem, SubscribersRunInOrderAndOnesAddedDuringDeliveryWait) {
    World world;
    const EntityID target = world.CreateEntity();
    std::vector<int> calls;
    std::vector<uint64_t> ids;
    EventBus& bus = EventBus::Instance();
    ids.push_back(bus.Subscribe<DamageEvent>([&](const DamageEvent&) {
        calls.push_back(1);
        // The size test adds the third subscriber once, during the first delivery, when two ids
        // are held. By the second delivery there are three, so no more are added.
        if (ids.size() == 2) ids.push_back(bus.Subscribe<DamageEvent>([&](const DamageEvent&) { calls.push_back(3); }));
    }));
    ids.push_back(bus.Subscribe<DamageEvent>([&](const DamageEvent&) { calls.push_back(2); }));
    ApplyDamage(world, target, target, 1.0f, 0, {}, {0, 1, 0});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ApplyDamage(world, target, target, 1.0f, 0, {}, {0, 1, 0});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2, 3}));
    // The handlers capture this test's local vectors by reference, so they have to be gone before
    // the function returns.
    for (uint64_t id : ids) bus.Unsubscribe(id);
}

TEST(DamageSystem, DescriptorIsAnEmptyStep) {
    // The registered system does no work of its own, since damage is handled at the moment of the
    // call. Running it on an empty World must leave that World empty.
    const auto d = zorv::gameplay::MakeDamageSystem();
    EXPECT_EQ(d.name, "DamageSystem");
    EXPECT_EQ(d.phase, 1);
    EXPECT_EQ(d.priority, 5);
    World world;
    world.AddSystem(d);
    world.RunSystems(1.0 / 60.0);
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

}  // namespace
