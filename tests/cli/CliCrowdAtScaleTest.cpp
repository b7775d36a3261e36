// One level script spawning 40 copies of a 2,000-entity prefab whose entities
// carry scripts and AI, run by the programs at the real clock: the spawning
// script is stopped within seconds, everything its content made goes, and the
// frames are short again, whether the crowd's scripts loop or fail at every
// call or its agents' trees need more visits than a step has. A SIGTERM in the middle of the crowd, while every step is held at its
// bound and a frame owes hundreds of catch-up steps, ends each program within
// a few seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/CrowdProject.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/ScriptCases.h"

using namespace zorv::test;

namespace {

std::vector<std::string> CrowdArgs(const std::string& program, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", ProjectOption("Hostile")};
    if (program == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Seconds since midnight of an Engine.log line's time stamp "[YYYY-MM-DD
// HH:MM:SS.mmm]"; -1 without one.
double StampSeconds(const std::string& line) {
    std::smatch match;
    static const std::regex stamp(R"(^\[\d{4}-\d\d-\d\d (\d\d):(\d\d):(\d\d\.\d+)\])");
    if (!std::regex_search(line, match, stamp)) return -1.0;
    return std::stoi(match[1]) * 3600.0 + std::stoi(match[2]) * 60.0 + std::stod(match[3]);
}

double StampOf(const std::vector<std::string>& rawLines, const std::string& part) {
    for (const std::string& line : rawLines)
        if (line.find(part) != std::string::npos) return StampSeconds(line);
    return -1.0;
}

struct Program {
    const char* label;
    std::string path;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.label; }

// A program, and what the crowd's scripts do.
struct CrowdRun {
    std::string label;
    std::string path;
    std::string heavy;
    bool heavyAgents = false;
};

void PrintTo(const CrowdRun& r, std::ostream* os) { *os << r.label; }

class CliCrowdAtScale : public ::testing::TestWithParam<CrowdRun> {};
class CliCrowdSigterm : public ::testing::TestWithParam<Program> {};

// At the real clock: stopped within a minute of the spawn, with what it made,
// and the frames after it back under 100 ms.
TEST_P(CliCrowdAtScale, TheSpawnerIsStoppedWithWhatItMadeAndTheFramesAreShortAgain) {
    Workspace ws;
    WriteCrowdProject(ws, GetParam().heavy, 0, 1, GetParam().heavyAgents);
    const fs::path program = ws.Install(GetParam().path);
    // About ten seconds at the pacing's 60 frames a second once the spawner is
    // stopped.
    const std::vector<std::string> log = RunForLog(
        ws, program,
        CrowdArgs(GetParam().path, {"--frames=700", "--exec=wait 3;stat.entities;wait 680;stat.fps;stat.entities"}),
        std::chrono::seconds(240));
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Lua] spawned",
         "its callbacks no longer run, and the ", "[Lua] still running after 400 steps",
         "[App] Engine shutdown complete"},
        &missing))
        << missing << "\n"
        << ExecTrail(log, {"[Scripting]"});
    // The spawn's copies are made at once, the seeders' entities as their
    // turns come: a loaded machine's longer steps stop it before the last.
    long removed = -1;
    static const std::regex removedLine(R"(its callbacks no longer run, and the (\d+) entities it made are removed)");
    for (const std::string& line : log)
        if (std::smatch m; std::regex_search(line, m, removedLine)) removed = std::stol(m[1]);
    EXPECT_GE(removed, kCopies * kGroups * 10L) << ExecTrail(log, {"[Scripting]"});
    EXPECT_LE(removed, static_cast<long>(kMade));
    const std::vector<long> counts = EntityCounts(log);
    ASSERT_EQ(counts.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(counts[1], counts[0]) << "back to the level's own entities";

    const std::vector<std::string> raw = SplitLines(ReadWholeFile(ws.EngineLog()));
    const double spawned = StampOf(raw, "[Lua] spawned");
    const double stopped = StampOf(raw, "Script 'Scripts/Spawner.lua' stopped");
    ASSERT_GE(spawned, 0.0);
    ASSERT_GE(stopped, 0.0);
    // Midnight between the two lines adds a day to the later one.
    EXPECT_LT(stopped + (stopped < spawned ? 86400.0 : 0.0) - spawned, 60.0) << "seconds from the spawn to the stop";

    std::smatch match;
    const std::string fps = ExecReply(log, "stat.fps");
    ASSERT_TRUE(std::regex_search(fps, match, std::regex(R"(\(([0-9.]+) ms\))"))) << fps;
    EXPECT_LT(std::stod(match[1]), 100.0) << fps;
}

// SIGTERM while the steps are held at their bound, by the crowd and by forty
// heavy scripts of the level's own that no stop ends, and a frame owes
// hundreds of catch-up steps (a quarter second at 240 steps a second, the
// level's time running sixteen times as fast).
TEST_P(CliCrowdSigterm, InTheMiddleOfTheCrowdEndsTheProgramWithinSeconds) {
    // The crowd of 88,000 entities takes the sanitizer build minutes to spawn before the signal is sent.
    if (!kProgramsRunAtReleaseSpeed) GTEST_SKIP() << "the crowd's seconds to the end are judged in the release build";
    Workspace ws;
    WriteCrowdProject(ws, kHeavyScript, 40, 16);
    const fs::path program = ws.Install(GetParam().path);
    double seconds = 0.0;
    const RunResult result =
        RunUntilSigtermMidCrowd(ws, program, CrowdArgs(GetParam().path, {"--tickrate=240"}), seconds);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_LT(seconds, 10.0) << "seconds from SIGTERM to the end";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), kSigtermMidCrowdLines, &missing)) << missing;
}

std::vector<CrowdRun> CrowdRuns() {
    std::vector<CrowdRun> runs;
    const Program programs[] = {{"Server", ZORV_SERVER_EXE}, {"Runtime", ZORV_RUNTIME_EXE}, {"Engine", ZORV_ENGINE_EXE}};
    for (const Program& p : programs) {
        runs.push_back({std::string("Loops") + p.label, p.path, kHeavyScript});
        runs.push_back({std::string("Errors") + p.label, p.path, kFailingScript});
        runs.push_back({std::string("Agents") + p.label, p.path, kHeavyScript, true});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Programs, CliCrowdAtScale, ::testing::ValuesIn(CrowdRuns()),
                         [](const ::testing::TestParamInfo<CrowdRun>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(Programs, CliCrowdSigterm,
                         ::testing::Values(Program{"Server", ZORV_SERVER_EXE}, Program{"Runtime", ZORV_RUNTIME_EXE},
                                           Program{"Engine", ZORV_ENGINE_EXE}),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.label); });

}  // namespace
