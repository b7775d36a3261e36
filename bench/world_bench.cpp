// ECS benchmarks: component iteration against a plain vector baseline,
// entity churn, archetype moves against a plain loop, a map-of-vectors store
// and the move written by hand, and scene save/load.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "world/Components.h"
#include "world/FixedText.h"
#include "world/SceneFile.h"
#include "world/World.h"

using namespace zorv;
using zorv::core::World;

namespace {

struct Velocity {
    glm::vec3 v{1.0f, 0.5f, 0.25f};
};

constexpr int kIterateCount = 1'000'000;

// Ours and the baseline in the same run; "ratio" = ECS time / vector time.
void BM_World_EachTransformVelocity_vs_Vector(benchmark::State& state) {
    World world;
    for (int i = 0; i < kIterateCount; ++i) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = glm::vec3(float(i), 0.0f, 0.0f);
        world.AddComponent(e, t);
        world.AddComponent(e, Velocity{});
    }
    struct Entry {
        Transform t;
        Velocity v;
    };
    std::vector<Entry> plain(kIterateCount);
    for (int i = 0; i < kIterateCount; ++i) plain[i].t.position = glm::vec3(float(i), 0.0f, 0.0f);

    const float dt = 1.0f / 60.0f;
    double ecsSeconds = 0, vectorSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Each<Transform, Velocity>([dt](EntityID, Transform& t, Velocity& v) { t.position += v.v * dt; });
        auto t1 = std::chrono::steady_clock::now();
        for (Entry& e : plain) e.t.position += e.v.v * dt;
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        ecsSeconds += std::chrono::duration<double>(t1 - t0).count();
        vectorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations()) * kIterateCount;
    state.counters["ecs_ns_per_entity"] = ecsSeconds * 1e9 / n;
    state.counters["vector_ns_per_entity"] = vectorSeconds * 1e9 / n;
    state.counters["ratio"] = vectorSeconds > 0 ? ecsSeconds / vectorSeconds : 0;
}
BENCHMARK(BM_World_EachTransformVelocity_vs_Vector)->Unit(benchmark::kMillisecond);

void BM_World_CreateDestroy1M(benchmark::State& state) {
    std::vector<EntityID> ids(1'000'000);
    World world;
    for (auto _ : state) {
        for (EntityID& e : ids) e = world.CreateEntity();
        for (EntityID e : ids) world.DestroyEntity(e);
    }
    state.counters["entities_per_s"] =
        benchmark::Counter(double(state.iterations()) * ids.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_World_CreateDestroy1M)->Unit(benchmark::kMillisecond);

void BM_World_AddRemoveComponent100k(benchmark::State& state) {
    World world;
    std::vector<EntityID> ids(100'000);
    for (EntityID& e : ids) {
        e = world.CreateEntity();
        world.AddComponent(e, Transform{});
    }
    for (auto _ : state) {
        for (EntityID e : ids) world.AddComponent(e, Velocity{});
        for (EntityID e : ids) world.RemoveComponent<Velocity>(e);
    }
    state.counters["moves_per_s"] =
        benchmark::Counter(double(state.iterations()) * ids.size() * 2, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_World_AddRemoveComponent100k)->Unit(benchmark::kMillisecond);

// ---- Component add, remove and create of 1M entities, next to two peers ----
// (and, for add and remove, the same move written out by hand: HandArchetypes)
//
// "plain": a loop writing the same component into a vector, the floor any store
// has to pay. "map": one hash map (entity -> row) plus packed vectors per
// component, swap-removing on remove. Two ways to start each iteration, the same
// for every side:
//   steady:0  a fresh store (a new World, new vectors, new maps), so growth and
//             first-touch page faults are counted;
//   steady:1  the store of the previous iteration put back untimed (components
//             added back, entities destroyed, vectors cleared), keeping its memory.
// The side that runs first alternates.

constexpr int kMoveCount = 1'000'000;

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <typename T>
struct MapColumn {
    std::unordered_map<uint64_t, uint32_t> rowOf;
    std::vector<T> values;
    std::vector<uint64_t> owners;

    void Add(uint64_t e, const T& value) {
        rowOf.emplace(e, static_cast<uint32_t>(values.size()));
        values.push_back(value);
        owners.push_back(e);
    }
    void Remove(uint64_t e) {
        auto it = rowOf.find(e);
        if (it == rowOf.end()) return;
        const uint32_t row = it->second;
        rowOf.erase(it);
        if (row + 1 != values.size()) {
            values[row] = values.back();
            owners[row] = owners.back();
            rowOf[owners[row]] = row;
        }
        values.pop_back();
        owners.pop_back();
    }
    void Clear() {
        rowOf.clear();
        values.clear();
        owners.clear();
    }
};

Velocity VelocityOf(int i) { return Velocity{glm::vec3(float(i), 1.0f, 2.0f)}; }
Transform TransformOf(int i) {
    Transform t;
    t.position = glm::vec3(float(i), 0.0f, 0.0f);
    return t;
}
uint64_t PeerEntity(int i) { return EntityID(uint32_t(i), 1).Value(); }
// The peers' moves take their entities from a list, as ours do from the ids
// CreateEntity gave: every side pays for reading the ids it is handed.
const std::vector<uint64_t>& PeerIds() {
    static const std::vector<uint64_t> ids = [] {
        std::vector<uint64_t> made(kMoveCount);
        for (int i = 0; i < kMoveCount; ++i) made[i] = PeerEntity(i);
        return made;
    }();
    return ids;
}

template <typename Fn>
double Timed(Fn&& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    benchmark::ClobberMemory();
    return SecondsSince(t0);
}

struct PlainVelocityWrite {
    std::vector<Velocity> velocities;
    void Prepare(bool fresh) {
        if (fresh) std::vector<Velocity>().swap(velocities);
        else velocities.clear();
    }
    double Run() {
        return Timed([&] {
            for (int i = 0; i < kMoveCount; ++i) velocities.push_back(VelocityOf(i));
            benchmark::DoNotOptimize(velocities.data());
        });
    }
};

struct OursAdd {
    std::unique_ptr<World> world;
    std::vector<EntityID> ids = std::vector<EntityID>(kMoveCount);
    void Prepare(bool fresh) {
        if (!fresh && world) {
            for (EntityID e : ids) world->RemoveComponent<Velocity>(e);
            return;
        }
        world.reset();
        world = std::make_unique<World>();
        for (int i = 0; i < kMoveCount; ++i) {
            ids[i] = world->CreateEntity();
            world->AddComponent(ids[i], TransformOf(i));
        }
    }
    double Run() {
        return Timed([&] {
            for (int i = 0; i < kMoveCount; ++i) world->AddComponent(ids[i], VelocityOf(i));
        });
    }
};

struct MapAdd {
    std::unique_ptr<MapColumn<Transform>> transforms;
    std::unique_ptr<MapColumn<Velocity>> velocities;
    void Prepare(bool fresh) {
        if (!fresh && velocities) {
            velocities->Clear();
            return;
        }
        transforms.reset();
        velocities.reset();
        transforms = std::make_unique<MapColumn<Transform>>();
        velocities = std::make_unique<MapColumn<Velocity>>();
        for (int i = 0; i < kMoveCount; ++i) transforms->Add(PeerEntity(i), TransformOf(i));
    }
    double Run() {
        return Timed([&] {
            const std::vector<uint64_t>& ids = PeerIds();
            for (int i = 0; i < kMoveCount; ++i) velocities->Add(ids[i], VelocityOf(i));
            benchmark::DoNotOptimize(velocities->values.data());
        });
    }
};

struct OursRemove {
    std::unique_ptr<World> world;
    std::vector<EntityID> ids = std::vector<EntityID>(kMoveCount);
    void Prepare(bool fresh) {
        if (!fresh && world) {
            for (int i = 0; i < kMoveCount; ++i) world->AddComponent(ids[i], VelocityOf(i));
            return;
        }
        world.reset();
        world = std::make_unique<World>();
        for (int i = 0; i < kMoveCount; ++i) {
            ids[i] = world->CreateEntity();
            world->AddComponent(ids[i], TransformOf(i));
            world->AddComponent(ids[i], VelocityOf(i));
        }
    }
    double Run() {
        return Timed([&] {
            for (EntityID e : ids) world->RemoveComponent<Velocity>(e);
        });
    }
};

struct MapRemove {
    std::unique_ptr<MapColumn<Transform>> transforms;
    std::unique_ptr<MapColumn<Velocity>> velocities;
    void Prepare(bool fresh) {
        if (!fresh && velocities) {
            for (int i = 0; i < kMoveCount; ++i) velocities->Add(PeerEntity(i), VelocityOf(i));
            return;
        }
        transforms.reset();
        velocities.reset();
        transforms = std::make_unique<MapColumn<Transform>>();
        velocities = std::make_unique<MapColumn<Velocity>>();
        for (int i = 0; i < kMoveCount; ++i) {
            transforms->Add(PeerEntity(i), TransformOf(i));
            velocities->Add(PeerEntity(i), VelocityOf(i));
        }
    }
    double Run() {
        return Timed([&] {
            for (const uint64_t e : PeerIds()) velocities->Remove(e);
            benchmark::DoNotOptimize(velocities->values.data());
        });
    }
};

struct OursCreate {
    std::unique_ptr<World> world;
    void Prepare(bool fresh) {
        if (!fresh && world) {
            world->DestroyAllEntities();
            return;
        }
        world.reset();
        world = std::make_unique<World>();
    }
    double Run() {
        return Timed([&] {
            for (int i = 0; i < kMoveCount; ++i) {
                const EntityID e = world->CreateEntity();
                world->AddComponent(e, TransformOf(i));
                world->AddComponent(e, VelocityOf(i));
            }
        });
    }
};

// The id and both components written into three vectors.
struct PlainCreate {
    std::vector<uint64_t> entities;
    std::vector<Transform> transforms;
    std::vector<Velocity> velocities;
    void Prepare(bool fresh) {
        if (fresh) {
            std::vector<uint64_t>().swap(entities);
            std::vector<Transform>().swap(transforms);
            std::vector<Velocity>().swap(velocities);
        } else {
            entities.clear();
            transforms.clear();
            velocities.clear();
        }
    }
    double Run() {
        return Timed([&] {
            for (int i = 0; i < kMoveCount; ++i) {
                entities.push_back(PeerEntity(i));
                transforms.push_back(TransformOf(i));
                velocities.push_back(VelocityOf(i));
            }
            benchmark::DoNotOptimize(entities.data());
            benchmark::DoNotOptimize(transforms.data());
            benchmark::DoNotOptimize(velocities.data());
        });
    }
};

struct MapCreate {
    std::unique_ptr<MapColumn<Transform>> transforms;
    std::unique_ptr<MapColumn<Velocity>> velocities;
    void Prepare(bool fresh) {
        if (!fresh && velocities) {
            transforms->Clear();
            velocities->Clear();
            return;
        }
        transforms.reset();
        velocities.reset();
        transforms = std::make_unique<MapColumn<Transform>>();
        velocities = std::make_unique<MapColumn<Velocity>>();
    }
    double Run() {
        return Timed([&] {
            for (int i = 0; i < kMoveCount; ++i) {
                transforms->Add(PeerEntity(i), TransformOf(i));
                velocities->Add(PeerEntity(i), VelocityOf(i));
            }
            benchmark::DoNotOptimize(velocities->values.data());
        });
    }
};

// The archetype move itself written out for exactly these two types: a packed
// vector per column, swap-removal and the location fix-up, nothing generic. What
// this costs is the floor of the design; ours / by_hand is what the generic
// byte columns and the edge lookup add on top. Its caller reads each entity from
// PeerIds as ours reads the ids CreateEntity gave; when it used the loop counter,
// ours alone paid for those 8 MB of reads.
struct HandArchetypes {
    struct Location {
        void* table = nullptr;
        uint32_t row = 0;
    };
    struct TransformOnly {
        std::vector<uint64_t> entities;
        std::vector<Transform> transforms;
    } one;
    struct TransformVelocity {
        std::vector<uint64_t> entities;
        std::vector<Transform> transforms;
        std::vector<Velocity> velocities;
    } two;
    std::vector<Location> locations;

    void Reset(bool fresh, bool withVelocity) {
        const std::vector<uint64_t>& ids = PeerIds();
        if (fresh) {
            one = {};
            two = {};
            std::vector<Location>().swap(locations);
        } else {
            one.entities.clear();
            one.transforms.clear();
            two.entities.clear();
            two.transforms.clear();
            two.velocities.clear();
            locations.clear();
        }
        for (int i = 0; i < kMoveCount; ++i) {
            if (withVelocity) {
                locations.push_back({&two, uint32_t(two.entities.size())});
                two.entities.push_back(ids[i]);
                two.transforms.push_back(TransformOf(i));
                two.velocities.push_back(VelocityOf(i));
            } else {
                locations.push_back({&one, uint32_t(one.entities.size())});
                one.entities.push_back(ids[i]);
                one.transforms.push_back(TransformOf(i));
            }
        }
    }
    // The low half of an id is its index. Flattened, so that the vectors' appends are
    // written out here whatever the inliner decides for the rest of this file.
    [[gnu::flatten]] void AddVelocity(uint64_t e) {
        const uint32_t i = uint32_t(e);
        const uint32_t row = locations[i].row;
        const uint32_t newRow = uint32_t(two.entities.size());
        two.entities.push_back(e);
        two.transforms.push_back(one.transforms[row]);
        two.velocities.push_back(VelocityOf(int(i)));
        const uint32_t last = uint32_t(one.entities.size()) - 1;
        if (row != last) {
            one.transforms[row] = one.transforms[last];
            one.entities[row] = one.entities[last];
            locations[uint32_t(one.entities[row])].row = row;
        }
        one.transforms.pop_back();
        one.entities.pop_back();
        locations[i] = {&two, newRow};
    }
    [[gnu::flatten]] void RemoveVelocity(uint64_t e) {
        const uint32_t i = uint32_t(e);
        const uint32_t row = locations[i].row;
        const uint32_t newRow = uint32_t(one.entities.size());
        one.entities.push_back(e);
        one.transforms.push_back(two.transforms[row]);
        const uint32_t last = uint32_t(two.entities.size()) - 1;
        if (row != last) {
            two.transforms[row] = two.transforms[last];
            two.velocities[row] = two.velocities[last];
            two.entities[row] = two.entities[last];
            locations[uint32_t(two.entities[row])].row = row;
        }
        two.transforms.pop_back();
        two.velocities.pop_back();
        two.entities.pop_back();
        locations[i] = {&one, newRow};
    }
};

struct HandAdd {
    HandArchetypes tables;
    void Prepare(bool fresh) { tables.Reset(fresh, false); }
    double Run() {
        return Timed([&] {
            for (const uint64_t e : PeerIds()) tables.AddVelocity(e);
            benchmark::DoNotOptimize(tables.two.velocities.data());
        });
    }
};

struct HandRemove {
    HandArchetypes tables;
    void Prepare(bool fresh) { tables.Reset(fresh, true); }
    double Run() {
        return Timed([&] {
            for (const uint64_t e : PeerIds()) tables.RemoveVelocity(e);
            benchmark::DoNotOptimize(tables.one.transforms.data());
        });
    }
};

// Hand = void: no written-out move to compare with.
template <typename Ours, typename Plain, typename Map, typename Hand = void>
void RunMoveBenchmark(benchmark::State& state) {
    const bool steady = state.range(0) != 0;
    Ours ours;
    Plain plain;
    Map map;
    struct NoHand {
        void Prepare(bool) {}
        double Run() { return 0; }
    };
    std::conditional_t<std::is_void_v<Hand>, NoHand, Hand> hand;
    PeerIds();  // built here, so that no side's first timed run builds it
    if (steady) {
        // One untimed round so every store has reached its size.
        ours.Prepare(true);
        ours.Run();
        plain.Prepare(true);
        plain.Run();
        map.Prepare(true);
        map.Run();
        hand.Prepare(true);
        hand.Run();
    }
    double oursTotal = 0, plainTotal = 0, mapTotal = 0, handTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (!steady) {
            // Every store is freed, and the freed pages handed back, before
            // any is built again. Without that the heap kept the pages of the
            // map's million small blocks and the doubling vectors, and grew by
            // about a store's size every round until memory ran out.
            ours = Ours{};
            plain = Plain{};
            map = Map{};
            hand = decltype(hand){};
            malloc_trim(0);
        }
        double o = 0;
        auto runOurs = [&] {
            ours.Prepare(!steady);
            o = ours.Run();
        };
        auto runPeers = [&] {
            plain.Prepare(!steady);
            plainTotal += plain.Run();
            map.Prepare(!steady);
            mapTotal += map.Run();
            hand.Prepare(!steady);
            handTotal += hand.Run();
        };
        if (oursFirst) {
            runOurs();
            runPeers();
        } else {
            runPeers();
            runOurs();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
        oursTotal += o;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursTotal * 1e3 / n;
    state.counters["plain_ms"] = plainTotal * 1e3 / n;
    state.counters["map_ms"] = mapTotal * 1e3 / n;
    state.counters["ratio_vs_plain"] = plainTotal > 0 ? oursTotal / plainTotal : 0;
    state.counters["ratio_vs_map"] = mapTotal > 0 ? oursTotal / mapTotal : 0;
    if constexpr (!std::is_void_v<Hand>) {
        state.counters["by_hand_ms"] = handTotal * 1e3 / n;
        state.counters["ratio_vs_by_hand"] = handTotal > 0 ? oursTotal / handTotal : 0;
    }
}

// 1M entities holding a Transform each get a Velocity.
void BM_World_AddComponent1M_vs_Peers(benchmark::State& state) {
    RunMoveBenchmark<OursAdd, PlainVelocityWrite, MapAdd, HandAdd>(state);
}
BENCHMARK(BM_World_AddComponent1M_vs_Peers)->ArgName("steady")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1M entities holding a Transform and a Velocity lose the Velocity.
void BM_World_RemoveComponent1M_vs_Peers(benchmark::State& state) {
    RunMoveBenchmark<OursRemove, PlainVelocityWrite, MapRemove, HandRemove>(state);
}
BENCHMARK(BM_World_RemoveComponent1M_vs_Peers)->ArgName("steady")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1M new entities, each given a Transform and a Velocity.
void BM_World_Create1MWithTwoComponents_vs_Peers(benchmark::State& state) {
    RunMoveBenchmark<OursCreate, PlainCreate, MapCreate>(state);
}
BENCHMARK(BM_World_Create1MWithTwoComponents_vs_Peers)->ArgName("steady")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void FillScene(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = glm::vec3(float(i), 1.0f, 2.0f);
        world.AddComponent(e, t);
        NameComponent n;
        core::CopyText(n.name, "Entity " + std::to_string(i));
        world.AddComponent(e, n);
        world.AddComponent(e, MeshComponent{uint32_t(i % 50), 1, true, true});
        if (i % 10 == 0) world.AddComponent(e, PointLightComponent{});
        if (i > 0 && i % 4 != 0) world.SetParent(e, world.GetEntity(uint32_t(i - i % 4)));
    }
}

std::string ScenePath() {
    return (std::filesystem::temp_directory_path() / "zorv_world_bench_scene.json").string();
}

void BM_World_SaveScene10k(benchmark::State& state) {
    World world;
    FillScene(world, 10'000);
    const std::string path = ScenePath();
    for (auto _ : state)
        if (!core::SaveScene(world, path)) state.SkipWithError("save failed");
    std::remove(path.c_str());
}
BENCHMARK(BM_World_SaveScene10k)->Unit(benchmark::kMillisecond);

void BM_World_LoadScene10k(benchmark::State& state) {
    const std::string path = ScenePath();
    {
        World source;
        FillScene(source, 10'000);
        if (!core::SaveScene(source, path)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    for (auto _ : state) {
        World world;
        if (!core::LoadScene(world, path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(world.GetEntityCount());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_World_LoadScene10k)->Unit(benchmark::kMillisecond);

}  // namespace
