// The behaviour-tree and blackboard editors in the running editor, driven from
// "--exec": a tree file opens, a node is selected and a property edited, the
// save is read back by a second open; huge, deep and broken files are
// reported, shown as a new tree and never saved over. A tree and a blackboard
// made in the editor, saved and reopened, drive an agent in play-in-editor. The
// node palette opens at the click, as tall as the rows its search leaves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Reads in binary, so the result can be compared byte for byte with the text a test wrote. A file
// that cannot be opened gives an empty string, which then fails the caller's comparison or JSON
// check instead of throwing here.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One editor run does all the work: the command list edits and reopens the good tree, then tries
// the three hostile files. The test reads the outcome twice, first from the order of the log lines
// and then from the files left on disk.
TEST(CliBehaviorTreeEditor, ANodesPropertyIsEditedSavedAndReadBackAndHostileTreesAreReported) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";  // every save dialog is cancelled
    // The wait starts at 1.0, so a later reading of 4.5 can only come from the edit. Nodes 2 and 3
    // both hang under node 1, which gives the "3 nodes, 2 links" expected below. The temporary
    // stream closes at the end of the statement, so the file is complete before the editor starts.
    std::ofstream(ws.root / "guard.zorvbt") << R"({"type": "behaviorTree", "nodes": [
        {"id": 1, "btType": 1, "pos": [200, 40]},
        {"id": 2, "btType": 5, "pos": [100, 200], "params": {"waitDuration": 1.0}},
        {"id": 3, "btType": 6, "pos": [300, 200], "params": {"logMessage": "on watch"}}],
      "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}]})";
    // 6000 nodes without a link: over the 4096 limit on count, with no depth that could cause the
    // refusal instead.
    json huge = {{"nodes", json::array()}};
    for (int i = 1; i <= 6000; ++i) huge["nodes"].push_back({{"id", i}, {"btType", 5}});
    // A single chain in which node i hangs under node i - 1. Its 400 nodes stay below the 4096
    // limit, so the limit of 256 levels is what has to refuse it.
    json deep = {{"nodes", json::array()}, {"links", json::array()}};
    for (int i = 1; i <= 400; ++i) {
        deep["nodes"].push_back({{"id", i}, {"btType", 3}});
        // Node 1 is the root and gets no incoming link, so 400 nodes make 399 links.
        if (i > 1) deep["links"].push_back({{"from", i - 1}, {"to", i}});
    }
    // The texts are kept beside their names because the last check compares each file with what
    // was written here. The broken one stops in the middle of a node, so it fails as JSON before
    // any rule about trees applies.
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"huge.zorvbt", huge.dump()},
        {"deep.zorvbt", deep.dump()},
        {"broken.zorvbt", R"({"nodes": [{"id": 1, "btType": )"},
    };
    for (const auto& [name, text] : hostile) std::ofstream(ws.root / name, std::ios::binary) << text;

    // The tree is opened again after the save, so the second "props" of node 2 shows what the file
    // holds and not what the editor still had in memory. Node 2 is selected anew after that open,
    // before its properties are asked for.
    std::string exec =
        "wait 2;editor.open guard.zorvbt;wait 1;editor.bt nodes;editor.bt select 2;editor.bt props;"
        "editor.bt set Duration (s) = 4.5;wait 1;editor.bt save;editor.bt open guard.zorvbt;wait 1;editor.bt select 2;"
        "editor.bt props;editor.bt select 3;editor.bt props";
    // A save follows each refused open, since that is the moment a wrong target path would
    // overwrite the file. The files are tried in the order of the list, and the expected log lines
    // below depend on that order.
    for (const auto& [name, text] : hostile) exec += ";editor.bt open " + name + ";wait 1;editor.bt save";
    exec += ";editor.bt close;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The order carries the proof: duration 1 before the set, 4.5 after the reopen. The "3 nodes"
    // in the replies to refused opens counts the new tree shown in place of the file; that it
    // equals the count of guard.zorvbt is a coincidence, as "editor.bt new" in a later test also
    // reports 3.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Behavior Tree loaded: guard.zorvbt", "[App] --exec: editor.open guard.zorvbt -> opened guard.zorvbt",
         "[App] --exec: editor.bt nodes -> 3 nodes, 2 links: 1 Sequence; 2 Wait (under 1); 3 LogMessage (under 1);",
         "[App] --exec: editor.bt select 2 -> selected 2 Wait",
         "[App] --exec: editor.bt props -> Type: Wait; Duration (s) = 1",
         "[App] --exec: editor.bt set Duration (s) = 4.5 -> set Duration (s) = 4.5",
         "[Editor] Behavior Tree saved: guard.zorvbt", "[App] --exec: editor.bt save -> saved guard.zorvbt",
         "[App] --exec: editor.bt open guard.zorvbt -> opened guard.zorvbt; 3 nodes",
         "[App] --exec: editor.bt props -> Type: Wait; Duration (s) = 4.5",
         "[App] --exec: editor.bt props -> Type: LogMessage; Message = \"on watch\"",
         "[Editor] Behavior Tree: deserialize rejected 'huge.zorvbt': the tree has 6000 nodes, more than 4096",
         "[App] --exec: editor.bt open huge.zorvbt -> not opened: huge.zorvbt: the tree has 6000 nodes, more than 4096; 3 nodes",
         // The new tree shown is untitled: its save asks for a path (cancelled), never the file that did not load.
         "[App] --exec: editor.bt save -> not saved",
         "[Editor] Behavior Tree: deserialize rejected 'deep.zorvbt': the tree is deeper than 256 levels",
         "[App] --exec: editor.bt open deep.zorvbt -> not opened: deep.zorvbt: the tree is deeper than 256 levels; 3 nodes",
         "[App] --exec: editor.bt save -> not saved", "[Editor] Behavior Tree: parse failed for 'broken.zorvbt'",
         "[App] --exec: editor.bt open broken.zorvbt -> not opened: broken.zorvbt: not a JSON document; 3 nodes",
         "[App] --exec: editor.bt save -> not saved", "[App] --exec: editor.bt close -> closed",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Behavior Tree"});

    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object. A missing or cut-off file therefore ends the test at the next line.
    const json saved = json::parse(ReadAll(ws.root / "guard.zorvbt"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["type"], "behaviorTree");
    // Index 1 is the second node in the file, the one with id 2. 4.5 has an exact binary form, so
    // writing it as text and reading it back loses nothing.
    EXPECT_DOUBLE_EQ(saved["nodes"][1]["params"]["waitDuration"].get<double>(), 4.5);
    EXPECT_EQ(saved["links"].size(), 2u);
    for (const auto& [name, text] : hostile) EXPECT_EQ(ReadAll(ws.root / name), text) << name << " is left whole";
}

// The node palette opened with a right click on the empty canvas (500, 150) stands at the
// click; "Wait" typed into its search (560, 165) leaves one row, and the palette ends below it.
TEST(CliBehaviorTreeEditor, TheNodePaletteOpensAtTheClickAsTallAsTheRowsItsSearchLeaves) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "guard.zorvbt") << R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 1, "pos": [40, 40]}]})";
    const fs::path shot = ws.root / "palette.png";
    // The mouse is moved before a button goes down, and press and release are separate commands
    // with waits between them. The left click on the search field has to come before the text, and
    // the drawn-text queries come last, once the search has had time to leave out rows.
    const std::string exec = "wait 2;editor.open guard.zorvbt;wait 2;input.mouse 500 150;wait 1;input.mouse 500 150 right down;wait 1;"
                             "input.mouse 500 150 right up;wait 2;input.mouse 560 165;wait 1;input.mouse 560 165 left down;wait 1;"
                             "input.mouse 560 165 left up;wait 1;input.text Wait;wait 3;editor.drawn Log Message;editor.drawn Wait";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The absence of "Log Message" would also hold if no palette had opened, so this check needs
    // the pixel checks below, which look for the palette itself.
    EXPECT_EQ(ExecReply(log, "editor.drawn Log Message"), "no drawn text contains Log Message") << ExecTrail(log, {"BT", "Behavior"});
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Wait"), "Wait"));
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    // Pixels lie row by row with four bytes each, red first. In an image 1024 wide, (600, 205) is
    // pixel 205 * 1024 + 600 = 210520, so its red byte is at 842080. The lambda checks no bounds:
    // x and y must lie inside the image.
    const auto red = [&image](int x, int y) { return static_cast<int>(image.rgba[static_cast<size_t>(y * image.width + x) * 4]); };
    const int inside = red(600, 205);  // the Wait row, right of its word
    // Together with the next check this brackets the palette's top edge: y 146, four above the
    // click, must differ from the palette's shade, and y 153, three below it, must match exactly.
    // The margin of 3 keeps a nearly equal shade from passing as canvas.
    EXPECT_GT(std::abs(red(502, 146) - inside), 3) << "the canvas just above the click";
    EXPECT_EQ(red(502, 153), inside) << "the palette from the click down";
    // Counts how far the palette's shade runs on under the sample point. The loop tests the next
    // pixel before stepping to it, and the height test comes first so that no read goes past the
    // last row. If y 206 to 217 match and 218 does not, the count is 12.
    int below = 0;
    while (205 + below + 1 < image.height && red(600, 205 + below + 1) == inside) ++below;
    // The two limits put the last matching pixel between y 211 and y 229.
    EXPECT_GE(below, 6);
    EXPECT_LE(below, 24) << "the palette goes on below its last row";
}

// The level names a tree and a blackboard that do not exist when the editor starts. The commands
// make and save both, reopen them to list their contents, try the hostile files, and only then
// open the level and play it, so the agent runs from what was saved.
TEST(CliBehaviorTreeEditor, ATreeAndABlackboardMadeInTheEditorDriveAnAgentInPlayInEditor) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "AI");
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Guard",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "AIController": {"behaviorTree": "AI/guard.zorvbt", "blackboard": "AI/guard.zorvbb"}}]})";
    // These files go wrong in different ways. The cycle opens with its closing link dropped, and
    // the unknown node type opens but cannot be built. The two "typed" files hold a value of the
    // wrong JSON type and are refused at open.
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"cycle.zorvbt", R"({"nodes": [{"id": 1, "btType": 1}, {"id": 2, "btType": 1}],
                            "links": [{"from": 1, "to": 2}, {"from": 2, "to": 1}]})"},
        {"unknown.zorvbt", R"({"nodes": [{"id": 1, "btType": 40}]})"},
        {"typed.zorvbt", R"({"nodes": [{"id": 1, "btType": "Selector"}]})"},
        {"typed.zorvbb", R"({"keys": [{"name": "mode", "type": 4, "value": 12}]})"},
    };
    for (const auto& [name, text] : hostile) std::ofstream(ws.root / name, std::ios::binary) << text;

    // The blackboard says "patrol"; the tree logs only when its check of that key passes.
    const std::string exec =
        "wait 2;editor.blackboard new;editor.blackboard add String mode;editor.blackboard set patrol;"
        "editor.blackboard save AI/guard.zorvbb;wait 1;editor.blackboard close;"
        "editor.bt new;editor.bt select 2;editor.bt delete;editor.bt select 3;editor.bt delete;"
        "editor.bt add 1 300 150;editor.bt link 1 4;"
        "editor.bt add 8 100 300;editor.bt set Key = mode;editor.bt set Expected = patrol;editor.bt link 4 5;"
        "editor.bt add 6 300 300;editor.bt set Message = guard on patrol;editor.bt link 4 6;"
        "editor.bt add 5 500 300;editor.bt set Duration (s) = 30;editor.bt link 4 7;"
        "editor.bt validate;editor.bt build;editor.bt saveas AI/guard.zorvbt;wait 1;editor.bt close;"
        "editor.bt open AI/guard.zorvbt;editor.bt nodes;editor.blackboard open AI/guard.zorvbb;editor.blackboard keys;"
        "editor.bt open cycle.zorvbt;editor.bt validate;editor.bt open unknown.zorvbt;editor.bt build;"
        "editor.bt open typed.zorvbt;editor.blackboard open typed.zorvbb;editor.blackboard close;editor.bt close;"
        "editor.open Level.json;wait 1;editor.play;wait 3;editor.stop";
    // The commands rely on how ids are given out. A new tree has nodes 1 to 3; with 2 and 3
    // deleted, the added nodes become 4, 5, 6 and 7, and the links use those numbers. A "set"
    // straight after an "add" goes to the node or key just added, so moving one changes what is
    // edited.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // A new blackboard already holds TargetActor, hence 1 key at first and 2 after the reopen. The
    // cycle file validates with 2 nodes because link 1 was dropped on loading. The bracket in "]
    // guard on patrol" matters: the echo of the "set Message" command has "= guard on patrol", so
    // just the line logged during play can match.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.blackboard new -> opened (new); 1 keys",
         "[App] --exec: editor.blackboard set patrol -> set mode = \"patrol\"",
         "[Editor] Blackboard saved: AI/guard.zorvbb",
         "[App] --exec: editor.bt new -> new tree; 3 nodes",
         "[App] --exec: editor.bt link 4 7 -> linked 4 -> 7",
         "[Editor] BT Validate: OK (5 nodes)", "[Editor] BT Runtime built \u2014 root 'Selector'",
         "[App] --exec: editor.bt saveas AI/guard.zorvbt -> saved AI/guard.zorvbt",
         "[App] --exec: editor.bt open AI/guard.zorvbt -> opened AI/guard.zorvbt; 5 nodes",
         "[App] --exec: editor.bt nodes -> 5 nodes, 4 links: 1 Selector; 4 Sequence (under 1); 5 Blackboard Check (under 4); "
         "6 LogMessage (under 4); 7 Wait (under 4);",
         "[App] --exec: editor.blackboard open AI/guard.zorvbb -> opened AI/guard.zorvbb; 2 keys",
         "[App] --exec: editor.blackboard keys -> 2 keys: [Object] TargetActor = \"\"; [String] mode = \"patrol\";",
         "[Editor] Behavior tree document: link 1 (2 -> 1) dropped: it closes a cycle",
         "[Editor] BT Validate: OK (2 nodes)",
         "[App] --exec: editor.bt open unknown.zorvbt -> opened unknown.zorvbt; 1 nodes",
         "[Editor] BT Runtime build failed (no root)",
         "[Editor] Behavior Tree: deserialize rejected 'typed.zorvbt': node 0: \"btType\"",
         "[App] --exec: editor.bt open typed.zorvbt -> not opened: typed.zorvbt: node 0: \"btType\"",
         "[Editor] Blackboard: deserialize rejected 'typed.zorvbb': key 0: \"value\"",
         "[App] --exec: editor.blackboard open typed.zorvbb -> not opened: typed.zorvbb: key 0: \"value\"",
         "[App] --exec: editor.play -> playing", "] guard on patrol", "[App] --exec: editor.stop -> stopped",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Behavior", "BT ", "Blackboard", "AI"});

    const json tree = json::parse(ReadAll(ws.root / "AI" / "guard.zorvbt"), nullptr, false);
    ASSERT_TRUE(tree.is_object());
    EXPECT_EQ(tree["nodes"].size(), 5u);
    // The nodes left are 1, 4, 5, 6 and 7, so index 2 is node 5, the blackboard check. What the
    // editor shows as "Key" is stored as "blackboardKey".
    EXPECT_EQ(tree["nodes"][2]["params"]["blackboardKey"], "mode");
    // This covers the cycle file as well: dropping a link while loading must not write the
    // repaired tree back.
    for (const auto& [name, text] : hostile) EXPECT_EQ(ReadAll(ws.root / name), text) << name << " is left whole";
}

// An Int key set in the blackboard editor keeps every integer (through a float
// 16777217 became 16777216): in the editor, in the saved file, and in the agent's
// blackboard at play, where the tree logs only when the key reads exactly so.
TEST(CliBehaviorTreeEditor, AnIntKeySetInTheBlackboardEditorReachesTheAgentExactly) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "AI");
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Counter",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "AIController": {"behaviorTree": "AI/count.zorvbt", "blackboard": "AI/count.zorvbb"}}]})";
    // Here the tree is written by hand and only the blackboard comes from the editor. The check
    // stands before the log node under the Sequence, so a key that reads 16777216 keeps the
    // message from being logged.
    std::ofstream(ws.root / "AI" / "count.zorvbt") << R"({"type": "behaviorTree", "nodes": [
        {"id": 1, "btType": 1, "pos": [200, 40]},
        {"id": 2, "btType": 8, "pos": [100, 200], "params": {"blackboardKey": "odd", "blackboardValue": "16777217"}},
        {"id": 3, "btType": 6, "pos": [200, 200], "params": {"logMessage": "odd reads 16777217"}},
        {"id": 4, "btType": 5, "pos": [300, 200], "params": {"waitDuration": 30.0}}],
      "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}, {"from": 1, "to": 4}]})";
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold. 2147483648 is one
    // more than a signed 32-bit integer can hold and must be refused; the next set then gives the
    // same key the largest value that fits. The blackboard is closed and reopened before its keys
    // are listed, so the list comes from the file.
    const std::string exec =
        "wait 2;editor.blackboard new;editor.blackboard add Int odd;editor.blackboard set 16777217;"
        "editor.blackboard add Int top;editor.blackboard set 2147483648;editor.blackboard set 2147483647;"
        "editor.blackboard save AI/count.zorvbb;wait 1;editor.blackboard close;"
        "editor.blackboard open AI/count.zorvbb;editor.blackboard keys;editor.blackboard close;"
        "editor.open Level.json;wait 1;editor.play;wait 3;editor.stop";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=24", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The "]" in front of "odd reads 16777217" ties the match to the end of a log prefix, where
    // the agent's message begins.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.blackboard set 16777217 -> set odd = 16777217",
         "[App] --exec: editor.blackboard set 2147483648 -> not a Int value",
         "[App] --exec: editor.blackboard set 2147483647 -> set top = 2147483647",
         "[App] --exec: editor.blackboard keys -> 3 keys: [Object] TargetActor = \"\"; [Int] odd = 16777217; [Int] top = 2147483647;",
         "[App] --exec: editor.play -> playing", "] odd reads 16777217", "[App] --exec: editor.stop -> stopped",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Blackboard", "blackboard", "AI"});
    const json saved = json::parse(ReadAll(ws.root / "AI" / "count.zorvbb"), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    // Index 0 is the TargetActor key that a new blackboard starts with. The JSON text is compared
    // instead of a number because a value stored as floating point would be dumped with a decimal
    // part, such as 16777216.0, and a numeric comparison could hide that.
    EXPECT_EQ(saved["keys"][1]["value"].dump(), "16777217");
    EXPECT_EQ(saved["keys"][2]["value"].dump(), "2147483647");
}

}  // namespace
