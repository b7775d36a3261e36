// The Blueprint Debugger window in the running editor, driven from "--exec":
// a breakpoint on a blueprint the level runs stops it in play-in-editor, the
// window's command reports the stop with the node and the variables, steps,
// continues to the next breakpoint, opens the Blueprint Editor at a stop's
// node, removes them all and lets it run on.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// On Update (node 0) -> Set Variable "opened" = 2.5 (node 1) -> Print Log "door tick" (node 3).
constexpr const char* kDoor = R"({"type": "blueprint", "version": 1, "nodes": [
  {"id": 1, "type": "On Update"}, {"id": 2, "type": "Set Variable", "variable": "opened"},
  {"id": 3, "type": "Float", "value": 2.5}, {"id": 4, "type": "Print Log"}, {"id": 5, "type": "String", "value": "door tick"}],
  "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1},
            {"from": 2, "fromPin": 0, "to": 4, "toPin": 0}, {"from": 5, "fromPin": 0, "to": 4, "toPin": 1}]})";

// The level's blueprint runs during play and is held at two breakpoints. Between stops the
// commands read the variables, step, and change the breakpoint list, so each reply depends on the
// state the one before it left.
TEST(CliBlueprintDebugger, ABreakpointStopsThePlayedLevelsBlueprintAndTheWindowStepsContinuesAndRemovesIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Blueprints");
    std::ofstream(ws.root / "Blueprints" / "door.zorvbp", std::ios::binary) << kDoor;
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Door",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "Blueprint": "Blueprints/door.zorvbp"}]})";
    // Breakpoints take a node's position in the file, not its id: 3 is the Print Log node with id
    // 4. "show 1" and "remove 0" instead take a position in the breakpoint list, where node 0
    // comes first and node 3 second. The wait after "show 1" leaves time for the Blueprint Editor
    // to load the file before the list changes.
    const std::string exec =
        "wait 2;editor.open Level.json;editor.panel Blueprint Debugger;editor.bpdebug;"
        "editor.breakpoint Blueprints/door.zorvbp 0;editor.breakpoint Blueprints/door.zorvbp 3;editor.play;wait 3;"
        "editor.bpdebug;editor.bpdebug step;editor.bpdebug continue;editor.bpdebug list;editor.bpdebug show 1;wait 1;"
        "editor.bpdebug remove 0;editor.bpdebug removeall;editor.bpdebug continue;wait 2;editor.bpdebug;editor.stop";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // Shared start of the stop replies; the node number and its kind are appended to it.
    const std::string at = "Door Blueprints/door.zorvbp node #";
    std::string missing;
    // A stop comes before its node runs. At node 1 "opened" is therefore still unset, and it reads
    // 2.5 once Set Variable has run and node 3 is reached. Removing the breakpoints does not
    // resume play: the reply still says stopped, with 0 breakpoints. "door tick" is expected
    // twice, once when "continue" lets the held Print Log run, and once more to show that later
    // updates pass without stopping.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Blueprint Debugger -> shown Blueprint Debugger",
         "[App] --exec: editor.bpdebug -> running; 0 breakpoints", "[App] --exec: editor.play -> playing",
         "[Scripting] Blueprint Blueprints/door.zorvbp stopped at node 0 (On Update)",
         "[App] --exec: editor.bpdebug -> stopped: " + at + "0 On Update; variables: (none set yet); 2 breakpoints",
         "[App] --exec: editor.bpdebug step -> stopped: " + at + "1 Set Variable; variables: (none set yet); 2 breakpoints",
         "[App] --exec: editor.bpdebug continue -> stopped: " + at + "3 Print Log; variables: opened=2.5; 2 breakpoints",
         "[App] --exec: editor.bpdebug list -> door.zorvbp node #0, door.zorvbp node #3",
         "[App] --exec: editor.bpdebug show 1 -> show Blueprints/door.zorvbp node #3",
         "[Editor] Blueprint Debugger: show Blueprints/door.zorvbp node #3",
         "[Editor] Blueprint loaded: Blueprints/door.zorvbp",
         "[App] --exec: editor.bpdebug remove 0 -> removed door.zorvbp node #0; 1 breakpoints",
         "[App] --exec: editor.bpdebug removeall -> stopped: " + at + "3 Print Log; variables: opened=2.5; 0 breakpoints",
         "[Scripting] [VisualScript] door tick", "[App] --exec: editor.bpdebug continue -> running; 0 breakpoints",
         "[Scripting] [VisualScript] door tick", "[App] --exec: editor.bpdebug -> running; 0 breakpoints",
         "[App] --exec: editor.stop -> stopped", "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Blueprint", "VisualScript"});
}

}  // namespace
