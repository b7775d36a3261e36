// The demo game acts on each press once, however many fixed steps its frame
// holds or none. At twenty frames a second a frame holds about three steps:
// F5 writes the quick save once per tap, each click casts one fireball and
// each F9 loads the save again (which also puts the enemies back where they
// were, so the player lives on). While a script holds the simulation the
// frames run no step: an F5 and a click then act once, at the first step
// after the pause. An F5 typed while the console is over the HUD is the
// console's: it saves nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/DemoWindowRun.h"

namespace {

using namespace zorv::test;

std::string Tap(const std::string& key) { return "input.key " + key + " down;wait 1;input.key " + key + " up;"; }

TEST(CliDemoPressesWindow, EachPressActsOnceInFramesWithoutAStepAndNotUnderTheConsole) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = InstallDemoProject(ws);
    // Twelve frames are at least 0.6 s: each press has its steps before the next.
    std::string exec = "wait 5;" + Tap("F5") + "wait 12;";
    for (int i = 0; i < 2; ++i) exec += DemoClick(160, 120) + "wait 12;" + Tap("F9") + "wait 12;";
    exec += "lua zorv.setPaused(true);wait 2;" + Tap("F5") + "wait 2;" + DemoClick(160, 120) +
            "wait 2;lua zorv.setPaused(false);wait 12;" + Tap("F9") + "wait 12;";
    exec += Tap("Grave") + "wait 3;" + Tap("F5") + "wait 12;" + Tap("Grave") + "wait 12;quit";
    const RunResult r = RunProgram(program,
                                   {"--game", "--window=0,0,320,240", "--max-fps=20", "--frames=900",
                                    "--project=" + project.string(), "--exec=" + exec},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Demo game ready!", "[App] --exec: input.key F5 down -> F5 down", "[App] Quick Save: score=",
                                 "[App] --exec: input.mouse 160 120 left down", "[Gameplay] Fireball cast by entity",
                                 "[App] --exec: input.key F9 down -> F9 down", "[App] Quick Load successful",
                                 "[App] --exec: lua zorv.setPaused(true)", "[App] --exec: input.key F5 down -> F5 down",
                                 "[App] --exec: input.mouse 160 120 left down", "[App] --exec: lua zorv.setPaused(false)",
                                 "[Gameplay] Fireball cast by entity", "[App] Quick Save: score=",
                                 "[App] --exec: input.key F9 down -> F9 down", "[App] Quick Load successful",
                                 "[App] DevConsoleScreen: entered", "[App] --exec: input.key F5 down -> F5 down",
                                 "[App] DevConsoleScreen: exited"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Quick", "Fireball", "DevConsole"});
    EXPECT_EQ(CountLines(log, "[App] Quick Save: score="), 2u) << ExecTrail(log, {"Quick", "DevConsole"});
    EXPECT_EQ(CountLines(log, "[Gameplay] Fireball cast by entity"), 3u) << ExecTrail(log, {"Fireball", "Player"});
    EXPECT_EQ(CountLines(log, "[App] Quick Load successful"), 3u) << ExecTrail(log, {"Quick", "Player"});
    EXPECT_EQ(CountLines(log, "Quick Save failed"), 0u);
    size_t saves = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ws.root))
        saves += entry.path().filename() == "quicksave.json" && fs::file_size(entry.path()) > 0;
    EXPECT_EQ(saves, 1u);
}

}  // namespace
