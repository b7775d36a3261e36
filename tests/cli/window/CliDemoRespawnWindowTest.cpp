// The demo game played on after a fall, with the keys and the mouse: W walks
// the player off the ground's edge, the fall ends the game, Load Last Save
// with nothing saved says so on the card, and Respawn puts the player back
// at the start with its body at rest, so it stays alive on the ground.
//
// At 640 x 360 the card's Respawn button is at (320, 208), Load Last Save at (320, 237).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/DemoWindowRun.h"

namespace {

using namespace zorv::test;

TEST(CliDemoRespawnWindow, AfterAFallRespawnPutsThePlayerBackOnTheGroundToPlayOn) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = InstallDemoProject(ws);
    // Walking off the 50 m edge takes about 60 frames at 10 a second; the fall 20 more.
    const std::string exec = "wait 3;input.key W down;wait 150;input.key W up;wait 3;" + DemoClick(320, 237) + "wait 2;" +
                             DemoClick(320, 208) + "wait 2;wait 60;input.key S down;wait 5;input.key S up;wait 60;quit";
    const RunResult r = RunProgram(program,
                                   {"--game", "--window=0,0,640,360", "--max-fps=10", "--frames=600",
                                    "--project=" + project.string(), "--exec=" + exec},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    const size_t fell = FindLine(log, "[App] Player died (fell off the world)");
    ASSERT_LT(fell, log.size()) << ExecTrail(log, {"Player"});
    // Nothing saved: the card stays and says so.
    const size_t load = FindLine(log, "[App] GameOver: Load Last Save clicked", fell);
    ASSERT_LT(load, log.size()) << ExecTrail(log, {"GameOver"});
    EXPECT_LT(FindLine(log, "[App] Game over card: There is no save to load yet: F5 saves while you play.", load), log.size());
    const size_t respawn = FindLine(log, "[App] GameOver: Respawn clicked", load);
    ASSERT_LT(respawn, log.size()) << ExecTrail(log, {"GameOver"});
    EXPECT_LT(FindLine(log, "[App] GameOverScreen: exited", respawn), FindLine(log, "[App] Player respawned", respawn));
    EXPECT_LT(FindLine(log, "[App] Player respawned", respawn), log.size());
    // It plays on: frames run by the clock, so a loaded machine's slow frames hold more play, in
    // which the enemies may in the end push the player over the edge again; at least two position
    // reports (ten seconds of play) come before any second death.
    const size_t again = FindLine(log, "[App] Player died", respawn);
    if (again < log.size()) EXPECT_GE(CountLines(log, "[App] Player pos: (", respawn) - CountLines(log, "[App] Player pos: (", again), 2u)
        << ExecTrail(log, {"Player"});
    EXPECT_EQ(CountLines(log, "[App] GameOverScreen: entered") - CountLines(log, "[App] GameOverScreen: entered", again), 1u);
    // The first two position reports of that play: standing on the ground, not falling through it.
    size_t reports = 0;
    for (size_t i = respawn; i < again && reports < 2; ++i) {
        const size_t at = log[i].find("[App] Player pos: (");
        if (at == std::string::npos) continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        ASSERT_EQ(std::sscanf(log[i].c_str() + at, "[App] Player pos: (%f, %f, %f)", &x, &y, &z), 3) << log[i];
        // On the ground, or pushed onto the boxes by the start (two of the largest stand 2.8 m), the
        // player's centre 1 m above its feet: not fallen through, not flung up.
        EXPECT_GT(y, 0.0f) << log[i];
        EXPECT_LT(y, 1.0f + 2.8f + 0.2f) << log[i];
        ++reports;
    }
    EXPECT_GE(reports, 1u) << ExecTrail(log, {"Player"});
}

}  // namespace
