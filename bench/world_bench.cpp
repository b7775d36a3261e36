// ECS benchmarks: component iteration against a plain vector baseline,
// entity churn, archetype moves against a plain loop and a map-of-vectors
// store, and scene save/load.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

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
//
// "plain": a loop writing the same component into a fresh vector, the floor
// any store has to pay. "map": one hash map (entity -> row) plus packed vectors
// per component, swap-removing on remove. Every side starts from a fresh store
// each iteration so growth is counted alike; the side that runs first alternates.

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
};

Velocity VelocityOf(int i) { return Velocity{glm::vec3(float(i), 1.0f, 2.0f)}; }
Transform TransformOf(int i) {
    Transform t;
    t.position = glm::vec3(float(i), 0.0f, 0.0f);
    return t;
}

double PlainWriteVelocities() {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<Velocity> velocities;
    for (int i = 0; i < kMoveCount; ++i) velocities.push_back(VelocityOf(i));
    benchmark::DoNotOptimize(velocities.data());
    benchmark::ClobberMemory();
    return SecondsSince(t0);
}

void ReportMoves(benchmark::State& state, double ours, double plain, double map) {
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1e3 / n;
    state.counters["plain_ms"] = plain * 1e3 / n;
    state.counters["map_ms"] = map * 1e3 / n;
    state.counters["ratio_vs_plain"] = plain > 0 ? ours / plain : 0;
    state.counters["ratio_vs_map"] = map > 0 ? ours / map : 0;
}

// 1M entities holding a Transform each get a Velocity.
void BM_World_AddComponent1M_vs_Peers(benchmark::State& state) {
    std::vector<EntityID> ids(kMoveCount);
    double ours = 0, plain = 0, map = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, p = 0, m = 0;
        auto runOurs = [&] {
            World world;
            for (int i = 0; i < kMoveCount; ++i) {
                ids[i] = world.CreateEntity();
                world.AddComponent(ids[i], TransformOf(i));
            }
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kMoveCount; ++i) world.AddComponent(ids[i], VelocityOf(i));
            o = SecondsSince(t0);
        };
        auto runPeers = [&] {
            p = PlainWriteVelocities();
            MapColumn<Transform> transforms;
            MapColumn<Velocity> velocities;
            for (int i = 0; i < kMoveCount; ++i) transforms.Add(ids[i].Value(), TransformOf(i));
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kMoveCount; ++i) velocities.Add(ids[i].Value(), VelocityOf(i));
            benchmark::DoNotOptimize(velocities.values.data());
            m = SecondsSince(t0);
        };
        if (oursFirst) { runOurs(); runPeers(); } else { runPeers(); runOurs(); }
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
        ours += o;
        plain += p;
        map += m;
    }
    ReportMoves(state, ours, plain, map);
}
BENCHMARK(BM_World_AddComponent1M_vs_Peers)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1M entities holding a Transform and a Velocity lose the Velocity.
void BM_World_RemoveComponent1M_vs_Peers(benchmark::State& state) {
    std::vector<EntityID> ids(kMoveCount);
    double ours = 0, plain = 0, map = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, p = 0, m = 0;
        auto runOurs = [&] {
            World world;
            for (int i = 0; i < kMoveCount; ++i) {
                ids[i] = world.CreateEntity();
                world.AddComponent(ids[i], TransformOf(i));
                world.AddComponent(ids[i], VelocityOf(i));
            }
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kMoveCount; ++i) world.RemoveComponent<Velocity>(ids[i]);
            o = SecondsSince(t0);
        };
        auto runPeers = [&] {
            p = PlainWriteVelocities();
            MapColumn<Transform> transforms;
            MapColumn<Velocity> velocities;
            for (int i = 0; i < kMoveCount; ++i) {
                transforms.Add(ids[i].Value(), TransformOf(i));
                velocities.Add(ids[i].Value(), VelocityOf(i));
            }
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kMoveCount; ++i) velocities.Remove(ids[i].Value());
            benchmark::DoNotOptimize(velocities.values.data());
            m = SecondsSince(t0);
        };
        if (oursFirst) { runOurs(); runPeers(); } else { runPeers(); runOurs(); }
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
        ours += o;
        plain += p;
        map += m;
    }
    ReportMoves(state, ours, plain, map);
}
BENCHMARK(BM_World_RemoveComponent1M_vs_Peers)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1M new entities, each given a Transform and a Velocity. The plain peer writes
// the id and both components into three vectors.
void BM_World_Create1MWithTwoComponents_vs_Peers(benchmark::State& state) {
    double ours = 0, plain = 0, map = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, p = 0, m = 0;
        auto runOurs = [&] {
            World world;
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kMoveCount; ++i) {
                const EntityID e = world.CreateEntity();
                world.AddComponent(e, TransformOf(i));
                world.AddComponent(e, VelocityOf(i));
            }
            o = SecondsSince(t0);
        };
        auto runPeers = [&] {
            {
                const auto t0 = std::chrono::steady_clock::now();
                std::vector<uint64_t> entities;
                std::vector<Transform> transforms;
                std::vector<Velocity> velocities;
                for (int i = 0; i < kMoveCount; ++i) {
                    entities.push_back(EntityID(uint32_t(i), 1).Value());
                    transforms.push_back(TransformOf(i));
                    velocities.push_back(VelocityOf(i));
                }
                benchmark::DoNotOptimize(entities.data());
                benchmark::DoNotOptimize(transforms.data());
                benchmark::DoNotOptimize(velocities.data());
                benchmark::ClobberMemory();
                p = SecondsSince(t0);
            }
            MapColumn<Transform> transforms;
            MapColumn<Velocity> velocities;
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kMoveCount; ++i) {
                const uint64_t e = EntityID(uint32_t(i), 1).Value();
                transforms.Add(e, TransformOf(i));
                velocities.Add(e, VelocityOf(i));
            }
            benchmark::DoNotOptimize(velocities.values.data());
            m = SecondsSince(t0);
        };
        if (oursFirst) { runOurs(); runPeers(); } else { runPeers(); runOurs(); }
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
        ours += o;
        plain += p;
        map += m;
    }
    ReportMoves(state, ours, plain, map);
}
BENCHMARK(BM_World_Create1MWithTwoComponents_vs_Peers)->UseManualTime()->Unit(benchmark::kMillisecond);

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
