// The curve editor through the windowed editor, driven from --exec with the
// real mouse: a curve file is opened, a key dragged to a new place and another
// added with Ctrl+Click on the graph, the document saved, and Lua in play
// samples the saved curve at its keys.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// At 960 x 540 the graph covers x 232..688 and y 44..528. The keys (0, 0),
// (1, 10) and (2, 0) frame the view to time -0.2..2.2 and value -2..12, so
// x = 232 + (t + 0.2) / 2.4 * 456 and y = 528 - (v + 2) / 14 * 484:
// the key (1, 10) lies at (460, 113.14), (1.5, 5) at (555, 286), (0.5, 5) at (365, 286).
TEST(CliCurveEditorWindow, KeysDraggedAndAddedWithTheMouseAreSavedAndSampledInPlay) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Assets");
    std::ofstream(ws.root / "Assets" / "speed.zorvcurve")
        << R"({"curves": [{"name": "Speed", "keys": [{"time": 0, "value": 0, "interp": 0},)"
        << R"({"time": 1, "value": 10, "interp": 0}, {"time": 2, "value": 0, "interp": 0}]}]})";
    auto sample = [](const char* t) {
        return "lua return string.format('%.3f', zorv.evalCurve('Assets/speed.zorvcurve', " + std::string(t) + ", 'Speed'))";
    };
    const std::vector<std::string> commands = {
        "wait 2", "editor.open Assets/speed.zorvcurve", "wait 1",
        // A press a pixel off the key picks it; the drag carries it to (1.5, 5).
        "input.mouse 461 114", "wait 1", "input.mouse 461 114 left down", "wait 1", "input.mouse 520 200", "wait 1",
        "input.mouse 555 286", "wait 1", "input.mouse 555 286 left up", "wait 1", "editor.curve keys 0",
        // Ctrl+Click on empty space adds a key there.
        "input.key LeftCtrl down", "wait 1", "input.mouse 365 286", "wait 1", "input.mouse 365 286 left down", "wait 1",
        "input.mouse 365 286 left up", "wait 1", "input.key LeftCtrl up", "wait 1", "editor.curve keys 0",
        "editor.curve save", "editor.curve close", "wait 1", "editor.open Main.json", "editor.play", "wait 2",
        sample("0.25"), sample("0.5"), sample("1"), sample("1.5"), sample("1.75"), "editor.stop"};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=80", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] CurveEditor: opened 'Assets/speed.zorvcurve'",
         // Released, the key keeps its place in time order and stays selected.
         "[App] --exec: editor.curve keys 0 -> 3 keys: (0.000, 0.000, in 0.000, out 0.000, Linear) "
         "(1.500, 5.000, in 0.000, out 0.000, Linear) (2.000, 0.000, in 0.000, out 0.000, Linear); selected 1",
         "[App] --exec: editor.curve keys 0 -> 4 keys: (0.000, 0.000, in 0.000, out 0.000, Linear) "
         "(0.500, 5.000, in 0.000, out 0.000, Cubic) (1.500, 5.000, in 0.000, out 0.000, Linear) "
         "(2.000, 0.000, in 0.000, out 0.000, Linear)",
         "[Editor] Curve saved: Assets/speed.zorvcurve",
         "[App] --exec: editor.play -> playing",
         // Linear from (0, 0) to the added key, flat cubic between the two fives, linear down to (2, 0).
         "[App] --exec: " + sample("0.25") + " -> 2.500",
         "[App] --exec: " + sample("0.5") + " -> 5.000",
         "[App] --exec: " + sample("1") + " -> 5.000",
         "[App] --exec: " + sample("1.5") + " -> 5.000",
         "[App] --exec: " + sample("1.75") + " -> 2.500",
         "[App] --exec: editor.stop -> stopped"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Curve"});
    // The second listing has no selection: a key added with Ctrl+Click is not selected.
    EXPECT_EQ(ExecReply(log, "editor.curve keys 0", 1).find("selected"), std::string::npos);
}

}  // namespace

namespace {

// A click of the left button at (x, y), a frame for each step.
std::string ClickAt(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 3";
}

// At 960 x 540 the header's Close button spans x 835..895 beside Save, Save As... and Open...
TEST(CliCurveEditorWindow, TheCloseButtonAsksAboutUnsavedChangesAndActsOnTheAnswer) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Assets");
    const std::string text = R"({"curves": [{"name": "Speed", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]})";
    std::ofstream(ws.root / "Assets" / "speed.zorvcurve") << text;
    const std::string close = ClickAt(865, 20);
    const std::string exec = "wait 2;editor.open Assets/speed.zorvcurve;wait 1;editor.curve add;wait 1;" + close +
                             ";editor.drawn Unsaved Changes;editor.drawn Don't Save;editor.confirm 3;wait 2;editor.drawn Unsaved Changes;"
                             "editor.curve keys 1;" + close + ";editor.confirm 2;wait 2;editor.drawn Selected Key;editor.curve keys 0";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The question is drawn over the editor, which stays open until it is answered.
    const std::vector<std::string> asked = ExecReplies(log, "editor.drawn Unsaved Changes");
    ASSERT_EQ(asked.size(), 2u) << ExecTrail(log, {"Curve"});
    EXPECT_EQ(asked[0], "Unsaved Changes") << ExecTrail(log, {"Curve"});
    EXPECT_NE(ExecReply(log, "editor.drawn Don't Save").find("Don't Save"), std::string::npos) << ExecTrail(log, {"Curve"});
    // Cancel keeps the editor and its added curve; Don't Save closes it and leaves the file as it was.
    EXPECT_EQ(asked[1], "no drawn text contains Unsaved Changes");
    EXPECT_EQ(ExecReply(log, "editor.curve keys 1"), "2 keys: (0.000, 0.000, in 0.000, out 0.000, Cubic) (1.000, 1.000, in 0.000, out 0.000, Cubic)");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Curve: close cancelled; the changes stay",
                                 "[Editor] Curve: closed without saving; changes discarded"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Curve"});
    EXPECT_EQ(ExecReply(log, "editor.drawn Selected Key"), "no drawn text contains Selected Key");
    EXPECT_EQ(ExecReply(log, "editor.curve keys 0"), "the curve editor is not open");
    EXPECT_EQ(ReadWholeFile(ws.root / "Assets" / "speed.zorvcurve"), text);
}

}  // namespace
