// Core figures, each measured next to its baseline in the same iteration so
// the ratio counter compares like with like. The job system's peer is TBB.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "core/JobSystem.h"
#include "core/LinearAllocator.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "platform/ChildProcess.h"
#include "platform/Thread.h"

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

// TBB with the same number of threads as our workers plus the caller.
tbb::global_control& TbbThreads() {
    static tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                                     StartedJobs().WorkerCount() + 1);
    return limit;
}

// A light item: a few dependent multiply-adds on one float.
inline float LightItem(uint32_t i) {
    float x = static_cast<float>(i) * 0.001f;
    return x * x * 0.5f + x * 1.5f + 0.25f;
}

// A heavy item of about 8 microseconds: one long dependent chain the compiler
// cannot shorten or vectorise.
constexpr int kHeavySteps = 6000;
inline float HeavyItem(uint32_t i, int steps) {
    float x = static_cast<float>(i) * 0.001f;
    for (int k = 0; k < steps; ++k) x = x * 0.9999f + 0.5f;
    return x;
}

// A machine whose other cores are busy: one spinning thread per hardware
// thread, started before a row's first measurement and stopped after its
// last, so ours and TBB's share the same contention in the same run.
class BusyCores {
public:
    explicit BusyCores(bool enabled) {
        if (!enabled) return;
        const uint32_t count = std::max<uint32_t>(1, zorv::platform::GetHardwareThreadCount());
        for (uint32_t i = 0; i < count; ++i) {
            m_threads.emplace_back([this, i] {
                float x = static_cast<float>(i);
                while (!m_stop.load(std::memory_order_relaxed)) {
                    for (int k = 0; k < 1000; ++k) x = x * 0.9999f + 0.5f;
                    benchmark::DoNotOptimize(x);
                }
            });
        }
    }
    ~BusyCores() {
        m_stop = true;
        for (auto& t : m_threads) t.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    void Report(benchmark::State& state) const {
        state.counters["busy_threads"] = static_cast<double>(m_threads.size());
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Times the single-thread loop, then ours and TBB's in an order that swaps
// every iteration, so neither side always runs right after the other.
struct ParallelTimes {
    double serialNs = 0, oursNs = 0, tbbNs = 0;
    int64_t iterations = 0;

    template <typename Serial, typename Ours, typename Tbb>
    void Run(Serial&& serial, Ours&& ours, Tbb&& tbb) {
        serialNs += ElapsedNs(serial);
        if (iterations % 2 == 0) {
            oursNs += ElapsedNs(ours);
            tbbNs += ElapsedNs(tbb);
        } else {
            tbbNs += ElapsedNs(tbb);
            oursNs += ElapsedNs(ours);
        }
        ++iterations;
    }
    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(iterations);
        state.counters["workers"] = JobSystem::Instance().WorkerCount();
        state.counters["single_ms"] = serialNs / n / 1e6;
        state.counters["ours_ms"] = oursNs / n / 1e6;
        state.counters["tbb_ms"] = tbbNs / n / 1e6;
        state.counters["ours_speedup"] = serialNs / oursNs;
        state.counters["tbb_speedup"] = serialNs / tbbNs;
        state.counters["ours_vs_tbb"] = oursNs / tbbNs;  // below 1: ours is faster
    }
};

void ParallelForLightChunks(benchmark::State& state, bool loaded) {
    // A run-time count, so the single-thread loop is compiled like a chunk's
    // loop (no constant trip count for the vectoriser to exploit).
    uint32_t itemsOpaque = 1'000'000;
    benchmark::DoNotOptimize(itemsOpaque);
    const uint32_t items = itemsOpaque;
    const uint32_t chunk = static_cast<uint32_t>(state.range(0));
    JobSystem& jobs = StartedJobs();
    TbbThreads();
    std::vector<float> out(items);
    auto body = [&out](uint32_t i) { out[i] = LightItem(i); };

    BusyCores busy(loaded);
    ParallelTimes times;
    for (auto _ : state) {
        times.Run(
            [&] {
                for (uint32_t i = 0; i < items; ++i) body(i);
                benchmark::ClobberMemory();
            },
            [&] {
                jobs.Wait(jobs.ParallelFor(0, items, chunk, body));
                benchmark::ClobberMemory();
            },
            [&] {
                // simple_partitioner splits down to at most `chunk` items, as ours does.
                tbb::parallel_for(
                    tbb::blocked_range<uint32_t>(0, items, chunk),
                    [&](const tbb::blocked_range<uint32_t>& r) {
                        for (uint32_t i = r.begin(); i < r.end(); ++i) body(i);
                    },
                    tbb::simple_partitioner());
                benchmark::ClobberMemory();
            });
    }
    times.Report(state);
    busy.Report(state);
}
void BM_ParallelForLightChunksVsTbb(benchmark::State& state) { ParallelForLightChunks(state, false); }
BENCHMARK(BM_ParallelForLightChunksVsTbb)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same while every core is kept busy by other threads.
void BM_ParallelForLightChunksVsTbbLoaded(benchmark::State& state) { ParallelForLightChunks(state, true); }
BENCHMARK(BM_ParallelForLightChunksVsTbbLoaded)
    ->Arg(4096)
    ->Arg(16384)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ParallelForHeavyItemsVsTbb(benchmark::State& state) {
    // 10,000 items of about 8 microseconds, one item per job.
    constexpr uint32_t kItems = 10'000;
    int stepsOpaque = kHeavySteps;
    benchmark::DoNotOptimize(stepsOpaque);
    const int steps = stepsOpaque;
    JobSystem& jobs = StartedJobs();
    TbbThreads();
    std::vector<float> out(kItems);
    auto body = [&out, steps](uint32_t i) { out[i] = HeavyItem(i, steps); };

    ParallelTimes times;
    for (auto _ : state) {
        times.Run(
            [&] {
                for (uint32_t i = 0; i < kItems; ++i) body(i);
                benchmark::ClobberMemory();
            },
            [&] {
                jobs.Wait(jobs.ParallelFor(0, kItems, 1, body));
                benchmark::ClobberMemory();
            },
            [&] {
                tbb::parallel_for(
                    tbb::blocked_range<uint32_t>(0, kItems, 1),
                    [&](const tbb::blocked_range<uint32_t>& r) {
                        for (uint32_t i = r.begin(); i < r.end(); ++i) body(i);
                    },
                    tbb::simple_partitioner());
                benchmark::ClobberMemory();
            });
    }
    times.Report(state);
    state.counters["item_us"] = times.serialNs / static_cast<double>(times.iterations) / kItems / 1e3;
}
BENCHMARK(BM_ParallelForHeavyItemsVsTbb)->Unit(benchmark::kMillisecond)->UseRealTime();

void EmptyJobs(benchmark::State& state, bool loaded) {
    // 4,096 empty jobs queued one by one from this thread, then waited. A TBB
    // task_group counts all its tasks on one group counter, while every Submit
    // makes a counter of its own and the caller waits on each (ours_vs_tbb, the
    // pattern callers use). The job system lets many jobs share one counter only
    // through ParallelFor, here with one item per job (one_counter_vs_tbb): that
    // pair counts alike, but ParallelFor spreads its jobs over every queue where
    // task_group keeps them on the caller's.
    constexpr int kJobs = 4096;
    JobSystem& jobs = StartedJobs();
    TbbThreads();
    std::function<void()> empty = [] {};
    std::vector<JobCounterRef> counters(kJobs);

    BusyCores busy(loaded);
    double directNs = 0, sharedNs = 0, submitNs = 0, tbbNs = 0;
    int64_t iterations = 0;
    const auto direct = [&] {
        for (int j = 0; j < kJobs; ++j) {
            std::function<void()> copy = empty;  // a job holds its own copy too
            copy();
            benchmark::DoNotOptimize(copy);
        }
    };
    const auto shared = [&] { jobs.Wait(jobs.ParallelFor(0, kJobs, 1, [&empty](uint32_t) { empty(); })); };
    const auto submit = [&] {
        for (int j = 0; j < kJobs; ++j) counters[j] = jobs.Submit(empty);
        for (int j = 0; j < kJobs; ++j) jobs.Wait(counters[j]);
    };
    const auto tbb = [&] {
        tbb::task_group group;
        for (int j = 0; j < kJobs; ++j) group.run(empty);
        group.wait();
    };
    for (auto _ : state) {
        directNs += ElapsedNs(direct);
        // Each side runs first, second and third in turn.
        switch (iterations % 3) {
            case 0:
                sharedNs += ElapsedNs(shared);
                tbbNs += ElapsedNs(tbb);
                submitNs += ElapsedNs(submit);
                break;
            case 1:
                tbbNs += ElapsedNs(tbb);
                submitNs += ElapsedNs(submit);
                sharedNs += ElapsedNs(shared);
                break;
            default:
                submitNs += ElapsedNs(submit);
                sharedNs += ElapsedNs(shared);
                tbbNs += ElapsedNs(tbb);
                break;
        }
        ++iterations;
    }
    const double total = static_cast<double>(iterations) * kJobs;
    state.counters["direct_ns"] = directNs / total;
    state.counters["ours_ns"] = submitNs / total;
    state.counters["one_counter_ns"] = sharedNs / total;
    state.counters["tbb_ns"] = tbbNs / total;
    state.counters["ours_vs_tbb"] = submitNs / tbbNs;  // below 1: ours is faster
    state.counters["one_counter_vs_tbb"] = sharedNs / tbbNs;
    busy.Report(state);
}
void BM_EmptyJobsVsTbbTaskGroup(benchmark::State& state) { EmptyJobs(state, false); }
BENCHMARK(BM_EmptyJobsVsTbbTaskGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();
// The same while every core is kept busy by other threads.
void BM_EmptyJobsVsTbbTaskGroupLoaded(benchmark::State& state) { EmptyJobs(state, true); }
BENCHMARK(BM_EmptyJobsVsTbbTaskGroupLoaded)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
