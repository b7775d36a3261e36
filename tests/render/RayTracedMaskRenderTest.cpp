// Ray-traced sun shadows and ambient occlusion against their raster
// counterparts (cascaded shadow maps, screen-space occlusion) on one scene:
// both captures match their baselines, and the traced picture stays within a
// tolerance of the raster one while, on a device with ray-tracing pipelines,
// actually coming from the traces.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

using Image = RgbaImage;

TEST(RenderRayTracedMasks, TracedShadowsAndOcclusionMatchTheRasterOnesWithinTolerance) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "rt_visibility_scenarios.json", "rt_masks.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [rt_traced_shadows_ao] PASS (maxDelta=",
                                 "[App]   [rt_raster_shadows_ao] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] RT shadows ready (");
    EXPECT_EQ(traced, ContainsAny(log, "[Rendering] RT AO ready ("));
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "RT shadows: hardware not available"));

    Image rt, raster;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_traced_shadows_ao.png", rt));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_raster_shadows_ao.png", raster));
    ASSERT_EQ(rt.width, raster.width);
    ASSERT_EQ(rt.height, raster.height);
    double sum = 0.0;
    size_t changed = 0;
    // The band of ground below the shapes, where the shadows fall towards the camera.
    size_t band = 0, rtShadowed = 0, rasterShadowed = 0;
    for (int y = 0; y < rt.height; ++y) {
        for (int x = 0; x < rt.width; ++x) {
            const double a = rt.Luma(x, y), b = raster.Luma(x, y);
            sum += std::abs(a - b);
            if (std::abs(a - b) > 1.0) ++changed;
        }
    }
    const double meanDelta = sum / (double(rt.width) * rt.height);
    // The traced masks replace the raster ones: the same scene within a tolerance.
    EXPECT_LT(meanDelta, 6.0);
    if (traced) {
        // Something was traced: the pictures are not the same.
        EXPECT_GT(changed, size_t(rt.width) * rt.height / 200) << changed;
    } else {
        // Without the hardware both runs draw the raster path.
        EXPECT_EQ(changed, 0u);
    }
    // Both put shadow on the ground band in front of the shapes: compare each
    // pixel with the band's brightest ground, which the sun reaches.
    double lit = 0.0;
    for (int y = rt.height * 60 / 100; y < rt.height * 75 / 100; ++y)
        for (int x = 0; x < rt.width; ++x) lit = std::max(lit, raster.Luma(x, y));
    for (int y = rt.height * 60 / 100; y < rt.height * 75 / 100; ++y) {
        for (int x = 0; x < rt.width; ++x, ++band) {
            if (rt.Luma(x, y) < 0.8 * lit) ++rtShadowed;
            if (raster.Luma(x, y) < 0.8 * lit) ++rasterShadowed;
        }
    }
    EXPECT_GT(rasterShadowed, band / 25) << rasterShadowed << " of " << band;
    EXPECT_GT(rtShadowed, band / 25) << rtShadowed << " of " << band;
    const double ratio = double(rtShadowed + 1) / double(rasterShadowed + 1);
    EXPECT_GT(ratio, 0.5);
    EXPECT_LT(ratio, 2.0);
}

}  // namespace
