// The Landscape window in the running editor: strokes raise the terrain, the
// sculpted spot holds a falling crate up in Play, the landscape is saved with
// the scene and the game loads it; a drag over the viewport in landscape mode
// brushes where the mouse points, under the cursor for both brushes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The reply after "<command> -> ", empty when the command did not reply.
std::string ReplyText(const std::vector<std::string>& log, const std::string& command) {
    const std::string prefix = "--exec: " + command + " -> ";
    std::string text;
    for (const std::string& line : log) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos) text = line.substr(at + prefix.size());
    }
    return text;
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
         "editor.landscape height 20 20;editor.save;editor.play;wait 150;" + std::string(kCrateHeight) + ";editor.stop;" + kQuitDroppingEdits});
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
    // Right of the window's middle, where the first camera sees the landscape (it starts at x 0).
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=200", "--fixed-frame-time",
         "--exec=wait 3;editor.open Level.json;editor.panel Landscape;editor.viewport rect;editor.mode landscape;"
         "editor.landscape strength 50;input.mouse 600 240;wait 1;input.mouse 600 240 left down;wait 10;"
         "input.mouse 600 240 left up;wait 1;editor.landscape state;editor.selection;" + std::string(kQuitDroppingEdits)});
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
             "input.key LeftShift up;wait 2;" + first + ";" + kQuitDroppingEdits});
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"editor.mode foliage -> mode foliage", "editor.foliage.type Grass -> foliage type 0: Grass",
                                      first + " -> false", first + " -> true", first + " -> false"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
}

// Both brushes act on the ground under the cursor, as the scene is drawn in the
// viewport window at its aspect. The camera looks straight down from 33.8 m (the
// first camera's distance to the ground) at the landscape's middle, so a pixel of
// the viewport maps to the ground by the field of view alone; the viewport window
// is not centred in the window, which would move brushes mapped over the window off the cursor.
TEST_F(LandscapeRun, TheBrushesActUnderTheCursor) {
    // The viewport window's rectangle in the 1024 x 576 window (the run reports it).
    constexpr float kLeft = 0.0f, kTop = 102.0f, kWidth = 778.0f, kHeight = 258.0f, kPixelX = 330.0f, kPixelY = 200.0f;
    const float reach = std::tan(0.5236f) * 33.84f;  // half the view's height on the ground
    const float expectedX = 64.0f + ((kPixelX - kLeft) / kWidth * 2.0f - 1.0f) * reach * kWidth / kHeight;
    const float expectedZ = 64.0f - ((kPixelY - kTop) / kHeight * 2.0f - 1.0f) * reach;
    const auto at = [](float x, float y) { return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)); };
    const std::string press = "input.mouse " + at(kPixelX, kPixelY);
    const std::string drag = press + ";wait 1;" + press + " left down;wait 8;" + press + " left up;wait 2;";
    // Heights along a line each way through the expected point, one metre apart.
    std::vector<std::string> acrossX, acrossZ;
    std::string heights;
    for (int i = -14; i <= 14; ++i) {
        acrossX.push_back("editor.landscape height " + std::to_string(expectedX + i) + " " + std::to_string(expectedZ));
        acrossZ.push_back("editor.landscape height " + std::to_string(expectedX) + " " + std::to_string(expectedZ + i));
        heights += acrossX.back() + ";" + acrossZ.back() + ";";
    }
    // Every foliage instance: how many, and the farthest from the expected point.
    char spread[400];
    std::snprintf(spread, sizeof(spread),
                  "lua local n,far=0,0 for i=0,999 do local e=zorv.findEntity('foliage:'..i) if e==nil then break end "
                  "local x,y,z=zorv.getPosition(e) n=n+1 far=math.max(far,math.sqrt((x-%.3f)^2+(z-%.3f)^2)) end "
                  "return string.format('%%d %%.2f',n,far)",
                  static_cast<double>(expectedX), static_cast<double>(expectedZ));
    const std::string point = "editor.viewport point " + at(kPixelX, kPixelY);
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=300", "--fixed-frame-time",
         "--exec=wait 3;editor.open Level.json;editor.view top;wait 2;editor.goto 64 0 64;wait 2;editor.viewport rect;" + point +
             ";editor.panel Foliage;editor.mode foliage;editor.foliage.type Grass;" + drag + spread +
             ";editor.panel Landscape;editor.mode landscape;editor.landscape radius 4;editor.landscape strength 20;" + drag +
             heights + kQuitDroppingEdits});
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(ReplyText(log, "editor.viewport rect"), "rect 0 102 778 258") << ExecTrail(log);
    // The placement point (picked over the viewport) agrees with the camera's geometry.
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    ASSERT_EQ(std::sscanf(ReplyText(log, point).c_str(), "point %f %f %f", &px, &py, &pz), 3) << ExecTrail(log);
    EXPECT_NEAR(px, expectedX, 0.3f) << ExecTrail(log);
    EXPECT_NEAR(pz, expectedZ, 0.3f) << ExecTrail(log);

    int instances = 0;
    float farthest = 1e9f;
    ASSERT_EQ(std::sscanf(ReplyText(log, spread).c_str(), "%d %f", &instances, &farthest), 2) << ExecTrail(log);
    EXPECT_GT(instances, 0) << ExecTrail(log);
    // The brush's radius is 2 m.
    EXPECT_LT(farthest, 2.6f) << instances << " instances, the farthest " << farthest << " m from the cursor\n" << ExecTrail(log);

    // The raised ground's middle along each line, weighted by height.
    const auto middle = [&](const std::vector<std::string>& line, float from) {
        double sum = 0.0, weighted = 0.0;
        for (size_t i = 0; i < line.size(); ++i) {
            const double h = std::max(0.0, Reply(log, line[i]));
            sum += h;
            weighted += h * (from + static_cast<double>(i));
        }
        return sum > 0.01 ? static_cast<float>(weighted / sum) : 1e9f;
    };
    EXPECT_NEAR(middle(acrossX, expectedX - 14.0f), expectedX, 1.0f) << ExecTrail(log);
    EXPECT_NEAR(middle(acrossZ, expectedZ - 14.0f), expectedZ, 1.0f) << ExecTrail(log);
}

}  // namespace
