// The path tracer's commands typed into a running engine: the replies and
// limits of a representative set, r.primary.mode's caps-gated decision, and
// the set-up line of the device the test runs on ("Path tracer ready" with
// ray-tracing pipelines, the "hardware not available" line without).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One run carries every command, on whatever device is there. Only the set-up line and the reply
// to r.primary.mode 1 depend on the device; the other replies must be the same with and without
// ray tracing.
TEST(CliPathTracer, CommandsReplyKeepTheirLimitsAndFollowTheDevice) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.pt;r.primary.mode;r.primary.mode 1;r.pt.bounces 0;r.pt.bounces 99;r.pt.bounces abc;"
         "r.pt.clearcoat -1;r.pt.clearcoat off;r.pt.denoise off;r.pt.denoise.firefly off;r.pt.sunsize 45;"
         "r.pt.light.spot 0 -1 0 30;r.pt.light 0 3 0 20;r.pt.light.spot 0 0 0 30;r.pt.light.spot 0 -1 0 30 40;"
         "r.pt.arealight 0 2 0 0 -1 0 0.5 0.5 8;r.pt.arealight.add 1 2 3;r.pt.meshlight;r.pt.mblur 1 2;"
         "r.pt.fog.color 0.5 0.5 0.5;r.primary.mode 0;quit"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // The log itself says which device this is, and the later expectations follow from it. The two
    // branches make the set-up lines exclusive: a ready path tracer must not also report missing
    // hardware.
    const bool rt = ContainsAny(log, "[Rendering] Path tracer ready (");
    if (rt) {
        EXPECT_FALSE(ContainsAny(log, "Path tracer: hardware not available"));
    } else {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] Path tracer: hardware not available \u2014 inert"));
    }
    // Without the hardware the request is answered, not dropped: the mode stays 0 and the reply
    // names both what was asked for and why it fell back.
    const std::string primary =
        rt ? "[App] --exec: r.primary.mode 1 -> r.primary.mode = 1 (path-traced)"
           : "[App] --exec: r.primary.mode 1 -> r.primary.mode = 0 (raster) (requested path-traced; fell back to "
             "raster - RT caps unavailable)";
    std::string missing;
    // Numbers out of range are held to the nearest limit (bounces 0 gives 1, 99 gives 32, sun size
    // 45 gives 30), while text that is no number gets the usage line. Clearcoat has a special
    // case: "off" is stored as -1, but a typed -1 is held to 0. Order matters for the spot light:
    // the first command finds no light, and the same axis works once r.pt.light has added one.
    // Commands with too few values, such as three of the nine for arealight.add, get their usage
    // line.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: r.pt -> r.pt = 0",
         "[App] --exec: r.primary.mode -> r.primary.mode = 0 (raster)",
         primary,
         "[App] --exec: r.pt.bounces 0 -> r.pt.bounces = 1",
         "[App] --exec: r.pt.bounces 99 -> r.pt.bounces = 32",
         "[App] --exec: r.pt.bounces abc -> usage: r.pt.bounces <1..32>",
         "[App] --exec: r.pt.clearcoat -1 -> r.pt.clearcoat = 0.000000",
         "[App] --exec: r.pt.clearcoat off -> r.pt.clearcoat = -1.000000",
         "[App] --exec: r.pt.denoise off -> r.pt.denoise = 1",
         "[App] --exec: r.pt.denoise.firefly off -> r.pt.denoise.firefly = 0",
         "[App] --exec: r.pt.sunsize 45 -> r.pt.sunsize = 30.000000",
         "[App] --exec: r.pt.light.spot 0 -1 0 30 -> r.pt.light.spot: no light",
         "[App] --exec: r.pt.light 0 3 0 20 -> r.pt.light: 1 light",
         "[App] --exec: r.pt.light.spot 0 0 0 30 -> usage: r.pt.light.spot needs a non-zero axis",
         "[App] --exec: r.pt.light.spot 0 -1 0 30 40 -> r.pt.light.spot: ok",
         "[App] --exec: r.pt.arealight 0 2 0 0 -1 0 0.5 0.5 8 -> r.pt.arealight: 1 light (intensity 8.000000)",
         "[App] --exec: r.pt.arealight.add 1 2 3 -> usage: r.pt.arealight.add <cx cy cz> <nx ny nz> <halfW> <halfH> "
         "<intensity>",
         "[App] --exec: r.pt.meshlight -> r.pt.meshlight = 0 (0 emissive tris)",
         "[App] --exec: r.pt.mblur 1 2 -> usage: r.pt.mblur <x y z|off>",
         "[App] --exec: r.pt.fog.color 0.5 0.5 0.5 -> r.pt.fog.color = (0.500000, 0.500000, 0.500000)",
         "[App] --exec: r.primary.mode 0 -> r.primary.mode = 0 (raster)"},
        &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
