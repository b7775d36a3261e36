// The level viewport in the running editor, driven from "--exec": actors from
// the Place Actors window, assets and actor kinds dropped at a screen point
// (landing where the ground pick says), duplication and the viewport's
// right-click menu, each one undo step; and the placed cube on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Groups the saved scene's entities under their names, in file order, with a list per name because
// a duplicate or a pasted copy shares its original's name. A scene that cannot be read or has no
// entities gives an empty map, so a test that expects a name to be absent must also check
// something that is present.
std::map<std::string, std::vector<json>> SavedByName(const fs::path& scene) {
    std::map<std::string, std::vector<json>> byName;
    // The last argument turns exceptions off: a missing or broken file gives a discarded value,
    // which the is_object check below turns into the empty result.
    const json document = json::parse(std::ifstream(scene), nullptr, false);
    if (!document.is_object() || !document.contains("entities")) return byName;
    for (const json& entity : document["entities"]) byName[entity.value("Name", "")].push_back(entity);
    return byName;
}

// The three numbers after `prefix` in the first log line holding it.
bool PointAfter(const std::vector<std::string>& log, const std::string& prefix, double (&out)[3]) {
    for (const std::string& line : log) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        // The numbers must be separated by white space alone, since a comma or bracket stops the
        // extraction. The first line with the prefix decides: if its numbers do not parse, the
        // answer is false and later lines are not tried.
        std::istringstream in(line.substr(at + prefix.size()));
        return static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
    }
    return false;
}

// Gives each test its own workspace with an empty level. Within a test the level file carries over
// from one Run to the next, because every Run opens it at the start and saves it at the end.
class ViewportRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        // A model that loads: one that does not places nothing.
        fs::create_directories(ws.root / "Models");
        // The stem becomes the entity's name, which is why the tests look for 'Rock', and the
        // upper-case extension makes the drop cope with letter case. copy_file throws if the
        // source model is absent, so the test fails here and not at a later count.
        fs::copy_file("/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", ws.root / "Models" / "Rock.GLB");
        scene = ws.root / "Level.json";
        // The level starts with no entities, so every count taken from the saved file comes from
        // the commands of the run.
        std::ofstream(scene, std::ios::binary) << R"({"version": 1, "entities": []})";
    }
    // Wraps the test's commands between opening the level and saving it, so SavedByName sees the
    // state after the last command. The commands are joined with semicolons here, so `exec` needs
    // none at its ends.
    std::vector<std::string> Run(const std::string& exec, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--window=0,0,1024,576", "--frames=40"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--exec=wait 3;editor.open Level.json;editor.panel Place Actors show;" + exec + ";editor.save");
        return RunForLog(ws, program, args);
    }
    Workspace ws;
    fs::path program;
    fs::path scene;
};

TEST_F(ViewportRun, PlacementsDropsAndDuplicatesAreOneUndoStepEachAndLandWhereThePickSays) {
    // Each undo directly follows the step it should take back, so an operation that recorded two
    // steps or none would shift the counts below. The Rock drop, for example, gives one entity,
    // the duplicate two, the undo one and the redo two again.
    const std::vector<std::string> log = Run(
        "editor.place Cube;editor.undo;editor.redo;"
        "editor.place Spot Light;editor.undo;"
        "editor.viewport point 390 300;editor.viewport drop asset 390 300 Models/Rock.GLB;"
        "editor.viewport drop asset 390 300 Sounds/wind.ogg;editor.undo;"
        "editor.viewport drop asset 390 300 a/b.c/readme;"
        "editor.viewport drop actor 420 320 light_point;"
        "editor.select Rock;editor.duplicate;editor.undo;editor.redo;"
        "editor.viewport drop asset 390 300 Looks/red.zorvmat;"
        "editor.viewport drop actor 420 320 zzz_unknown;editor.viewport drop bogus 1 2 x");
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Place Actors: spawned 'cube' at (", "[App] --exec: editor.place Cube -> placed Cube",
         "[App] --exec: editor.undo -> undone Place Cube", "[App] --exec: editor.redo -> redone Place Cube",
         "[App] --exec: editor.place Spot Light -> placed Spot Light", "[App] --exec: editor.undo -> undone Place Spot Light",
         "[Editor] Spawned entity 'Rock' from drag-drop: Models/Rock.GLB",
         "[App] --exec: editor.viewport drop asset 390 300 Models/Rock.GLB -> dropped Models/Rock.GLB",
         "[App] --exec: editor.undo -> undone Drop Asset",
         "[Editor] Viewport drop: Nothing placed for 'a/b.c/readme': it has no extension",
         "[App] --exec: editor.viewport drop asset 390 300 a/b.c/readme -> nothing dropped: a/b.c/readme",
         "[Editor] Place Actors: spawned 'light_point' at (",
         "[App] --exec: editor.viewport drop actor 420 320 light_point -> dropped light_point",
         "[App] --exec: editor.duplicate -> Entity duplicated", "[App] --exec: editor.undo -> undone Duplicate",
         "[App] --exec: editor.redo -> redone Duplicate",
         "[App] --exec: editor.viewport drop asset 390 300 Looks/red.zorvmat -> dropped Looks/red.zorvmat",
         "[App] --exec: editor.viewport drop actor 420 320 zzz_unknown -> dropped zzz_unknown",
         "[App] --exec: editor.viewport drop bogus 1 2 x -> usage: editor.viewport", "[App] --exec: editor.save -> saved"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    double pick[3] = {};
    // The pick is asked for at 390 300 before anything is dropped there, so it is the bare ground
    // that the rocks are later compared with.
    ASSERT_TRUE(PointAfter(log, "editor.viewport point 390 300 -> point ", pick)) << ExecTrail(log);
    EXPECT_NEAR(pick[1], 0.0, 1e-3) << "the pick lies on the ground";

    // Not const, because operator[] adds an empty list for a name the scene lacks; that is how the
    // checks for size 0 work.
    auto saved = SavedByName(scene);
    EXPECT_EQ(saved["Cube"].size(), 1u) << "the place was redone";
    EXPECT_EQ(saved["SpotLight"].size(), 0u) << "the place was undone";
    EXPECT_EQ(saved["wind"].size(), 0u) << "the sound drop was undone";
    EXPECT_EQ(saved["readme"].size(), 0u) << "a file of no kind places nothing";
    EXPECT_EQ(saved["zzz_unknown"].size(), 1u) << "an unknown kind still gives a named entity";
    ASSERT_EQ(saved["Rock"].size(), 2u) << "the duplicate was redone";
    for (const json& rock : saved["Rock"]) {
        const json& p = rock["Transform"]["position"];
        // Both rocks are held to the same point, so the duplicate must keep its original's
        // position without an offset.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i].get<double>(), pick[i], 1e-3) << "the rock lands on the pick";
        EXPECT_EQ(rock["MeshAsset"], "Models/Rock.GLB");
        EXPECT_EQ(rock["MeshComponent"]["meshID"], 0);
        EXPECT_EQ(rock["MeshComponent"]["materialID"], 1);
        EXPECT_EQ(rock["MaterialParams"]["baseColor"], json({1.0, 1.0, 1.0, 1.0}));
    }
    ASSERT_EQ(saved["PointLight"].size(), 1u);
    EXPECT_DOUBLE_EQ(saved["PointLight"][0]["PointLight"]["intensity"].get<double>(), 5.0);
    // The material drop spawns nothing: it lands on the rock under the point (or the selection).
    EXPECT_EQ(saved.count("red"), 0u);
}

TEST_F(ViewportRun, ContextMenuItemsReachTheirOperations) {
    // The first Frame Selection runs while the level is empty and must find nothing selected. The
    // second follows the Point Light and must succeed, which shows that placing an entity also
    // selects it.
    const std::vector<std::string> log = Run(
        "editor.viewport menu Frame Selection;"
        "editor.viewport menu open 300 280;editor.viewport menu Cube;editor.undo;editor.viewport menu Point Light;"
        "editor.viewport menu Frame Selection;editor.viewport menu Move Camera Here;"
        "editor.copy;editor.viewport menu Paste;editor.viewport menu Select All;editor.viewport menu Nope");
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.viewport menu Frame Selection -> nothing selected", "[App] --exec: editor.viewport menu open 300 280 -> menu at ",
         "[App] --exec: editor.viewport menu Cube -> placed Cube", "[App] --exec: editor.undo -> undone Place Cube",
         "[App] --exec: editor.viewport menu Point Light -> placed Point Light",
         "[App] --exec: editor.viewport menu Frame Selection -> framing selection",
         "[App] --exec: editor.viewport menu Move Camera Here -> moving camera",
         "[App] --exec: editor.viewport menu Paste -> Entity pasted",
         "[App] --exec: editor.viewport menu Select All -> selected 2",
         "[App] --exec: editor.viewport menu Nope -> no viewport menu item 'Nope'"},
        &missing))
        << missing << "\n" << ExecTrail(log);
    double at[3] = {};
    ASSERT_TRUE(PointAfter(log, "menu open 300 280 -> menu at ", at));
    auto saved = SavedByName(scene);
    EXPECT_EQ(saved["Cube"].size(), 0u);
    ASSERT_EQ(saved["PointLight"].size(), 2u) << "placed and pasted";
    const json& p = saved["PointLight"][0]["Transform"]["position"];
    // The cube placed and undone in between must not use up the menu's point: the light chosen
    // afterwards still lands there.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i].get<double>(), at[i], 1e-3) << "placed at the point the menu opened over";
}

// The viewport shows what was placed: against the same run without it, the
// pixels that change lie in the viewport, around the point the cube was dropped
// at (its centre sits on the ground point under the mouse).
TEST_F(ViewportRun, DroppedCubeIsDrawnUnderTheDropPoint) {
    const fs::path without = ws.root / "without.png", with = ws.root / "with.png";
    const std::string rect = "editor.viewport rect;";
    // The run without the cube must come first. Each run saves the level, so in the other order
    // this one would open a level that already holds the cube and the pictures would not differ.
    const std::vector<std::string> empty = Run(rect + "editor.select;wait 5", {"--screenshot=" + without.string()});
    const std::vector<std::string> log =
        Run(rect + "editor.viewport drop actor 390 300 cube;editor.select;wait 5", {"--screenshot=" + with.string()});
    ASSERT_TRUE(ContainsInOrder(log, {"[App] --exec: editor.viewport drop actor 390 300 cube -> dropped cube"}, nullptr))
        << ExecTrail(log);
    double view[3] = {};
    // PointAfter serves here for a rectangle: it reads x, y and width and leaves the height
    // unread.
    ASSERT_TRUE(PointAfter(log, "editor.viewport rect -> rect ", view)) << ExecTrail(log);
    Image a, b;
    ASSERT_TRUE(LoadImage(without, a));
    ASSERT_TRUE(LoadImage(with, b));
    // Equal sizes are required because one index, computed from b's width, addresses both pictures
    // below.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // The viewport's top rows (x, y, width; the height reaches past its middle here).
    const int x0 = int(view[0]), y0 = int(view[1]), x1 = int(view[0] + view[2]), y1 = std::min(b.height - 200, y0 + 250);
    // The stats overlay's frame rate is each run's own: on a loaded machine the
    // two runs print different figures, which is no change the cube made.
    constexpr int kFpsY = 285, kFpsW = 260, kFpsH = 24;
    // Makes rows 285 to 308 of the strip the same in both pictures, so it has to happen before the
    // pixels are compared.
    TakeRectFrom(a, b, x0, kFpsY, kFpsW, kFpsH);
    size_t changed = 0;
    double sumX = 0.0, sumY = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = (size_t(y) * b.width + x) * 4;
            int diff = 0;
            // The largest difference among red, green and blue counts, and alpha is ignored. For
            // 100 100 100 against 110 130 105 it is 30, which is above 24 and so a change; exactly
            // 24 is not.
            for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
            if (diff <= 24) continue;
            ++changed;
            // The sums give the mean position of the changed pixels: two of them at x 380 and 400
            // would put the centre at 390.
            sumX += x;
            sumY += y;
        }
    }
    // An assertion and not an expectation, since the means below divide by this count.
    ASSERT_GT(changed, 60u) << "the cube is drawn";
    // The upper bound catches a picture that changed as a whole, such as one from a moved camera,
    // whose mean could still fall near the drop point.
    EXPECT_LT(changed, 20000u) << "only the cube changed";
    EXPECT_NEAR(sumX / double(changed), 390.0, 25.0) << "drawn where it was dropped";
    EXPECT_NEAR(sumY / double(changed), 300.0, 25.0) << "drawn where it was dropped";

    Image baseline;
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "viewport_placed_cube.png", baseline));
    // The baseline carries the frame rate of the run it was taken from, so its strip is evened out
    // as well.
    TakeRectFrom(baseline, b, x0, kFpsY, kFpsW, kFpsH);
    // The checks above tell where something changed, this one whether it looks right. The limit is
    // half a percent of the compared rectangle: at 700 x 250 pixels, fewer than 875 may differ.
    EXPECT_LT(DifferingShareIn(b, baseline, x0, y0, x1 - x0, y1 - y0, 24), 0.005) << "the viewport as the baseline shows it";
}

}  // namespace
