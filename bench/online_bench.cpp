// A local leaderboard of 100,000 scores ranked around a player, next to
// std::nth_element over the same scores (the least a rank needs).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "online/LocalStubIdentityService.h"
#include "online/LocalStubLeaderboardsService.h"

namespace {

using Clock = std::chrono::steady_clock;
// Writes a leaderboard file to a temporary directory, opens the local services on it, and times a
// query for the neighbours and rank of one player. The same iteration then times finding that
// player's place in a plain array of the same scores. The directory is removed after the loop.
constexpr int kScores = 100000;

void BM_LocalLeaderboardAroundPlayerVsNthElement(benchmark::State& state) {
    // The process id keeps simultaneous runs in separate directories.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zorv_bench_lb_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // A fixed seed gives every run the same scores.
    std::mt19937_64 rng(7);
    std::vector<std::int64_t> scores(kScores);
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < kScores; ++i) {
        scores[i] = static_cast<std::int64_t>(rng() % 1000000);
        entries.push_back({{"uid", "p" + std::to_string(i)}, {"score", scores[i]}, {"submittedAt", i}});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // services are created.
    std::ofstream(root / "leaderboards.json")
        << nlohmann::json{{"type", "onlineLeaderboards"}, {"leaderboards", {{"b", {{"entries", entries}}}}}}.dump();
    // The sign-in below uses the uid of entry 50000, the entry whose score the baseline ranks.
    zorv::online::LocalStubIdentityService identity(root.string());
    (void)identity.SignIn("p50000", "Player");
    zorv::online::LocalStubLeaderboardsService board(root.string(), &identity);

    double oursNs = 0, baseNs = 0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(board.GetScoresAroundPlayer("b", 5));
        benchmark::DoNotOptimize(board.GetPlayerRank("b"));
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();

        // nth_element reorders its input, so it works on a copy, made before the clock restarts.
        std::vector<std::int64_t> copy = scores;
        const std::int64_t mine = scores[50000];
        t0 = Clock::now();
        // Counts strictly higher scores, giving the zero-based place in descending order: for 90,
        // 70, 70, 50 and a score of 70 it is 1. The player's own score is never counted, so the
        // position stays below the end.
        const auto better = std::count_if(copy.begin(), copy.end(), [mine](std::int64_t s) { return s > mine; });
        std::nth_element(copy.begin(), copy.begin() + better, copy.end(), std::greater<>());
        baseNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(copy.data());
        ++iterations;
    }
    // With an error code, a failed cleanup does not throw.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    const double n = static_cast<double>(iterations);
    state.counters["ours_us"] = oursNs / n / 1e3;
    state.counters["nth_element_us"] = baseNs / n / 1e3;
    state.counters["ours_vs_nth_element"] = oursNs / baseNs;
}
BENCHMARK(BM_LocalLeaderboardAroundPlayerVsNthElement)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
