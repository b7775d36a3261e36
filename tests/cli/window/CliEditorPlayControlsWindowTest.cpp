// The editor's play controls hold the engine's frame loop: F6 pauses a
// play-in-editor session, its fixed steps stop while frames go on, and F6
// again resumes them. Stop gives back the edited scene as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;

constexpr const char* kClock = "lua return zorv.getTime()";

// The script clock, which the fixed steps advance, at each time the run asked for it.
std::vector<double> ClockReported(const std::vector<std::string>& log) {
    const std::string prefix = std::string("[App] --exec: ") + kClock + " -> ";
    std::vector<double> seconds;
    for (const std::string& line : log) {
        if (line.rfind(prefix, 0) == 0) seconds.push_back(std::stod(line.substr(prefix.size())));
    }
    return seconds;
}

TEST(CliEditorPlayControls, PauseHoldsTheFixedStepsAndResumeRunsThemAgain) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    // The frame cap makes every frame at least 1/20 s long: three steps or more per running frame.
    const std::string clock = kClock;
    const std::string exec = "wait 3;editor.open Main.json;editor.play;wait 3;input.key F6 down;wait;input.key F6 up;"
                             "wait 2;" + clock + ";wait 5;" + clock +
                             ";input.key F6 down;wait;input.key F6 up;wait 5;" + clock + ";editor.stop";
    RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--max-fps=20", "--frames=40", "--exec=" + exec}, ws,
                             ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.play -> playing", "[App] --exec: input.key F6 down -> F6 down",
                                 "[App] --exec: input.key F6 down -> F6 down", "[App] --exec: editor.stop -> stopped"},
                                &missing))
        << missing;
    const std::vector<double> seconds = ClockReported(log);
    ASSERT_EQ(seconds.size(), 3u);
    EXPECT_GT(seconds[0], 0.0);
    EXPECT_EQ(seconds[1], seconds[0]) << "paused: five frames and no step";
    EXPECT_GE(seconds[2], seconds[1] + 3.0 / 60.0 - 1e-9) << "resumed";
}

// A game that paused itself from a script is not left paused for the next session.
TEST(CliEditorPlayControls, AScriptsPauseEndsWithThePlaySession) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    const std::string clock = kClock;
    const std::string exec = "wait 3;editor.open Main.json;editor.play;wait 2;lua zorv.setPaused(true);wait;" + clock +
                             ";wait 3;" + clock + ";editor.stop;wait 2;editor.play;wait 3;lua return tostring(zorv.isPaused());" +
                             clock + ";wait 3;" + clock + ";editor.stop";
    RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--max-fps=20", "--frames=40", "--exec=" + exec}, ws,
                             ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.play -> playing", "[App] --exec: editor.stop -> stopped",
                                 "[App] --exec: editor.play -> playing",
                                 "[App] --exec: lua return tostring(zorv.isPaused()) -> false",
                                 "[App] --exec: editor.stop -> stopped"},
                                &missing))
        << missing;
    const std::vector<double> seconds = ClockReported(log);
    ASSERT_EQ(seconds.size(), 4u);
    EXPECT_EQ(seconds[1], seconds[0]) << "paused by the script: three frames and no step";
    EXPECT_GE(seconds[3], seconds[2] + 3.0 / 60.0 - 1e-9) << "the next session runs";
}

// F5 and Shift+F5 as typed: the outliner lists the scene in its edited order, the
// edited selection is back on the restored entities, the "Playing" notice is gone,
// and Ctrl+Z of a creation lets go of the entity it destroys.
TEST(CliEditorPlayControls, StopGivesBackTheOrderAndSelectionAndUndoDropsTheDestroyedEntity) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    const std::string exec =
        "wait 3;editor.open Main.json;wait 2;editor.outliner rows;editor.select Sun Crate;wait;"
        "input.key F5 down;wait;input.key F5 up;wait 2;editor.drawn Playing;editor.select Ground;wait;"
        "input.key LeftShift down;wait;input.key F5 down;wait;input.key F5 up;wait;input.key LeftShift up;wait 2;"
        "editor.outliner rows;editor.selection;editor.drawn Entities:;editor.drawn Playing;"
        "editor.outliner create;wait;editor.selection;"
        "input.key LeftCtrl down;wait;input.key Z down;wait;input.key Z up;wait;input.key LeftCtrl up;wait 2;"
        "editor.selection;editor.drawn Entities:;editor.outliner rows";
    RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--frames=60", "--exec=" + exec}, ws, ws.root,
                             std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    ASSERT_TRUE(ContainsInOrder(log,
                                {"[Editor] Play mode snapshot saved", "[App] --exec: editor.drawn Playing -> Playing",
                                 "[Editor] Play mode snapshot restored", "[App] --exec: editor.outliner create -> created Entity_"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Play mode"});
    const std::vector<std::string> rows = ExecReplies(log, "editor.outliner rows");
    ASSERT_EQ(rows.size(), 3u);
    // Opened, the scene is listed in the file's order (it came reversed when the
    // cleared world handed its slots out again from the top).
    size_t at = 0;
    for (const char* name : {"Ground", "MainCamera", "Crate", "Sun"}) {
        const size_t found = rows[0].find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after position " << at << " in " << rows[0];
        at = found;
    }
    EXPECT_EQ(rows[1], rows[0]) << "the order after Stop";
    EXPECT_EQ(rows[2], rows[0]) << "the undone entity is gone";
    const std::vector<std::string> selection = ExecReplies(log, "editor.selection");
    ASSERT_EQ(selection.size(), 3u);
    EXPECT_EQ(selection[0], "Sun, Crate*") << "the edited selection, not the one made while playing";
    EXPECT_TRUE(selection[1].starts_with("Entity_")) << selection[1];
    EXPECT_EQ(selection[2], "nothing selected") << "the created entity was destroyed by the undo";
    const std::vector<std::string> counts = ExecReplies(log, "editor.drawn Entities:");
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], "Entities: 4  |  Selected: 2");
    EXPECT_EQ(counts[1], "Entities: 4");
    const std::vector<std::string> playing = ExecReplies(log, "editor.drawn Playing");
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[1], "no drawn text contains Playing");
}

}  // namespace

// F8 while playing: an ejected player's keys reach the editor (F8 again
// possesses), not the game, whose actions read as up until it is possessed.
TEST(CliEditorPlayControls, AnEjectedPlayerKeepsTheKeysFromTheGame) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);  // a project without input rows plays with the default bindings: Jump is Space
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "projects" / "Game" / "Main.json");
    const std::string jump = "lua return zorv.isKeyDown('Jump')";
    const std::string f8 = "input.key F8 down;wait;input.key F8 up;wait 2;";
    const std::string exec = "wait 3;editor.open Main.json;editor.play;wait 2;input.key Space down;wait 2;" + jump +
                             ";" + f8 + "editor.drawn Ejected;" + jump + ";" + f8 + "editor.drawn Possessed;" + jump +
                             ";input.key Space up;wait;editor.stop";
    RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec}, ws, ws.root,
                             std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Project input: ", "[App] --exec: editor.play -> playing",
                                 "[App] --exec: editor.stop -> stopped"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Project", "editor."});
    EXPECT_EQ(ExecReplies(log, jump), (std::vector<std::string>{"true", "false", "true"}));
    EXPECT_NE(ExecReply(log, "editor.drawn Ejected").find("Ejected (F8 to possess)"), std::string::npos)
        << ExecReply(log, "editor.drawn Ejected");
    EXPECT_NE(ExecReply(log, "editor.drawn Possessed").find("Possessed"), std::string::npos)
        << ExecReply(log, "editor.drawn Possessed");
}
