// Application figures: the engine's own cost per headless frame (an empty
// world, no pacing sleep) against the 60 Hz step it must fit in, and the time
// from process start through start-up, the first frame and shutdown to exit,
// against starting and ending a bare process.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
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
double TimeProcess(const std::vector<std::string>& argv, const fs::path& cwd) {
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
    waitpid(pid, &status, 0);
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

}  // namespace
