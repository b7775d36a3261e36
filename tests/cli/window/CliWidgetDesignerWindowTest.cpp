// The widget designer in the windowed editor, driven from --exec: a button is
// added, named, placed and labelled, then resized with a mouse drag on the
// canvas handle and saved; the game's widget layer shows the saved file and a
// click inside the resized part of the button presses it. Hostile widget
// files are refused by the designer and the runtime, and the designer's
// picture matches its baseline.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Runs the engine as separate processes and judges them by their logs, the files they save and one
// screenshot. Each test builds a list of console commands, which is joined into a single --exec
// string and closed with quit, or passes that string itself when it needs a picture. Editor and
// game runs of one test share a workspace, so a widget file written by the first is what the
// second loads. Replies are then looked up by command text, with an index where a command is
// repeated.
std::string Join(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

// Gives each test its own workspace with the engine installed, the project reopened and an empty
// UI folder. The folder has to exist before a test writes its widget files, because an ofstream
// creates no directories.
class WidgetDesignerRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::create_directories(ws.root / "UI");
    }
    // Runs without --game, so the editor opens. The 1280 x 720 window is part of the tests'
    // arithmetic: another size would move and rescale the canvas, and the fixed drag pixels would
    // miss the handle.
    std::vector<std::string> Editor(const std::vector<std::string>& commands) {
        return RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=120", "--exec=" + Join(commands) + ";quit"});
    }
    // Uses the same workspace as Editor(), so paths such as UI/Menu.zorvwidget name the same
    // files. At 960 x 540 one window pixel covers two units of a 1920 x 1080 design.
    std::vector<std::string> Game(const std::vector<std::string>& commands) {
        return RunForLog(ws, program, {"--game", "--window=0,0,960,540", "--frames=200", "--exec=" + Join(commands) + ";quit"});
    }
    // A press and release at window pixels, each seen on its own frames.
    static std::vector<std::string> Click(int x, int y) {
        // The pointer is moved first without a button, then pressed and released at the same spot.
        // The waits keep the three events from falling into one frame; the last one lets the
        // release be handled before a following command asks about the click.
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return {"input.mouse " + at, "wait 2", "input.mouse " + at + " left down", "wait 2", "input.mouse " + at + " left up",
                "wait 2"};
    }
    Workspace ws;
    fs::path program;
};

// The state command runs four times: after the edits, after the drag, after the save and after the
// close. The checks below pick them by index 0 to 3, so another state command in the list shifts
// these indices.
TEST_F(WidgetDesignerRun, AButtonEditedAndResizedOnTheCanvasIsPressedInTheGame) {
    // The canvas of a 1280 x 720 editor fits 1920 x 1080 at 744 / 1920 = 0.3875
    // from (248, 174.75): the button at (100, 200), 300 x 80 has its corner at (403, 283.25).
    const std::vector<std::string> log = Editor({
        "wait 3", "editor.menu Window UI Widget Designer", "wait 1", "editor.widget select root", "editor.widget add Button",
        "editor.widget select 1", "editor.widget set name Play", "editor.widget set bounds 100 200 300 80",
        "editor.widget set label Start", "editor.widget set action start_game", "wait 2", "editor.widget state",
        "input.mouse 398 279", "wait 2", "input.mouse 398 279 left down", "wait 2", "input.mouse 437 298", "wait 2",
        "input.mouse 437 298 left up", "wait 2", "editor.widget state", "editor.widget save UI/Menu.zorvwidget",
        "editor.widget state", "editor.widget close", "wait 2", "editor.widget state"});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.menu Window UI Widget Designer"), "pressed UI Widget Designer");
    EXPECT_EQ(ExecReply(log, "editor.widget add Button"), "added Button at 1");
    const std::string before = ExecReply(log, "editor.widget state");
    // The screen rectangle follows from the canvas: 248 + 100 x 0.3875 = 286.75, 174.75 + 200 x
    // 0.3875 = 252.25, and 300 x 80 becomes 116.25 x 31. The press at (398, 279) therefore lands
    // just inside the bottom right corner.
    EXPECT_NE(before.find("canvas 248,174.75 scale 0.3875; selected 1 Play [Button] 100,200 300x80 at screen 286.75,252.25 116.25x31"),
              std::string::npos)
        << before;
    // 39 x 19 pixels of drag are 100.6 x 49.0 design units; x and y stay.
    const std::string after = ExecReply(log, "editor.widget state", 1);
    EXPECT_NE(after.find("path (unsaved) *;"), std::string::npos) << after;
    // The size grows by the pointer's travel, not to the pointer's position: 39 / 0.3875 = 100.645
    // and 19 / 0.3875 = 49.032. Snapping the corner to (437, 298) would give a width of about
    // 387.7 instead.
    EXPECT_NE(after.find("selected 1 Play [Button] 100,200 400.645x129.032"), std::string::npos) << after;
    EXPECT_EQ(ExecReply(log, "editor.widget save UI/Menu.zorvwidget"), "saved UI/Menu.zorvwidget");
    // The semicolon directly after the path matters: the star seen before the save must be gone.
    EXPECT_EQ(ExecReply(log, "editor.widget state", 2).rfind("path UI/Menu.zorvwidget;", 0), 0u);
    EXPECT_EQ(ExecReply(log, "editor.widget close"), "closed");
    EXPECT_EQ(ExecReply(log, "editor.widget state", 3), "the widget designer is not open");

    std::ifstream in(ws.root / "UI" / "Menu.zorvwidget", std::ios::binary);
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // object, so the assertion below ends the test before any key is read.
    const json saved = json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["type"], "widget");
    // Index 1 is the added button, as in the reply "added Button at 1"; a new design already holds
    // one child at index 0.
    const json& play = saved["root"]["children"][1];
    EXPECT_EQ(play["name"], "Play");
    EXPECT_EQ(play["kind"], 6);
    EXPECT_EQ(play["buttonText"], "Start");
    EXPECT_EQ(play["buttonOnClickAction"], "start_game");
    ASSERT_EQ(play["bounds"].size(), 4u);
    // Bounds are x, y, width, height. The tolerance allows for rounding, as 39 / 0.3875 has no
    // short decimal form.
    EXPECT_NEAR(play["bounds"][2].get<double>(), 400.645, 0.01);
    EXPECT_NEAR(play["bounds"][3].get<double>(), 129.032, 0.01);

    // The game's 960 x 540 window shows the 1920 x 1080 layer at half size. Design
    // (520, 340) is beside the button; (430, 300) lies only in the part the drag added.
    std::vector<std::string> game = {"wait 3", "lua return tostring(zorv.showWidget('UI/Menu.zorvwidget'))"};
    // Window (260, 170) is design (520, 340), past the button's right edge at 500.645 and its
    // bottom edge at 329.032.
    for (const std::string& c : Click(260, 170)) game.push_back(c);
    game.push_back("lua return 'beside ' .. tostring(zorv.widgetClicked('Play'))");
    // Window (215, 150) is design (430, 300). The button first ended at (400, 280), so a game that
    // ignored the saved size would report no click.
    for (const std::string& c : Click(215, 150)) game.push_back(c);
    // A press answers to the widget's name and to its action alike, so both are asked.
    game.push_back("lua return 'inside ' .. tostring(zorv.widgetClicked('Play')) .. ' ' .. tostring(zorv.widgetClicked('start_game'))");
    const std::vector<std::string> played = Game(game);
    ASSERT_FALSE(played.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(played,
                                {"lua return tostring(zorv.showWidget('UI/Menu.zorvwidget')) -> true", "-> beside false",
                                 "-> inside true true"},
                                &missing))
        << missing << "\n" << ExecTrail(played, {"Widget"});
}

// Each file breaks one rule: Deep nests 100000 widgets, Many holds 200002 in a shallow tree, and
// Types has an array where a string belongs. Both programs must refuse the file and keep running,
// since the commands for the next file follow in the same run.
TEST_F(WidgetDesignerRun, HostileWidgetFilesAreRefusedByTheDesignerAndTheGame) {
    {
        // The inner block closes both streams, and so flushes the files, before the editor starts.
        std::ofstream deep(ws.root / "UI" / "Deep.zorvwidget", std::ios::binary);
        deep << R"({"root": )";
        for (int i = 0; i < 100000; ++i) deep << R"({"children": [)";
        for (int i = 0; i < 100000; ++i) deep << "]}";
        deep << "}";
        std::ofstream many(ws.root / "UI" / "Many.zorvwidget", std::ios::binary);
        many << R"({"root": {"children": [{})";
        for (int i = 0; i < 200000; ++i) many << ",{}";
        many << "]}}";
    }
    std::ofstream(ws.root / "UI" / "Types.zorvwidget", std::ios::binary)
        << R"({"root": {"name": "Root", "children": [{"kind": 6, "buttonText": ["Play"]}]}})";
    const std::vector<std::string> names = {"Deep", "Many", "Types"};
    std::vector<std::string> edit = {"wait 3"};
    std::vector<std::string> game = {"wait 3"};
    for (const std::string& name : names) {
        edit.push_back("editor.widget open UI/" + name + ".zorvwidget");
        edit.push_back("wait 1");
        edit.push_back("editor.widget state");
        // The name in front of the result ties each false to its file in the ordered check below.
        game.push_back("lua return '" + name + " ' .. tostring(zorv.showWidget('UI/" + name + ".zorvwidget'))");
    }
    const std::vector<std::string> log = Editor(edit);
    ASSERT_FALSE(log.empty());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string path = "UI/" + names[i] + ".zorvwidget";
        const std::string reply = ExecReply(log, "editor.widget open " + path);
        EXPECT_EQ(reply.rfind("not opened: " + path + ": ", 0), 0u) << reply;
        // The two widgets are those of the untouched new design, a root with one child: a refused
        // file leaves nothing of itself behind.
        EXPECT_TRUE(reply.ends_with("; 2 widgets")) << reply;
        // One state command per file, in the order of names, makes i the right occurrence.
        EXPECT_EQ(ExecReply(log, "editor.widget state", i).rfind("path (unsaved); design 1920x1080; 2 widgets;", 0), 0u)
            << ExecReply(log, "editor.widget state", i);
    }
    // A nest this deep is refused before the document is built.
    EXPECT_TRUE(ContainsAny(log, "UI Widget: parse failed for 'UI/Deep.zorvwidget': nested deeper than 512 levels"));
    EXPECT_TRUE(ContainsAny(log, "UI Widget: deserialize rejected 'UI/Many.zorvwidget': more than 65536 widgets"));
    EXPECT_TRUE(ContainsAny(log, "UI Widget: deserialize rejected 'UI/Types.zorvwidget': type must be string, but is array"));

    const std::vector<std::string> played = Game(game);
    ASSERT_FALSE(played.empty());
    std::string missing;
    // The game reports Deep by widget depth, with a limit of 128, while the designer stops it at
    // 512 levels of nesting in the text. Each reason must come before its own false.
    EXPECT_TRUE(ContainsInOrder(played,
                                {"[Asset] Widget UI/Deep.zorvwidget: widgets nested deeper than 128 levels", "-> Deep false",
                                 "[Asset] Widget UI/Many.zorvwidget: more than 65536 widgets", "-> Many false",
                                 "[Asset] Widget UI/Types.zorvwidget: type must be string, but is array", "-> Types false"},
                                &missing))
        << missing << "\n" << ExecTrail(played, {"Widget"});
}

// One widget of each kind the canvas sketches, the button selected with its handle.
TEST_F(WidgetDesignerRun, TheDesignerMatchesItsBaseline) {
    // Kinds 0 to 9 all appear, with 6 used twice, which makes the 11 widgets expected below. Any
    // change to this design also changes the picture and calls for a new baseline.
    std::ofstream(ws.root / "UI" / "Shop.zorvwidget", std::ios::binary) << R"({"type": "widget", "designWidth": 1280, "designHeight": 720,
      "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 1280, 720], "panelBg": [0.1, 0.12, 0.2, 1],
               "panelBorder": [0.6, 0.6, 0.8, 1], "panelBorderThickness": 2, "children": [
        {"name": "Heading", "kind": 3, "text": "Shop", "textFontSize": 64, "bounds": [80, 40, 400, 90]},
        {"name": "Row", "kind": 1, "bounds": [80, 160, 560, 120], "children": [
          {"name": "Buy", "kind": 6, "buttonText": "Buy", "bounds": [20, 20, 220, 80]},
          {"name": "Sell", "kind": 6, "buttonText": "Sell", "bounds": [300, 20, 220, 80]}]},
        {"name": "Stock", "kind": 4, "progressValue": 0.6, "bounds": [80, 320, 560, 40]},
        {"name": "Icon", "kind": 5, "imageTint": [0.8, 0.4, 0.2, 1], "bounds": [720, 160, 200, 200]},
        {"name": "Gift", "kind": 7, "checkboxLabel": "Gift wrap", "checkboxChecked": true, "bounds": [80, 400, 300, 48]},
        {"name": "Amount", "kind": 8, "sliderValue": 0.25, "bounds": [80, 480, 560, 48]},
        {"name": "Note", "kind": 9, "textInputLabel": "Note...", "bounds": [80, 560, 560, 56]},
        {"name": "Grid", "kind": 2, "bounds": [720, 400, 400, 216]}]}})";
    const fs::path shot = ws.root / "designer.png";
    // Editor() takes no screenshot option and appends quit, so the run is started directly here.
    // Selecting comes last so that the handle is in the picture.
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=30", "--screenshot=" + shot.string(),
                                "--exec=wait 3;editor.widget open UI/Shop.zorvwidget;editor.widget select 1.0"});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.widget open UI/Shop.zorvwidget"), "opened UI/Shop.zorvwidget; 11 widgets");
    // The path 1.0 reads from the root: child 1 is Row, and its child 0 is Buy.
    EXPECT_EQ(ExecReply(log, "editor.widget select 1.0"), "selected Buy [Button]");

    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "widget_designer.png", baseline));
    // Sizes are asserted first, as a comparison pixel by pixel means something only between
    // pictures of equal size.
    ASSERT_EQ(image.width, baseline.width);
    ASSERT_EQ(image.height, baseline.height);
    EXPECT_LT(DifferingShare(image, baseline, 24), 0.005);
}

}  // namespace
