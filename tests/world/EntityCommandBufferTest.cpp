// Recorded world changes apply in order at playback: destroys of dead or
// reused ids are skipped, calls run where they were recorded, and what a
// system defers is applied once the world's step has run every system.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world/EntityCommandBuffer.h"
#include "world/World.h"

using zorv::EntityID;
using zorv::core::EntityCommandBuffer;
using zorv::core::SystemDescriptor;
using zorv::core::World;

namespace {

TEST(EntityCommandBuffer, PlaysBackInRecordedOrderAndSkipsWhatIsNoLongerAlive) {
    World w;
    const EntityID a = w.CreateEntity();
    const EntityID b = w.CreateEntity();
    const EntityID dead = w.CreateEntity();
    w.DestroyEntity(dead);
    const EntityID reused = w.CreateEntity();  // the dead one's slot, a newer generation
    ASSERT_EQ(reused.index, dead.index);

    std::vector<std::string> trail;
    EntityCommandBuffer buffer;
    buffer.RecordDestroy(a);
    buffer.RecordDestroy(a);     // already destroyed by the command before
    buffer.RecordDestroy(dead);  // stale id: must not hit the reused slot
    buffer.RecordCreate();
    buffer.RecordCall([&] { trail.push_back("after create: " + std::to_string(w.GetEntityCount())); });
    buffer.RecordCall({});       // empty: skipped, the rest still runs
    buffer.RecordCall([&] { trail.push_back("b alive: " + std::to_string(w.IsAlive(b))); });
    EXPECT_EQ(buffer.Size(), 7u);
    EXPECT_TRUE(trail.empty()) << "recording runs nothing";

    buffer.Playback(w);
    EXPECT_FALSE(w.IsAlive(a));
    EXPECT_TRUE(w.IsAlive(b));
    EXPECT_TRUE(w.IsAlive(reused));
    EXPECT_EQ(w.GetEntityCount(), 3u);  // b, reused and the created one
    EXPECT_EQ(trail, (std::vector<std::string>{"after create: 3", "b alive: 1"}));
    EXPECT_TRUE(buffer.Empty());

    buffer.Playback(w);  // nothing new recorded: nothing happens
    EXPECT_EQ(w.GetEntityCount(), 3u);
    EXPECT_EQ(trail.size(), 2u);
}

TEST(EntityCommandBuffer, ClearAndDestructionReleaseCallsWithoutRunningThem) {
    World w;
    auto token = std::make_shared<int>(0);
    int runs = 0;
    {
        EntityCommandBuffer buffer;
        buffer.RecordCall([token, &runs] { ++runs; });
        buffer.RecordCreate();
        EXPECT_EQ(token.use_count(), 2);
        buffer.Clear();
        EXPECT_TRUE(buffer.Empty());
        EXPECT_EQ(token.use_count(), 1);
        buffer.RecordCall([token, &runs] { ++runs; });
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(w.GetEntityCount(), 0u);
}

// A call that records while the buffer plays back does not extend the walk:
// its command waits for the next playback.
TEST(EntityCommandBuffer, RecordingFromACallKeepsTheCommandForTheNextPlayback) {
    World w;
    EntityCommandBuffer buffer;
    buffer.RecordCall([&] { buffer.RecordCreate(); });
    buffer.Playback(w);
    EXPECT_EQ(w.GetEntityCount(), 0u);
    EXPECT_EQ(buffer.Size(), 1u);
    buffer.Playback(w);
    EXPECT_EQ(w.GetEntityCount(), 1u);
    EXPECT_TRUE(buffer.Empty());
}

// A system may not change the world while it walks it; what it defers is
// applied after the last system, so later systems of the step still see it.
TEST(EntityCommandBuffer, TheWorldsStepAppliesWhatItsSystemsDeferred) {
    World w;
    const EntityID doomed = w.CreateEntity();
    w.AddComponent<zorv::Transform>(doomed, zorv::Transform{});
    std::vector<bool> seenAlive;
    SystemDescriptor first;
    first.name = "Defer";
    first.priority = 0;
    first.update = [](World& world, double) {
        world.Each<zorv::Transform>([&world](EntityID e, zorv::Transform&) {
            world.Deferred().RecordDestroy(e);
            world.Deferred().RecordDestroy(e);
        });
    };
    SystemDescriptor second;
    second.name = "Watch";
    second.priority = 1;
    second.update = [&seenAlive, doomed](World& world, double) { seenAlive.push_back(world.IsAlive(doomed)); };
    w.AddSystem(first);
    w.AddSystem(second);

    w.RunSystems(1.0 / 60.0);
    EXPECT_EQ(seenAlive, (std::vector<bool>{true}));
    EXPECT_FALSE(w.IsAlive(doomed));
    EXPECT_TRUE(w.Deferred().Empty());
    w.RunSystems(1.0 / 60.0);
    EXPECT_EQ(seenAlive, (std::vector<bool>{true, false}));
    EXPECT_EQ(w.GetEntityCount(), 0u);
}

// Clearing the world drops what was deferred for its entities: a slot reused
// by the next scene is not touched, and no recorded call runs on it.
TEST(EntityCommandBuffer, DestroyingEveryEntityDropsWhatWasDeferred) {
    World w;
    (void)w.CreateEntity();
    bool ran = false;
    w.Deferred().RecordCreate();
    w.Deferred().RecordCall([&ran] { ran = true; });
    EXPECT_EQ(w.DestroyAllEntities(), 1u);
    EXPECT_TRUE(w.Deferred().Empty());
    w.RunSystems(1.0 / 60.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(w.GetEntityCount(), 0u);
}

}  // namespace
