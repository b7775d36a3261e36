// One demo enemy through a whole round with a window and the player's keys:
// Enemy_1 starts on its patrol, perceives the player walking past (W held),
// chases it, loses it once it has run off, searches, forgets it and patrols
// again. The frame cap makes the 300 frames last at least 15 s of play.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/DemoWindowRun.h"

namespace {

using namespace zorv::test;

TEST(CliDemoEnemiesWindow, AnEnemyPatrolsChasesLosesAndForgetsThePlayer) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = InstallDemoProject(ws);
    const RunResult r = RunProgram(program,
                                   {"--game", "--window=0,0,640,360", "--frames=300",
                                    "--project=" + project.string(),
                                    "--exec=t.maxfps 20;wait 2;input.key W down"},
                                   ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    // 17 m away and facing away, Enemy_1 patrols in its first step with the four others.
    const size_t firstPatrol = FindLine(log, "] patrolling");
    ASSERT_LT(firstPatrol, log.size());
    // Walking past it the player is heard or seen: either way it had been unaware.
    const size_t noticed = FindLine(log, "[AI] Perception: Enemy_1 is now ");
    ASSERT_LT(noticed, log.size());
    EXPECT_NE(log[noticed].find("(was Unaware)"), std::string::npos) << log[noticed];
    EXPECT_LT(firstPatrol, noticed);
    // Losing the player starts the search in the same step: that line names its tree's entity.
    const size_t lost = FindLine(log, "[AI] Perception: Enemy_1 is now Lost (was Detected)", noticed);
    ASSERT_LT(lost + 1, log.size());
    const std::string prefix = "[AI] [BT entity ";
    const std::string& search = log[lost + 1];
    const std::string entity = search.substr(0, search.find(']', prefix.size()) + 1);
    EXPECT_EQ(log[lost + 1], entity + " lost the player; searching where it was");
    ASSERT_EQ(entity.rfind(prefix, 0), 0u) << entity;
    const size_t chase = FindLine(log, entity + " chasing the player", noticed);
    EXPECT_LT(chase, lost);
    EXPECT_LT(FindLine(log, entity + " patrolling"), noticed);
    const size_t forgot = FindLine(log, "[AI] Perception: Enemy_1 is now Unaware (was Lost)", lost);
    ASSERT_LT(forgot, log.size());
    EXPECT_LT(FindLine(log, entity + " patrolling", forgot), log.size());
}

}  // namespace
