// Entity ids: generations, last-in-first-out reuse, the null id, enumeration.

#include <gtest/gtest.h>

#include "world/World.h"

using zorv::EntityID;
using zorv::core::World;

namespace {

// Drives a World through creating, destroying and enumerating entities, and checks which index and
// generation each new id gets. Every test builds its own World, so indices start at 0 and no test
// depends on another. Ids taken before a destroy are kept and checked afterwards, because a stale
// id must stay dead once its index is in use again. The struct is a small component payload that
// shows whether data leaks from one holder of a slot to the next.
struct Tag {
    int value = 0;
};

TEST(EntityIds, FreshWorldIssuesIndexZeroGenerationOne) {
    World w;
    const EntityID a = w.CreateEntity();
    const EntityID b = w.CreateEntity();
    EXPECT_EQ(a, EntityID(0, 1));
    // The generation sits in the high 32 bits and the index in the low 32: (1 << 32) + 0 =
    // 4294967296.
    EXPECT_EQ(a.Value(), 4294967296ull);
    EXPECT_EQ(b, EntityID(1, 1));
    EXPECT_EQ(w.GetEntityCount(), 2u);
    EXPECT_EQ(w.GetSlotCount(), 2u);
}

TEST(EntityIds, ReleasedIndicesComeBackLastInFirstOutWithHigherGeneration) {
    World w;
    const EntityID a = w.CreateEntity();
    const EntityID b = w.CreateEntity();
    w.DestroyEntity(a);
    w.DestroyEntity(b);
    // b was released last, so its index 1 comes back first, with the generation raised from 1 to
    // 2.
    EXPECT_EQ(w.CreateEntity(), EntityID(1, 2));
    EXPECT_EQ(w.CreateEntity(), EntityID(0, 2));
    EXPECT_FALSE(w.IsAlive(a));
    EXPECT_FALSE(w.IsAlive(b));
    EXPECT_TRUE(w.IsAlive(EntityID(0, 2)));
    EXPECT_EQ(w.GetSlotCount(), 2u);
}

// Wanted indices come first in the order asked; live, unknown and repeated ones are skipped.
TEST(EntityIds, ReuseIndicesNextHandsOutTheFreeOnesAskedForInThatOrder) {
    World w;
    for (int i = 0; i < 5; ++i) (void)w.CreateEntity();
    for (uint32_t i : {0u, 1u, 3u, 4u}) w.DestroyEntity(w.GetEntity(i));
    // Free here are 0, 1, 3 and 4. Index 2 is live, 99 was never issued and the second 3 is a
    // repeat, so 3 and 0 go first.
    w.ReuseIndicesNext({3, 2, 0, 99, 3});
    EXPECT_EQ(w.CreateEntity().index, 3u);
    EXPECT_EQ(w.CreateEntity().index, 0u);
    EXPECT_EQ(w.CreateEntity().index, 4u);  // then the rest, last released first
    EXPECT_EQ(w.CreateEntity().index, 1u);
    // The four free indices are used up, so a sixth slot is appended.
    EXPECT_EQ(w.CreateEntity().index, 5u);
    EXPECT_EQ(w.GetEntityCount(), 6u);
}

TEST(EntityIds, NullIdIsNeverAliveEvenWhenSlotZeroIsLive) {
    World w;
    EXPECT_FALSE(w.IsAlive(EntityID{}));
    const EntityID a = w.CreateEntity();
    ASSERT_EQ(a.index, 0u);
    // The null id also has index 0, so only its generation 0 against the live 1 tells them apart.
    EXPECT_FALSE(w.IsAlive(EntityID{}));
    EXPECT_FALSE(EntityID{}.IsValid());
    EXPECT_EQ(EntityID::FromValue(0), EntityID{});
    EXPECT_EQ(EntityID::FromValue(a.Value()), a);
}

TEST(EntityIds, IsAliveAndGetEntityAcceptAnyValue) {
    World w;
    const EntityID a = w.CreateEntity();
    const EntityID b = w.CreateEntity();
    w.DestroyEntity(b);
    struct Case {
        EntityID id;
        bool alive;
    } cases[] = {
        {a, true},
        {EntityID(a.index, a.generation + 1), false},  // future generation
        {b, false},                                     // freed slot
        {EntityID(7, 1), false},                        // never issued
        {EntityID(0xFFFFFFFFu, 0xFFFFFFFFu), false},
    };
    for (const Case& c : cases) EXPECT_EQ(w.IsAlive(c.id), c.alive) << c.id.Value();

    EXPECT_EQ(w.GetEntity(a.index), a);
    EXPECT_EQ(w.GetEntity(b.index), EntityID{});
    // Two slots exist, so 2 is the first index past the end.
    EXPECT_EQ(w.GetEntity(2), EntityID{});
    EXPECT_EQ(w.GetEntity(0xFFFFFFFFu), EntityID{});
}

TEST(EntityIds, DestroyAllEntitiesCountsLiveOnesAndFreedIndicesAreReused) {
    World w;
    EXPECT_EQ(w.DestroyAllEntities(), 0u);
    EntityID e[5];
    for (auto& id : e) id = w.CreateEntity();
    w.AddComponent<Tag>(e[2], {3});
    w.DestroyEntity(e[1]);
    w.DestroyEntity(e[3]);
    // Five were created and two are already gone, so the count is 3, not the number of slots.
    EXPECT_EQ(w.DestroyAllEntities(), 3u);
    EXPECT_EQ(w.GetEntityCount(), 0u);
    EXPECT_EQ(w.GetSlotCount(), 5u);
    const EntityID again = w.CreateEntity();
    EXPECT_LT(again.index, 5u);
    EXPECT_GE(again.generation, 2u);
    // The index may be the one e[2] had, and the Tag stored there must not show up on the new
    // entity.
    EXPECT_FALSE(w.HasComponent<Tag>(again));

    // Filled anew after a clear, the slots are taken from 0 up, so enumeration
    // by index gives the order of creation (a reopened scene is not reversed).
    w.DestroyAllEntities();
    std::vector<uint32_t> indices;
    for (int i = 0; i < 5; ++i) indices.push_back(w.CreateEntity().index);
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}

TEST(EntityIds, EnumerationByIndexVisitsLiveEntitiesInOrder) {
    World w;
    std::vector<EntityID> made;
    for (int i = 0; i < 6; ++i) made.push_back(w.CreateEntity());
    w.DestroyEntity(made[0]);
    w.DestroyEntity(made[4]);
    std::vector<EntityID> seen;
    // The bound is the slot count, not the entity count: four entities are live, but the last one
    // sits at index 5.
    for (uint32_t i = 0; i < w.GetSlotCount(); ++i)
        if (EntityID e = w.GetEntity(i); e.IsValid()) seen.push_back(e);
    EXPECT_EQ(seen, (std::vector<EntityID>{made[1], made[2], made[3], made[5]}));
}

TEST(EntityIds, ManyCyclesKeepCountsAndGenerationsConsistent) {
    World w;
    std::vector<EntityID> live;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 20; ++i) live.push_back(w.CreateEntity());
        // Destroy every other one.
        std::vector<EntityID> keep;
        for (size_t i = 0; i < live.size(); ++i) {
            if (i % 2) {
                w.DestroyEntity(live[i]);
                EXPECT_FALSE(w.IsAlive(live[i]));
            } else {
                keep.push_back(live[i]);
            }
        }
        live = keep;
        ASSERT_EQ(w.GetEntityCount(), live.size());
    }
    for (EntityID e : live) EXPECT_TRUE(w.IsAlive(e));
    // Survivors per round go 10, 15, 18, 19, 20 and stay at 20, so at most 40 are live at once.
    // Without reuse there would be 1000 slots.
    EXPECT_LE(w.GetSlotCount(), 60u);  // freed slots were reused, not appended
}

#ifdef NDEBUG
// With asserts compiled out, a stale id must still not free its index twice.
TEST(EntityIds, DestroyingAStaleIdChangesNothingInReleaseBuilds) {
    World w;
    const EntityID a = w.CreateEntity();
    w.DestroyEntity(a);
    const EntityID b = w.CreateEntity();
    w.AddComponent<Tag>(b, {5});
    w.DestroyEntity(a);
    EXPECT_TRUE(w.IsAlive(b));
    EXPECT_EQ(w.GetEntityCount(), 1u);
    // Had the stale destroy released the index again, this call would hand out b's index a second
    // time.
    EXPECT_NE(w.CreateEntity().index, b.index);
    w.RemoveComponent<Tag>(a);
    EXPECT_EQ(w.GetComponent<Tag>(b).value, 5);
}
#endif

}  // namespace
