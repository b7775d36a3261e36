// The renderer's diagnostic commands typed into a running engine: the VRS
// report and switches, and the GPU timing table on demand and after N frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One engine run types every command through --exec, then the log is read back. What the device
// offers is taken from start-up lines in that same log, and the expected replies are built from
// it, so the test holds with or without VRS and GPU timestamps.
TEST(CliRendererDiagnostics, VrsAndGpuTimingRepliesFollowTheDevice) {
    Workspace ws;
    if (const char* display = std::getenv("DISPLAY")) ws.extraEnv["DISPLAY"] = display;
    if (const char* auth = std::getenv("XAUTHORITY")) ws.extraEnv["XAUTHORITY"] = auth;
    // These tell the Vulkan loader which driver to use. Unset names are skipped, since getenv then
    // returns null, which must not reach a string.
    for (const char* name : {"VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,320,240", "--frames=60",
         "--exec=r.profilegpu;r.vrs;r.vrs.enable;r.vrs.enable 1;r.vrs.enable 0;r.vrs.rate;r.vrs.rate 7;r.vrs.rate 1;r.vrs.rate abc;"
         "r.profilegpu.auto -5;wait 3;r.profilegpu;quit"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const bool vrs = ContainsAny(log, "Attachment-based VRS (fragment shading rate): supported");
    // Exactly this check lets a false vrs mean "unsupported" and not that the line was never
    // logged.
    ASSERT_TRUE(vrs || ContainsAny(log, "Attachment-based VRS (fragment shading rate): unsupported"));
    const bool timed = ContainsAny(log, "GPU timestamp pool created");
    const std::string header = "pass (ms)                      last      avg      min      max";
    std::string missing;
    // Out-of-range input is settled, not refused: rates 7 and abc both end at rate 2 with byte 10,
    // and a report armed with -5 frames comes after 1. The "wait 3" leaves frames for that report
    // before the table is asked for again.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {std::string("[App] --exec: r.profilegpu -> ") +
             (timed ? "no GPU timings yet (render a frame first)" : "GPU timestamps unavailable on this device"),
         std::string("[App] --exec: r.vrs -> r.vrs: device VRS=") + (vrs ? "supported" : "unsupported") +
             ", sample map 4x3, coarse tiles=8/12",
         "[App] --exec: r.vrs.enable -> r.vrs.enable = 0",
         std::string("[App] --exec: r.vrs.enable 1 -> ") +
             (vrs ? "r.vrs.enable = 1" : "r.vrs.enable: device does not support attachment VRS"),
         "[App] --exec: r.vrs.enable 0 -> r.vrs.enable = 0",
         "[App] --exec: r.vrs.rate -> r.vrs.rate byte = 10",
         "[App] --exec: r.vrs.rate 7 -> r.vrs.rate = 2 (rate byte 10)",
         "[App] --exec: r.vrs.rate 1 -> r.vrs.rate = 1 (rate byte 5)",
         "[App] --exec: r.vrs.rate abc -> r.vrs.rate = 2 (rate byte 10)",
         "[App] --exec: r.profilegpu.auto -5 -> r.profilegpu.auto: reporting in 1 frames",
         std::string("[App] --exec: r.profilegpu -> ") +
             (timed ? header : "GPU timestamps unavailable on this device")},
        &missing))
        << "missing or out of order: " << missing;
    // Two searches, each from the start of the log, so neither table can hide the other's absence.
    if (timed) {
        // The table on demand and the one logged after the armed frame: the
        // frame first, its passes indented under it.
        EXPECT_TRUE(ContainsInOrder(log, {"[App] --exec: r.profilegpu -> " + header, "Frame ", "  Scene "}, &missing))
            << "missing or out of order: " << missing;
        EXPECT_TRUE(ContainsInOrder(log, {"[Rendering] r.profilegpu report:", header, "Frame ", "  Scene "}, &missing))
            << "missing or out of order: " << missing;
    } else {
        // Arming still gets its reply on a device without timestamps, but no report may follow.
        EXPECT_FALSE(ContainsAny(log, "r.profilegpu report:"));
    }
}

}  // namespace
