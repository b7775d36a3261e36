// The ray-traced reflection and refraction commands typed into a running
// engine: the replies, the bounds kept on the ray length and the index of
// refraction, and the set-up lines of the device the test runs on (ready on a
// device with ray-tracing pipelines, the "hardware not available" line on one
// without). Refraction rides on the reflections, so it is ready exactly when they are.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliRayTracedReflections, CommandsReplyAndKeepTheirBounds) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The traces run for the frames after the switches: a mis-bound set shows as a failed run.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.rt.reflections;r.rt.reflections 1;r.rt.reflections 00;r.rt.reflections 0;r.rt.refraction;"
         "r.rt.refraction 1;r.rt.refraction false;r.rt.refraction.ior;r.rt.refraction.ior 1;"
         "r.rt.refraction.ior  1.33x;r.rt.refraction.ior glass;r.rt.reflections.maxdist;"
         "r.rt.reflections.maxdist 0.01;r.rt.reflections.maxdist 25;r.rt.reflections.maxdist far;"
         "r.rt.reflections 1"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const bool rt = ContainsAny(log, "[Rendering] RT reflections ready (");
    EXPECT_EQ(rt, ContainsAny(log, "[Rendering] RT refraction ready (SBT "));
    if (rt) {
        EXPECT_FALSE(ContainsAny(log, "RT reflections: hardware not available"));
    } else {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] RT reflections: hardware not available \u2014 env-set stub only"));
    }
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: r.rt.reflections -> r.rt.reflections = 0",
         "[App] --exec: r.rt.reflections 1 -> r.rt.reflections = 1",
         // Only the one-character text "0" switches off.
         "[App] --exec: r.rt.reflections 00 -> r.rt.reflections = 1",
         "[App] --exec: r.rt.reflections 0 -> r.rt.reflections = 0",
         "[App] --exec: r.rt.refraction -> r.rt.refraction = 0",
         "[App] --exec: r.rt.refraction 1 -> r.rt.refraction = 1",
         "[App] --exec: r.rt.refraction false -> r.rt.refraction = 1",
         "[App] --exec: r.rt.refraction.ior -> r.rt.refraction.ior = 1.500000",
         "[App] --exec: r.rt.refraction.ior 1 -> r.rt.refraction.ior = 1.010000",
         "[App] --exec: r.rt.refraction.ior  1.33x -> usage: r.rt.refraction.ior <float>",
         "[App] --exec: r.rt.refraction.ior glass -> usage: r.rt.refraction.ior <float>",
         "[App] --exec: r.rt.reflections.maxdist -> r.rt.reflections.maxdist = 100.000000",
         "[App] --exec: r.rt.reflections.maxdist 0.01 -> r.rt.reflections.maxdist = 0.100000",
         "[App] --exec: r.rt.reflections.maxdist 25 -> r.rt.reflections.maxdist = 25.000000",
         "[App] --exec: r.rt.reflections.maxdist far -> usage: r.rt.reflections.maxdist <float>",
         "[App] --exec: r.rt.reflections 1 -> r.rt.reflections = 1"},
        &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
