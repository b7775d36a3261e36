// Archetype storage: moves on add and remove, swap-removal, Each selection.

#include <array>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "world/World.h"

using zorv::EntityID;
using zorv::core::ComponentTypeId;
using zorv::core::Exclude;
using zorv::core::World;

namespace {

struct Pos {
    float x = 0, y = 0, z = 0;
};
struct Vel {
    float dx = 0, dy = 0;
};
// With a 4-byte int the fields fill 16 bytes without padding. The memcmp in
// ValuesSurviveManyMovesByteForByte depends on that, since padding bytes need not match between
// equal values.
struct Health {
    int hp = 100;
    char label[12] = {};
};
struct Marker {
    uint8_t b = 0;
};

TEST(ComponentStorage, ArchetypesFollowTheComponentSetAndAreReused) {
    World w;
    const EntityID e = w.CreateEntity();
    EXPECT_EQ(w.GetArchetypeCount(), 0u);
    // An entity without components has a location but no archetype, so code that follows
    // GetLocation has to check for null.
    EXPECT_EQ(w.GetLocation(e)->archetype, nullptr);

    w.AddComponent<Pos>(e, {1, 2, 3});
    EXPECT_EQ(w.GetArchetypeCount(), 1u);
    auto* posOnly = w.GetLocation(e)->archetype;

    w.AddComponent<Vel>(e, {4, 5});
    EXPECT_EQ(w.GetArchetypeCount(), 2u);

    w.RemoveComponent<Vel>(e);
    // {Pos, Vel} holds no entity now but still counts, and the entity goes back to the {Pos}
    // archetype it came from instead of to a new one.
    EXPECT_EQ(w.GetArchetypeCount(), 2u);
    EXPECT_EQ(w.GetLocation(e)->archetype, posOnly);
    EXPECT_EQ(w.GetComponent<Pos>(e).y, 2.0f);
    EXPECT_FALSE(w.HasComponent<Vel>(e));
}

// Both entities end in {Pos, Vel}, one by way of {Pos} and the other by way of {Vel}. Finding the
// same archetype means the lookup goes by the set of types, not by the path taken to it.
TEST(ComponentStorage, AddOrderDoesNotMatter) {
    World w;
    const EntityID a = w.CreateEntity();
    const EntityID b = w.CreateEntity();
    w.AddComponent<Pos>(a, {});
    w.AddComponent<Vel>(a, {});
    w.AddComponent<Vel>(b, {});
    w.AddComponent<Pos>(b, {});
    EXPECT_EQ(w.GetLocation(a)->archetype, w.GetLocation(b)->archetype);
    EXPECT_EQ(w.GetArchetypeCount(), 3u);  // {Pos}, {Vel}, {Pos, Vel}
}

TEST(ComponentStorage, RemovingTheOnlyComponentLeavesNoArchetype) {
    World w;
    const EntityID e = w.CreateEntity();
    w.AddComponent<Pos>(e, {1, 1, 1});
    w.RemoveComponent<Pos>(e);
    EXPECT_TRUE(w.IsAlive(e));
    EXPECT_EQ(w.GetLocation(e)->archetype, nullptr);
    EXPECT_FALSE(w.HasComponent<Pos>(e));
    int visits = 0;
    w.Each<Pos>([&](EntityID, Pos&) { ++visits; });
    EXPECT_EQ(visits, 0);
    // Coming back from no archetype at all must store the new value, not show the 1 left from
    // before.
    w.AddComponent<Pos>(e, {7, 8, 9});
    EXPECT_EQ(w.GetComponent<Pos>(e).z, 9.0f);
}

// The entity in the last row moves into the freed row and keeps its data,
// whichever operation freed it.
TEST(ComponentStorage, SwapRemovalKeepsTheMovedEntitysData) {
    // The three ways in which e[1] can give up row 1: it dies, moves to a larger component set, or
    // moves to a smaller one.
    enum class Op { Destroy, AddOther, RemoveOne };
    for (Op op : {Op::Destroy, Op::AddOther, Op::RemoveOne}) {
        World w;
        std::array<EntityID, 4> e;
        for (int i = 0; i < 4; ++i) {
            e[i] = w.CreateEntity();
            // Values derived from i differ between entities, so a row that was mixed up, or copied
            // for only one of its columns, shows in the checks below.
            w.AddComponent<Pos>(e[i], {float(i), float(i * 10), 0});
            Health h{};
            h.hp = i;
            h.label[0] = char('a' + i);
            w.AddComponent<Health>(e[i], h);
        }
        switch (op) {
            case Op::Destroy: w.DestroyEntity(e[1]); break;
            case Op::AddOther: w.AddComponent<Vel>(e[1], {1, 1}); break;
            case Op::RemoveOne: w.RemoveComponent<Health>(e[1]); break;
        }
        // The four entities sat in rows 0 to 3 of {Pos, Health}. Once row 1 is free, e[3] drops
        // from row 3 into it, and its location must be updated as well, or lookups by id would
        // read a row past the end.
        EXPECT_EQ(w.GetLocation(e[3])->row, 1u) << int(op);
        for (int i : {0, 2, 3}) {
            EXPECT_EQ(w.GetComponent<Pos>(e[i]).y, float(i * 10)) << int(op);
            EXPECT_EQ(w.GetComponent<Health>(e[i]).hp, i) << int(op);
            EXPECT_EQ(w.GetComponent<Health>(e[i]).label[0], char('a' + i)) << int(op);
        }
        // Where e[1] only moved, its own Pos must have been carried along before the last row was
        // written over it.
        if (op != Op::Destroy) {
            EXPECT_EQ(w.GetComponent<Pos>(e[1]).x, 1.0f);
        }
        // Walks the other way, from row to entity: each id stored in a row must have a location
        // that names that same row.
        const auto* arch = w.GetLocation(e[0])->archetype;
        for (uint32_t r = 0; r < arch->GetEntityCount(); ++r)
            EXPECT_EQ(w.GetLocation(arch->Entities()[r])->row, r) << int(op);
    }
}

TEST(ComponentStorage, ValuesSurviveManyMovesByteForByte) {
    World w;
    const EntityID e = w.CreateEntity();
    Health h{};
    h.hp = -42;
    std::strcpy(h.label, "survivor");
    w.AddComponent<Health>(e, h);
    // Each round takes the entity through {Pos, Health}, {Pos, Vel, Health} and {Vel, Health} back
    // to {Health}, so the ten rounds copy Health forty times.
    for (int i = 0; i < 10; ++i) {
        w.AddComponent<Pos>(e, {float(i), 0, 0});
        EXPECT_EQ(w.GetComponent<Pos>(e).x, float(i));  // the new column holds the value, not zeros
        w.AddComponent<Vel>(e, {float(i), 2});
        w.RemoveComponent<Pos>(e);
        w.RemoveComponent<Vel>(e);
    }
    EXPECT_EQ(std::memcmp(&w.GetComponent<Health>(e), &h, sizeof h), 0);
}

TEST(ComponentStorage, HasComponentIsFalseForDeadNullAndBareEntities) {
    World w;
    const EntityID bare = w.CreateEntity();
    const EntityID dead = w.CreateEntity();
    // The entity owned a Pos before it died, so the false below comes from its death and not from
    // a component it never had.
    w.AddComponent<Pos>(dead, {});
    w.DestroyEntity(dead);
    EXPECT_FALSE(w.HasComponent<Pos>(EntityID{}));
    EXPECT_FALSE(w.HasComponent<Pos>(dead));
    EXPECT_FALSE(w.HasComponent<Pos>(bare));
    // Index 99 was never handed out, so the lookup has to check the range before it reads a slot.
    EXPECT_FALSE(w.HasComponent<Pos>(EntityID(99, 1)));
}

TEST(ComponentStorage, SetComponentOverwritesInPlaceOrAdds) {
    World w;
    const EntityID e = w.CreateEntity();
    w.SetComponent<Pos>(e, {1, 2, 3});
    // Taken after the first call, which had to add the component. The second call finds Pos
    // present and must write over it without making an archetype.
    const uint32_t archetypes = w.GetArchetypeCount();
    w.SetComponent<Pos>(e, {4, 5, 6});
    EXPECT_EQ(w.GetArchetypeCount(), archetypes);
    EXPECT_EQ(w.GetComponent<Pos>(e).x, 4.0f);
}

TEST(ComponentStorage, EachSelectsByIncludedAndExcludedTypesInArchetypeThenRowOrder) {
    World w;
    // Adds in a fixed order, which settles when archetypes appear: the first call makes {Pos} and
    // then {Pos, Vel}, the third makes {Pos, Vel, Marker}, and the last makes {Vel}. Values come
    // from the entity's index, so the callbacks can tell whether a column was paired with the
    // wrong row.
    auto make = [&](bool pos, bool vel, bool marker) {
        EntityID e = w.CreateEntity();
        if (pos) w.AddComponent<Pos>(e, {float(e.index), 0, 0});
        if (vel) w.AddComponent<Vel>(e, {float(e.index), 0});
        if (marker) w.AddComponent<Marker>(e, {});
        return e;
    };
    const EntityID pv1 = make(true, true, false);
    const EntityID p = make(true, false, false);
    const EntityID pvm = make(true, true, true);
    const EntityID pv2 = make(true, true, false);
    make(false, true, false);

    std::vector<EntityID> both;
    w.Each<Pos, Vel>([&](EntityID e, Pos& ps, Vel& v) {
        EXPECT_EQ(ps.x, float(e.index));
        EXPECT_EQ(v.dx, float(e.index));
        both.push_back(e);
    });
    // pv2 was created after pvm but comes before it, because all rows of one archetype are visited
    // before the next archetype starts.
    EXPECT_EQ(both, (std::vector<EntityID>{pv1, pv2, pvm}));  // {Pos,Vel} was created before {Pos,Vel,Marker}

    std::vector<EntityID> noMarker;
    w.Each<Pos, Vel>([&](EntityID e, Pos&, Vel&) { noMarker.push_back(e); }, Exclude<Marker>{});
    EXPECT_EQ(noMarker, (std::vector<EntityID>{pv1, pv2}));

    // A set, since only membership matters here: p has nothing but Pos and must be found too,
    // while the entity with only Vel must not.
    std::set<uint64_t> pos;
    w.Each<Pos>([&](EntityID e, Pos&) { pos.insert(e.Value()); });
    EXPECT_EQ(pos, (std::set<uint64_t>{pv1.Value(), p.Value(), pvm.Value(), pv2.Value()}));

    // Writes through Each land in storage.
    w.Each<Vel>([](EntityID, Vel& v) { v.dy = 9; });
    EXPECT_EQ(w.GetComponent<Vel>(pv2).dy, 9.0f);
}

// Compares ids only with each other, as their actual numbers are not something to rely on.
TEST(ComponentStorage, TypeIdsAreStableAndDistinct) {
    const uint32_t a = ComponentTypeId<Pos>();
    EXPECT_EQ(ComponentTypeId<Pos>(), a);
    EXPECT_NE(ComponentTypeId<Vel>(), a);
    EXPECT_NE(ComponentTypeId<Health>(), ComponentTypeId<Vel>());
}

TEST(ComponentStorage, GetOrCreateArchetypeSortsTheSignature) {
    World w;
    auto vel = zorv::core::MakeComponentInfo<Vel>();
    auto pos = zorv::core::MakeComponentInfo<Pos>();
    // Asks for the archetype directly, with no entity involved, and with the types in both orders.
    // One of the two calls passes them unsorted, so without sorting the same set would end up as
    // two archetypes.
    auto* one = w.GetOrCreateArchetype({vel, pos});
    auto* two = w.GetOrCreateArchetype({pos, vel});
    EXPECT_EQ(one, two);
    // Must stop the test on failure, because the next line indexes both entries.
    ASSERT_EQ(one->signature.size(), 2u);
    EXPECT_LT(one->signature[0].typeId, one->signature[1].typeId);
    EXPECT_EQ(w.GetArchetypeCount(), 1u);
}

}  // namespace
