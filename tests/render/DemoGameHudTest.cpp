// The demo game in a window, as a player runs it: its set-up, the HUD it fills
// over the frame (checked by region and against a baseline), and keys pushed
// through SDL's event queue that move the player, quick-save and quick-load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>
#include "tests/render/RenderSuiteRun.h"

namespace {

using namespace zorv::test;

struct DemoWorkspace : Workspace {
    DemoWorkspace() {
        for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_DRIVER_FILES", "VK_ICD_FILENAMES", "ZORV_TEST_VK_DEVICE"}) {
            if (const char* value = std::getenv(name)) extraEnv[name] = value;
        }
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        extraEnv["XDG_RUNTIME_DIR"] = (root / "runtime").string();
        const fs::path folder = root / "projects" / "DemoGame";
        fs::create_directories(folder);
        fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        project = folder / "DemoGame.zorvproj";
        program = Install(ZORV_ENGINE_EXE);
    }
    RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--game", "--project=" + project.string(), "--window=0,0,1280,720"});
        return RunProgram(program, args, *this, root, std::chrono::seconds(240));
    }
    fs::path project, program;
};

// The HUD's own opaque pixels: the health and mana bars. (The rest of the
// HUD is text, translucent strips and marks over the 3D view, where the
// physics boxes fall at a wall-clock pace; those are checked by region.)
// Compared with the render harness's tolerances (a channel may differ by 8;
// at most 0.5% of the pixels beyond that).
struct Region { int x0, y0, x1, y1; };
constexpr Region kHudRegions[] = {{17, 17, 210, 35}, {17, 49, 210, 60}};

std::string CompareHudRegions(const RgbaImage& shot, const RgbaImage& baseline) {
    if (shot.width != baseline.width || shot.height != baseline.height) return "image size differs";
    size_t total = 0, differing = 0;
    for (const Region& r : kHudRegions)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                ++total;
                int delta = 0;
                for (int c = 0; c < 3; ++c) delta = std::max(delta, std::abs(int(shot.At(x, y)[c]) - int(baseline.At(x, y)[c])));
                differing += delta > 8;
            }
    const double percent = 100.0 * double(differing) / double(total);
    return percent <= 0.5 ? std::string() : std::to_string(percent) + "% of the HUD pixels differ";
}

TEST(DemoGameHud, TheDemoSetsUpAndDrawsItsHudOverTheFrame) {
    DemoWorkspace ws;
    const fs::path shot = ws.root / "hud.png";
    const RunResult r = ws.Run({"--frames=20", "--screenshot=" + shot.string()});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] HUDScreen: entered",
                                 "[App] Screen manager initialized (HUD active, 8 screens registered)",
                                 "[App] === Setting up Demo Game ===",
                                 "[App]   Input bindings configured (WASD + Mouse + E/F5/F9)",
                                 "[App]   Ground plane created (100x100m)",
                                 "[App]   Player created (health: 100, speed: 8, abilities: Fireball/Dash)",
                                 "[App]   20 physics boxes created (will fall under gravity)",
                                 "[App]   5 enemy cubes created (with AI perception)",
                                 "[App]   8 collectibles created (bobbing + rotating + pickupable)",
                                 "[App]   NPC created at (-6, 1, 5) with dialogue tree (4 nodes)",
                                 "[App]   7 game systems registered", "[App]   Door created at (5, 1, 8)",
                                 "[App]   NavMesh built (10000 polygons)", "[App] Demo game ready! Entities: 39",
                                 "[App] Demo cloth created (12x8 banner, pinned top)",
                                 "[App] Demo rope created (20 segments, 8m, both ends pinned)",
                                 "[App] Audio graph configured (4 nodes: oscillator->envelope->mixer->output)",
                                 "[App] Project 'DemoGame' opened; game module 'DemoGame' loaded",
                                 "[App] --screenshot: wrote"},
                                &missing))
        << missing;

    RgbaImage image;
    ASSERT_TRUE(LoadRgba(shot, image));
    const unsigned char* health = AtDesign(image, 170, 40);  // full health: green
    EXPECT_GT(health[1], health[0] + 60);
    EXPECT_GT(health[1], health[2] + 60);
    const unsigned char* mana = AtDesign(image, 170, 80);  // 50 of 50 Mana: blue
    EXPECT_GT(mana[2], mana[0] + 80);
    // Inside the disc, below the markers: dark. The disc is translucent, and the
    // weather's clear noon (sun overhead, no fog) lights the scene behind it.
    const unsigned char* minimap = AtDesign(image, 1785, 190);
    EXPECT_LT(0.299 * minimap[0] + 0.587 * minimap[1] + 0.114 * minimap[2], 90.0);
    // The minimap shows the gold orbs round the player: some marker pixel is gold.
    bool gold = false;
    for (float y = 110; y < 160 && !gold; y += 1)
        for (float x = 1760; x < 1810 && !gold; x += 1) {
            const unsigned char* p = AtDesign(image, x, y);
            gold = p[0] > 200 && p[1] > 160 && p[2] < 120;
        }
    EXPECT_TRUE(gold);
    int brightest = 0;  // the crosshair's white "+"
    for (float y = 530; y < 570; y += 1)
        for (float x = 950; x < 980; x += 1) {
            const unsigned char* p = AtDesign(image, x, y);
            brightest = std::max(brightest, std::min({int(p[0]), int(p[1]), int(p[2])}));
        }
    EXPECT_GT(brightest, 230);

    RgbaImage baseline;
    const fs::path baselinePath = fs::path(ZORV_RENDER_SUITE_DIR) / "baselines" / "demo_game_hud.png";
    ASSERT_TRUE(LoadRgba(baselinePath, baseline)) << baselinePath;
    const std::string difference = CompareHudRegions(image, baseline);
    EXPECT_TRUE(difference.empty()) << difference;
}

struct SavedPlayer {
    bool found = false;
    float x = 0, z = 0;
};

SavedPlayer PlayerInQuickSave(const fs::path& file) {
    SavedPlayer out;
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("entities")) return out;
    for (const nlohmann::json& e : doc["entities"]) {
        if (e.value("Name", "") != "Player") continue;
        const nlohmann::json& p = e["Transform"]["position"];
        out = {true, p[0].get<float>(), p[2].get<float>()};
    }
    return out;
}

// W walks forward, F5 saves; D walks right, F9 loads the save back and a
// second F5 stores where the load put the player: forward, not right.
TEST(DemoGameHud, KeysFromTheEventQueueMoveThePlayerAndQuickSaveAndLoad) {
    DemoWorkspace ws;
    const std::string exec =
        "wait 5;input.key W down;wait 20;input.key W up;input.key F5 down;wait 3;input.key F5 up;wait 3;"
        "input.key D down;wait 20;input.key D up;input.key F9 down;wait 3;input.key F9 up;wait 3;"
        "input.key F5 down;wait 3;input.key F5 up;wait 3;input.key Q sideways;quit";
    const RunResult r = ws.Run({"--max-fps=30", "--frames=400", "--exec=" + exec});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: input.key W down -> W down", "[App] Quick Save: score=",
                                 "[App] --exec: input.key D down -> D down", "[App] Quick Load successful",
                                 "[App] Quick Save: score=", "[App] --exec: input.key Q sideways -> usage: "},
                                &missing))
        << missing;
    const fs::path file = ws.root / "bin" / "Saved" / "SaveGames" / "quicksave.json";
    ASSERT_TRUE(fs::exists(file));
    const SavedPlayer player = PlayerInQuickSave(file);
    ASSERT_TRUE(player.found);
    // 20 frames of at least 1/30 s at 8 m/s: well over 2 m forward; the sideways walk was undone.
    EXPECT_GT(player.z, 2.0f);
    EXPECT_LT(std::abs(player.x), 2.0f);
}

}  // namespace
