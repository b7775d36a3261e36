// A sunlit red wall standing on a white floor, seen from in front: with
// Radiant's indirect light the floor beside the wall takes the wall's hue
// (more than with it off, and more than the floor far from the wall). The
// passes are compute only, so both devices run them. Both captures match
// their baselines with no validation message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

TEST(RenderRadiant, RedWallTintsTheWhiteFloorBesideItThroughTheScreenProbes) {
    RenderWorkspace ws;
    const fs::path suitePath = WriteDeviceSuite(ws, "radiant_scenarios.json", "radiant.json");

    const RunResult r = ws.Run({"--render-test=" + suitePath.string(), "--window=0,0,320,180"});
    ASSERT_FALSE(r.timedOut);
    ExpectCleanExit(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] Radiant screen probes ready (20x12 RGBA16F, 1 KB, tile 16 px)",
                                 "[App]   [radiant_off] PASS (maxDelta=", "[App]   [radiant_on] PASS (maxDelta="},
                                &missing))
        << missing;

    RgbaImage off, on;
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "radiant_off.png", off));
    ASSERT_TRUE(LoadRgba(ws.root / "output" / "radiant_on.png", on));
    ASSERT_EQ(on.width, off.width);
    ASSERT_EQ(on.height, off.height);
    const int w = off.width, h = off.height;
    // The wall's foot lies a little above the middle row; the floor runs from there to the bottom.
    const int x0 = w * 3 / 8, x1 = w * 5 / 8;
    const int nearRow = h * 57 / 100, farRow = h * 94 / 100;
    const double nearOn = on.ChannelShare(0, nearRow, x0, x1), farOn = on.ChannelShare(0, farRow, x0, x1);
    const double nearOff = off.ChannelShare(0, nearRow, x0, x1), farOff = off.ChannelShare(0, farRow, x0, x1);
    EXPECT_GT(nearOn, nearOff + 0.05) << nearOn << " vs " << nearOff;
    EXPECT_GT(nearOn - farOn, nearOff - farOff + 0.03) << nearOn << " " << farOn << " / " << nearOff << " " << farOff;
}

}  // namespace
