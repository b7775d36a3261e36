// The demo's enemies through the engine: each runs the behaviour tree the demo
// project ships, patrols while it perceives nothing, and turns to look and then
// chases once it hears and sees the player. Without the tree files each file
// warns once and the enemies are left to the crowd.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

fs::path CopyDemoProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "DemoGame.zorvproj";
}

size_t CountContaining(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Enemy_0 stands 15 m from the player, at the edge of its hearing: it hears
// the player in the first step, turns towards it and sees it in the next. The
// other four are too far and face away, so they start on their patrol.
TEST(CliDemoEnemies, EnemiesPatrolUntilTheyPerceiveThePlayerThenChase) {
    Workspace ws;
    const fs::path project = CopyDemoProject(ws);
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE), {"--headless", "--project=" + project.string(), "--frames=30"},
                                   ws, ws.root);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[AI] AISystem registered", "[App]   5 enemy cubes created (with AI perception)",
                                 "[AI] Perception: Enemy_0 is now Suspicious (was Unaware)",
                                 "] heard something; going to look", "] patrolling",
                                 "[AI] Perception: Enemy_0 is now Detected (was Suspicious)", "] chasing the player"},
                                &missing))
        << missing;
    EXPECT_GE(CountContaining(log, "] patrolling"), 4u);
    for (const char* name : {"Enemy_1", "Enemy_2", "Enemy_3", "Enemy_4"})
        EXPECT_EQ(CountContaining(log, std::string("Perception: ") + name + " is now Suspicious"), 0u) << name;
    for (const char* absent : {"is missing or not JSON", "Behavior tree", "is not registered"})
        EXPECT_EQ(CountContaining(log, absent), 0u) << absent;
}

TEST(CliDemoEnemies, WithoutTheTreeFilesEachFileWarnsOnceAndNoTreeRuns) {
    Workspace ws;
    const fs::path project = CopyDemoProject(ws);
    fs::remove_all(project.parent_path() / "AI");
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE), {"--headless", "--project=" + project.string(), "--frames=30"},
                                   ws, ws.root);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_EQ(CountContaining(log, "[AI] AI file AI/Enemy.zorvbt is missing or not JSON"), 1u);
    EXPECT_EQ(CountContaining(log, "[AI] AI file AI/Enemy.zorvbb is missing or not JSON"), 1u);
    EXPECT_EQ(CountContaining(log, "[BT entity"), 0u);
    EXPECT_EQ(CountContaining(log, "Perception:"), 0u);
}

}  // namespace
