// The Landscape window in the running editor: strokes raise the terrain, the
// sculpted spot holds a falling crate up in Play, the landscape is saved with
// the scene and the game loads it; a drag over the viewport in landscape mode
// brushes where the mouse points.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Crate", "Transform": {"position": [20, 12, 20], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "RigidBody": {"motionType": 2, "mass": 1, "shape": {"type": 1, "half": [0.5, 0.5, 0.5]}}}]})";

constexpr const char* kCrateHeight =
    "lua local x,y,z=zorv.getPosition(zorv.findEntity(\"Crate\")) return string.format(\"%.2f\",y)";

// The number the console printed after "<command> -> ".
double Reply(const std::vector<std::string>& log, const std::string& command) {
    const std::string prefix = "--exec: " + command + " -> ";
    double value = -1e9;
    for (const std::string& line : log) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos) std::istringstream(line.substr(at + prefix.size())) >> value;
    }
    return value;
}

class LandscapeRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::ofstream(ws.root / "Level.json", std::ios::binary) << kScene;
    }
    Workspace ws;
    fs::path program;
};

TEST_F(LandscapeRun, ASculptedSpotHoldsACrateInPlayAndTravelsWithTheScene) {
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=400", "--fixed-frame-time",
         "--exec=wait 3;editor.open Level.json;editor.panel Landscape;editor.landscape state;editor.landscape kind raise;"
         "editor.landscape radius 6;editor.landscape strength 8;editor.landscape stroke 20 20 0.5;"
         "editor.landscape height 20 20;editor.save;editor.play;wait 150;" + std::string(kCrateHeight) + ";editor.stop;quit"});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"editor.landscape state -> sculpt Raise, radius 5.00, strength 8.00, target 0.00, layer 0, "
                                      "paint 4.00; 64 x 64 cells @ 2.00m, highest 0.00 (flat, unused)",
                                      "editor.landscape stroke 20 20 0.5 -> sculpt Raise, radius 6.00, strength 8.00, target 0.00, "
                                      "layer 0, paint 4.00; 64 x 64 cells @ 2.00m, highest 4.00",
                                      "editor.landscape height 20 20 -> 4.000", "editor.save -> saved",
                                      "editor.play -> playing"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    // Resting on the raised ground: the crate's centre half a metre above 4 m.
    EXPECT_NEAR(Reply(log, kCrateHeight), 4.5, 0.15) << ExecTrail(log);

    const json sidecar = json::parse(std::ifstream(ws.root / "Level.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.contains("landscape")) << sidecar.dump().substr(0, 400);
    EXPECT_EQ(sidecar["landscape"]["cellsX"], 64);

    // The game opens the scene with its landscape, and the crate lands on it there too.
    const std::vector<std::string> played = RunForLog(
        ws, program,
        {"--headless", "--frames=400", "--fixed-frame-time", "--project=" + (ws.root / "Workspace.zorvproj").string(),
         "--scene=Level.json", "--exec=wait 150;" + std::string(kCrateHeight) + ";quit"});
    EXPECT_TRUE(ContainsInOrder(played, {"Landscape 64 x 64 loaded with the scene"}, &missing)) << missing;
    EXPECT_NEAR(Reply(played, kCrateHeight), 4.5, 0.15) << ExecTrail(played);
}

TEST_F(LandscapeRun, ADragOverTheViewportInLandscapeModeBrushesTheTerrain) {
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=200", "--fixed-frame-time",
         "--exec=wait 3;editor.open Level.json;editor.panel Landscape;editor.viewport rect;editor.mode landscape;"
         "editor.landscape strength 50;input.mouse 390 240;wait 1;input.mouse 390 240 left down;wait 10;"
         "input.mouse 390 240 left up;wait 1;editor.landscape state;editor.selection;quit"});
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"editor.mode landscape -> mode landscape", "editor.landscape state -> sculpt Raise"}, &missing))
        << missing << "\n" << ExecTrail(log);
    bool raised = false;
    for (const std::string& line : log) {
        if (line.find("editor.landscape state -> ") == std::string::npos) continue;
        raised = line.find("(flat, unused)") == std::string::npos && line.find("highest 0.00") == std::string::npos;
    }
    EXPECT_TRUE(raised) << ExecTrail(log);
}

// The Foliage window's brush in foliage mode: a drag paints instances shown
// as "foliage:" entities, a Shift-drag on the same spot erases them.
TEST_F(LandscapeRun, AFoliageDragPaintsAndAShiftDragErases) {
    const std::string first = "lua return zorv.findEntity('foliage:0') ~= nil";
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=200", "--fixed-frame-time",
         "--exec=wait 3;editor.open Level.json;editor.panel Foliage;editor.mode foliage;editor.foliage.type Grass;" + first +
             ";input.mouse 390 240;wait 1;input.mouse 390 240 left down;wait 8;input.mouse 390 240 left up;wait 2;" + first +
             ";input.key LeftShift down;wait 1;input.mouse 390 240 left down;wait 8;input.mouse 390 240 left up;"
             "input.key LeftShift up;wait 2;" + first + ";quit"});
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"editor.mode foliage -> mode foliage", "editor.foliage.type Grass -> foliage type 0: Grass",
                                      first + " -> false", first + " -> true", first + " -> false"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
}

}  // namespace
