// Application figures: the engine's own cost per headless frame (an empty
// world, no pacing sleep) against the 60 Hz step it must fit in, the time
// from process start through start-up, the first frame and shutdown to exit,
// against starting and ending a bare process, and the cores an idle headless
// engine keeps busy (an idle process keeps none).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "world/World.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

void BM_EngineHeadlessFrame(benchmark::State& state) {
    zorv::app::Engine engine;
    engine.SetModeForTesting(true, false, "");
    engine.SetFramePacing(false);
    auto world = std::make_unique<zorv::core::World>();
    world->RegisterTransformSystem();
    engine.SetWorldForTesting(std::move(world));
    uint64_t frames = 0;
    const auto t0 = BenchClock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.RunFrame());
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(BenchClock::now() - t0).count();
    const double frameSeconds = frames ? seconds / static_cast<double>(frames) : 0.0;
    state.counters["frame_us"] = frameSeconds * 1e6;
    // Share of the default fixed step (1/60 s) the loop itself uses.
    state.counters["step_share"] = frameSeconds * 60.0;
}
BENCHMARK(BM_EngineHeadlessFrame);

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
        // 240 Hz keeps the one pacing wait after the frame at about 4 ms.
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
