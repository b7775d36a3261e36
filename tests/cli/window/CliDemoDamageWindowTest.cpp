// The demo game played in a window until the enemies kill the player: the
// death brings up the game-over card over the HUD, and the damage numbers
// over the view show whole points only. The frame cap stretches the run
// over the 42 s of play that outlast the enemies' 35 s or so.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

size_t Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

TEST(CliDemoDamageWindow, TheEnemiesKillThePlayerAndTheGameOverCardComesUp) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const RunResult r = RunProgram(program,
                                   {"--game", "--window=0,0,640,360", "--max-fps=10", "--frames=420",
                                    "--project=" + (folder / "DemoGame.zorvproj").string()},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    const size_t hud = Find(log, "[App] HUDScreen: entered");
    ASSERT_LT(hud, log.size());
    const size_t hit = Find(log, "[App] Player health: 99.9/100 (hit by Enemy_", hud);
    ASSERT_LT(hit, log.size());
    const size_t died = Find(log, "[App] Player died (", hit);
    ASSERT_LT(died, log.size());
    EXPECT_EQ(Find(log, "[App] Game over: score=", died), died + 1);
    const size_t card = Find(log, "[App] GameOverScreen: entered", died);
    EXPECT_LT(card, log.size());
    EXPECT_EQ(Count(log, "[App] GameOverScreen: entered"), 1u);
    EXPECT_GT(Count(log, "[Gameplay] Hit number 1 on entity "), 0u);
    EXPECT_EQ(Count(log, "[Gameplay] Hit number 0 "), 0u);
}

}  // namespace
