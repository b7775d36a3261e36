// Telemetry recording against the frame budget: 100,000 events through the
// store, next to the bare minimum a bounded ring under a mutex costs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "diagnostics/Telemetry.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEvents = 100000;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

struct BareEvent {
    std::string name, category, properties;
    std::int64_t timestamp;
};

void BM_TelemetryRecord100kVsBareRing(benchmark::State& state) {
    zorv::core::Telemetry& store = zorv::core::Telemetry::Get();
    store.SetEnabled(true);
    const nlohmann::json properties = {{"frame", 1}, {"mode", "bench"}};
    double oursNs = 0, bareNs = 0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kEvents; ++i) benchmark::DoNotOptimize(store.Record("bench.event", "bench", properties));
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();

        // The baseline: the same text already serialised, into a ring of the same bound.
        std::mutex mutex;
        std::deque<BareEvent> ring;
        const std::string text = properties.dump();
        t0 = Clock::now();
        for (int i = 0; i < kEvents; ++i) {
            std::lock_guard lock(mutex);
            ring.push_back({"bench.event", "bench", text, Clock::now().time_since_epoch().count()});
            if (ring.size() > zorv::core::Telemetry::kDefaultCapacity) ring.pop_front();
        }
        bareNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(ring.size());
        ++iterations;
    }
    (void)store.Flush("/dev/null");
    const double n = static_cast<double>(iterations);
    state.counters["ours_ms"] = oursNs / n / 1e6;
    state.counters["bare_ms"] = bareNs / n / 1e6;
    state.counters["ours_vs_bare"] = oursNs / bareNs;
    state.counters["frames_of_budget"] = oursNs / n / 1e6 / kFrameBudgetMs;  // 100k events in 60 Hz frames
}
BENCHMARK(BM_TelemetryRecord100kVsBareRing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
