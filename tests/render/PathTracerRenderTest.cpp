// A path-traced room (white floor, ceiling and back wall, red and green side
// walls, two blocks, a ceiling area light) captured after 4 samples (raw and
// denoised), 16 and 64 accumulated samples and after 256 as the reference:
// every capture matches its baseline with zero validation messages, and on a
// device with ray-tracing pipelines the distance to the reference falls as
// samples accumulate and the denoiser brings 4 samples closer to it. Without
// the hardware the raster room is drawn every time.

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

// Mean absolute luma difference over the whole picture.
double MeanDifference(const Image& a, const Image& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) sum += std::abs(a.Luma(x, y) - b.Luma(x, y));
    return sum / (double(a.width) * a.height);
}

TEST(RenderPathTracer, TheRoomConvergesAsSamplesAccumulate) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "pt_scenarios.json", "pt.json", [](nlohmann::json& suite) {
        const std::string dir = ZORV_RENDER_SUITE_DIR;
        for (auto& scenario : suite["scenarios"]) {
            for (auto& model : scenario["models"]) model["path"] = dir + "/" + model["path"].get<std::string>();
        }
    });

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,160,120"}, std::chrono::seconds(840));
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [pt_cornell_4spp] PASS (maxDelta=",
                                 "[App]   [pt_cornell_4spp_denoised] PASS (maxDelta=",
                                 "[App]   [pt_cornell_16spp] PASS (maxDelta=",
                                 "[App]   [pt_cornell_64spp] PASS (maxDelta=",
                                 "[App]   [pt_cornell_reference] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool traced = ContainsAny(log, "[Rendering] Path tracer ready (160x120 RGBA16F; SBT ");
    if (!system) EXPECT_TRUE(traced) << "the rich device offers ray-tracing pipelines";
    if (!traced) EXPECT_TRUE(ContainsAny(log, "[Rendering] Path tracer: hardware not available \u2014 inert"));

    Image low, denoised, mid, high, reference;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "pt_cornell_4spp.png", low));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "pt_cornell_4spp_denoised.png", denoised));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "pt_cornell_16spp.png", mid));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "pt_cornell_64spp.png", high));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "pt_cornell_reference.png", reference));
    ASSERT_EQ(low.width, reference.width);
    ASSERT_EQ(low.height, reference.height);
    const double d4 = MeanDifference(low, reference);
    const double d16 = MeanDifference(mid, reference);
    const double d64 = MeanDifference(high, reference);
    const double d4Denoised = MeanDifference(denoised, reference);
    if (!traced) {
        // The raster room does not depend on the sample count or the denoiser.
        EXPECT_EQ(d4, 0.0);
        EXPECT_EQ(d4Denoised, 0.0);
        EXPECT_EQ(d64, 0.0);
        return;
    }
    EXPECT_TRUE(ContainsAny(log, "[Rendering] Path-tracer denoiser ready (3 a-trous passes)"));
    // The edge-aware filter removes much of the noise of four samples.
    EXPECT_LT(d4Denoised, 0.6 * d4) << d4 << " denoised -> " << d4Denoised;
    // Monte Carlo noise falls as one over the root of the sample count: each
    // fourfold increase should about halve it (the reference adds its own).
    EXPECT_GT(d4, 1.0) << "four samples are visibly noisy";
    EXPECT_LT(d16, 0.8 * d4) << d4 << " -> " << d16;
    EXPECT_LT(d64, 0.8 * d16) << d16 << " -> " << d64;
    // The light reaches the room: the converged picture is neither black nor blown out.
    double mean = 0.0, left = 0.0, right = 0.0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) mean += reference.Luma(x, y);
    }
    mean /= double(reference.width) * reference.height;
    EXPECT_GT(mean, 20.0);
    EXPECT_LT(mean, 230.0);
    // The side walls tint the picture: red on the left edge, green on the right.
    for (int y = reference.height / 3; y < 2 * reference.height / 3; ++y) {
        const unsigned char* l = &reference.rgba[(size_t(y) * reference.width + 2) * 4];
        const unsigned char* rr = &reference.rgba[(size_t(y) * reference.width + reference.width - 3) * 4];
        left += double(l[0]) - double(l[1]);
        right += double(rr[1]) - double(rr[0]);
    }
    EXPECT_GT(left, 0.0) << "the left wall is red";
    EXPECT_GT(right, 0.0) << "the right wall is green";
}

}  // namespace
