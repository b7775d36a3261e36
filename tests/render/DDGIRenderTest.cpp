// A sunlit red wall on the grey floor inside a small probe volume, seen from
// in front: with the probes on, the floor beside the wall takes the wall's hue
// (more than with them off, and more than the floor far from the wall). Both
// captures match their baselines with no validation message; without
// ray-tracing pipelines the probes never start and the two are the same picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

struct Image : RgbaImage {
    double Redness(int y, int x0, int x1) const { return ChannelShare(0, y, x0, x1); }
};

TEST(RenderDDGI, RedWallTintsTheFloorBesideItThroughTheProbes) {
    RenderWorkspace ws;
    const bool system = OnSystemDevice();
    const fs::path suitePath = WriteDeviceSuite(ws, "ddgi_scenarios.json", "ddgi.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[App]   [ddgi_off] PASS (maxDelta=", "[App]   [ddgi_on] PASS (maxDelta="},
                                &missing))
        << missing;
    const bool probes = ContainsAny(log, "[Rendering] DDGI ready (256 probes, 64 rays/probe, 320x80 atlas)");
    if (!system) EXPECT_TRUE(probes) << "the rich device offers ray-tracing pipelines";

    Image off, on;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "ddgi_off.png", off));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "ddgi_on.png", on));
    ASSERT_EQ(on.width, off.width);
    ASSERT_EQ(on.height, off.height);
    if (!probes) {
        EXPECT_TRUE(ContainsAny(log, "[Rendering] RT GI: hardware not available \u2014 env-set stub only"));
        EXPECT_EQ(on.rgba, off.rgba);
        return;
    }
    const int w = off.width, h = off.height;
    // The wall's foot lies a little above the middle row; the floor runs from there to the bottom.
    const int x0 = w * 3 / 8, x1 = w * 5 / 8;
    const int nearRow = h * 56 / 100, farRow = h * 94 / 100;
    const double nearOn = on.Redness(nearRow, x0, x1), farOn = on.Redness(farRow, x0, x1);
    const double nearOff = off.Redness(nearRow, x0, x1), farOff = off.Redness(farRow, x0, x1);
    EXPECT_GT(nearOn, nearOff + 0.05) << nearOn << " vs " << nearOff;
    EXPECT_GT(nearOn - farOn, nearOff - farOff + 0.03) << nearOn << " " << farOn << " / " << nearOff << " " << farOff;
}

}  // namespace
