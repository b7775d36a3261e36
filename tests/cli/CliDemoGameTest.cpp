// The demo game through the programs: every program registers "DemoGame",
// a project naming it builds the demo world, and a long headless run follows
// the weather schedule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// A copy in the workspace: opening a project may write beside it.
fs::path CopyDemoProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "DemoGame.zorvproj";
}

const std::vector<std::string> kSetUpLines = {
    "[App] === Setting up Demo Game ===",
    "[App]   Input bindings configured (WASD + Mouse + E/F5/F9)",
    "[App]   Ground plane created (100x100m)",
    "[App]   Player created (health: 100, speed: 8, abilities: Fireball/Dash)",
    "[App]   20 physics boxes created (will fall under gravity)",
    "[App]   5 enemy cubes created (with AI perception)",
    "[App]   8 collectibles created (bobbing + rotating + pickupable)",
    "[App]   NPC created at (-6, 1, 5) with dialogue tree (4 nodes)",
    "[App]   7 game systems registered",
    "[App]   Door created at (5, 1, 8)",
    "[App]   NavMesh built (10000 polygons)",
    "[App] Demo game ready! Entities: 39, Archetypes: ",
    "[App] Project 'DemoGame' opened; game module 'DemoGame' loaded",
};

struct ProgramCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
};

TEST(CliDemoGame, EveryProgramRegistersAndRunsTheDemoGame) {
    for (const ProgramCase& c : {ProgramCase{"engine", ZORV_ENGINE_EXE, {"--headless"}},
                                 ProgramCase{"runtime", ZORV_RUNTIME_EXE, {"--headless"}},
                                 ProgramCase{"server", ZORV_SERVER_EXE, {"--port=" + std::to_string(FreeUdpPort())}}}) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path project = CopyDemoProject(ws);
        std::vector<std::string> args = c.args;
        args.push_back("--project=" + project.string());
        args.push_back("--frames=5");
        const RunResult r = RunProgram(ws.Install(c.program), args, ws, ws.root);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), kSetUpLines, &missing)) << missing;
    }
}

// 2400 frames at 60 Hz are 40 simulated seconds: rain is due at 30 s, the storm only at 60 s.
TEST(CliDemoGame, AHeadlessRunFollowsTheWeatherSchedule) {
    Workspace ws;
    const fs::path project = CopyDemoProject(ws);
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--headless", "--project=" + project.string(), "--frames=2400"}, ws, ws.root,
                                   std::chrono::seconds(200));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::vector<std::string> wanted = kSetUpLines;
    wanted.push_back("[App] Weather: transitioning to Rain");
    wanted.push_back("[App] --frames limit reached (2400)");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, wanted, &missing)) << missing;
    size_t rain = 0;
    for (const std::string& line : log) rain += line.find("Weather: transitioning to Rain") != std::string::npos;
    EXPECT_EQ(rain, 1u);
    EXPECT_FALSE(ContainsAny(log, "Weather: transitioning to Storm"));
    // Headless: no screens, cloth or ropes, so neither the HUD nor those extras appear.
    EXPECT_FALSE(ContainsAny(log, "HUDScreen: entered"));
    EXPECT_FALSE(ContainsAny(log, "Demo cloth created"));
    EXPECT_FALSE(ContainsAny(log, "Demo rope created"));
}

}  // namespace
