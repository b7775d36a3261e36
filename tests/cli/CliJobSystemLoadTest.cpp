// The engine's job system on a machine whose cores are all busy: while this
// test keeps every hardware thread spinning, the headless engine still starts
// the workers it is asked for, runs its frames and shuts them down cleanly.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One spinning thread per hardware thread for as long as it lives.
class BusyCores {
public:
    BusyCores() {
        const unsigned count = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i) {
            m_threads.emplace_back([this] {
                volatile unsigned sink = 0;
                while (!m_stop.load(std::memory_order_relaxed)) sink = sink + 1;
            });
        }
    }
    ~BusyCores() {
        m_stop = true;
        for (auto& t : m_threads) t.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct LoadCase {
    const char* name;
    const char* workers;
    const char* initialized;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class CliJobSystemLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CliJobSystemLoad, StartsRunsAndStopsItsWorkersWhileEveryCoreIsBusy) {
    const LoadCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    RunResult result;
    {
        BusyCores busy;
        result = RunProgram(program, {"--headless", "--frames=20", c.workers}, ws, ws.root);
    }
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages,
                                {c.initialized, "[App] Entering main loop (headless)",
                                 "[App] --frames limit reached (20); requesting shutdown", "[App] Main loop exited",
                                 "[App] Engine shutdown complete"},
                                &missing))
        << "missing or out of order: " << missing;
    EXPECT_FALSE(ContainsAny(messages, "JobSystem")) << "no job-system failure or dropped job";
}

INSTANTIATE_TEST_SUITE_P(
    Workers, CliJobSystemLoad,
    ::testing::Values(LoadCase{"One", "--workers=1", "[Jobs] Job system initialized (1 workers)"},
                      LoadCase{"Eight", "--workers=8", "[Jobs] Job system initialized (8 workers)"},
                      // More workers than the machine has threads.
                      LoadCase{"SixtyFour", "--workers=64", "[Jobs] Job system initialized (64 workers)"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
