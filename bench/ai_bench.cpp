// AI benchmark: 1,000 agents ticking their behaviour trees in one fixed step
// through "AISystem" (Random Point, Move To over a 64 x 64 m grid, Wait),
// against the same wander logic written as a plain C++ loop over the same
// world, and as a share of the 16.7 ms step.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "ai/AIRuntime.h"
#include "ai/AISystem.h"
#include "ai/NavMesh.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

using namespace zorv;

namespace {

// Times one fixed step of behaviour-tree agents against hand-written wander code, on separate
// worlds that share one grid and the same start positions. The scene writes the tree to a
// temporary file, whose path goes into each agent's controller, and an untimed first tick builds
// the agents. Each iteration then runs both sides in turn with a clock reading between them. The
// scene must outlive the runtime, which points at its grid.
constexpr int kAgents = 1000;
constexpr float kStep = 1.0f / 60.0f;
constexpr double kBudgetSeconds = 1.0 / 60.0;

// Sequence: Random Point (radius 8) -> Move To (4 m/s) -> Wait 0.5 s.
const char* kWander = R"({"nodes": [
  {"id": 1, "btType": 1},
  {"id": 2, "btType": 11, "pos": [0, 0], "params": {"blackboardKey": "goal", "radius": 8.0}},
  {"id": 3, "btType": 10, "pos": [1, 0], "params": {"blackboardKey": "goal", "speed": 4.0, "acceptRadius": 0.5}},
  {"id": 4, "btType": 5, "pos": [2, 0], "params": {"waitDuration": 0.5}}],
  "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}, {"from": 1, "to": 4}]})";

// Agents stand 2 m apart in rows of 30: 31 gives (4, 0, 4). Rows wrap after 30, so agent 900
// shares (2, 0, 2) with agent 0.
glm::vec3 Start(int i) { return {2.0f + static_cast<float>(i % 30) * 2.0f, 0.0f, 2.0f + static_cast<float>(i / 30 % 30) * 2.0f}; }

struct Scene {
    core::World world;
    ai::NavMesh nav;
    std::string treePath;

    Scene() {
        nav.BuildGrid({0, 0, 0}, {64, 0, 64}, 1.0f);
        treePath = (std::filesystem::temp_directory_path() / ("zorv_ai_bench_" + std::to_string(::getpid()) + ".zorvbt")).string();
        // The unnamed stream closes at the end of this statement, so the tree is written out
        // before the first tick.
        std::ofstream(treePath) << kWander;
    }
    ~Scene() {
        std::error_code ec;
        std::filesystem::remove(treePath, ec);
    }
};

// The tree's logic by hand: pick a point, walk the grid path to it, wait.
struct Wanderer {
    enum class Phase { Pick, Walk, Wait } phase = Phase::Pick;
    glm::vec3 goal{0.0f};
    std::vector<glm::vec3> path;
    size_t next = 1;
    float waited = 0.0f;
};

void StepWanderers(core::World& world, const ai::NavMesh& nav, std::vector<Wanderer>& state, std::mt19937& rng) {
    size_t i = 0;
    world.Each<Transform>([&](EntityID, Transform& t) {
        // State is matched to entities by visiting order alone, so the vector needs a slot for
        // each Transform and the order must not change between steps.
        Wanderer& w = state[i++];
        glm::vec3& p = t.position;
        if (w.phase == Wanderer::Phase::Pick) {
            const float a = static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f) * 6.2831855f;
            // 24 random bits times 2^-24 give a value in [0, 1). The square root spreads goals
            // evenly over the disc: 0.25 becomes 4 m, so a quarter of them fall within half the
            // radius, a quarter of the area.
            const float d = std::sqrt(static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f)) * 8.0f;
            w.goal = {p.x + std::cos(a) * d, p.y, p.z + std::sin(a) * d};
            w.path = nav.FindPath(p, w.goal);
            w.next = 1;
            // Without a path the agent stays in Pick and draws a new goal next step, so Walk never
            // sees an empty path.
            w.phase = w.path.empty() ? Wanderer::Phase::Pick : Wanderer::Phase::Walk;
        }
        // A separate if, so an agent that has just picked a goal walks in the same step. Waiting
        // is the else branch and starts one step after arrival.
        if (w.phase == Wanderer::Phase::Walk) {
            if (std::hypot(w.goal.x - p.x, w.goal.z - p.z) <= 0.5f) {
                w.phase = Wanderer::Phase::Wait;
            } else {
                while (w.next + 1 < w.path.size() && std::hypot(w.path[w.next].x - p.x, w.path[w.next].z - p.z) <= 0.5f) ++w.next;
                // The clamp serves a path of one point: next is 1 and size() - 1 is 0, so index 0
                // is used.
                const glm::vec3 target = w.path[std::min(w.next, w.path.size() - 1)];
                const float dx = target.x - p.x, dz = target.z - p.z, len = std::sqrt(dx * dx + dz * dz);
                if (len > 0.0001f) {
                    // A full step is 4 / 60 = 0.067 m; with 0.03 m left the agent moves 0.03 and
                    // does not overshoot.
                    const float move = std::min(4.0f * kStep, len);
                    p.x += dx / len * move;
                    p.z += dz / len * move;
                    const float yaw = std::atan2(dx, dz);
                    t.rotation = glm::quat(std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f);
                }
            }
        } else if (w.phase == Wanderer::Phase::Wait) {
            w.waited += kStep;
            if (w.waited >= 0.5f) {
                w.waited = 0.0f;
                w.phase = Wanderer::Phase::Pick;
            }
        }
    });
}

void BM_AIAgentsPerFixedStep(benchmark::State& state) {
    Scene scene;
    ai::AIRuntime runtime;
    runtime.navMesh = &scene.nav;
    for (int i = 0; i < kAgents; ++i) {
        const EntityID e = scene.world.CreateEntity();
        scene.world.AddComponent<Transform>(e, Transform{Start(i)});
        AIControllerComponent c;
        core::CopyText(c.behaviorTree, scene.treePath);
        scene.world.AddComponent(e, c);
    }
    ai::ai_system::Tick(runtime, scene.world, kStep);  // builds every agent

    core::World plainWorld;
    for (int i = 0; i < kAgents; ++i) plainWorld.AddComponent<Transform>(plainWorld.CreateEntity(), Transform{Start(i)});
    std::vector<Wanderer> wanderers(kAgents);
    std::mt19937 rng(12345);

    double treeSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ai::ai_system::Tick(runtime, scene.world, kStep);
        auto t1 = std::chrono::steady_clock::now();
        StepWanderers(plainWorld, scene.nav, wanderers, rng);
        auto t2 = std::chrono::steady_clock::now();
        treeSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["agents"] = kAgents;
    state.counters["trees_ms"] = treeSeconds / n * 1e3;
    state.counters["plain_cpp_ms"] = plainSeconds / n * 1e3;
    state.counters["trees_over_plain"] = plainSeconds > 0.0 ? treeSeconds / plainSeconds : 0.0;
    state.counters["budget_share"] = treeSeconds / n / kBudgetSeconds;
}
// 600 steps are 10 simulated seconds. A straight 8 m walk and its wait take about 2.4 s, which
// leaves room for several rounds.
BENCHMARK(BM_AIAgentsPerFixedStep)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
