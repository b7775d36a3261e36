// The virtual shadow map against the cascaded one on the same scene: both
// captures match their baselines with no validation message, the share of
// shadowed ground below the shapes agrees within a tolerance, and the
// virtual map's shadow edges are at least as sharp as the cascades'.

#include <gtest/gtest.h>

#include <algorithm>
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

// The ground band below the shapes: how much of it is in shadow, and how
// steep the shadow edges are (the brightness step across three pixels at
// each place a row crosses into or out of shadow, relative to the sunlit ground).
struct BandShadow {
    size_t pixels = 0;
    size_t shadowed = 0;  // clearly darker than the sunlit ground
    size_t edges = 0;
    double meanStep = 0.0;
};

BandShadow Measure(const Image& image, double lit) {
    BandShadow b;
    double steps = 0.0;
    auto dark = [&](int x, int y) { return image.Luma(x, y) < 0.8 * lit; };
    for (int y = image.height * 60 / 100; y < image.height * 75 / 100; ++y) {
        for (int x = 0; x < image.width; ++x, ++b.pixels) {
            if (dark(x, y)) ++b.shadowed;
            if (x < 1 || x + 2 >= image.width || dark(x, y) == dark(x + 1, y)) continue;
            ++b.edges;
            steps += std::abs(image.Luma(x + 2, y) - image.Luma(x - 1, y)) / lit;
        }
    }
    b.meanStep = b.edges ? steps / double(b.edges) : 0.0;
    return b;
}

TEST(RenderVirtualShadows, VirtualShadowMapAgreesWithTheCascadesAndIsAtLeastAsSharp) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "vsm_scenarios.json", "vsm.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App]   [vsm_sun_shadow] PASS (maxDelta=",
                                 "[App]   [vsm_cascade_counterpart] PASS (maxDelta="},
                                &missing))
        << missing;
    // The rich device binds the atlas page by page; the system one whole.
    const bool sparse = ContainsAny(log, "sparse residency, all 4 tiles bound)");
    EXPECT_EQ(sparse, !system);
    if (!sparse) {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] VSM atlas ready (4096x4096 D32_SFLOAT, monolithic bind)"));
    }

    Image vsm, csm;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "vsm_sun_shadow.png", vsm));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "vsm_cascade_counterpart.png", csm));
    ASSERT_EQ(vsm.width, csm.width);
    ASSERT_EQ(vsm.height, csm.height);
    // Both are judged against the sunlit ground of the cascaded picture.
    double lit = 0.0;
    for (int y = csm.height * 60 / 100; y < csm.height * 75 / 100; ++y)
        for (int x = 0; x < csm.width; ++x) lit = std::max(lit, csm.Luma(x, y));
    ASSERT_GT(lit, 0.0);
    const BandShadow v = Measure(vsm, lit), c = Measure(csm, lit);
    EXPECT_GT(c.shadowed, c.pixels / 25) << c.shadowed << " of " << c.pixels;
    EXPECT_GT(v.shadowed, v.pixels / 25) << v.shadowed << " of " << v.pixels;
    const double share = double(v.shadowed + 1) / double(c.shadowed + 1);
    EXPECT_GT(share, 0.75) << v.shadowed << " vs " << c.shadowed;
    EXPECT_LT(share, 1.33) << v.shadowed << " vs " << c.shadowed;
    // The finer level texels keep the edges at least as steep as the cascades'.
    EXPECT_GT(c.edges, 10u);
    EXPECT_GT(v.edges, 10u);
    EXPECT_GE(v.meanStep, c.meanStep * 0.95) << v.meanStep << " vs " << c.meanStep;
}

}  // namespace
