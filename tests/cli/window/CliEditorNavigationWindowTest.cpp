// The editor's navigation build through the program: "editor.build.navigation"
// (Build > Build Navigation Mesh) turns the level's static colliders into a
// grid that the save stores beside the scene, and a game run of that scene
// then loads the stored grid instead of building one. The build reads the
// level as it stands: an unsaved sculpted landscape, round static bodies.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// A 10 x 10 m floor with its top at y = 0: 324 cells once the border ring is eroded.
constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 1, "Name": "Floor", "Transform": {"position": [5, -0.5, 5], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "RigidBody": {"motionType": 0, "shape": {"type": 1, "half": [5, 0.5, 5]}}}]})";

TEST(CliEditorNavigation, TheEditorsBuildIsStoredWithTheSceneAndLoadedByTheGame) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "Main.json") << kScene;
    RunResult r = RunProgram(program,
                             {"--window=0,0,640,360", "--frames=20",
                              "--exec=wait 3;editor.open Main.json;editor.build.navigation;editor.save"},
                             ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.open Main.json -> opened Main.json",
                                 "[Editor] Built NavMesh: 324 walkable cells (0.50 m) from 1 meshes, 12 triangles",
                                 "[App] --exec: editor.build.navigation -> Built NavMesh: 324 walkable cells",
                                 "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing;
    const json sidecar = json::parse(std::ifstream(ws.root / "Main.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.is_object() && sidecar.contains("navmesh")) << sidecar.dump();

    std::ofstream(ws.root / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Main.json"}})";
    fs::remove(ws.EngineLog());
    r = RunProgram(program, {"--headless", "--frames=3", "--project=Game.zorvproj"}, ws, ws.root);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // Opened by its bare name, the project's folder is the workspace, named in full.
    EXPECT_TRUE(ContainsInOrder(log, {"[App] Scene '" + (ws.root / "Main.json").string() + "' loaded",
                                      "[AI] Navigation mesh loaded with the scene: 324 cells"},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "Navigation mesh built"));
}

// A floor drawn with the built-in plane and given an exact (model) collider
// but no model is walked on as that plane: its two triangles, scaled to 10 x 10 m.
TEST(CliEditorNavigation, AModelColliderWithoutAModelIsWalkedOnAsItsBuiltInShape) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "Main.json") << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Floor", "Transform": {"position": [5, 0, 5], "rotation": [1, 0, 0, 0], "scale": [10, 1, 10]},
       "MeshComponent": {"meshID": 1, "materialID": 0, "visible": true},
       "RigidBody": {"motionType": 0, "shape": {"type": 4}}},
      {"id": 2, "Name": "Tuft", "Transform": {"position": [20, 0, 20], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshComponent": {"meshID": 4, "materialID": 0, "visible": true},
       "RigidBody": {"motionType": 0, "shape": {"type": 4}}}]})";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,640,360", "--frames=20", "--exec=wait 3;editor.open Main.json;editor.build.navigation"});
    ASSERT_FALSE(log.empty());
    const std::string reply = ExecReply(log, "editor.build.navigation");
    EXPECT_TRUE(reply.starts_with("Built NavMesh: ")) << reply << "\n" << ExecTrail(log);
    EXPECT_TRUE(reply.ends_with(" from 1 meshes, 2 triangles")) << reply;
}

// Build All over a level with a floor builds the grid and the captures; over an
// empty level it finishes as a failure naming the grid it could not build.
TEST(CliEditorNavigation, BuildAllSucceedsOverAFloorAndNamesTheMissingGridOverAnEmptyLevel) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "Main.json") << kScene;
    std::ofstream(ws.root / "Empty.json") << R"({"version": 2, "entities": []})";
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,640,360", "--frames=20",
         "--exec=wait 3;editor.open Main.json;editor.menu Build Build All;editor.build.progress;"
         "editor.save;editor.open Empty.json;wait 2;editor.menu Build Build All;editor.build.progress"});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Built NavMesh: 324 walkable cells (0.50 m) from 1 meshes, 12 triangles",
                                 "[Editor] Navigation and reflection captures built",
                                 "[Editor] Navigation: no static colliders to walk on",
                                 "[Editor] Build All incomplete, not built: navigation (no static colliders)"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    const std::vector<std::string> progress = ExecReplies(log, "editor.build.progress");
    ASSERT_EQ(progress.size(), 2u) << ExecTrail(log);
    EXPECT_TRUE(progress[0].ends_with(", finished: Navigation and reflection captures built, Navigation Done, "
                                      "Reflection captures Done, 2 log line(s)"))
        << progress[0];
    EXPECT_TRUE(progress[1].ends_with(", failed: Build All incomplete, not built: navigation (no static colliders), "
                                      "Navigation Failed, Reflection captures Done, 2 log line(s)"))
        << progress[1];
}

// The walkable heights the saved grid holds in cells col0..col1 x row0..row1 (0.5 m cells from the origin).
std::vector<double> GridHeights(const json& grid, int col0, int col1, int row0, int row1) {
    std::vector<double> heights;
    const json& cells = grid["cells"];
    for (size_t i = 0; i + 2 < cells.size(); i += 3) {
        const int col = cells[i].get<int>(), row = cells[i + 1].get<int>();
        if (col >= col0 && col <= col1 && row >= row0 && row <= row1) heights.push_back(cells[i + 2].get<double>() / 1000.0);
    }
    return heights;
}

// A landscape sculpted by a mouse drag in landscape mode and not yet saved is walked on by the
// build, and a static sphere and a static capsule standing on it keep the
// walkers off the ground they stand on; the grid the save then stores shows both.
TEST(CliEditorNavigation, TheBuildWalksTheSculptedLandscapeAroundStaticSpheresAndCapsules) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Ball", "Transform": {"position": [40, 1, 40], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "RigidBody": {"motionType": 0, "shape": {"type": 0, "radius": 1}}},
      {"id": 2, "Name": "Post", "Transform": {"position": [50, 1, 50], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "RigidBody": {"motionType": 0, "shape": {"type": 2, "capsuleRadius": 0.5, "halfHeight": 0.5}}}]})";
    // The camera looks straight down from 33.8 m at the landscape's middle, so the pixel
    // brushed maps to the ground by the field of view alone, over the viewport the scene is
    // drawn in (x 0, y 102, 778 x 258 of the 1024 x 576 window).
    constexpr float kLeft = 0.0f, kTop = 102.0f, kWidth = 778.0f, kHeight = 258.0f, kPixelX = 330.0f, kPixelY = 200.0f;
    const float reach = std::tan(0.5236f) * 33.84f;  // half the view's height on the ground
    const float brushedX = 64.0f + ((kPixelX - kLeft) / kWidth * 2.0f - 1.0f) * reach * kWidth / kHeight;
    const float brushedZ = 64.0f - ((kPixelY - kTop) / kHeight * 2.0f - 1.0f) * reach;
    const std::string press = "input.mouse 330 200";
    const std::string height = "editor.landscape height " + std::to_string(brushedX) + " " + std::to_string(brushedZ);
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=300", "--fixed-frame-time",
         "--exec=wait 3;editor.open Level.json;editor.view top;wait 2;editor.goto 64 0 64;wait 2;editor.panel Landscape;"
         "editor.viewport rect;editor.mode landscape;editor.landscape radius 6;editor.landscape strength 20;" + press + ";wait 1;" + press +
             " left down;wait 8;" + press + " left up;wait 2;" + height +
             ";editor.mode select;editor.menu Build Build Navigation Mesh;editor.save;quit"});
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(ExecReply(log, "editor.viewport rect"), "rect 0 102 778 258") << ExecTrail(log);
    // The default 64 x 64 landscape (7938 triangles), the sphere's 224 and the capsule's 256.
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"editor.mode landscape -> mode landscape", height + " -> ",
                                 "walkable cells (0.50 m) from 3 meshes, 8418 triangles", "editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"NavMesh", "Navigation"});
    const double raised = std::atof(ExecReply(log, height).c_str());
    ASSERT_GT(raised, 1.0) << "the drag raised no ground\n" << ExecTrail(log);
    const json sidecar = json::parse(std::ifstream(ws.root / "Level.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.is_object() && sidecar.contains("navmesh")) << sidecar.dump().substr(0, 400);
    const json& grid = sidecar["navmesh"];
    ASSERT_EQ(grid["origin"], json({0.0, 0.0}));
    ASSERT_DOUBLE_EQ(grid["cell"].get<double>(), 0.5);

    // The brushed spot is walkable up on the raised ground.
    const int col = static_cast<int>(brushedX / 0.5f), row = static_cast<int>(brushedZ / 0.5f);
    const std::vector<double> top = GridHeights(grid, col, col, row, row);
    ASSERT_EQ(top.size(), 1u) << "the raised spot has no walkable cell";
    EXPECT_NEAR(top[0], raised, 0.5);
    // Open ground beside the sphere is walkable at ground level; under the sphere and the capsule it is not.
    const std::vector<double> open = GridHeights(grid, 88, 88, 88, 88);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NEAR(open[0], 0.0, 0.05);
    for (const auto& [what, from] : {std::pair<const char*, int>{"sphere", 79}, {"capsule", 99}}) {
        for (const double h : GridHeights(grid, from, from + 1, from, from + 1))
            EXPECT_GT(h, 0.5) << "ground under the " << what << " is walkable at " << h << " m";
    }
}

// The demo game's level, opened in the editor: its static ground is walked on.
TEST(CliEditorNavigation, TheDemoLevelOpenedInTheEditorBuildsAGrid) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,640,360", "--frames=20", "--project=" + (folder / "DemoGame.zorvproj").string(),
                   "--exec=wait 3;editor.build.navigation"});
    ASSERT_FALSE(log.empty());
    const std::string reply = ExecReply(log, "editor.build.navigation");
    EXPECT_TRUE(reply.starts_with("Built NavMesh: ")) << reply << "\n" << ExecTrail(log);
}

}  // namespace
