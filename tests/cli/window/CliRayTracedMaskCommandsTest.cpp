// The ray-traced AO and sun-shadow commands typed into a running engine: the
// replies, the bounds kept on the ray lengths, and the set-up lines of the
// device the test runs on (ready on a device with ray-tracing pipelines, the
// "hardware not available" lines on one without).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One engine run answers every command, then its log is read twice: first for the set-up lines,
// which depend on the device, then for the replies, which must be the same on all devices.
TEST(CliRayTracedMasks, CommandsReplyAndKeepTheirBounds) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The adjacent literals after --exec= join into one argument, so the semicolon ending each
    // piece is what keeps its last command apart from the next piece's first.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.rt.ao;r.rt.ao 1;r.rt.ao 0;r.rt.ao off;r.rt.ao.viz;r.rt.ao.viz 1;r.rt.ao.radius;r.rt.ao.radius 0;"
         "r.rt.ao.radius 2.25m;r.rt.ao.radius abc;r.rt.shadows;r.rt.shadows 1;r.rt.shadows 0;r.rt.shadows.maxdist;"
         "r.rt.shadows.maxdist 0;r.rt.shadows.maxdist 50;r.rt.shadows.maxdist x;quit"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // The AO line alone picks the branch, and the shadows must then agree with it. The text stops
    // at the parenthesis, so the details printed after it are not compared.
    const bool rt = ContainsAny(log, "[Rendering] RT AO ready (");
    if (rt) {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] RT shadows ready ("));
        // The text names no feature on purpose: a fallback line from any other traced effect fails
        // the test here too.
        EXPECT_FALSE(ContainsAny(log, "hardware not available"));
    } else {
        std::string missing;
        // Both fallback lines are required, the AO one before the shadow one.
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[Rendering] RT AO: hardware not available \u2014 composite binding stub only",
                                     "[Rendering] RT shadows: hardware not available \u2014 env-set stub only"},
                                    &missing))
            << missing;
    }
    std::string missing;
    // Replies are matched in the order typed, so a setting carries over to the commands after it.
    // A bare name prints the current value, which checks the defaults 0.5 and 1000. A length of 0
    // is raised to the lower bound, 0.01 for the AO radius and 0.1 for the shadow distance. A
    // number with trailing text is refused whole: 2.25m gets the usage line, not 2.25.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: r.rt.ao -> r.rt.ao = 0",
                                 "[App] --exec: r.rt.ao 1 -> r.rt.ao = 1",
                                 "[App] --exec: r.rt.ao 0 -> r.rt.ao = 0",
                                 // Only the text "0" switches off.
                                 "[App] --exec: r.rt.ao off -> r.rt.ao = 1",
                                 "[App] --exec: r.rt.ao.viz -> r.rt.ao.viz = 0",
                                 "[App] --exec: r.rt.ao.viz 1 -> r.rt.ao.viz = 1",
                                 "[App] --exec: r.rt.ao.radius -> r.rt.ao.radius = 0.500000",
                                 "[App] --exec: r.rt.ao.radius 0 -> r.rt.ao.radius = 0.010000",
                                 "[App] --exec: r.rt.ao.radius 2.25m -> usage: r.rt.ao.radius <float>",
                                 "[App] --exec: r.rt.ao.radius abc -> usage: r.rt.ao.radius <float>",
                                 "[App] --exec: r.rt.shadows -> r.rt.shadows = 0",
                                 "[App] --exec: r.rt.shadows 1 -> r.rt.shadows = 1",
                                 "[App] --exec: r.rt.shadows 0 -> r.rt.shadows = 0",
                                 "[App] --exec: r.rt.shadows.maxdist -> r.rt.shadows.maxdist = 1000.000000",
                                 "[App] --exec: r.rt.shadows.maxdist 0 -> r.rt.shadows.maxdist = 0.100000",
                                 "[App] --exec: r.rt.shadows.maxdist 50 -> r.rt.shadows.maxdist = 50.000000",
                                 "[App] --exec: r.rt.shadows.maxdist x -> usage: r.rt.shadows.maxdist <float>"},
                                &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
