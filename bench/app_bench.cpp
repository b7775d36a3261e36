// Application figures: the engine's own cost per headless frame (no pacing
// sleep), each frame running exactly one fixed step, with an empty world and
// with 10,000 entities that are physics bodies, against the 60 Hz step it must
// fit in; the time from process start through start-up, the first frame and
// shutdown to exit, against starting and ending a bare process; and the cores
// an idle headless engine keeps busy (an idle process keeps none).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/SimulationClock.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/World.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

// A ground box and n dynamic unit boxes in a square grid 2 m above it, 1.5 m apart.
void SpawnBodies(zorv::core::World& world, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    auto spawn = [&](uint8_t motion, glm::vec3 half, glm::vec3 at) {
        const zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.position = at;
        world.AddComponent(e, t);
        zorv::RigidBodyComponent rb;
        rb.motionType = motion;
        rb.shape.type = zorv::shape_type::Box;
        rb.shape.half = half;
        world.AddComponent(e, rb);
        world.AddComponent(e, zorv::PhysicsBodyTag{});
    };
    spawn(zorv::motion_type::Static, {side * 1.5f, 1.0f, side * 1.5f}, {0.0f, -1.0f, 0.0f});
    for (int i = 0; i < n; ++i) {
        spawn(zorv::motion_type::Dynamic, glm::vec3(0.5f),
              {(float(i % side) - side * 0.5f) * 1.5f, 2.0f, (float(i / side) - side * 0.5f) * 1.5f});
    }
}

// Drives Engine::RunFrame so that each frame runs exactly one fixed step: the
// frame adds the real time since its previous call to the clock, so the clock
// is set beforehand to one and a half steps less that time.
class OneStepFrames {
public:
    explicit OneStepFrames(zorv::app::Engine& engine) : m_engine(engine) {}
    bool Run() {
        const auto now = BenchClock::now();
        const double since = std::min(zorv::app::SimulationClock::kMaxFrameDelta,
                                      std::chrono::duration<double>(now - m_last).count());
        zorv::app::SimulationClock& clock = m_engine.GetSimulationClock();
        clock.Reset();
        clock.AddFrameTime(1.5 * clock.FixedStep() - since, 1.0);
        m_last = now;
        return m_engine.RunFrame();
    }

private:
    zorv::app::Engine& m_engine;
    BenchClock::time_point m_last = BenchClock::now();
};

void BM_EngineHeadlessFrame(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    // Outlives the engine, whose world's systems step it.
    zorv::physics::PhysicsWorld physics;
    zorv::app::Engine engine;
    engine.SetModeForTesting(true, false, "");
    engine.SetFramePacing(false);
    auto world = std::make_unique<zorv::core::World>();
    world->RegisterTransformSystem();
    if (bodies > 0) {
        if (!physics.Initialize(zorv::physics::PhysicsWorldSettings{})) {
            state.SkipWithError("physics world failed to start");
            return;
        }
        zorv::physics::physics_system::Register(*world, physics);
        SpawnBodies(*world, bodies);
    }
    engine.SetWorldForTesting(std::move(world));
    OneStepFrames frames(engine);
    // The first frame catches up on the time since the engine was made and creates the bodies.
    (void)engine.RunFrame();
    (void)frames.Run();

    const uint64_t stepsBefore = engine.GetTotalSteps();
    uint64_t count = 0;
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames.Run());
        ++count;
    }
    const double seconds = std::chrono::duration<double>(BenchClock::now() - t0).count();
    const uint64_t steps = engine.GetTotalSteps() - stepsBefore;
    if (steps != count) {
        state.SkipWithError("a frame did not run exactly one fixed step");
        return;
    }
    const double frameSeconds = count ? seconds / static_cast<double>(count) : 0.0;
    state.counters["bodies"] = bodies;
    state.counters["steps_per_frame"] = count ? static_cast<double>(steps) / static_cast<double>(count) : 0.0;
    state.counters["frame_us"] = frameSeconds * 1e6;
    // Share of the fixed step (1/60 s) the frame with its step uses.
    state.counters["step_share"] = frameSeconds / engine.GetSimulationClock().FixedStep();
}
BENCHMARK(BM_EngineHeadlessFrame)->Arg(0)->Unit(benchmark::kMicrosecond);
// 240 frames are four simulated seconds: the boxes fall, land and settle.
BENCHMARK(BM_EngineHeadlessFrame)->Arg(10000)->Iterations(240)->Unit(benchmark::kMillisecond);

// Runs a program to its exit with stdout and stderr discarded; seconds, or -1.
// `usage`, when given, receives the child's CPU times.
double TimeProcess(const std::vector<std::string>& argv, const fs::path& cwd, rusage* usage = nullptr) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> copies = argv;
    std::vector<char*> args;
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    const auto t0 = BenchClock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1.0;
    int status = 0;
    rusage ignored{};
    if (wait4(pid, &status, 0, usage ? usage : &ignored) != pid) return -1.0;
    const double seconds = std::chrono::duration<double>(BenchClock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

void BM_StartupThroughFirstFrame(benchmark::State& state) {
    // A private copy, so the run's Saved folder lands in a temporary folder.
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("zorv_bench_app_" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path engine = dir / "ZorvEngine";
    fs::copy_file(ZORV_ENGINE_EXE, engine, fs::copy_options::overwrite_existing);

    double engineTotal = 0.0;
    double bareTotal = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        // The last frame of a frame-limited run is not paced, so no wait for
        // the next tick is timed here.
        const double e = TimeProcess({engine.string(), "--headless", "--frames=1", "--tickrate=240"}, dir);
        const double b = TimeProcess({"/bin/true"}, dir);
        if (e < 0.0 || b < 0.0) {
            state.SkipWithError("a process failed to run");
            break;
        }
        engineTotal += e;
        bareTotal += b;
        ++runs;
        state.SetIterationTime(e);
    }
    if (runs > 0) {
        state.counters["engine_ms"] = engineTotal / static_cast<double>(runs) * 1e3;
        state.counters["bare_process_ms"] = bareTotal / static_cast<double>(runs) * 1e3;
        state.counters["ratio"] = engineTotal / bareTotal;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartupThroughFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Copies the built engine into a fresh temporary folder, so a run's Saved
// folder lands there; removed by the destructor.
struct EngineCopy {
    EngineCopy() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("zorv_bench_app_" + std::to_string(rd()));
        fs::create_directories(dir);
        exe = dir / "ZorvEngine";
        fs::copy_file(ZORV_ENGINE_EXE, exe, fs::copy_options::overwrite_existing);
    }
    ~EngineCopy() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir, exe;
};

void BM_IdleHeadlessEngineCores(benchmark::State& state) {
    // 2,400 frames at 240 Hz: ten seconds of an engine with nothing to do.
    // Cores busy = the child's user and system CPU time over the wall time.
    EngineCopy engine;
    const std::vector<std::string> argv = {engine.exe.string(), "--headless", "--frames=2400", "--tickrate=240"};
    double cpu = 0.0, user = 0.0, system = 0.0, wall = 0.0;
    for (auto _ : state) {
        rusage usage{};
        const double seconds = TimeProcess(argv, engine.dir, &usage);
        if (seconds < 0.0) {
            state.SkipWithError("the engine failed to run");
            break;
        }
        const double u = static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec * 1e-6;
        const double k = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec * 1e-6;
        user += u;
        system += k;
        cpu += u + k;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    if (wall > 0.0) {
        state.counters["cores"] = cpu / wall;
        state.counters["user_s"] = user / static_cast<double>(state.iterations());
        state.counters["system_s"] = system / static_cast<double>(state.iterations());
        state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_IdleHeadlessEngineCores)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
