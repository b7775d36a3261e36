// The ray-tracing scene of a running engine: with the traced masks on, a
// device with acceleration structures builds a bottom level per static mesh
// and rebuilds the top level every frame (its GPU zone), and the traced
// captures still match their baselines; a device without them logs none of
// it and draws the raster path. Both runs keep the validation layer quiet.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

size_t CountContaining(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The lines of the GPU profile reply, which spans several log lines.
// A row of the r.profilegpu table, as printed or as the reply's own log line ("... | <row>").
bool ProfileHasZone(const std::string& out, const std::string& zone) {
    return out.find("\n  " + zone + " ") != std::string::npos || out.find("| " + std::string("  ") + zone + " ") != std::string::npos;
}

TEST(CliRayTracingScene, StructuresAreBuiltOnceAndTheTopLevelEveryTracedFrame) {
    RenderWorkspace ws;
    const RunResult r = ws.Run({"--window=0,0,160,120", "--frames=30",
                                "--exec=r.rt.shadows 1;r.rt.ao 1;wait 5;r.profilegpu;quit"});
    ASSERT_FALSE(r.timedOut) << r.out;
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    ASSERT_TRUE(ContainsAny(log, "[App] --exec: r.profilegpu -> pass (ms)")) << r.out;
    const bool structures = ContainsAny(log, "[Rendering] TLAS online (");
    if (!OnSystemDevice()) EXPECT_TRUE(structures) << "the rich device has acceleration structures";
    if (structures) {
        EXPECT_EQ(CountContaining(log, "[Rendering] TLAS online (max 256 instances, "), 1u);
        // The built-in cube is the first static slot; each slot is built once.
        EXPECT_EQ(CountContaining(log, "[Rendering] BLAS built for mesh 0 (12 prims, "), 1u);
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, {"[Rendering] RT AO ready (", "[Rendering] RT shadows ready ("}, &missing))
            << missing;
        EXPECT_TRUE(ProfileHasZone(r.out, "TLAS")) << r.out;
        EXPECT_TRUE(ProfileHasZone(r.out, "RTShadows")) << r.out;
        EXPECT_TRUE(ProfileHasZone(r.out, "RTAO")) << r.out;
        EXPECT_FALSE(ContainsAny(log, "BuildTopLevelAccelerationStructure:"));
        EXPECT_FALSE(ContainsAny(log, "failed for mesh"));
    } else {
        EXPECT_FALSE(ContainsAny(log, "BLAS built for mesh"));
        EXPECT_FALSE(ProfileHasZone(r.out, "TLAS")) << r.out;
        EXPECT_TRUE(ContainsAny(log, "[Rendering] RT shadows: hardware not available"));
    }
}

TEST(CliRayTracingScene, TracedCapturesMatchTheirBaselines) {
    RenderWorkspace ws;
    const fs::path suite = WriteDeviceSuite(ws, "rt_visibility_scenarios.json", "rt_scene.json");
    const RunResult r = ws.Run({"--render-test=" + suite.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [rt_traced_shadows_ao] PASS (maxDelta=",
                                 "[App]   [rt_raster_shadows_ao] PASS (maxDelta="},
                                &missing))
        << missing;
    // A render test runs the renderer alone: no editor and no game screens.
    EXPECT_TRUE(ContainsAny(log, "[App] --render-test mode: editor + screen manager skipped"));
    EXPECT_FALSE(ContainsAny(log, "Screen manager initialized"));
    const bool structures = ContainsAny(log, "[Rendering] TLAS online (max 256 instances, ");
    if (!OnSystemDevice()) EXPECT_TRUE(structures) << "the rich device has acceleration structures";
    EXPECT_EQ(ContainsAny(log, "[Rendering] BLAS built for mesh 0 (12 prims, "), structures);
}

}  // namespace
