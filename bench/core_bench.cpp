// Core figures, each measured next to its baseline in the same iteration so
// the ratio counter compares like with like.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/JobSystem.h"
#include "core/LinearAllocator.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "platform/ChildProcess.h"

using zorv::core::JobCounterRef;
using zorv::core::JobSystem;

namespace {

using Clock = std::chrono::steady_clock;

template <typename Fn>
double ElapsedNs(Fn&& fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

JobSystem& StartedJobs() {
    JobSystem& jobs = JobSystem::Instance();
    if (!jobs.IsStarted()) jobs.Start(0);  // hardware threads minus one
    return jobs;
}

// A light item: a few dependent multiply-adds on one float.
inline float LightItem(uint32_t i) {
    float x = static_cast<float>(i) * 0.001f;
    return x * x * 0.5f + x * 1.5f + 0.25f;
}

void BM_ParallelForVsSingleThread(benchmark::State& state) {
    // A run-time count, so the single-thread loop is compiled like a chunk's
    // loop (no constant trip count for the vectoriser to exploit).
    uint32_t itemsOpaque = 1'000'000;
    benchmark::DoNotOptimize(itemsOpaque);
    const uint32_t items = itemsOpaque;
    const uint32_t chunk = static_cast<uint32_t>(state.range(0));
    JobSystem& jobs = StartedJobs();
    std::vector<float> out(items);
    auto body = [&out](uint32_t i) { out[i] = LightItem(i); };

    double serialNs = 0, parallelNs = 0;
    for (auto _ : state) {
        serialNs += ElapsedNs([&] {
            for (uint32_t i = 0; i < items; ++i) body(i);
            benchmark::ClobberMemory();
        });
        parallelNs += ElapsedNs([&] {
            jobs.Wait(jobs.ParallelFor(0, items, chunk, body));
            benchmark::ClobberMemory();
        });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["workers"] = jobs.WorkerCount();
    state.counters["single_ms"] = serialNs / n / 1e6;
    state.counters["parallel_ms"] = parallelNs / n / 1e6;
    state.counters["speedup"] = serialNs / parallelNs;
}
BENCHMARK(BM_ParallelForVsSingleThread)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyJobVsDirectCall(benchmark::State& state) {
    constexpr int kJobs = 4096;
    JobSystem& jobs = StartedJobs();
    std::function<void()> empty = [] {};
    std::vector<JobCounterRef> counters(kJobs);

    double directNs = 0, jobNs = 0;
    for (auto _ : state) {
        directNs += ElapsedNs([&] {
            for (int j = 0; j < kJobs; ++j) {
                std::function<void()> copy = empty;  // a job holds its own copy too
                copy();
                benchmark::DoNotOptimize(copy);
            }
        });
        jobNs += ElapsedNs([&] {
            for (int j = 0; j < kJobs; ++j) counters[j] = jobs.Submit(empty);
            for (int j = 0; j < kJobs; ++j) jobs.Wait(counters[j]);
        });
    }
    const double total = static_cast<double>(state.iterations()) * kJobs;
    state.counters["direct_ns"] = directNs / total;
    state.counters["job_ns"] = jobNs / total;
    state.counters["job_vs_direct"] = jobNs / directNs;
}
BENCHMARK(BM_EmptyJobVsDirectCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameAllocatorVsMalloc(benchmark::State& state) {
    constexpr int kAllocs = 1000;
    zorv::core::LinearAllocator frame(16u * 1024u * 1024u);
    std::vector<void*> blocks(kAllocs);
    // Mixed small sizes, as per-frame scratch requests are.
    std::vector<uint32_t> sizes(kAllocs);
    for (int i = 0; i < kAllocs; ++i) sizes[i] = 16u + static_cast<uint32_t>((i * 37) % 241);

    double mallocNs = 0, frameNs = 0;
    for (auto _ : state) {
        mallocNs += ElapsedNs([&] {
            for (int i = 0; i < kAllocs; ++i) blocks[i] = std::malloc(sizes[i]);
            benchmark::DoNotOptimize(blocks.data());
            benchmark::ClobberMemory();
            for (int i = 0; i < kAllocs; ++i) std::free(blocks[i]);
        });
        frameNs += ElapsedNs([&] {
            for (int i = 0; i < kAllocs; ++i) blocks[i] = frame.Allocate(sizes[i], 16);
            benchmark::DoNotOptimize(blocks.data());
            benchmark::ClobberMemory();
            frame.Reset();
        });
    }
    const double total = static_cast<double>(state.iterations()) * kAllocs;
    state.counters["malloc_free_ns"] = mallocNs / total;
    state.counters["frame_ns"] = frameNs / total;
    state.counters["malloc_vs_frame"] = mallocNs / frameNs;
}
BENCHMARK(BM_FrameAllocatorVsMalloc)->Unit(benchmark::kMicrosecond)->UseRealTime();

[[gnu::noinline]] void EmptyCall(int value) { benchmark::DoNotOptimize(value); }

void BM_SuppressedLogVsEmptyCall(benchmark::State& state) {
    // No logger is initialised in this binary, so Log returns before formatting.
    constexpr int kCalls = 10000;
    double emptyNs = 0, logNs = 0;
    for (auto _ : state) {
        emptyNs += ElapsedNs([&] {
            for (int i = 0; i < kCalls; ++i) EmptyCall(i);
        });
        logNs += ElapsedNs([&] {
            for (int i = 0; i < kCalls; ++i) {
                benchmark::DoNotOptimize(i);
                zorv::core::Log<"Bench">(zorv::core::LogLevel::Debug, "value {}", i);
            }
        });
    }
    const double total = static_cast<double>(state.iterations()) * kCalls;
    state.counters["empty_call_ns"] = emptyNs / total;
    state.counters["log_ns"] = logNs / total;
    state.counters["log_vs_empty"] = logNs / emptyNs;
}
BENCHMARK(BM_SuppressedLogVsEmptyCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// SHA-256 of a 256 MiB file: ours through Sha256::HashFile, the baseline the
// coreutils `sha256sum` program on the same file (its start-up included, a
// few milliseconds against a second of hashing). Both digests must agree.
void BM_Sha256FileVsSha256sum(benchmark::State& state) {
    constexpr std::size_t kBytes = 256u * 1024u * 1024u;
    const std::string path = std::filesystem::temp_directory_path() / ("zorv_bench_sha_" + std::to_string(::getpid()));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        std::vector<char> block(1 << 20);
        std::uint32_t x = 1;
        for (std::size_t done = 0; done < kBytes; done += block.size()) {
            for (char& c : block) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        if (!out) {
            state.SkipWithError("could not write the test file");
            return;
        }
    }
    double oursNs = 0, baselineNs = 0;
    for (auto _ : state) {
        zorv::core::Sha256::Digest digest{};
        oursNs += ElapsedNs([&] { benchmark::DoNotOptimize(zorv::core::Sha256::HashFile(path, digest)); });
        std::string line;
        baselineNs += ElapsedNs([&] {
            std::unique_ptr<zorv::platform::ChildProcess> child = zorv::platform::ChildProcess::Create();
            if (!child || !child->Start({"sha256sum", path})) return;
            child->ReadLine(line);
            for (std::string rest; child->ReadLine(rest);) {}
            child->Wait();
        });
        if (line.substr(0, 64) != zorv::core::Sha256::ToHex(digest)) {
            state.SkipWithError("digests differ from sha256sum");
            break;
        }
    }
    std::filesystem::remove(path);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursNs / n / 1e6;
    state.counters["sha256sum_ms"] = baselineNs / n / 1e6;
    state.counters["ours_MBps"] = static_cast<double>(kBytes) / (oursNs / n / 1e9) / 1e6;
    state.counters["ratio_vs_sha256sum"] = oursNs / baselineNs;
}
BENCHMARK(BM_Sha256FileVsSha256sum)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
