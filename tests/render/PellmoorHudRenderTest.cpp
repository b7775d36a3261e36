// The city game in a window on the software device: started through g.start
// with a small crowd and TAA off, the captured frame shows the city with its
// traffic and pedestrians and the HUD over it, against the device's baseline.
// Every frame simulates one fixed step, so the frame is the same from run to run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

struct Region { float x0, y0, x1, y1; };

// The HUD over parts of the frame that hold still (buildings, sky): the bars,
// cash and weapon, the status line, the compass and the ammunition.
constexpr Region kHudRegions[] = {{32, 30, 308, 50},    {32, 74, 308, 86},    {20, 100, 420, 148},
                                  {560, 20, 1360, 50},  {810, 50, 1110, 96},  {1700, 1020, 1900, 1060}};
// The whole design canvas, for the city under it.
constexpr Region kWholeFrame[] = {{0, 0, 1920, 1080}};

// Percent of the sampled pixels where a channel differs by more than 8 (the render harness's delta).
template <size_t N>
double PercentDiffering(const RgbaImage& shot, const RgbaImage& baseline, const Region (&regions)[N]) {
    size_t total = 0, differing = 0;
    for (const Region& r : regions)
        for (float y = r.y0; y < r.y1; y += 2)
            for (float x = r.x0; x < r.x1; x += 2) {
                ++total;
                const unsigned char* a = AtDesign(shot, x, y);
                const unsigned char* b = AtDesign(baseline, x, y);
                int delta = 0;
                for (int c = 0; c < 3; ++c) delta = std::max(delta, std::abs(int(a[c]) - int(b[c])));
                differing += delta > 8;
            }
    return 100.0 * double(differing) / double(total);
}

// Some pixel of the design rectangle passes the test.
template <typename Pred>
bool AnyIn(const RgbaImage& image, Region r, Pred pred) {
    for (float y = r.y0; y < r.y1; y += 1)
        for (float x = r.x0; x < r.x1; x += 1)
            if (pred(AtDesign(image, x, y))) return true;
    return false;
}

TEST(PellmoorHudRender, TheCityWithTrafficPeopleAndTheHudOverIt) {
    Workspace ws;
    PassDisplayAndValidation(ws);
    fs::create_directories(ws.root / "runtime");
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path shot = ws.root / "pellmoor_city_hud.png";
    const RunResult r = RunProgram(program,
                                   {"--game", "--project=" + (folder / "PellmoorSlice.zorvproj").string(),
                                    "--window=0,0,640,360", "--peds=48", "--frames=24", "--fixed-frame-time",
                                    "--exec=r.taa 0;g.start",
                                    "--screenshot=" + shot.string()},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectNoValidationMarkers(r);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] PellmoorSlice: --peds=48 overrides the crowd size",
                                 "[App]   48 pedestrians spawned",
                                 "[App] PellmoorSlice: game started", "[App] --exec: g.start -> g.start: game started",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;

    RgbaImage image;
    ASSERT_TRUE(LoadRgba(shot, image));
    const unsigned char* health = AtDesign(image, 170, 40);  // full health: green
    EXPECT_GT(health[1], health[0] + 60);
    EXPECT_GT(health[1], health[2] + 60);
    // The minimap round the player: grey traffic cars and the yellow people, the green gun shop.
    const Region map{1676, 26, 1894, 244};
    EXPECT_TRUE(AnyIn(image, map, [](const unsigned char* p) {
        return p[0] > 150 && std::abs(int(p[0]) - int(p[1])) < 12 && std::abs(int(p[1]) - int(p[2])) < 12;
    }));
    EXPECT_TRUE(AnyIn(image, map, [](const unsigned char* p) { return p[0] > 160 && p[1] > 140 && p[2] < 100; }));
    EXPECT_TRUE(AnyIn(image, map, [](const unsigned char* p) { return p[1] > 180 && p[0] < 110 && p[2] < 140; }));
    // The rank line at the top centre in its pale gold.
    EXPECT_TRUE(AnyIn(image, {560, 20, 1360, 50}, [](const unsigned char* p) {
        return p[0] > 180 && p[1] > 170 && p[2] > 80 && p[2] + 40 < p[0];
    }));
    // The prompt beside the mission giver, in white.
    EXPECT_TRUE(AnyIn(image, {760, 860, 1160, 890}, [](const unsigned char* p) {
        return p[0] > 210 && p[1] > 210 && p[2] > 210;
    }));

    const fs::path baselinePath =
        fs::path(ZORV_RENDER_SUITE_DIR) / "baselines" / (OnSystemDevice() ? "system" : "") / "pellmoor_city_hud.png";
    RgbaImage baseline;
    ASSERT_TRUE(LoadRgba(baselinePath, baseline)) << baselinePath;
    ASSERT_EQ(image.width, baseline.width);
    ASSERT_EQ(image.height, baseline.height);
    // The HUD within the harness's 0.5%.
    EXPECT_LE(PercentDiffering(image, baseline, kHudRegions), 0.5);
    // The city with its traffic and people, a little looser for the edges of moving things.
    EXPECT_LE(PercentDiffering(image, baseline, kWholeFrame), 2.0);
}

}  // namespace
