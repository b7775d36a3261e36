// The editor's Console and Output Log windows through the program: the
// Console runs a command line and completes one, filters what it lists,
// exports into the current folder only (ill-formed bytes repaired), and
// "clear" empties it, and a line's Copy reaches the clipboard; the Output Log
// counts, filters and hides categories.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliOutputLogWindow, TheConsoleRunsCompletesFiltersAndExportsAndTheOutputLogFilters) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::string exec =
        "wait 2;editor.panel Output Log;wait 1;"
        "editor.console run echo zz hello;editor.console complete editor.outp;editor.console complete editor.;"
        "editor.console run echo bad\xC3(byte;editor.console export;editor.console export logs/console.txt;"
        "editor.console export ../outside.txt;editor.console search zz;editor.console show Info off;"
        "editor.console run clear;editor.console lines;"
        "editor.outputlog filter --exec: editor.console run echo zz;editor.outputlog category App off;"
        "editor.outputlog level VERB on;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.panel Output Log -> shown Output Log",
                                 "[Editor] console> echo zz hello", "[Editor] console< zz hello",
                                 "[App] --exec: editor.console run echo zz hello -> zz hello",
                                 "[App] --exec: editor.console complete editor.outp -> input: editor.outputlog",
                                 "[App] --exec: editor.console complete editor. -> ",
                                 "[Editor] Console log exported to console_log.txt",
                                 "[App] --exec: editor.console export -> exported console_log.txt",
                                 "[Editor] Console log exported to logs/console.txt",
                                 "[Editor] Failed to export console log to ../outside.txt: ",
                                 "[App] --exec: editor.console export ../outside.txt -> failed to export ../outside.txt",
                                 "[App] --exec: editor.console run clear -> [clear]",
                                 "[App] --exec: editor.console lines -> ",
                                 "[App] --exec: editor.outputlog filter --exec: editor.console run echo zz -> ",
                                 "[App] --exec: editor.outputlog category App off -> ",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    EXPECT_TRUE(ExecReply(log, "editor.console complete editor.").ends_with(" suggestions")) << "several commands begin with editor.";
    // After "clear" only what was logged since is listed, none of it Info with Info off.
    const std::string lines = ExecReply(log, "editor.console lines");
    EXPECT_TRUE(lines.ends_with(" lines, 0 shown")) << lines;
    EXPECT_LE(std::stoi(lines), 3) << lines;
    // The Output Log keeps its own lines: the filter finds the one --exec line, the App category hides it.
    EXPECT_TRUE(ExecReply(log, "editor.outputlog filter --exec: editor.console run echo zz").ends_with(", 1 shown"));
    EXPECT_TRUE(ExecReply(log, "editor.outputlog category App off").ends_with(", 0 shown"));

    // The export lists every line with its level word; the ill-formed byte is replaced.
    const std::string text = ReadWholeFile(ws.root / "console_log.txt");
    EXPECT_NE(text.find("] [DEBUG] > echo zz hello\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [INFO] zz hello \n"), std::string::npos) << text;
    EXPECT_NE(text.find("] [INFO] [Editor] console> echo bad\xEF\xBF\xBD(byte\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("bad\xC3("), std::string::npos);
    EXPECT_EQ(text.find("Console log exported"), std::string::npos) << "logged after the file was written";
    EXPECT_TRUE(fs::is_regular_file(ws.root / "logs" / "console.txt"));
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "outside.txt"));
}

// A line's Copy, as a person reaches it on the shipped sample at 1280 x 720: a
// command typed into the Console's field (700, 665) and run with Enter, the
// search field (590, 519) narrowed to what it printed, a right-click on the
// newest line (650, 636) and Copy (694, 653) in the menu that opens there, as
// tall as its two rows; Ctrl+V in the field then holds that line as the list
// shows it. The marker is typed in two pieces so that no log line of the
// typing itself matches the search.
TEST(CliOutputLogWindow, ALinesCopyPutsItsShownTextOnTheClipboard) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    const auto press = [](const std::string& button, int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return "input.mouse " + at + ";wait 1;input.mouse " + at + " " + button + " down;wait 1;input.mouse " + at + " " + button +
               " up;wait 2;";
    };
    const std::string exec = "wait 3;" + press("left", 700, 665) + "input.text echo zz;input.text -copied;wait 1;" +
                             "input.key Enter down;input.key Enter up;wait 3;" + press("left", 590, 519) +
                             "input.text zz;input.text -copied;wait 3;" + press("right", 650, 636) + press("left", 694, 653) +
                             press("left", 700, 665) +
                             "input.key LeftCtrl down;wait;input.key V down;input.key V up;input.key LeftCtrl up;wait 2;"
                             "editor.drawn ] zz-copied";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--max-fps=5", "--frames=50", "--exec=" + exec},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    // The list's line and, drawn after it, the field holding the pasted copy.
    const std::string reply = ExecReply(log, "editor.drawn ] zz-copied");
    const size_t split = reply.find("; ");
    ASSERT_NE(split, std::string::npos) << reply << "\n" << ExecTrail(log);
    const std::string listed = reply.substr(0, split), pasted = reply.substr(split + 2);
    EXPECT_EQ(pasted, listed) << reply;
    EXPECT_EQ(listed.find("] zz-copied"), 13u) << "a time stamp, then the line: " << listed;
    EXPECT_EQ(listed.front(), '[') << listed;
}

}  // namespace
