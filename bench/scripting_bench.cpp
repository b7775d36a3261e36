// Lua scripting: one script moving 10,000 entities through the zorv API per
// frame, against the same loop written in C++ over the same world. The script
// runs as game scripts do: sandboxed, in the interpreter, under its budget.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "scripting/ScriptEngine.h"
#include "world/Transform.h"
#include "world/World.h"

namespace {

using namespace zorv;

constexpr int kEntities = 10'000;

const char* kMover = R"(local movers = {}
return {
  OnCreate = function(e)
    for i = 1, 10000 do movers[i] = zorv.createEntity() end
  end,
  OnUpdate = function(e, dt)
    for i = 1, #movers do
      local m = movers[i]
      local x, y, z = zorv.getPosition(m)
      zorv.setPosition(m, x + dt, y, z)
    end
  end,
})";

// Ours and the baseline in the same run; "ratio" = Lua time / C++ time.
void BM_LuaMovesEntitiesVsCpp(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zorv_bench_mover_" + std::to_string(::getpid()) + ".lua");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kMover;

    core::World world;
    scripting::ScriptEngine scripts;
    if (!scripts.Initialize()) {
        state.SkipWithError("the script engine did not start");
        return;
    }
    scripts.SetWorld(&world);
    const uint32_t id = scripts.LoadScript(path.string());
    std::filesystem::remove(path);
    if (id == scripting::kInvalidScriptId) {
        state.SkipWithError("the script did not load");
        return;
    }
    scripts.CallOnCreate(id, kNullEntity);
    std::vector<EntityID> movers;
    world.Each<Transform>([&](EntityID e, Transform&) { movers.push_back(e); });
    if (movers.size() != static_cast<size_t>(kEntities)) {
        state.SkipWithError("the script did not create its entities");
        return;
    }

    const float dt = 1.0f / 60.0f;
    double luaSeconds = 0.0;
    double cppSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        scripts.CallOnUpdate(id, kNullEntity, dt);
        const auto t1 = std::chrono::steady_clock::now();
        // The same work the API does per entity: a liveness check, then read and write the transform.
        for (EntityID e : movers) {
            if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) continue;
            Transform& t = world.GetComponent<Transform>(e);
            const glm::vec3 p = t.position;
            t.position = glm::vec3(p.x + dt, p.y, p.z);
        }
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        luaSeconds += std::chrono::duration<double>(t1 - t0).count();
        cppSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["lua_us_per_frame"] = luaSeconds * 1e6 / frames;
    state.counters["cpp_us_per_frame"] = cppSeconds * 1e6 / frames;
    state.counters["ratio"] = cppSeconds > 0 ? luaSeconds / cppSeconds : 0;
    scripts.Shutdown();
}
BENCHMARK(BM_LuaMovesEntitiesVsCpp)->Unit(benchmark::kMillisecond);

}  // namespace
