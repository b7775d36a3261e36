// The ray-traced GI commands typed into a running engine: the replies, the
// bound kept on the ray length, the denoiser switch that moves the lighting's
// input (and only on a change), and the set-up lines of the device the test
// runs on: ready with the denoiser on a device with ray-tracing pipelines,
// the "hardware not available" line on one without.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliRayTracedGI, CommandsReplyAndKeepTheirBounds) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // GI stays on for the frames after the commands, filtered then raw: a mis-bound input fails the run.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.rt.gi;r.rt.gi 1;r.rt.gi off;r.rt.gi 0;r.rt.gi.maxdist;r.rt.gi.maxdist 0;r.rt.gi.maxdist 12.5;"
         "r.rt.gi.maxdist none;r.rt.gi.denoise;r.rt.gi.denoise 1;r.rt.gi.denoise 0;r.rt.gi.denoise 0;"
         "r.rt.gi.denoise yes;r.rt.gi 1"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const bool rt = ContainsAny(log, "[Rendering] RT GI ready (");
    EXPECT_EQ(rt, ContainsAny(log, "[Rendering] RT GI denoiser ready (3 a-trous passes)"));
    if (rt) {
        EXPECT_FALSE(ContainsAny(log, "RT GI: hardware not available"));
    } else {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] RT GI: hardware not available \u2014 env-set stub only"));
    }
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: r.rt.gi -> r.rt.gi = 0",
                                 "[App] --exec: r.rt.gi 1 -> r.rt.gi = 1",
                                 // Only the text "0" switches off.
                                 "[App] --exec: r.rt.gi off -> r.rt.gi = 1",
                                 "[App] --exec: r.rt.gi 0 -> r.rt.gi = 0",
                                 "[App] --exec: r.rt.gi.maxdist -> r.rt.gi.maxdist = 100.000000",
                                 "[App] --exec: r.rt.gi.maxdist 0 -> r.rt.gi.maxdist = 0.100000",
                                 "[App] --exec: r.rt.gi.maxdist 12.5 -> r.rt.gi.maxdist = 12.500000",
                                 "[App] --exec: r.rt.gi.maxdist none -> usage: r.rt.gi.maxdist <float>",
                                 "[App] --exec: r.rt.gi.denoise -> r.rt.gi.denoise = 1",
                                 "[App] --exec: r.rt.gi.denoise 1 -> r.rt.gi.denoise = 1",
                                 "[App] --exec: r.rt.gi.denoise 0 -> r.rt.gi.denoise = 0",
                                 "[App] --exec: r.rt.gi.denoise 0 -> r.rt.gi.denoise = 0",
                                 "[App] --exec: r.rt.gi.denoise yes -> r.rt.gi.denoise = 1",
                                 "[App] --exec: r.rt.gi 1 -> r.rt.gi = 1"},
                                &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
