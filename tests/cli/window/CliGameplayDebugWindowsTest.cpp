// The Visual Logger and Gameplay Debugger windows through the program: the
// demo game's level in the editor, recorded from before play so that the
// first enemy's noticing of the player on play is logged for its entity, and
// that enemy inspected with the debugger's categories switched.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The shipped demo project, copied into the workspace; its folder.
fs::path CopyDemoProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder;
}

TEST(CliGameplayDebugWindows, TheVisualLoggerRecordsThePlayedLevelsAIAndTheDebuggerShowsTheSelectedEnemy) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = CopyDemoProject(ws);
    // Recording starts frames before play: the edited level's enemies are first seen unaware there.
    const std::string exec =
        "wait 3;editor.panel Visual Logger;editor.panel Gameplay Debugger;editor.vlog record;wait 2;editor.vlog list;"
        "editor.play;wait 6;editor.vlog list;editor.select Enemy_0;editor.gameplaydebugger show;editor.gameplaydebugger viewport;"
        "editor.gameplaydebugger overlay on;wait 1;editor.gameplaydebugger viewport;"
        "editor.gameplaydebugger category AI off;editor.gameplaydebugger category Physics off;editor.gameplaydebugger show;"
        "wait 1;editor.gameplaydebugger viewport;"
        "editor.vlog entity 65535;editor.vlog list;editor.vlog entity 0;editor.vlog category AI off;editor.vlog list;"
        "editor.vlog stop;editor.stop";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--max-fps=20", "--frames=24",
                                    "--project=" + (folder / "DemoGame.zorvproj").string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.panel Visual Logger -> shown Visual Logger",
                                 "[App] --exec: editor.panel Gameplay Debugger -> shown Gameplay Debugger",
                                 "[App] --exec: editor.vlog record -> recording", "[App] --exec: editor.vlog list -> 0 of 0 events",
                                 "[App] --exec: editor.play -> playing", "[AI] Perception: Enemy_0 is now Detected",
                                 "[App] --exec: editor.vlog list -> ", "[App] --exec: editor.stop -> stopped"},
                                &missing))
        << missing;

    // Enemy_0 stands within hearing of the player's start: it notices the player in the first step of play.
    // Its row names the entity it is tagged with.
    const std::string listed = ExecReply(log, "editor.vlog list", 1);
    const size_t at = listed.find(" \xE2\x80\x94 Awareness \xE2\x86\x92 Detected");
    ASSERT_NE(at, std::string::npos) << listed;
    const size_t tag = listed.rfind("s] [AI      ] E", at);
    ASSERT_NE(tag, std::string::npos) << listed;
    const std::string entity = listed.substr(tag + 15, at - tag - 15);
    EXPECT_FALSE(entity.empty());
    EXPECT_EQ(entity.find_first_not_of("0123456789"), std::string::npos) << entity;
    EXPECT_NE(entity, "0") << "an enemy's event is tagged with its entity";
    EXPECT_EQ(ExecReply(log, "editor.vlog list", 2).rfind("0 of ", 0), 0u) << "no event is tagged with entity 65535";
    EXPECT_EQ(ExecReply(log, "editor.vlog list", 3).rfind("0 of ", 0), 0u) << "every event so far is an AI one";

    const std::string shown = ExecReply(log, "editor.gameplaydebugger show");
    EXPECT_EQ(shown.rfind("Inspecting: Enemy_0 | AI Controller |   BehaviorTree: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("|   Active:        yes | Perception |   Awareness:      Detected |   Sight Radius:   20.0 |   "
                         "Sight Angle:    120.0\xC2\xB0 |   Hearing Radius: 15.0 | Physics |"),
              std::string::npos)
        << shown;
    EXPECT_TRUE(shown.ends_with("| Nav Mesh |   No navigation built (Build > Build Navigation).")) << shown;
    const std::string narrowed = ExecReply(log, "editor.gameplaydebugger show", 1);
    EXPECT_EQ(narrowed.rfind("Inspecting: Enemy_0 | Perception |   Awareness:      Detected |", 0), 0u) << narrowed;
    EXPECT_EQ(narrowed.find("AI Controller"), std::string::npos) << narrowed;
    EXPECT_EQ(narrowed.find("Physics"), std::string::npos) << narrowed;

    // The viewport's box over the played level, for the same enemy.
    EXPECT_EQ(ExecReply(log, "editor.gameplaydebugger viewport"), "no box") << "the overlay starts off";
    const std::string box = ExecReply(log, "editor.gameplaydebugger viewport", 1);
    EXPECT_EQ(box.rfind("GP Debugger \xE2\x80\x94 Entity ", 0), 0u) << box;
    EXPECT_NE(box.find(" | AI: BT="), std::string::npos) << box;
    EXPECT_TRUE(box.ends_with(" active | Perc: Detected  sight=20 hear=15")) << "an enemy has no rigid body: " << box;
    const std::string fewer = ExecReply(log, "editor.gameplaydebugger viewport", 2);
    EXPECT_EQ(fewer, box.substr(0, box.find(" | ")) + " | Perc: Detected  sight=20 hear=15") << fewer;
}

// A rigid body given through the Details window shows in the debugger's Physics
// section, continuous collision among its flags.
TEST(CliGameplayDebugWindows, TheDebuggerShowsTheRigidBodyTheDetailsWindowAdds) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = CopyDemoProject(ws);
    const std::string exec =
        "wait 3;editor.panel Gameplay Debugger;editor.select Enemy_0;editor.gameplaydebugger show;"
        "editor.details add Rigid Body / Collider;wait 1;editor.gameplaydebugger show";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--max-fps=20", "--frames=12",
                                    "--project=" + (folder / "DemoGame.zorvproj").string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string before = ExecReply(log, "editor.gameplaydebugger show");
    EXPECT_NE(before.find("| Physics |   (no RigidBody component) |"), std::string::npos) << before;
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: editor.details add Rigid Body / Collider -> added Rigid Body / Collider"));
    const std::string after = ExecReply(log, "editor.gameplaydebugger show", 1);
    EXPECT_NE(after.find("| Physics |   BodyID:    "), std::string::npos) << after;
    EXPECT_NE(after.find("|   Trigger:   no |   CCD:       no |"), std::string::npos) << after;
}

// The player placed below the level falls to its death in play: the recorder logs it as a Gameplay event.
TEST(CliGameplayDebugWindows, TheVisualLoggerRecordsThePlayersDeathInPlay) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = CopyDemoProject(ws);
    const std::string exec =
        "wait 3;editor.panel Visual Logger;editor.vlog category AI off;editor.select Player;editor.details position 0 -15 0;"
        "editor.vlog record;editor.play;wait 2;editor.vlog list;wait 150;editor.vlog list;editor.vlog stop;editor.stop";
    // Fixed frame times: the fall takes the same frames on every machine.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--fixed-frame-time", "--frames=200",
                                    "--project=" + (folder / "DemoGame.zorvproj").string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.vlog record -> recording", "[App] --exec: editor.play -> playing",
                                 "[App] Player died (fell off the world)", "[App] --exec: editor.stop -> stopped"},
                                &missing))
        << missing;
    EXPECT_EQ(ExecReply(log, "editor.vlog list").rfind("0 of ", 0), 0u) << "nobody died before the move";
    const std::string listed = ExecReply(log, "editor.vlog list", 1);
    EXPECT_EQ(listed.rfind("1 of ", 0), 0u) << listed;
    EXPECT_NE(listed.find("s] [Gameplay] E"), std::string::npos) << listed;
    EXPECT_TRUE(listed.ends_with(" \xE2\x80\x94 Died")) << listed;
}

}  // namespace
