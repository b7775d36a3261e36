// The Verse window through the program: a script loaded from a file is
// checked, loaded and run, a broken one shows its errors with line and column
// and leaves the loaded program in place, a runaway one ends at the machine's
// step budget and the editor goes on drawing frames and answering commands.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Takes three scripts through load, check, reload and run in a single editor session. The order of
// commands carries the test: the good script must be live before the broken one is tried, and the
// runaway comes last so that the status query after it shows the editor still answering.
TEST(CliVerseWindow, ExecChecksLoadsAndRunsScriptsAndARunawayEndsAtTheBudget) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // The counter lives outside Main, so it shows whether the loaded program kept its state. The
    // first run makes it 1 and returns 10; a second run of the same program returns 20, whereas a
    // freshly loaded one would return 10 again.
    std::ofstream(ws.root / "good.verse") << "var runs: int = 0\n"
                                             "Main(): int = {\n"
                                             "    set runs = runs + 1\n"
                                             "    Print(\"hello from verse\")\n"
                                             "    return runs * 10\n"
                                             "}\n";
    std::ofstream(ws.root / "broken.verse") << "Main(): int = {\n    return (1 +\n}\n";
    // The loop has no exit, so the return is never reached and only the step budget can end the
    // call.
    std::ofstream(ws.root / "runaway.verse") << "var runs: int = 0\n"
                                                "Main(): int = {\n"
                                                "    loop {\n        set runs = runs + 1\n    }\n"
                                                "    return runs\n"
                                                "}\n";
    // A load only brings in the text; the running program changes at reload. The run after the
    // broken script's failed reload therefore still reaches the good one.
    const std::string exec =
        "wait 2;editor.panel Verse;wait 1;editor.verse load good.verse;editor.verse check;editor.verse reload;"
        "editor.verse run Main;editor.verse load broken.verse;editor.verse check;editor.verse reload;"
        "editor.verse run Main;editor.verse load runaway.verse;editor.verse reload;editor.verse run Main;wait 2;"
        "editor.verse status;editor.verse load /etc/passwd";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The first successful reload reports 0 and the runaway's reports 1, so neither the initial
    // load nor the broken attempt is counted. The closing shutdown line shows that the editor
    // ended in an orderly way after the runaway.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Verse -> shown Verse",
         "[App] --exec: editor.verse load good.verse -> loaded good.verse (",
         "[App] --exec: editor.verse check -> Compiled OK.",
         "[App] --exec: editor.verse reload -> Loaded OK. (reloads: 0  [loaded])",
         "[App] --exec: editor.verse run Main -> hello from verse; Main => 10",
         "[App] --exec: editor.verse load broken.verse -> loaded broken.verse (",
         "[App] --exec: editor.verse check -> error: [3:",
         "[App] --exec: editor.verse reload -> error: [3:",
         "[App] --exec: editor.verse run Main -> hello from verse; Main => 20",
         "[App] --exec: editor.verse reload -> Reloaded OK. (reloads: 1  [loaded])",
         "[App] --exec: editor.verse run Main -> error: Main: [",
         "[App] --exec: editor.verse status -> reloads: 1  [loaded]",
         "[App] --exec: editor.verse load /etc/passwd -> error: ",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing;
    // A line holding every one of the texts.
    auto anyLineWithAll = [&log](const std::vector<std::string>& parts) {
        // The parts may stand in any order within the line, but all must be in the same one;
        // matches spread over several lines do not count.
        for (const std::string& line : log) {
            bool all = true;
            for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    };
    EXPECT_TRUE(anyLineWithAll({"editor.verse reload -> error: [3:", "(reloads: 0  [loaded])"}))
        << "the broken script leaves the first one loaded";
    EXPECT_TRUE(anyLineWithAll({"editor.verse run Main -> error: Main: [", "execution step budget exceeded"}));
    // An absolute path is refused for being absolute, so the reason is checked as well as the
    // error.
    EXPECT_TRUE(anyLineWithAll({"editor.verse load /etc/passwd -> error: ", "absolute"}));
}

}  // namespace
