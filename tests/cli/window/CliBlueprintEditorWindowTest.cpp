// The Blueprint Editor in the running editor, driven from "--exec" and the
// window's own mouse and keys: a blueprint built from the palette, linked by a
// pin drag and by command, given a value and saved; F9 on the selected node
// sets the breakpoint play-in-editor stops at; the stop shows in the editor,
// continues, and the Blueprint Debugger's Show Node brings the editor back
// focused on that node. A file that is not a blueprint is never bound.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The canvas starts at (200, 32) and a fresh view is offset (50, 50): a node at
// graph (x, y) has its corner at (250 + x, 82 + y). Pin row 0's squares are
// centred 37 below the corner, 7 in from the left (input) and 173 (output).
constexpr const char* kBuild =
    "wait 2;editor.open Level.json;editor.blueprint open Blueprints/door.zorvbp;editor.blueprint status;"
    // The new file's starter graph (nodes 1 to 3) goes first: the blueprint is built on an empty canvas.
    "editor.blueprint delete 1;editor.blueprint delete 2;editor.blueprint delete 3;editor.blueprint status;"
    "editor.blueprint add On Update;editor.blueprint add Print Log 400 100;editor.blueprint add String 150 250;"
    "editor.blueprint add Get Entity Component;editor.blueprint add Teleport;"
    // The exec link by dragging from On Update's output to Print Log's input.
    "wait 2;input.mouse 573 219;wait 2;input.mouse 573 219 left down;wait 2;input.mouse 620 230;wait 2;"
    "input.mouse 657 219;wait 2;input.mouse 657 219 left up;wait 2;"
    "editor.blueprint connect 6 0 5 Message;editor.blueprint connect 5 0 4 0;editor.blueprint set 6 value door tick;"
    "editor.blueprint set 4 value 4;"
    // Select Print Log by its header, then F9 before and after saving.
    "input.mouse 720 190;wait 2;input.mouse 720 190 left down;wait 2;input.mouse 720 190 left up;wait 2;"
    "input.key F9 down;wait 2;input.key F9 up;wait 1;editor.blueprint status;editor.blueprint save;"
    "input.key F9 down;wait 2;input.key F9 up;wait 1;editor.blueprint status;";

constexpr const char* kPlay =
    "editor.play;wait 4;editor.bp;editor.blueprint status;editor.bp continue;wait 2;editor.blueprint breakpoint;"
    "editor.bp continue;wait 3;editor.bp;editor.blueprint breakpoint;"
    // Show Node from the debugger's list, carried out once the level's windows draw again.
    "editor.blueprint close;editor.panel Blueprint Debugger;wait 2;editor.bpdebug show 0;wait 3;editor.blueprint status;"
    "editor.blueprint breakpoint;editor.stop;"
    "editor.blueprint open NotBlueprint.zorvbp;editor.blueprint status;editor.blueprint close;"
    // A root that is no object; a save where a file stands in for the folder; the saved file again.
    "editor.blueprint open List.zorvbp;editor.blueprint save Blocker/door.zorvbp;editor.blueprint close;"
    "editor.blueprint open Blueprints/door.zorvbp;editor.blueprint close";

TEST(CliBlueprintEditor, ABlueprintBuiltInTheEditorStopsAtItsF9BreakpointInPlayAndContinues) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Door",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "Blueprint": "Blueprints/door.zorvbp"}]})";
    const std::string notBlueprint = R"({"nodes": {"type": "On Update"}})";
    std::ofstream(ws.root / "NotBlueprint.zorvbp", std::ios::binary) << notBlueprint;
    std::ofstream(ws.root / "List.zorvbp", std::ios::binary) << "[1, 2]";
    std::ofstream(ws.root / "Blocker", std::ios::binary) << "a file";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", std::string("--exec=") + kBuild + kPlay});
    ASSERT_FALSE(log.empty());
    const std::string bp = "[App] --exec: editor.blueprint ";
    const std::string stopped = "stopped: Blueprints/door.zorvbp node #1 Print Log";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Blueprint Editor: new blueprint Blueprints/door.zorvbp",
         bp + "open Blueprints/door.zorvbp -> opened Blueprints/door.zorvbp",
         bp + "status -> Blueprint Editor - door.zorvbp *: 3 nodes, 2 links, selected none, view 50 50, breakpoints none, "
              "problems: none",
         bp + "delete 1 -> deleted 1", bp + "delete 3 -> deleted 3",
         bp + "status -> Blueprint Editor - door.zorvbp *: 0 nodes, 0 links, selected none, view 50 50, breakpoints none, "
              "problems: none",
         bp + "add On Update -> added On Update node 4", bp + "add Print Log 400 100 -> added Print Log node 5",
         bp + "add String 150 250 -> added String node 6",
         bp + "add Get Entity Component -> Get Entity Component is not in the palette (it cannot run)",
         bp + "add Teleport -> unknown node kind: Teleport", bp + "connect 6 0 5 Message -> connected",
         bp + "connect 5 0 4 0 -> node 4 has no input 0", bp + "set 6 value door tick -> node 6 value set",
         bp + "set 4 value 4 -> On Update nodes have no value",
         // F9 on the modified document only asks for a save.
         bp + "status -> Blueprint Editor - door.zorvbp *: 3 nodes, 2 links, selected 5, view 50 50, breakpoints none, "
              "problems: none",
         "[Editor] Blueprint saved: Blueprints/door.zorvbp", "[Editor] Blueprint saved to Blueprints/door.zorvbp",
         bp + "save -> saved Blueprints/door.zorvbp",
         bp + "status -> Blueprint Editor - door.zorvbp: 3 nodes, 2 links, selected 5, view 50 50, breakpoints #1, "
              "problems: none",
         "[App] --exec: editor.play -> playing", "[Scripting] Blueprint Blueprints/door.zorvbp stopped at node 1 (Print Log)",
         "[App] --exec: editor.bp -> " + stopped,
         bp + "status -> Blueprint Editor - door.zorvbp: 3 nodes, 2 links, selected 5, view 50 50, breakpoints #1, "
              "paused at #1, problems: none",
         "[Scripting] [VisualScript] door tick", bp + "breakpoint -> breakpoint off",
         "[App] --exec: editor.bp continue -> running", "[Scripting] [VisualScript] door tick",
         bp + "breakpoint -> breakpoint on", bp + "close -> closed",
         "[Editor] Blueprint Debugger: show Blueprints/door.zorvbp node #1",
         bp + "status -> Blueprint Editor - door.zorvbp: 3 nodes, 2 links, selected 5, view 0 200, breakpoints #1",
         bp + "breakpoint -> breakpoint off", "[App] --exec: editor.stop -> stopped",
         "[Editor] Blueprint: deserialize rejected 'NotBlueprint.zorvbp': \"nodes\" is not an array",
         bp + "open NotBlueprint.zorvbp -> not opened: NotBlueprint.zorvbp: \"nodes\" is not an array",
         // Refused: an untitled starter graph, not the file's content.
         bp + "status -> Blueprint Editor - (unsaved): 3 nodes, 2 links",
         "[Editor] Blueprint Editor: List.zorvbp is not a blueprint file", bp + "open List.zorvbp -> not opened: ",
         "[Editor] Blueprint Editor: could not write Blocker/door.zorvbp", bp + "save Blocker/door.zorvbp -> not saved",
         "[Editor] Blueprint Editor: opened Blueprints/door.zorvbp", "[Editor] Blueprint loaded: Blueprints/door.zorvbp",
         bp + "open Blueprints/door.zorvbp -> opened Blueprints/door.zorvbp", "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Blueprint", "VisualScript"});
    // The saved document is the one the runtime ran; the refused one is untouched.
    const std::string saved = ReadWholeFile(ws.root / "Blueprints" / "door.zorvbp");
    EXPECT_NE(saved.find("\"value\": \"door tick\""), std::string::npos) << saved;
    EXPECT_EQ(ReadWholeFile(ws.root / "NotBlueprint.zorvbp"), notBlueprint);
    EXPECT_EQ(ReadWholeFile(ws.root / "Blocker"), "a file");
}

}  // namespace
