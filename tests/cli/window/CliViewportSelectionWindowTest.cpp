// The level viewport in the running editor, driven by injected mouse input:
// a drag over the viewport selects exactly the meshes of visible, unlocked
// layers; a hidden layer's entity is neither selected nor drawn while a
// locked one stays drawn; a gizmo drag with snap on lands on the grid; and
// putting an entity on the active layer is one "Change Layer" undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Four cubes in a row along x; the camera frames them all. Middle is on layer 5,
// Right on layer 3, Marker has no mesh and cannot be box-selected.
const char* kScene = R"({"version": 2, "entities": [
 {"id": 0, "Name": "Left", "Transform": {"position": [-2, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": false}},
 {"id": 1, "Name": "Right", "layer": 3, "Transform": {"position": [2, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": false}},
 {"id": 2, "Name": "Middle", "layer": 5, "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": false}},
 {"id": 3, "Name": "Marker", "Transform": {"position": [-1, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";

// The level viewport's rectangle in the 1280 x 720 window, where the scene is drawn.
constexpr int kViewportX = 0, kViewportY = 102, kViewportW = 973, kViewportH = 345;

// A left-button drag in window pixels, a couple of frames per step so that each is its own frame.
std::string Drag(int x0, int y0, int x1, int y1) {
    std::ostringstream s;
    s << "input.mouse " << x0 << " " << y0 << ";wait 2;input.mouse " << x0 << " " << y0 << " left down;wait 2;input.mouse "
      << (x0 + x1) / 2 << " " << (y0 + y1) / 2 << ";wait 2;input.mouse " << x1 << " " << y1 << ";wait 2;input.mouse " << x1 << " "
      << y1 << " left up;wait 2;";
    return s.str();
}

// The names an "editor.selection" reply lists, the primary's '*' dropped.
std::set<std::string> SelectedNames(const std::vector<std::string>& log, size_t occurrence) {
    const std::string prefix = "[App] --exec: editor.selection -> ";
    size_t seen = 0;
    for (const std::string& line : log) {
        if (line.rfind(prefix, 0) != 0 || seen++ != occurrence) continue;
        std::set<std::string> names;
        std::istringstream list(line.substr(prefix.size()));
        for (std::string name; std::getline(list, name, ',');) {
            name.erase(0, name.find_first_not_of(' '));
            if (!name.empty() && name.back() == '*') name.pop_back();
            if (name != "nothing selected") names.insert(name);
        }
        return names;
    }
    ADD_FAILURE() << "no editor.selection reply number " << occurrence;
    return {};
}

// Pixels of the cubes' blue inside a window rectangle.
size_t BluePixels(const Image& image, int x0, int y0, int x1, int y1) {
    size_t blue = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            blue += p[2] > p[0] + 60;
        }
    }
    return blue;
}

TEST(CliViewportSelection, BoxDragsFollowTheLayersHiddenLayersAreNotDrawnAndTheGizmoSnaps) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Main.json") << kScene;
    const fs::path shot = ws.root / "layers.png";
    // In the 1280 x 720 window the viewport spans x 0..973, y 102..447; the
    // framed cubes sit near x 376, 486 and 596 at y 262; Left's X handle runs
    // from its centre (380, 272) to about x 428. Boxes start below the viewport's
    // toolbar band (its top 30 px), whose presses are its buttons', and stay left of
    // the axis gizmo; the picture is taken in game view.
    const std::string exec = "wait 3;editor.open Main.json;editor.frame all;wait 8;input.mouse nan 3;input.mouse 1e99 3;input.mouse 4 5 left sideways;"
                             "input.mouse 4 5 6;editor.layer 5 lock;" + Drag(5, 150, 880, 400) +
                             "editor.selection;editor.layer 3 hide;" + Drag(440, 150, 880, 400) +
                             "editor.selection;editor.select Left;editor.toolbar snap;" + Drag(410, 273, 480, 273) +
                             "editor.selection;editor.layer 7 active;editor.select Marker;editor.layer assign;editor.undo;"
                             "editor.redo;editor.save;editor.select;editor.viewport toolbar game;wait 3";
    const RunResult r = RunProgram(program, {"--window=0,0,1280,720", "--frames=90", "--screenshot=" + shot.string(), "--exec=" + exec},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    EXPECT_EQ(SelectedNames(log, 0), (std::set<std::string>{"Left", "Right"}))
        << "the drag over the whole viewport leaves out the locked layer and the entity without a mesh\n" << ExecTrail(log);
    EXPECT_TRUE(SelectedNames(log, 1).empty()) << "a drag over only hidden and locked entities empties the selection";
    EXPECT_EQ(SelectedNames(log, 2), std::set<std::string>{"Left"}) << "the gizmo drag does not start a box";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: input.mouse nan 3 -> usage: input.mouse <x> <y> [left|middle|right down|up]",
                                 "[App] --exec: input.mouse 1e99 3 -> usage: input.mouse <x> <y> [left|middle|right down|up]",
                                 "[App] --exec: input.mouse 4 5 left sideways -> usage: input.mouse <x> <y> [left|middle|right down|up]",
                                 "[App] --exec: input.mouse 4 5 6 -> usage: input.mouse <x> <y> [left|middle|right down|up]",
                                 "[App] --exec: editor.layer 5 lock -> Layer 5 visible, locked",
                                 "[App] --exec: editor.layer 3 hide -> Layer 3 hidden", "[App] --exec: editor.toolbar snap -> pressed snap",
                                 "[App] --exec: editor.layer 7 active -> Layer 7 active",
                                 "[Editor] Assigned entity", "[App] --exec: editor.undo -> undone Change Layer",
                                 "[App] --exec: editor.redo -> redone Change Layer", "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Assigned"});

    const json scene = json::parse(std::ifstream(ws.root / "Main.json"), nullptr, false);
    ASSERT_TRUE(scene.is_object());
    std::map<std::string, json> byName;
    for (const json& entity : scene["entities"]) byName[entity.value("Name", "")] = entity;
    const double x = byName["Left"]["Transform"]["position"][0].get<double>();
    EXPECT_GT(x, -2.0) << "the drag to the right moved Left along +x";
    EXPECT_DOUBLE_EQ(x, std::round(x)) << "with snap on the move is a whole number of grid steps";
    EXPECT_EQ(byName["Right"]["Transform"]["position"][0], 2.0) << "what the box could not select was not moved";
    EXPECT_EQ(byName["Marker"].value("layer", 0), 7);
    const json sidecar = json::parse(std::ifstream(ws.root / "Main.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.is_object());
    EXPECT_EQ(sidecar["layers"]["active"], 7);

    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1280);
    EXPECT_EQ(BluePixels(image, 555, 230, 640, 295), 0u) << "the hidden layer's cube is not drawn";
    EXPECT_GT(BluePixels(image, 455, 240, 515, 285), 500u) << "the locked layer's cube is drawn";

    // The viewport after the edits: the snapped cube moved, the hidden one gone.
    Image baseline;
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "viewport_layers_snap.png", baseline));
    EXPECT_LT(DifferingShareIn(image, baseline, kViewportX, kViewportY, kViewportW, kViewportH, 24), 0.005);
}

// A box over the row selects its cubes, and the viewport draws them selected.
TEST(CliViewportSelection, TheBoxSelectionIsDrawnOnTheSelectedCubes) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    HideViewportGrid(ws);  // the baseline shows the level alone
    std::ofstream(ws.root / "Main.json") << kScene;
    const fs::path shot = ws.root / "box.png";
    const std::string exec = "wait 3;editor.open Main.json;editor.frame all;wait 8;" + Drag(5, 150, 540, 400) + "editor.selection;wait 3";
    const RunResult r = RunProgram(program, {"--window=0,0,1280,720", "--frames=40", "--screenshot=" + shot.string(), "--exec=" + exec},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_EQ(SelectedNames(log, 0), (std::set<std::string>{"Left", "Middle"})) << ExecTrail(log);

    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "viewport_box_selection.png", baseline));
    // The stats overlay's frame rate is the run's own.
    TakeRectFrom(baseline, image, 0, 375, 240, 22);
    EXPECT_LT(DifferingShareIn(image, baseline, kViewportX, kViewportY, kViewportW, kViewportH, 24), 0.005);
}

// The pure white pixels inside a window rectangle, and their bounds: the pivot
// cross's colour, which the axes (red, green, blue), the cubes and the sky and
// ground of the level never reach.
struct WhiteSpot {
    size_t count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
WhiteSpot WhitePixels(const Image& image, int x0, int y0, int x1, int y1) {
    WhiteSpot spot;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + x) * 4];
            if (p[0] < 251 || p[1] < 251 || p[2] < 251) continue;
            ++spot.count;
            spot.x0 = std::min(spot.x0, x), spot.y0 = std::min(spot.y0, y);
            spot.x1 = std::max(spot.x1, x), spot.y1 = std::max(spot.y1, y);
        }
    }
    return spot;
}

// The selected cube's gizmo marks its pivot with a flat white cross across the
// view, over the point where the three axes meet (Left's centre, near (381, 273)):
// a horizontal and a vertical arm, each some 0.16 of the axes' length, and no
// white anywhere else in the viewport.
TEST(CliViewportSelection, TheGizmoMarksItsPivotWithACross) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Main.json") << kScene;
    const fs::path shot = ws.root / "pivot.png";
    const std::string exec = "wait 3;editor.open Main.json;editor.frame all;wait 8;editor.select Left;wait 3";
    const RunResult r = RunProgram(program, {"--window=0,0,1280,720", "--frames=24", "--screenshot=" + shot.string(), "--exec=" + exec},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1280);
    const WhiteSpot pivot = WhitePixels(image, 366, 258, 396, 288);
    EXPECT_GE(pivot.count, 16u) << "the cross at the pivot";
    EXPECT_GE(pivot.x1 - pivot.x0, 5) << "its horizontal arm";
    EXPECT_GE(pivot.y1 - pivot.y0, 5) << "its vertical arm";
    EXPECT_LE(pivot.x1 - pivot.x0, 14);
    EXPECT_LE(pivot.y1 - pivot.y0, 14);
    EXPECT_EQ(WhitePixels(image, kViewportX, kViewportY + 30, kViewportX + kViewportW, kViewportY + kViewportH - 40).count, pivot.count)
        << "white is the cross's alone";
}

// A left click without a drag, a few frames per step.
std::string Click(int x, int y) {
    std::ostringstream s;
    s << "input.mouse " << x << " " << y << ";wait 2;input.mouse " << x << " " << y << " left down;wait 2;input.mouse " << x
      << " " << y << " left up;wait 2;";
    return s.str();
}

// A click picks the cube under the mouse unless its layer is hidden or locked;
// a click on nothing pickable clears the selection.
TEST(CliViewportSelection, AClickPicksTheCubeUnderTheMouseOnAPickableLayer) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Main.json") << kScene;
    // The framed cubes sit near x 376 (Left), 486 (Middle, layer 5) and 596 (Right, layer 3) at y 262.
    const std::string exec = "wait 3;editor.open Main.json;editor.frame all;wait 8;" + Click(596, 262) + "editor.selection;" +
                             Click(376, 262) + "editor.selection;editor.layer 5 lock;" + Click(486, 262) +
                             "editor.selection;editor.select Left;editor.layer 3 hide;" + Click(596, 262) +
                             "editor.selection;editor.layer 3 show;" + Click(596, 262) + "editor.selection;wait 2";
    const RunResult r = RunProgram(program, {"--window=0,0,1280,720", "--frames=90", "--exec=" + exec}, ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_EQ(SelectedNames(log, 0), std::set<std::string>{"Right"}) << ExecTrail(log);
    EXPECT_EQ(SelectedNames(log, 1), std::set<std::string>{"Left"});
    EXPECT_TRUE(SelectedNames(log, 2).empty()) << "the locked layer's cube is passed over";
    EXPECT_TRUE(SelectedNames(log, 3).empty()) << "the hidden layer's cube is passed over";
    EXPECT_EQ(SelectedNames(log, 4), std::set<std::string>{"Right"}) << "shown again, it is picked";
}

}  // namespace

namespace {

// Edit > Select All by Type over a level of every light kind: only point and
// directional lights count as lights, and each choice replaces the selection.
TEST(CliViewportSelection, SelectAllByTypeCountsTheLevelsLightsAndMeshes) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Lights.json") << R"({"version": 2, "entities": [
 {"id": 0, "Name": "Crate", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": false}},
 {"id": 1, "Name": "Sun", "Transform": {"position": [0, 5, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "DirectionalLight": {"direction": [0, -1, 0], "color": [1, 1, 1], "intensity": 1}},
 {"id": 2, "Name": "Lamp", "Transform": {"position": [2, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "PointLight": {"position": [2, 1, 0], "color": [1, 1, 1], "intensity": 1, "radius": 4}},
 {"id": 3, "Name": "Spot", "Transform": {"position": [-2, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "SpotLight": {"position": [-2, 1, 0], "direction": [0, -1, 0], "color": [1, 1, 1], "intensity": 1,
                "innerConeAngle": 20, "outerConeAngle": 30, "range": 5}}]})";
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,640,360", "--frames=30",
         "--exec=wait 3;editor.open Lights.json;editor.select Spot;editor.selecttype Lights;editor.selection;"
         "editor.selecttype meshes;editor.selection;editor.selecttype Cameras;editor.selection;editor.selecttype Decals"});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.selecttype Lights -> selected 2 Lights",
                                 // In the level's order: Sun comes before Lamp in the file.
                                 "[App] --exec: editor.selection -> Sun, Lamp*",
                                 "[App] --exec: editor.selecttype meshes -> selected 1 Meshes",
                                 "[App] --exec: editor.selection -> Crate*",
                                 "[App] --exec: editor.selecttype Cameras -> selected 0 Cameras",
                                 "[App] --exec: editor.selection -> nothing selected",
                                 "[App] --exec: editor.selecttype Decals -> usage: editor.selecttype <Lights|Meshes|Cameras|Audio>"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Lights.json"});
}

}  // namespace
