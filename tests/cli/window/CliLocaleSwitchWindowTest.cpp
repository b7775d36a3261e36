// Switching the locale from the console enters the top game screen again, so
// its texts are rebuilt in the new locale; a look-up changes nothing on screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliLocaleSwitchWindow, SettingTheLocaleReentersTheTopScreen) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const RunResult r = RunProgram(program,
                                   {"--game", "--window=0,0,320,180", "--max-fps=10", "--frames=100000",
                                    "--exec=wait 3;loc lookup ui.common.quit;loc set de-DE;wait 2;loc set;"
                                    "loc set xx-YY;wait 2;quit"},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] HUDScreen: entered", "[App] --exec: loc lookup ui.common.quit -> ",
                                 "[App] HUDScreen: entered", "[App] --exec: loc set de-DE -> active locale = de-DE",
                                 "[App] --exec: loc set -> usage: loc set <locale>", "[App] HUDScreen: entered",
                                 "[App] --exec: loc set xx-YY -> active locale = xx-YY"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"HUDScreen"});
    // Once at start-up and once per switch: the look-up and the refused switch enter nothing.
    size_t entered = 0;
    for (const std::string& line : log) entered += line.find("[App] HUDScreen: entered") != std::string::npos;
    EXPECT_EQ(entered, 3u) << ExecTrail(log, {"HUDScreen"});
}

}  // namespace
