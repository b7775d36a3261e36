// A sunlit green wall standing on the grey floor, seen from in front: with
// traced indirect light the floor next to the wall takes the wall's hue and
// the tint fades with distance, while the raster (harmonics) floor is flat;
// the a-trous filter leaves the tint and takes out most of the pixel-to-pixel
// noise of the raw estimate. All captures match their baselines with no
// validation message; without ray-tracing pipelines the three are the raster one.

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

struct Image : RgbaImage {
    double Greenness(int y, int x0, int x1) const { return ChannelShare(1, y, x0, x1); }
    // Mean difference of horizontally neighbouring pixels over a patch.
    double Noise(int x0, int x1, int y0, int y1) const {
        double sum = 0;
        size_t n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x, ++n) {
                for (int c = 0; c < 3; ++c) sum += std::abs(int(At(x, y)[c]) - int(At(x + 1, y)[c]));
            }
        }
        return sum / double(3 * n);
    }
};

TEST(RenderRayTracedGI, WallBleedsOntoTheFloorAndTheFilterRemovesNoise) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "rt_gi_scenarios.json", "rt_gi.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [rt_gi_raster] PASS (maxDelta=", "[App]   [rt_gi_raw] PASS (maxDelta=",
                                 "[App]   [rt_gi_denoised] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] RT GI ready (");
    EXPECT_EQ(traced, ContainsAny(log, "[Rendering] RT GI denoiser ready (3 a-trous passes)"));
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "[Rendering] RT GI: hardware not available \u2014 env-set stub only"));

    Image raster, raw, denoised;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_gi_raster.png", raster));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_gi_raw.png", raw));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "rt_gi_denoised.png", denoised));
    ASSERT_EQ(raw.width, raster.width);
    ASSERT_EQ(denoised.height, raster.height);
    const int w = raster.width, h = raster.height;
    // The wall's foot lies a little above the middle row; the floor runs from there to the bottom.
    const int x0 = w * 3 / 8, x1 = w * 5 / 8;
    const int nearRow = h * 56 / 100, farRow = h * 94 / 100;
    if (!traced) {
        EXPECT_EQ(raw.rgba, raster.rgba);
        EXPECT_EQ(denoised.rgba, raster.rgba);
        return;
    }
    for (const Image* gi : {&raw, &denoised}) {
        const double nearGI = gi->Greenness(nearRow, x0, x1), farGI = gi->Greenness(farRow, x0, x1);
        // The floor beside the wall is greener than the floor far from it, and than the raster floor.
        EXPECT_GT(nearGI, farGI + 0.03) << nearGI << " vs " << farGI;
        EXPECT_GT(nearGI, raster.Greenness(nearRow, x0, x1) + 0.05);
    }
    // The raster floor has no wall in its light.
    EXPECT_NEAR(raster.Greenness(nearRow, x0, x1), raster.Greenness(farRow, x0, x1), 0.01);
    // The filter keeps the tint and takes out most of the noise of the raw estimate.
    const double rawNoise = raw.Noise(w / 4, w * 3 / 4, h * 70 / 100, h * 94 / 100);
    const double filteredNoise = denoised.Noise(w / 4, w * 3 / 4, h * 70 / 100, h * 94 / 100);
    EXPECT_GT(rawNoise, 1.0);
    EXPECT_LT(filteredNoise, 0.5 * rawNoise) << filteredNoise << " vs " << rawNoise;
}

}  // namespace
