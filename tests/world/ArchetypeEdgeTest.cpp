// Archetype moves through the cached add and remove edges: where they lead, that
// they stay right as archetypes are created and rows move, and that component
// bytes survive any sequence of moves.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "world/World.h"

using zorv::EntityID;
using zorv::core::Archetype;
using zorv::core::ArchetypeEdge;
using zorv::core::ComponentTypeId;
using zorv::core::MakeComponentInfo;
using zorv::core::World;

namespace {

template <size_t N>
struct Blob {
    uint8_t bytes[N];
};

template <typename T>
T MakeBlob(uint32_t seed) {
    T b;
    for (size_t k = 0; k < sizeof(T); ++k) b.bytes[k] = static_cast<uint8_t>(seed * 131u + k * 7u + 1u);
    return b;
}

// Sizes that cross every copy path of a row move, and both ends of the
// size classes a move copies with fixed-size pieces.
using B1 = Blob<1>;
using B12 = Blob<12>;
using B16 = Blob<16>;
using B40 = Blob<40>;
using B100 = Blob<100>;
using B6 = Blob<6>;
using B33 = Blob<33>;
using B56 = Blob<56>;
using B64 = Blob<64>;
constexpr int kTypeCount = 9;

template <typename Fn>
void WithType(int type, Fn&& fn) {
    switch (type) {
        case 0: fn(std::type_identity<B1>{}); break;
        case 1: fn(std::type_identity<B12>{}); break;
        case 2: fn(std::type_identity<B16>{}); break;
        case 3: fn(std::type_identity<B40>{}); break;
        case 4: fn(std::type_identity<B100>{}); break;
        case 5: fn(std::type_identity<B6>{}); break;
        case 6: fn(std::type_identity<B33>{}); break;
        case 7: fn(std::type_identity<B56>{}); break;
        default: fn(std::type_identity<B64>{}); break;
    }
}

template <int N>
struct Tag {
    uint8_t b = N;
};

// ---- Where the edges lead ----

TEST(ArchetypeEdges, AddThenRemoveReturnsToTheSameArchetypeEveryTime) {
    World w;
    const EntityID e = w.CreateEntity();
    w.AddComponent<B12>(e, MakeBlob<B12>(1));
    Archetype* one = w.GetLocation(e)->archetype;
    w.AddComponent<B40>(e, MakeBlob<B40>(2));
    Archetype* two = w.GetLocation(e)->archetype;
    ASSERT_NE(one, two);

    // One lookup taught both directions.
    const ArchetypeEdge* add = one->FindEdge(ComponentTypeId<B40>(), ArchetypeEdge::Kind::Add);
    const ArchetypeEdge* back = two->FindEdge(ComponentTypeId<B40>(), ArchetypeEdge::Kind::Remove);
    ASSERT_NE(add, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(add->target, two);
    EXPECT_EQ(back->target, one);

    for (int i = 0; i < 5; ++i) {
        w.RemoveComponent<B40>(e);
        EXPECT_EQ(w.GetLocation(e)->archetype, one);
        w.AddComponent<B40>(e, MakeBlob<B40>(10 + i));
        EXPECT_EQ(w.GetLocation(e)->archetype, two);
        EXPECT_EQ(std::memcmp(&w.GetComponent<B40>(e), MakeBlob<B40>(10 + i).bytes, 40), 0);
    }
    // Down to no archetype and back up, from the bare entity's side as well.
    w.RemoveComponent<B40>(e);
    w.RemoveComponent<B12>(e);
    EXPECT_EQ(w.GetLocation(e)->archetype, nullptr);
    w.AddComponent<B12>(e, MakeBlob<B12>(3));
    EXPECT_EQ(w.GetLocation(e)->archetype, one);
    EXPECT_EQ(w.GetArchetypeCount(), 2u);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B12>(e), MakeBlob<B12>(3).bytes, 12), 0);
}

TEST(ArchetypeEdges, SeveralTypesInAnyOrderReachOneArchetype) {
    World w;
    std::array<int, 3> order{0, 1, 2};
    std::vector<EntityID> entities;
    do {
        const EntityID e = w.CreateEntity();
        for (int t : order) WithType(t, [&]<typename T>(std::type_identity<T>) { w.AddComponent<T>(e, MakeBlob<T>(e.index)); });
        entities.push_back(e);
    } while (std::next_permutation(order.begin(), order.end()));
    Archetype* full = w.GetLocation(entities[0])->archetype;
    for (EntityID e : entities) EXPECT_EQ(w.GetLocation(e)->archetype, full);
    EXPECT_EQ(full->signature.size(), 3u);
    EXPECT_EQ(w.GetArchetypeCount(), 7u);  // every non-empty subset of three types, once

    // Removing in every order passes through the same archetypes and keeps the rest intact.
    std::array<int, 3> removal{0, 1, 2};
    size_t k = 0;
    std::set<Archetype*> singles;
    do {
        const EntityID e = entities[k++];
        WithType(removal[0], [&]<typename T>(std::type_identity<T>) { w.RemoveComponent<T>(e); });
        WithType(removal[1], [&]<typename T>(std::type_identity<T>) { w.RemoveComponent<T>(e); });
        singles.insert(w.GetLocation(e)->archetype);
        WithType(removal[2], [&]<typename T>(std::type_identity<T>) {
            EXPECT_EQ(std::memcmp(&w.GetComponent<T>(e), MakeBlob<T>(e.index).bytes, sizeof(T)), 0);
            w.RemoveComponent<T>(e);
        });
        EXPECT_EQ(w.GetLocation(e)->archetype, nullptr);
    } while (std::next_permutation(removal.begin(), removal.end()));
    EXPECT_EQ(singles.size(), 3u);
    EXPECT_EQ(w.GetArchetypeCount(), 7u);
}

template <size_t... N>
void CreateTagArchetypes(World& w, std::index_sequence<N...>) {
    (w.GetOrCreateArchetype({MakeComponentInfo<B12>(), MakeComponentInfo<Tag<int(N)>>()}), ...);
}

TEST(ArchetypeEdges, ArchetypesCreatedAfterEdgesWereCachedAreFoundNotDuplicated) {
    World w;
    const EntityID a = w.CreateEntity();
    w.AddComponent<B12>(a, MakeBlob<B12>(1));
    w.AddComponent<B16>(a, MakeBlob<B16>(2));  // caches {B12} <-> {B12, B16}
    Archetype* b12 = w.GetLocation(a)->archetype->FindEdge(ComponentTypeId<B16>(), ArchetypeEdge::Kind::Remove)->target;
    Archetype* b12b16 = w.GetLocation(a)->archetype;

    // Created directly, before any move has reached it.
    Archetype* made = w.GetOrCreateArchetype({MakeComponentInfo<B40>(), MakeComponentInfo<B12>()});
    const uint32_t count = w.GetArchetypeCount();
    const EntityID b = w.CreateEntity();
    w.AddComponent<B12>(b, MakeBlob<B12>(3));
    w.AddComponent<B40>(b, MakeBlob<B40>(4));
    EXPECT_EQ(w.GetLocation(b)->archetype, made);
    EXPECT_EQ(w.GetArchetypeCount(), count);

    // Enough new archetypes that the World's list reallocates; the cached edges point
    // at the archetypes themselves and stay good.
    CreateTagArchetypes(w, std::make_index_sequence<64>{});
    EXPECT_EQ(w.GetArchetypeCount(), count + 64);
    w.RemoveComponent<B16>(a);
    EXPECT_EQ(w.GetLocation(a)->archetype, b12);
    w.AddComponent<B16>(a, MakeBlob<B16>(5));
    EXPECT_EQ(w.GetLocation(a)->archetype, b12b16);
    w.AddComponent<B40>(a, MakeBlob<B40>(6));
    EXPECT_EQ(w.GetLocation(a)->archetype->signature.size(), 3u);
    w.RemoveComponent<B16>(a);
    EXPECT_EQ(w.GetLocation(a)->archetype, made);  // reached by a new edge, not a second copy
    EXPECT_EQ(w.GetArchetypeCount(), count + 64 + 1);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B12>(a), MakeBlob<B12>(1).bytes, 12), 0);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B40>(a), MakeBlob<B40>(6).bytes, 40), 0);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B40>(b), MakeBlob<B40>(4).bytes, 40), 0);
}

TEST(ArchetypeEdges, DestroyingEntitiesThatWereMovedIntoFreedRows) {
    World w;
    std::vector<EntityID> e;
    for (uint32_t i = 0; i < 6; ++i) {
        e.push_back(w.CreateEntity());
        w.AddComponent<B40>(e[i], MakeBlob<B40>(i));
    }
    w.AddComponent<B12>(e[0], MakeBlob<B12>(100));  // e5 takes row 0 of {B40}
    ASSERT_EQ(w.GetLocation(e[5])->row, 0u);
    w.DestroyEntity(e[5]);                         // and e4 takes it from e5
    ASSERT_EQ(w.GetLocation(e[4])->row, 0u);
    w.AddComponent<B12>(e[1], MakeBlob<B12>(101));  // e3 takes row 1
    w.DestroyEntity(e[0]);                         // e1 takes row 0 of {B12, B40}
    ASSERT_EQ(w.GetLocation(e[1])->row, 0u);
    w.RemoveComponent<B12>(e[1]);
    w.DestroyEntity(e[3]);

    for (uint32_t i : {1u, 2u, 4u}) {
        ASSERT_TRUE(w.IsAlive(e[i]));
        EXPECT_FALSE(w.HasComponent<B12>(e[i])) << i;
        EXPECT_EQ(std::memcmp(&w.GetComponent<B40>(e[i]), MakeBlob<B40>(i).bytes, 40), 0) << i;
    }
    const Archetype* arch = w.GetLocation(e[1])->archetype;
    EXPECT_EQ(arch->GetEntityCount(), 3u);
    for (uint32_t r = 0; r < arch->GetEntityCount(); ++r) EXPECT_EQ(w.GetLocation(arch->Entities()[r])->row, r);
    // A reused index starts bare and moves through the cached edges like any other.
    const EntityID fresh = w.CreateEntity();
    EXPECT_EQ(w.GetLocation(fresh)->archetype, nullptr);
    w.AddComponent<B40>(fresh, MakeBlob<B40>(7));
    EXPECT_EQ(w.GetLocation(fresh)->archetype, arch);
}

// A move out of an archetype's last row leaves that row as it is; a move out of any
// other row refills it from the last. Both, for adds and removes and for every size
// a row's element is copied by, keep each value on both sides of the move.
TEST(ArchetypeEdges, MovesOutOfTheLastRowAndOutOfOthersKeepEveryValue) {
    using Other = Blob<24>;
    using Added = Tag<7>;
    for (int type = 0; type < kTypeCount; ++type) {
        WithType(type, [&]<typename T>(std::type_identity<T>) {
            SCOPED_TRACE(testing::Message() << sizeof(T) << "-byte component");
            World w;
            std::vector<EntityID> e;
            for (uint32_t i = 0; i < 4; ++i) {
                e.push_back(w.CreateEntity());
                w.AddComponent<T>(e[i], MakeBlob<T>(i));
                w.AddComponent<Other>(e[i], MakeBlob<Other>(100 + i));
            }
            const auto check = [&](const char* step) {
                for (uint32_t i = 0; i < 4; ++i) {
                    SCOPED_TRACE(testing::Message() << step << ", entity " << i);
                    if (w.HasComponent<T>(e[i])) {
                        EXPECT_EQ(std::memcmp(&w.GetComponent<T>(e[i]), MakeBlob<T>(i).bytes, sizeof(T)), 0);
                    }
                    EXPECT_EQ(std::memcmp(&w.GetComponent<Other>(e[i]), MakeBlob<Other>(100 + i).bytes, 24), 0);
                    if (w.HasComponent<Added>(e[i])) {
                        EXPECT_EQ(w.GetComponent<Added>(e[i]).b, 50 + i);
                    }
                }
                for (const auto& arch : w.GetArchetypes())
                    for (uint32_t r = 0; r < arch->GetEntityCount(); ++r)
                        ASSERT_EQ(w.GetLocation(arch->Entities()[r])->row, r) << step;
            };
            const Archetype* both = w.GetLocation(e[0])->archetype;
            w.AddComponent<Added>(e[3], Added{53});  // the last row of {T, Other}
            ASSERT_EQ(both->GetEntityCount(), 3u);
            w.AddComponent<Added>(e[0], Added{50});  // row 0, refilled by e2
            ASSERT_EQ(w.GetLocation(e[2])->row, 0u);
            check("after the adds");
            // e1 is the last row of {T, Other}; e3 is row 0 of the archetype with Added.
            ASSERT_EQ(w.GetLocation(e[1])->row, 1u);
            w.RemoveComponent<T>(e[1]);
            w.RemoveComponent<Added>(e[3]);
            ASSERT_EQ(w.GetLocation(e[0])->row, 0u);
            w.RemoveComponent<T>(e[0]);  // now the only row
            check("after the removes");
            EXPECT_FALSE(w.HasComponent<T>(e[0]));
            EXPECT_FALSE(w.HasComponent<T>(e[1]));
            EXPECT_TRUE(w.HasComponent<T>(e[2]));
            EXPECT_TRUE(w.HasComponent<T>(e[3]));
        });
    }
}

#ifdef NDEBUG
// With asserts compiled out, broken preconditions must not corrupt the signatures.
TEST(ArchetypeEdges, BrokenPreconditionsChangeNoArchetypeInReleaseBuilds) {
    World w;
    const EntityID e = w.CreateEntity();
    w.AddComponent<B12>(e, MakeBlob<B12>(1));
    w.AddComponent<B16>(e, MakeBlob<B16>(2));
    const uint32_t count = w.GetArchetypeCount();
    Archetype* arch = w.GetLocation(e)->archetype;

    // A second add of a held type overwrites it in place.
    w.AddComponent<B12>(e, MakeBlob<B12>(9));
    EXPECT_EQ(w.GetLocation(e)->archetype, arch);
    EXPECT_EQ(w.GetArchetypeCount(), count);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B12>(e), MakeBlob<B12>(9).bytes, 12), 0);

    // Removing a type the entity lacks, where an add edge for it is cached, does nothing.
    const EntityID other = w.CreateEntity();
    w.AddComponent<B12>(other, MakeBlob<B12>(3));
    w.AddComponent<B40>(other, MakeBlob<B40>(4));
    w.RemoveComponent<B40>(other);
    w.RemoveComponent<B40>(other);
    w.RemoveComponent<B16>(other);
    EXPECT_EQ(w.GetLocation(other)->archetype->signature.size(), 1u);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B12>(other), MakeBlob<B12>(3).bytes, 12), 0);

    // A stale id whose slot now holds a new entity of the same archetype, and the
    // null id, remove nothing, also right after a remove of that type was taken.
    w.AddComponent<B40>(other, MakeBlob<B40>(5));
    const EntityID stale = w.CreateEntity();
    w.AddComponent<B12>(stale, MakeBlob<B12>(6));
    w.AddComponent<B40>(stale, MakeBlob<B40>(7));
    w.DestroyEntity(stale);
    const EntityID reused = w.CreateEntity();
    ASSERT_EQ(reused.index, stale.index);
    w.AddComponent<B12>(reused, MakeBlob<B12>(8));
    w.AddComponent<B40>(reused, MakeBlob<B40>(9));
    w.RemoveComponent<B40>(other);
    w.RemoveComponent<B40>(stale);
    w.RemoveComponent<B40>(EntityID{});
    w.RemoveComponent<B40>(EntityID(reused.index, 0));
    ASSERT_TRUE(w.HasComponent<B40>(reused));
    EXPECT_EQ(std::memcmp(&w.GetComponent<B40>(reused), MakeBlob<B40>(9).bytes, 40), 0);
    EXPECT_EQ(std::memcmp(&w.GetComponent<B12>(reused), MakeBlob<B12>(8).bytes, 12), 0);
}
#endif

// ---- Component bytes after many moves, checked against a model ----

class MoveModel {
public:
    size_t Create() {
        m_ids.push_back(m_world.CreateEntity());
        m_held.emplace_back();
        return m_ids.size() - 1;
    }
    bool Alive(size_t i) const { return m_ids[i].IsValid(); }
    bool Holds(size_t i, int type) const { return m_held[i][type].has_value(); }
    size_t Count() const { return m_ids.size(); }
    World& GetWorld() { return m_world; }
    EntityID Id(size_t i) const { return m_ids[i]; }

    void Add(size_t i, int type) {
        const uint32_t seed = m_nextSeed++;
        WithType(type, [&]<typename T>(std::type_identity<T>) { m_world.AddComponent<T>(m_ids[i], MakeBlob<T>(seed)); });
        m_held[i][type] = seed;
    }
    void Remove(size_t i, int type) {
        WithType(type, [&]<typename T>(std::type_identity<T>) { m_world.RemoveComponent<T>(m_ids[i]); });
        m_held[i][type].reset();
    }
    void Destroy(size_t i) {
        m_world.DestroyEntity(m_ids[i]);
        m_ids[i] = EntityID{};
        m_held[i] = {};
    }

    void Verify(const std::string& where) {
        std::array<size_t, kTypeCount> expected{};
        for (size_t i = 0; i < m_ids.size(); ++i) {
            if (!Alive(i)) continue;
            for (int t = 0; t < kTypeCount; ++t) {
                WithType(t, [&]<typename T>(std::type_identity<T>) {
                    ASSERT_EQ(m_world.HasComponent<T>(m_ids[i]), Holds(i, t)) << where << " entity " << i << " type " << t;
                    if (!Holds(i, t)) return;
                    ++expected[t];
                    const T want = MakeBlob<T>(*m_held[i][t]);
                    EXPECT_EQ(std::memcmp(&m_world.GetComponent<T>(m_ids[i]), want.bytes, sizeof(T)), 0)
                        << where << " entity " << i << " type " << t;
                });
            }
        }
        for (int t = 0; t < kTypeCount; ++t) {
            size_t visits = 0;
            WithType(t, [&]<typename T>(std::type_identity<T>) { m_world.Each<T>([&](EntityID, T&) { ++visits; }); });
            EXPECT_EQ(visits, expected[t]) << where << " type " << t;
        }
        std::set<std::vector<uint32_t>> signatures;
        for (const auto& arch : m_world.GetArchetypes()) {
            std::vector<uint32_t> ids;
            for (const auto& c : arch->signature) ids.push_back(c.typeId);
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << where;
            EXPECT_TRUE(signatures.insert(ids).second) << where << ": two archetypes share a signature";
            for (uint32_t r = 0; r < arch->GetEntityCount(); ++r) {
                const auto* loc = m_world.GetLocation(arch->Entities()[r]);
                ASSERT_NE(loc, nullptr) << where << ": a dead entity holds a row";
                EXPECT_EQ(loc->archetype, arch.get()) << where;
                EXPECT_EQ(loc->row, r) << where;
            }
        }
    }

private:
    World m_world;
    std::vector<EntityID> m_ids;
    std::vector<std::array<std::optional<uint32_t>, kTypeCount>> m_held;
    uint32_t m_nextSeed = 1;
};

struct MoveCase {
    const char* name;
    size_t entities;
    std::function<void(MoveModel&)> script;
};

const MoveCase kMoveCases[] = {
    {"every type added, then removed in reverse", 40,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i)
             for (int t = 0; t < kTypeCount; ++t) m.Add(i, t);
         m.Verify("after adding");
         for (size_t i = 0; i < m.Count(); ++i)
             for (int t = kTypeCount - 1; t >= 0; --t) m.Remove(i, t);
     }},
    {"types added and removed in a different order per entity", 60,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i)
             for (int k = 0; k < kTypeCount; ++k) m.Add(i, int((k + i) % kTypeCount));
         m.Verify("after adding");
         for (size_t i = 0; i < m.Count(); ++i)
             for (int k = 0; k < kTypeCount - 1; ++k) m.Remove(i, int((k * 2 + i * 3) % kTypeCount));
     }},
    {"one type churned on every entity while the others stay", 300,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i) {
             m.Add(i, 0);
             m.Add(i, 2);
             m.Add(i, 3);
         }
         for (int round = 0; round < 12; ++round) {
             for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 4);
             if (round % 2)
                 for (size_t i = m.Count(); i-- > 0;) m.Remove(i, 4);
             else
                 for (size_t i = 0; i < m.Count(); ++i) m.Remove(i, 4);
         }
     }},
    {"the entity moved into a freed row is destroyed next", 50,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i) {
             m.Add(i, 1);
             m.Add(i, 3);
         }
         World& w = m.GetWorld();
         for (size_t i = 0; i < m.Count(); i += 3) {
             if (!m.Alive(i)) continue;
             const auto before = *w.GetLocation(m.Id(i));
             m.Add(i, 0);
             if (before.row >= before.archetype->GetEntityCount()) continue;  // it was the last row
             const EntityID moved = before.archetype->Entities()[before.row];
             for (size_t j = 0; j < m.Count(); ++j)
                 if (m.Id(j) == moved) m.Destroy(j);
         }
         m.Verify("after destroying");
         for (size_t i = 0; i < m.Count(); ++i)
             if (m.Alive(i) && m.Holds(i, 0)) m.Remove(i, 0);
     }},
    // 100-byte rows of 30,000 entities pass the size where a column moves to a
    // mapping of its own, in both archetypes, while rows move between them.
    {"columns large enough for their own mapping, filled and emptied by moves", 30000,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 3);
         for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 4);
         m.Verify("after adding");
         for (size_t i = 0; i < m.Count(); i += 2) m.Remove(i, 3);
         for (size_t i = m.Count(); i-- > 0;)
             if (m.Holds(i, 4)) m.Remove(i, 4);
         m.Verify("after removing");
         for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 4);
     }},
    // Runs of one move remembered from the previous one, broken by a change of
    // source archetype or of type at every step.
    {"one type added to and removed from entities of three archetypes in turn", 90,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i) {
             m.Add(i, 5);
             if (i % 3 >= 1) m.Add(i, 6);
             if (i % 3 == 2) m.Add(i, 8);
         }
         for (int round = 0; round < 3; ++round) {
             for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 7);
             m.Verify("after adding round " + std::to_string(round));
             for (size_t i = 0; i < m.Count(); ++i) m.Remove(i, 7);
         }
     }},
    {"two types alternated over the entities of one archetype", 80,
     [](MoveModel& m) {
         for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 3);
         for (size_t i = 0; i < m.Count(); ++i) m.Add(i, i % 2 ? 1 : 8);
         m.Verify("after adding");
         for (size_t i = 0; i < m.Count(); ++i) m.Remove(i, i % 2 ? 1 : 8);
         for (size_t i = 0; i < m.Count(); i += 2) m.Remove(i, 3);
         for (size_t i = 0; i < m.Count(); ++i) m.Add(i, 6);
     }},
    {"a fixed-seed mix of adds, removes, destroys and creates", 200,
     [](MoveModel& m) {
         std::mt19937 rng(1234);
         for (int step = 0; step < 4000; ++step) {
             const size_t i = rng() % m.Count();
             const int t = int(rng() % kTypeCount);
             const unsigned op = rng() % 20;
             if (!m.Alive(i)) {
                 if (op < 4) m.Create();
                 continue;
             }
             if (op == 0) m.Destroy(i);
             else if (op == 1) m.Create();
             else if (m.Holds(i, t)) m.Remove(i, t);
             else m.Add(i, t);
             if (step % 500 == 0) m.Verify("step " + std::to_string(step));
         }
     }},
};

TEST(ArchetypeEdges, ComponentBytesSurviveManyMoves) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        MoveModel m;
        for (size_t i = 0; i < c.entities; ++i) m.Create();
        c.script(m);
        m.Verify("at the end");
    }
}

}  // namespace
