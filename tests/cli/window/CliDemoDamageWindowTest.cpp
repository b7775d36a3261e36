// The demo game played in a window until the enemies kill the player: the
// death brings up the game-over card over the HUD, and the damage numbers
// over the view show whole points only. The frame cap stretches the run
// over the 42 s of play that outlast the enemies' 35 s or so.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/DemoWindowRun.h"

namespace {

using namespace zorv::test;

TEST(CliDemoDamageWindow, TheEnemiesKillThePlayerAndTheGameOverCardComesUp) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = InstallDemoProject(ws);
    const RunResult r = RunProgram(program,
                                   {"--game", "--window=0,0,640,360", "--max-fps=10", "--frames=420",
                                    "--project=" + project.string()},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    const size_t hud = FindLine(log, "[App] HUDScreen: entered");
    ASSERT_LT(hud, log.size());
    const size_t hit = FindLine(log, "[App] Player health: 99.9/100 (hit by Enemy_", hud);
    ASSERT_LT(hit, log.size());
    const size_t died = FindLine(log, "[App] Player died (", hit);
    ASSERT_LT(died, log.size());
    EXPECT_EQ(FindLine(log, "[App] Game over: score=", died), died + 1);
    const size_t card = FindLine(log, "[App] GameOverScreen: entered", died);
    EXPECT_LT(card, log.size());
    EXPECT_EQ(CountLines(log, "[App] GameOverScreen: entered"), 1u);
    EXPECT_GT(CountLines(log, "[Gameplay] Hit number 1 on entity "), 0u);
    EXPECT_EQ(CountLines(log, "[Gameplay] Hit number 0 "), 0u);
}

}  // namespace
