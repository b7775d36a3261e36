// The async-compute checks typed into a running engine: the plan report, the
// skinning self-test and the armed cube checked after the frames skinned it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Runs the engine once with a list of console commands and compares the replies in order. Which
// replies are right depends on the machine, so the log is first asked whether a dedicated queue
// was found, and the expected texts are built from that answer. The skinned positions and the plan
// counts must be the same either way.
TEST(CliAsyncCompute, SkinningChecksPassOnTheQueueTheDeviceHas) {
    Workspace ws;
    // Variables are handed on only when set, since getenv returns null otherwise.
    if (const char* display = std::getenv("DISPLAY")) ws.extraEnv["DISPLAY"] = display;
    if (const char* auth = std::getenv("XAUTHORITY")) ws.extraEnv["XAUTHORITY"] = auth;
    // The Vulkan loader reads these two to choose its driver, so the engine uses the driver
    // selected for the test run.
    for (const char* name : {"VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,320,240", "--frames=60",
         "--exec=r.async.skinning.check;r.async;r.async.skinning;r.async.skintest;r.async.skinning.arm;wait 2;"
         "r.async.skinning.check;quit"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // The replies name the queue the device offers.
    const bool async = ContainsAny(log, "Async-compute queue available");
    // One of the two messages must be there; otherwise a log without either would pass for a
    // device with no async queue.
    ASSERT_TRUE(async || ContainsAny(log, "No dedicated async-compute queue"));
    // The plan comes from the frame's pass graph, the same whatever queues the device has.
    const std::string plan = std::string("device async queue=") + (async ? "yes" : "no (falls back to graphics)") +
                             ", plan batches=3, async batches=1, semaphore edges=2";
    const std::string query = async ? "r.async.skinning = 0" :
                                      "r.async.skinning = 0 (no dedicated async queue — will fall back to sync)";
    std::string missing;
    // The same check command appears twice: before arming it must answer "not armed", and after
    // arming, with a wait for frames to be rendered, it must find the skinned position.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: r.async.skinning.check -> r.async.skinning.check: not armed",
         "[App] --exec: r.async -> r.async: " + plan,
         "[App] --exec: r.async.skinning -> " + query,
         std::string("[App] --exec: r.async.skintest -> r.async.skintest: dedicated queue=") +
             (async ? "yes" : "no(fallback to graphics)") +
             " | gfx=(5.50,-0.50,-0.50) async=(5.50,-0.50,-0.50) | async==gfx:yes skinned-correctly:yes -> PASS",
         "pending, async on — render a frame then r.async.skinning.check",
         "[App] --exec: r.async.skinning.check -> r.async.skinning.check: pos=(5.50,-0.50,-0.50) "
         "expected=(5.50,-0.50,-0.50) -> PASS (async-overlap skinning correct)"},
        &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
