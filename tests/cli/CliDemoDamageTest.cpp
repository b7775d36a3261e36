// Damage in the demo game through the programs: the enemies that reach the
// player wear its health down until it dies (worn down, or knocked off the
// ground's edge) and the game is over; damage numbers show whole points
// only; and the ScriptedMover's visual script moves it in every program.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

fs::path CopyDemoProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "DemoGame";
    fs::create_directories(folder);
    fs::copy(ZORV_DEMO_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "DemoGame.zorvproj";
}

size_t Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

size_t CountFrom(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < lines.size(); ++i) n += lines[i].find(text) != std::string::npos;
    return n;
}

// The number after `key` in the line.
double NumberAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    return at == std::string::npos ? -1.0 : std::strtod(line.c_str() + at + key.size(), nullptr);
}

// 2100 steps are 35 s of play: Enemy_0 reaches the player after about 5 s and
// the others follow; the player cannot outlast them standing still.
TEST(CliDemoDamage, EnemiesWearThePlayerDownUntilItDiesAndTheGameIsOver) {
    Workspace ws;
    const fs::path project = CopyDemoProject(ws);
    const std::string mover = "lua return select(3, zorv.getPosition(zorv.findEntity('ScriptedMover')))";
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--headless", "--project=" + project.string(), "--frames=2100",
                                    "--exec=" + mover + ";wait 60;" + mover},
                                   ws, ws.root, std::chrono::seconds(200));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());

    // The mover: z 0 at the start, about 2 after 60 steps of its +2 m/s push.
    const size_t created = Find(log, "[App] Demo visual script entity created (ScriptedMover, graph=");
    ASSERT_LT(created, log.size());
    const std::string observed = "--exec: " + mover + " -> ";
    const size_t first = Find(log, observed);
    const size_t second = Find(log, observed, first + 1);
    ASSERT_LT(second, log.size());
    EXPECT_NEAR(NumberAfter(log[first], observed), 0.0, 1e-6) << log[first];
    EXPECT_GT(NumberAfter(log[second], observed), 1.5) << log[second];

    // Health falls step by step, each report lower than the last, down to the death.
    const size_t firstHit = Find(log, "[App] Player health: 99.9/100 (hit by Enemy_");
    ASSERT_LT(firstHit, log.size());
    const size_t died = Find(log, "[App] Player died (", firstHit);
    ASSERT_LT(died, log.size());
    EXPECT_TRUE(log[died].find("(killed by Enemy_") != std::string::npos ||
                log[died].find("(fell off the world)") != std::string::npos)
        << log[died];
    double last = 101.0;
    size_t reports = 0;
    for (size_t i = firstHit; i < died; ++i) {
        if (log[i].find("[App] Player health: ") == std::string::npos) continue;
        const double health = NumberAfter(log[i], "Player health: ");
        EXPECT_LT(health, last) << log[i];
        last = health;
        ++reports;
    }
    EXPECT_GE(reports, 3u);
    const size_t over = Find(log, "[App] Game over: score=", died);
    EXPECT_EQ(over, died + 1);
    // Dead, it takes no more damage and dies once.
    EXPECT_EQ(CountFrom(log, "[App] Player died ("), 1u);
    EXPECT_EQ(CountFrom(log, "[App] Game over: "), 1u);
    EXPECT_EQ(CountFrom(log, "[Gameplay] Damage: ", died), 0u);
    EXPECT_EQ(CountFrom(log, "[App] Player health: ", died), 0u);

    // Contact damage is a twelfth of a point a step: the numbers show whole points, never "0".
    const size_t hits = CountFrom(log, "[Gameplay] Damage: ");
    const size_t numbers = CountFrom(log, "[Gameplay] Hit number ");
    EXPECT_GT(numbers, 0u);
    EXPECT_LT(numbers * 10, hits);
    EXPECT_EQ(CountFrom(log, "[Gameplay] Hit number 0 "), 0u);
    EXPECT_EQ(CountFrom(log, "[Gameplay] Hit number -0 "), 0u);
    EXPECT_GT(CountFrom(log, "[Gameplay] Hit number 1 on entity "), 0u);
}

// The runtime has no Lua: its mover shows in its log, as in the server's.
TEST(CliDemoDamage, EveryProgramRunsTheScriptedMover) {
    struct ProgramCase {
        const char* name;
        const char* program;
        std::vector<std::string> args;
    };
    for (const ProgramCase& c : {ProgramCase{"runtime", ZORV_RUNTIME_EXE, {"--headless"}},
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
        EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                    {"[Scripting] Visual script system registered",
                                     "[App] Demo visual script entity created (ScriptedMover, graph=0)"},
                                    &missing))
            << missing;
    }
}

}  // namespace
