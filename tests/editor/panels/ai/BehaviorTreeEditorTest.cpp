// The behaviour-tree editor in a running editor: its canvas (kinds, summaries,
// links and handles; select, drag, pan, link both ways, the add-node menu,
// Delete) and its properties column (kind line, widgets and their ranges, the
// message field's bound), saved and read back; then its console command with
// hostile files that are reported and never saved over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/panels/ai/BehaviorTreeEditor.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using nlohmann::json;

// Longer than the 255 bytes the properties field can show, so the tests can tell the stored text
// from the cut one.
const std::string kLongMessage(300, 'm');

// Screen positions with the canvas at (0, 32) and no pan: node (x, y) is drawn at (x, y + 32).
json Tree() {
    // Node id N sits at index N - 1, which the checks on the saved file rely on: nodes[3] is node
    // 4. Node 5 has no btType on purpose, and the single link leaves the other nodes free for the
    // linking tests.
    return {{"type", "behaviorTree"},
            {"nodes",
             {{{"id", 1}, {"btType", 0}, {"pos", {100, 40}}},
              {{"id", 2}, {"btType", 5}, {"pos", {40, 200}}, {"params", {{"waitDuration", 1.5}}}},
              {{"id", 3}, {"btType", 2}, {"pos", {300, 200}}, {"params", {{"successThreshold", 2}, {"failureThreshold", 1}}}},
              {{"id", 4}, {"btType", 6}, {"pos", {600, 40}}, {"params", {{"logMessage", kLongMessage}}}},
              {{"id", 5}, {"pos", {600, 200}}, {"params", {{"customTaskName", "Patrol"}}}},
              {{"id", 6}, {"btType", 4}, {"pos", {800, 200}}, {"params", {{"repeatCount", 3}}}}}},
            {"links", {{{"from", 1}, {"to", 2}}}}};
}

// Reads in binary so that a file can be compared byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BehaviorTreeWindow : public frames::EditorFrames {
protected:
    BehaviorTreeEditor& Editor() { return AssetEditor<BehaviorTreeEditor>(AssetEditorKind::BehaviorTree); }
    // Replaces a file of the same name and returns the full path, ready to be put into a console
    // command.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Keeps the path in treePath because later save replies name it. The Step draws the canvas
    // once, so a test can look for texts straight away.
    void OpenTree(const json& document = Tree()) {
        treePath = Write("guard.zorvbt", document.dump());
        ASSERT_EQ(Console("editor.open " + treePath), "opened " + treePath);
        Step();
    }
    // Moves the mouse to (x, y), reporting the move as this frame's delta.
    void MoveTo(float x, float y) {
        // The deltas are taken against the old position, so they have to be computed before
        // MoveMouse.
        next.mouseDeltaX = x - next.mouseX;
        next.mouseDeltaY = y - next.mouseY;
        MoveMouse(x, y);
        Step();
        // Cleared after the frame; otherwise the press or release that follows would report the
        // same movement again.
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
    }
    // The button stays held until Up, so a MoveTo between the two is a drag.
    void Down(int button = 0) {
        next.mouseDown[button] = 1;
        next.mousePressed[button] = 1;
        Step();
    }
    void Up(int button = 0) {
        next.mouseDown[button] = 0;
        next.mouseReleased[button] = 1;
        Step();
    }
    // Press at one point, move, release at another.
    void Drag(float x0, float y0, float x1, float y1, int button = 0) {
        // Four frames: move, press, move, release. With equal end points the second move has a
        // delta of zero, which makes this a plain click.
        MoveTo(x0, y0);
        Down(button);
        MoveTo(x1, y1);
        Up(button);
    }
    bool Shows(std::string_view text) const { return FindText(text) != nullptr; }
    size_t LinkCount() { return Editor().Graph()->links.size(); }

    std::string treePath;
};

// Reads the draw commands themselves, since links and handles have no text to look for.
TEST_F(BehaviorTreeWindow, TheCanvasDrawsKindsSummariesLinksAndOnlyTheHandlesANodeHas) {
    OpenTree();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::BehaviorTree));
    for (const char* text : {"Selector", "Wait", "1.50s", "Parallel", "S2/F1", "LogMessage", "Custom Task", "Patrol",
                             "Repeater", "x3", "Properties", "Select a node"})
        EXPECT_TRUE(Shows(text)) << text;
    bool quoted = false;
    for (const ui::TextCmd* t : Texts()) quoted = quoted || t->text == "\"" + kLongMessage + "\"";
    EXPECT_TRUE(quoted) << "the message between double quotes";

    bool link = false;
    size_t selectorHandles = 0, waitHandles = 0;
    for (const auto& c : gui.drawList.commands) {
        if (c.Kind() == ui::DrawCommandKind::Line) {
            const ui::LineCmd& l = c.As<ui::LineCmd>();
            // Node 1 at (100, 40) is drawn at (100, 72) and is 160 wide and 56 high, so its bottom
            // centre is (100 + 80, 72 + 56) = (180, 128). Node 2 at (40, 200) is drawn at (40,
            // 232), with its top centre at (120, 232).
            link = link || (l.from.x == 180.0f && l.from.y == 128.0f && l.to.x == 120.0f && l.to.y == 232.0f && l.thickness == 2.0f);
        }
        if (c.Kind() != ui::DrawCommandKind::FillRoundedRect) continue;
        const ui::Rect& r = c.As<ui::FillRoundedRectCmd>().rect;
        // Handles are told from the other rounded rectangles by their width of 10. Each is centred
        // on its pin, so its corner lies 5 less on both axes: the Selector's pins (180, 72) and
        // (180, 128) give (175, 67) and (175, 123).
        if (r.w != 10.0f) continue;
        selectorHandles += r.x == 175.0f && (r.y == 67.0f || r.y == 123.0f);
        // The second position, 283 = 232 + 56 - 5, is where a bottom handle of the Wait would be;
        // it is included so that one drawn by mistake would be counted.
        waitHandles += r.x == 115.0f && (r.y == 227.0f || r.y == 283.0f);
    }
    EXPECT_TRUE(link) << "parent's bottom centre to child's top centre";
    EXPECT_EQ(selectorHandles, 2u);
    EXPECT_EQ(waitHandles, 1u) << "a Wait takes no children: no bottom handle";
}

// One sequence on a single tree: later steps use the positions, links and selection that earlier
// ones left, so the order matters.
TEST_F(BehaviorTreeWindow, TheMouseSelectsDragsLinksBothWaysPansAndDeletes) {
    OpenTree();
    // The point lies in the Selector, which covers x 100 to 260 and y 72 to 128 on screen.
    Drag(150.0f, 90.0f, 150.0f, 90.0f);
    EXPECT_EQ(Editor().SelectedNode(), 1u);
    EXPECT_TRUE(Shows("Type: Selector"));
    EXPECT_FALSE(Editor().IsDirty()) << "a click without a move changes nothing";

    Drag(350.0f, 250.0f, 370.0f, 270.0f);  // the Parallel's body
    EXPECT_EQ(Editor().SelectedNode(), 3u);
    // The mouse moved by (20, 20), so (300, 200) becomes (320, 220): the stored position is in
    // canvas units, without the canvas's offset of 32.
    EXPECT_EQ(Editor().Graph()->FindNode(3)->position, (std::array<float, 2>{320.0f, 220.0f}));
    EXPECT_TRUE(Editor().IsDirty());

    Drag(900.0f, 600.0f, 900.0f, 600.0f);
    EXPECT_EQ(Editor().SelectedNode(), 0u) << "empty canvas clears the selection";

    // The Parallel now sits at (320, 252) on screen: its input handle is at (400, 252).
    Drag(400.0f, 252.0f, 400.0f, 252.0f);
    EXPECT_EQ(LinkCount(), 1u) << "dropped on its own pin";
    // (120, 232) is the top centre of the Wait, its input.
    Drag(400.0f, 252.0f, 120.0f, 232.0f);
    EXPECT_EQ(LinkCount(), 1u) << "input to input";
    // Drawn backwards, from the child up to the Selector's output at (180, 128). The link must
    // still be stored with the Selector as parent, whichever end the drag began at.
    Drag(400.0f, 252.0f, 180.0f, 128.0f);  // child input to parent output
    ASSERT_EQ(LinkCount(), 2u);
    EXPECT_EQ(Editor().Graph()->ParentOf(3), 1u) << "the output side is the parent";
    Drag(120.0f, 288.0f, 400.0f, 252.0f);
    EXPECT_EQ(LinkCount(), 2u) << "a Wait has no output handle to start from";

    // Right click: on empty canvas the add-node menu, on a node nothing.
    MoveTo(150.0f, 90.0f);
    Down(1);
    Up(1);
    EXPECT_FALSE(Shows("Random Point"));
    MoveTo(500.0f, 500.0f);
    Down(1);
    Up(1);
    // One more frame, so that the menu asked for by the right click is drawn.
    Step();
    ASSERT_TRUE(Shows("Random Point")) << "the menu lists the kinds";
    const size_t before = Editor().Graph()->nodes.size();
    ASSERT_TRUE(ClickText("Random Point"));

    ASSERT_EQ(Editor().Graph()->nodes.size(), before + 1);
    // A node added from the menu becomes the selected one, which is how the test finds it without
    // knowing its id.
    EXPECT_EQ(Editor().Graph()->GetNodeKind(Editor().SelectedNode()), 11u);

    // The middle button pans the view; the grid stays.
    MoveTo(900.0f, 600.0f);
    Down(2);
    MoveTo(920.0f, 610.0f);
    Up(2);
    // The pan equals the mouse's way, from (900, 600) to (920, 610).
    EXPECT_EQ(Editor().Canvas().pan, (std::array<float, 2>{20.0f, 10.0f}));

    // Node 1 is the parent in both links, to the Wait and to the Parallel, so deleting it must
    // leave none.
    Editor().Select(1);
    Chord(platform::KeyCode::Delete, false);
    EXPECT_EQ(Editor().Graph()->FindNode(1), nullptr);
    EXPECT_EQ(LinkCount(), 0u) << "its links go with it";
    EXPECT_EQ(Editor().SelectedNode(), 0u);
}

TEST_F(BehaviorTreeWindow, ThePropertiesColumnEditsTheSelectedNodeWithinItsWidgetsBounds) {
    OpenTree();
    ASSERT_TRUE(Editor().Select(5));
    Step();
    EXPECT_TRUE(Shows("Type: Custom Task")) << "no recorded kind counts as a custom task";
    EXPECT_TRUE(Shows("Task name"));
    EXPECT_TRUE(Shows("(the game registers it with ai::RegisterBehaviorTreeTask)"));
    ASSERT_TRUE(Editor().Select(1));
    Step();
    EXPECT_TRUE(Shows("Type: Selector"));
    EXPECT_TRUE(Shows("(no parameters)"));

    // Sliders pressed and pulled past either end stop at the ends of their range.
    struct SliderRow {
        // The pointer to member below lets one loop read a different parameter for each row.
        uint32_t node;
        const char* label;
        int32_t BTNodeParams::*field;
        int32_t low, high;
    };
    const std::vector<SliderRow> sliders = {{6, "Count", &BTNodeParams::repeatCount, 1, 100},
                                            {3, "Success threshold", &BTNodeParams::successThreshold, 1, 16},
                                            {3, "Failure threshold", &BTNodeParams::failureThreshold, 1, 16}};
    for (const SliderRow& s : sliders) {
        ASSERT_TRUE(Editor().Select(s.node));
        Step();
        const ui::TextCmd* label = FindText(s.label);
        ASSERT_NE(label, nullptr) << s.label;
        // The slider shares its label's row, so the label's middle gives the height to press at.
        const float y = label->position.y + label->size * 0.5f;
        // One press is held through both moves. At x 5000 the mouse is far outside the widget, yet
        // the slider keeps following it and stops at its upper end; pulled back to 900 it stops at
        // the lower one.
        MoveTo(1270.0f, y);
        Down();
        MoveTo(5000.0f, y);
        // Read while the button is still down: the value is written during the drag, not on
        // release.
        EXPECT_EQ(Editor().Graph()->GetNodeParams(s.node)->*s.field, s.high) << s.label;
        MoveTo(900.0f, y);
        // Node 6 therefore ends with a Count of 1, the default that the saved file leaves out
        // further down.
        EXPECT_EQ(Editor().Graph()->GetNodeParams(s.node)->*s.field, s.low) << s.label;
        Up();
    }

    // The message field holds 255 bytes; an edit writes the cut text back.
    ASSERT_TRUE(Editor().Select(4));
    Step();
    const std::string shown(255, 'm');
    ASSERT_TRUE(Shows(shown)) << "cut to the field's buffer";
    EXPECT_EQ(Editor().Graph()->GetNodeParams(4)->logMessage, kLongMessage) << "not cut before an edit";
    ASSERT_TRUE(ClickFirstText(shown));
    Step();
    // End puts the caret behind the last character, so Backspace removes one of the 255 shown and
    // leaves 254. That edit is what replaces the stored 300.
    Chord(platform::KeyCode::End, false);
    Chord(platform::KeyCode::Backspace, false);
    EXPECT_EQ(Editor().Graph()->GetNodeParams(4)->logMessage, std::string(254, 'm'));

    ASSERT_EQ(Console("editor.bt save"), "saved " + treePath);
    const json saved = json::parse(ReadAll(treePath));
    EXPECT_EQ(saved["nodes"][3]["params"]["logMessage"], std::string(254, 'm'));
    // A parameter at its default is left out; the reader gives it back.
    EXPECT_FALSE(saved["nodes"][5].contains("params")) << saved["nodes"][5].dump();
    EXPECT_FALSE(Editor().IsDirty());
}

// First the replies of editor.bt on a good tree, including its refusals, then files that must not
// load.
TEST_F(BehaviorTreeWindow, TheConsoleCommandEditsSavesAndReadsBackAndHostileFilesAreReported) {
    zorv::test::CapturedLog log;
    // Asked before OpenTree, so the command has to cope with no editor being open.
    EXPECT_EQ(Console("editor.bt nodes"), "no behavior tree open");
    OpenTree();
    struct Row {
        std::string line, reply;
    };
    // The rows run in order on one tree, and set, props and delete act on the node selected last.
    // Numbers are brought into range instead of refused: 99 becomes 30, 0 becomes 1, 40 becomes
    // 16, and 7.6 is rounded to 8. Selecting the unknown id 77 clears the selection, so props asks
    // for a node. The added node gets id 7, one above the highest, and is selected. After delete 2
    // only the link 1 -> 7 remains.
    const std::vector<Row> rows = {
        {"editor.bt select 2", "selected 2 Wait"},
        {"editor.bt props", "Type: Wait; Duration (s) = 1.5"},
        {"editor.bt set Duration (s) = 2.25", "set Duration (s) = 2.25"},
        {"editor.bt set Duration (s) = 99", "set Duration (s) = 30"},
        {"editor.bt set Duration (s) = soon", "not a number for Duration (s): soon"},
        {"editor.bt set Colour = red", "no field \"Colour\" on Wait"},
        {"editor.bt select 6", "selected 6 Repeater"},
        {"editor.bt set Count = 0", "set Count = 1"},
        {"editor.bt set Count = 7.6", "set Count = 8"},
        {"editor.bt select 3", "selected 3 Parallel"},
        {"editor.bt set Failure threshold = 40", "set Failure threshold = 16"},
        {"editor.bt select 1", "selected 1 Selector"},
        {"editor.bt props", "Type: Selector; (no parameters)"},
        {"editor.bt select 77", "no node 77"},
        {"editor.bt props", "Select a node"},
        {"editor.bt add 8 700 400", "added 7 Blackboard Check"},
        {"editor.bt set Key = alert", "set Key = \"alert\""},
        {"editor.bt set Expected = yes please", "set Expected = \"yes please\""},
        {"editor.bt link 1 7", "linked 1 -> 7"},
        {"editor.bt link 2 7", "not linked"},
        {"editor.bt link 7 1", "not linked"},
        {"editor.bt save", "saved " + treePath},
        {"editor.bt open " + treePath, "opened " + treePath + "; 7 nodes"},
        {"editor.bt select 7", "selected 7 Blackboard Check"},
        {"editor.bt props", "Type: Blackboard Check; Key = \"alert\"; Expected = \"yes please\""},
        {"editor.bt select 2", "selected 2 Wait"},
        {"editor.bt props", "Type: Wait; Duration (s) = 30"},
        {"editor.bt delete", "deleted 2"},
        {"editor.bt nodes", "6 nodes, 1 links: 1 Selector; 3 Parallel; 4 LogMessage; 5 Custom Task; 6 Repeater; 7 Blackboard Check (under 1);"},
        {"editor.bt fly", "usage: editor.bt new | open <file> | nodes | select <id> | props | set <field> = <value> | add <kind#> <x> <y> | link <parent> <child> | delete | validate | build | save | saveas <file> | close"},
    };
    for (const Row& r : rows) EXPECT_EQ(Console(r.line), r.reply) << r.line;

    // Hostile files: each is reported, a new tree is shown, and it is never saved over the file.
    json huge = {{"nodes", json::array()}};
    // Nodes without links, so only their number, 5000 against a limit of 4096, can be the reason
    // for refusal.
    for (int i = 1; i <= 5000; ++i) huge["nodes"].push_back({{"id", i}});
    // A single chain in which each node is the child of the one before. With 300 nodes it is well
    // under the node limit but deeper than 256 levels.
    json deep = {{"nodes", json::array()}, {"links", json::array()}};
    for (int i = 1; i <= 300; ++i) {
        deep["nodes"].push_back({{"id", i}, {"btType", 3}});
        if (i > 1) deep["links"].push_back({{"from", i - 1}, {"to", i}});
    }
    struct Hostile {
        const char* name;
        std::string text;
        std::string logged;
    };
    // Each row fails for a different reason: too many nodes, too deep a tree, JSON that breaks
    // off, a text where the parameter needs a number, and brackets nested far beyond 512 levels.
    const std::vector<Hostile> hostile = {
        {"huge.zorvbt", huge.dump(), "the tree has 5000 nodes, more than 4096"},
        {"deep.zorvbt", deep.dump(), "the tree is deeper than 256 levels"},
        {"cut.zorvbt", R"({"nodes": [{"id": 1, )", "parse failed"},
        {"wrong.zorvbt", R"({"nodes": [{"id": 1, "params": {"radius": "far"}}]})", "\"radius\""},
        {"nested.zorvbt", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 512 levels"},
    };
    // The shown tree is untitled, so Save asks for a path: the dialog is cancelled.
    platform::SetFileDialogAnswer([](const std::string&) -> std::optional<std::string> { return std::string(); });
    for (const Hostile& h : hostile) {
        const std::string path = Write(h.name, h.text);
        const std::string reply = Console("editor.bt open " + path);
        // rfind with position 0 matches only at the start, so this checks the reply's prefix; the
        // reason after it is checked through the log.
        EXPECT_EQ(reply.rfind("not opened: " + path + ": ", 0), 0u) << reply;
        // Three nodes is the size of the new tree shown in place of the file, the same number
        // editor.bt new reports.
        EXPECT_TRUE(reply.ends_with("; 3 nodes")) << reply;
        EXPECT_TRUE(log.Contains(h.logged)) << h.name;
        EXPECT_TRUE(log.Contains("Behavior Tree: '" + path + "' did not load; a new tree is shown")) << h.name;
        Step();
        EXPECT_EQ(Console("editor.bt save"), "not saved") << h.name;
        // Compared with the exact text written, so even a reformatted copy would be noticed.
        EXPECT_EQ(ReadAll(path), h.text) << h.name << " is left as it was";
    }
    // The dialog answer is set for the whole process, so it is taken back before it can reach
    // another test.
    platform::SetFileDialogAnswer({});
    EXPECT_EQ(Console("editor.bt close"), "closed");
    // The mode is read after one more frame, when the editor is back on the level.
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
}

TEST_F(BehaviorTreeWindow, TheToolbarTitlesValidatesAndBuildsTheNewTree) {
    zorv::test::CapturedLog log;
    EXPECT_EQ(Console("editor.bt new"), "new tree; 3 nodes");
    Step();
    EXPECT_TRUE(Shows("Behavior Tree   (unsaved)"));
    for (const char* button : {"Save", "Save As...", "Open...", "Validate", "Build Runtime", "Close"})
        EXPECT_TRUE(Shows(button)) << button << [this] {
            // gtest evaluates what is streamed only when the check fails; the message then lists
            // all texts that were drawn.
            std::string all;
            for (const ui::TextCmd* t : Texts()) all += "|" + t->text;
            return all;
        }();

    ASSERT_TRUE(ClickText("Validate"));
    EXPECT_TRUE(log.Contains("BT Validate: OK (3 nodes)"));
    ASSERT_TRUE(ClickText("Build Runtime"));
    // The root is named by its node, so this also shows that the Selector was found as the one
    // node without a parent.
    EXPECT_TRUE(log.Contains("BT Runtime built \u2014 root 'Selector'"));

    // Without the Selector two Waits are left without a parent.
    ASSERT_TRUE(Editor().Select(1));
    // DeleteSelected works on the selection, so node 1 has to be selected first.
    ASSERT_TRUE(Editor().DeleteSelected());
    Step();
    EXPECT_TRUE(Shows("Behavior Tree   (unsaved) *"));
    EXPECT_EQ(Console("editor.bt validate"), "not valid");
    EXPECT_TRUE(log.Contains("BT Validate: graph has zero or multiple roots"));
    EXPECT_EQ(Console("editor.bt build"), "not built");
    EXPECT_TRUE(log.Contains("BT Runtime build failed (no root)"));

    // Save As asks for a path; a cancelled dialog saves nothing. Open... reads the chosen file.
    std::string answer;
    std::vector<std::string> asked;
    // Captures by reference: the test changes answer between clicks, and each dialog returns its
    // value at that moment. It is empty at first, which stands for a cancelled dialog.
    platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
        asked.push_back(title);
        return answer;
    });
    ASSERT_TRUE(ClickText("Save As..."));
    // Still dirty, because the cancelled dialog saved nothing.
    EXPECT_TRUE(Editor().IsDirty());
    answer = (root / "patrol.zorvbt").string();
    ASSERT_TRUE(ClickText("Save As..."));
    EXPECT_FALSE(Editor().IsDirty());
    EXPECT_EQ(Editor().Path(), answer);
    answer = Write("guard.zorvbt", Tree().dump());
    ASSERT_TRUE(ClickText("Open..."));
    // The handler refers to local variables of this test, so it must be removed before they go out
    // of scope.
    platform::SetFileDialogAnswer({});
    // The order shows that each click asked exactly once, the cancelled one included.
    EXPECT_EQ(asked, (std::vector<std::string>{"Save Behavior Tree", "Save Behavior Tree", "Open Behavior Tree"}));
    EXPECT_EQ(Editor().Path(), answer);
    EXPECT_EQ(Editor().Graph()->nodes.size(), 6u);
}

TEST_F(BehaviorTreeWindow, AMalformedLinkIsReportedByValidateAndANoGraphScreenSavesAnEmptyObject) {
    zorv::test::CapturedLog log;
    EXPECT_EQ(Console("editor.bt new"), "new tree; 3 nodes");
    // A link to a node that does not exist passes the root test, then fails the link test.
    Editor().Graph()->links.push_back({1, 2, 99, 5});
    EXPECT_EQ(Console("editor.bt validate"), "not valid");
    // Validate has one message for both cases, so a link to a missing node is reported as a cycle
    // as well.
    EXPECT_TRUE(log.Contains("BT Validate: graph contains a cycle"));

    // An editor that has not opened or created a tree has no graph; saving it succeeds and writes
    // an empty object.
    BehaviorTreeEditor unopened;
    const std::string path = (root / "empty.zorvbt").string();
    ASSERT_TRUE(unopened.SaveToFile(path));
    EXPECT_EQ(json::parse(ReadAll(path)), json::object());
}

TEST_F(BehaviorTreeWindow, ThePaletteFiltersItsRowsAndPutsTheNewNodeAt120) {
    OpenTree();
    // A right click at (500, 500), where the tree has no node, since on a node no menu opens. The
    // last Step draws the palette.
    const auto openPalette = [this] {
        MoveTo(500.0f, 500.0f);
        Down(1);
        Up(1);
        Step();
    };
    struct Row {
        const char* search;
        std::vector<std::string> shown, hidden;
    };
    // The filter looks for the typed text within the label and respects case: "Black" finds both
    // blackboard kinds, "black" finds nothing, and an empty search shows the full list.
    const std::vector<Row> rows = {
        // Node names on the canvas (Selector, Wait, ...) are drawn too: only palette-only labels are looked for.
        {"Black", {"Blackboard Set", "Blackboard Check"}, {"Log Message", "Inverter", "Move To"}},
        {"black", {}, {"Blackboard Set", "Blackboard Check", "Random Point"}},
        {"Log M", {"Log Message"}, {"Blackboard Set", "Sequence"}},
        {"", {"Sequence", "Log Message", "Random Point"}, {}},
    };
    openPalette();
    // The search has the keys as the palette opens, so its hint is not drawn: the palette's own rows are.
    ASSERT_TRUE(Shows("Blackboard Set"));
    for (const Row& r : rows) {
        // Writes straight into the search buffer of 128 bytes instead of typing; the palette stays
        // open throughout and filters again on the next frame.
        std::snprintf(Editor().PaletteSearch(), 128, "%s", r.search);
        Step();
        for (const std::string& label : r.shown) EXPECT_TRUE(Shows(label)) << r.search << ": " << label;
        for (const std::string& label : r.hidden) EXPECT_FALSE(Shows(label)) << r.search << ": " << label;
    }
    std::snprintf(Editor().PaletteSearch(), 128, "%s", "Log M");
    Step();
    ASSERT_TRUE(ClickText("Log Message"));
    const uint32_t added = Editor().SelectedNode();
    ASSERT_NE(added, 0u);
    EXPECT_EQ(Editor().Graph()->FindNode(added)->name, "LogMessage") << "the kind's name, not the label";
    // A node picked from the palette goes to this fixed position, not to the (500, 500) where the
    // right click was.
    EXPECT_EQ(Editor().Graph()->FindNode(added)->position, (std::array<float, 2>{120.0f, 120.0f}));
    EXPECT_TRUE(Editor().IsDirty());
    Step();
    EXPECT_FALSE(Shows("Search nodes...")) << "a click closes the palette";
    // A dismissal clears the request: the palette does not come back by itself.
    openPalette();
    EXPECT_TRUE(Shows("Log Message"));
    // A click outside the palette dismisses it. The request flag has to go too, or the next frame
    // would open the palette again.
    ClickAt({900.0f, 100.0f});
    Step();
    EXPECT_FALSE(Editor().Canvas().contextMenuRequested);
    EXPECT_FALSE(Shows("Log Message"));
}

}  // namespace
}  // namespace zorv::editor
