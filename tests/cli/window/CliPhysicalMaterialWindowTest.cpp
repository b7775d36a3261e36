// A physical material saved in the editor while the level plays: the bodies
// that name it are rebuilt with the saved friction.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliPhysicalMaterialWindow, SavingAMaterialWhilePlayingRebuildsTheBodiesThatNameIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Physics");
    std::ofstream(ws.root / "Physics" / "Grip.zorvphysm")
        << R"({"type": "physicalMaterial", "name": "Grip", "friction": 1, "restitution": 0})";
    // A ramp tilted 8 degrees: a static body rubs with 0.2, so the box's friction 1 holds it
    // (0.2 above tan 8 = 0.14) and friction 0 lets it slide down.
    const std::string tilt = R"("rotation": [0.9975641, 0, 0, 0.0697565], "scale": [1, 1, 1]})";
    std::ofstream(ws.root / "Level.json")
        << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Ramp", "Transform": {"position": [0, 0, 0], )" << tilt << R"(,
       "RigidBody": {"motionType": 0, "shape": {"type": 1, "half": [10, 0.25, 2]}}},
      {"id": 1, "Name": "Box", "Transform": {"position": [-0.1044, 0.7427, 0], )" << tilt << R"(,
       "RigidBody": {"motionType": 2, "mass": 1, "physicalMaterial": "Physics/Grip.zorvphysm",
                     "shape": {"type": 1, "half": [0.5, 0.5, 0.5]}}}]})";
    const std::string where = "lua return string.format('%.1f', select(2, zorv.getPosition(zorv.findEntity('Box'))))";
    const std::string exec = "wait 2;editor.open Level.json;wait 1;editor.play;wait 20;" + where +
                             ";editor.physmat open Physics/Grip.zorvphysm;editor.physmat friction 0;editor.physmat save;"
                             "wait 60;" + where + ";editor.stop;wait 2";
    // At most 30 frames a second: the 60 frames after the save are two seconds of play at least,
    // in which a box without grip slides well over a metre.
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,640,360", "--max-fps=30", "--frames=100", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[App] --exec: editor.play -> ", "[App] --exec: " + where + " -> 0.7",
                                      "[Editor] Physical Material saved: Physics/Grip.zorvphysm",
                                      "[App] --exec: " + where + " -> "},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Physical", "play"});
    const std::string after = ExecReply(log, where, 1);
    // Held at 0.7, it slides down once it has no grip.
    EXPECT_LT(std::stod(after.empty() ? "1" : after), 0.6) << ExecTrail(log);
}

}  // namespace
