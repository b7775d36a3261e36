// Visual-script benchmark: 1,000 entities each running a 20-node blueprint
// per fixed step, against the same logic written as a C++ system over the
// same world, and as a share of the 16.7 ms step.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "visualscript/VScriptGraph.h"
#include "visualscript/VisualScriptRuntime.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

using namespace zorv;
using zorv::editor::VScriptGraph;
using K = zorv::editor::VScriptNodeKind;

namespace {

// Both worlds get this many entities, so the two timings cover the same number of movers.
constexpr int kEntities = 1000;
constexpr float kStep = 1.0f / 60.0f;

// The C++ form keeps the blueprint's variables in a component of its own.
struct MoverVariables {
    float t = 0.0f, d = 0.0f, s = 0.0f;
};

// On Update -> Branch (t < 1e30) -> t = t + dt * 2 -> Add Force normalize(1, 0, 0)
// -> d = distance(position, origin) -> s = lerp(0.5, d, 0.5): 20 nodes.
VScriptGraph MoverGraph() {
    VScriptGraph g;
    auto add = [&](K kind) { return g.AddNode(kind, {0, 0}); };
    // The out and in arguments are positions in a node's pin lists, turned into pin ids here.
    // FindNode's result is used unchecked, so both nodes must already have been added.
    auto link = [&](uint32_t from, size_t out, uint32_t to, size_t in) {
        g.Connect(from, g.FindNode(from)->outputs[out].id, to, g.FindNode(to)->inputs[in].id);
    };
    auto var = [&](K kind, const char* name) {
        const uint32_t id = add(kind);
        g.SetVariableName(id, name);
        return id;
    };
    auto literal = [&](K kind, editor::VScriptValue v) {
        const uint32_t id = add(kind);
        g.SetValue(id, std::move(v));
        return id;
    };
    // Three separate Get Variable and Set Variable pairs are not needed: t is read by two nodes,
    // t1 for the comparison and t2 for the sum, while d and s are only written.
    const uint32_t update = add(K::OnUpdate), branch = add(K::Branch), less = add(K::LessThan);
    const uint32_t t1 = var(K::GetVariable, "t"), limit = literal(K::Float, 1e30f);
    const uint32_t setT = var(K::SetVariable, "t"), plus = add(K::Add), t2 = var(K::GetVariable, "t");
    const uint32_t times = add(K::Multiply), two = literal(K::Float, 2.0f);
    const uint32_t force = add(K::AddForce), norm = add(K::Normalize), dir = literal(K::Vec3, glm::vec3(1, 0, 0));
    const uint32_t setD = var(K::SetVariable, "d"), dist = add(K::Distance), pos = add(K::GetPosition);
    const uint32_t origin = literal(K::Vec3, glm::vec3(0));
    const uint32_t setS = var(K::SetVariable, "s"), lerp = add(K::Lerp), half = literal(K::Float, 0.5f);
    // Five links carry the order of execution: update to branch, then setT, force, setD and setS.
    // The other 17 carry values.
    link(update, 0, branch, 0);
    link(less, 0, branch, 1);
    link(t1, 0, less, 0);
    link(limit, 0, less, 1);
    link(branch, 0, setT, 0);
    link(plus, 0, setT, 1);
    link(t2, 0, plus, 0);
    link(times, 0, plus, 1);
    // The second output of On Update is the step time, which is doubled before it is added to t.
    link(update, 1, times, 0);
    link(two, 0, times, 1);
    link(setT, 0, force, 0);
    link(norm, 0, force, 1);
    link(dir, 0, norm, 0);
    link(force, 0, setD, 0);
    link(dist, 0, setD, 1);
    link(pos, 0, dist, 0);
    link(origin, 0, dist, 1);
    link(setD, 0, setS, 0);
    link(lerp, 0, setS, 1);
    link(half, 0, lerp, 0);
    // The distance node feeds both setD and the lerp, so s is computed from the distance itself
    // and not from a read of d.
    link(dist, 0, lerp, 1);
    // One literal serves as both the start and the weight of the lerp, which keeps the graph at 20
    // nodes.
    link(half, 0, lerp, 2);
    return g;
}

void MoverStepInCpp(core::World& world, float dt) {
    world.Each<Transform, MoverVariables>([dt](EntityID, Transform& tr, MoverVariables& v) {
        // Written as a negated less-than, so a NaN also stops here, as it would fail the Branch.
        // In practice t never gets near the limit: float addition stops growing it at about a
        // million.
        if (!(v.t < 1e30f)) return;
        v.t = v.t + dt * 2.0f;
        tr.position += glm::normalize(glm::vec3(1, 0, 0)) * dt;
        v.d = glm::distance(tr.position, glm::vec3(0));
        // The lerp written out: a distance of 3 gives 0.5 + 2.5 * 0.5 = 1.75.
        v.s = 0.5f + (v.d - 0.5f) * 0.5f;
    });
}

void BM_VisualScript_1000Entities20Nodes_vs_Cpp(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zorv_bench_mover_" + std::to_string(::getpid()) + ".zorvbp");
    const VScriptGraph graph = MoverGraph();
    // The counts catch a node or link that was not made, which would leave a smaller script to be
    // timed. The stream is a temporary, so the file is closed by the end of this statement, before
    // it is checked and loaded.
    if (graph.nodes.size() == 20 && graph.links.size() == 22) std::ofstream(file) << graph.ToJson().dump(2) << "\n";
    if (graph.nodes.size() != 20 || graph.links.size() != 22 || !std::filesystem::is_regular_file(file)) {
        state.SkipWithError("the benchmark graph did not build");
        return;
    }
    // Separate worlds, so neither side's step touches the other's entities. Both start with the
    // same positions, spaced one unit apart along x.
    core::World scripted, native;
    for (int i = 0; i < kEntities; ++i) {
        Transform t;
        t.position = glm::vec3(float(i), 0, 0);
        const EntityID a = scripted.CreateEntity();
        scripted.AddComponent(a, t);
        BlueprintComponent c;
        core::CopyText(c.path, file.string());
        scripted.AddComponent(a, c);
        const EntityID b = native.CreateEntity();
        native.AddComponent(b, t);
        native.AddComponent(b, MoverVariables{});
    }
    editor::VisualScriptRuntime runtime;
    runtime.Tick(scripted, kStep);  // loads the document and makes the instances
    // Removed only after the first Tick, which reads it.
    std::filesystem::remove(file);

    double scriptSeconds = 0, cppSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        runtime.Tick(scripted, kStep);
        auto t1 = std::chrono::steady_clock::now();
        MoverStepInCpp(native, kStep);
        // Makes the compiler treat the native world's writes as seen, so the C++ step can't be
        // optimized away.
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        scriptSeconds += std::chrono::duration<double>(t1 - t0).count();
        cppSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double steps = double(state.iterations());
    state.counters["script_ms_per_step"] = scriptSeconds * 1e3 / steps;
    state.counters["cpp_ms_per_step"] = cppSeconds * 1e3 / steps;
    state.counters["ratio"] = cppSeconds > 0 ? scriptSeconds / cppSeconds : 0;
    // Seconds per step over the length of a step: 0.5 ms gives 0.03, or 3 percent.
    state.counters["share_of_16_7ms"] = scriptSeconds / steps / (1.0 / 60.0);
}
BENCHMARK(BM_VisualScript_1000Entities20Nodes_vs_Cpp)->Unit(benchmark::kMillisecond);

}  // namespace
