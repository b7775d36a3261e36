// ECS benchmarks: component iteration against a plain vector baseline,
// entity churn, archetype moves, and scene save/load.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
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
