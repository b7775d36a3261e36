// Content's cost through every door, run headless by the programs that run a
// game (ZorvServer, ZorvRuntime, ZorvEngine --game) at the real clock: each
// hostile door's content is stopped with what it made within a minute of the
// level's start, the world holds the level's own entities again, and frames
// are short again, within a bound of memory; a hundred Blueprints' rooms, more
// than a step's spawns, are all made. Play-in-editor runs the same doors in
// tests/cli/window.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/ContentCostDoors.h"

using namespace zorv::test;
using namespace zorv::test::content_cost;

namespace {

struct Program {
    const char* label;
    std::string path;
    std::vector<std::string> args;
};

const Program kServer{"Server", ZORV_SERVER_EXE, {"--headless"}};
const Program kRuntime{"Runtime", ZORV_RUNTIME_EXE, {"--headless"}};
const Program kGame{"Game", ZORV_ENGINE_EXE, {"--game", "--headless"}};

struct Run {
    std::string label;
    Program program;
    Door door;
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.label; }

// The doors × programs: the pile of 4,000 once, Python where the program has it.
std::vector<Run> Runs() {
    std::vector<Run> runs;
    for (const Door& door : Doors()) {
        std::vector<Program> programs = {kServer, kRuntime, kGame};
        if (door.name == "PileOf4000") programs = {kServer};
        if (door.name == "PileOf1000") programs = {kRuntime, kGame};
        if (door.name == "PythonCrowd") programs = {kGame};
        for (const Program& p : programs) runs.push_back({door.name + p.label, p, door});
    }
    return runs;
}

size_t ContentStops(const std::vector<std::string>& log) {
    static const std::regex stop(R"((Script|Blueprint) '[^']+' stopped: )");
    size_t stops = 0;
    for (const std::string& line : log) stops += std::regex_search(line, stop) ? 1 : 0;
    return stops;
}

class CliContentCost : public ::testing::TestWithParam<Run> {};

TEST_P(CliContentCost, TheDoorsContentIsStoppedWithWhatItMadeWithinAMinuteAndTheFramesAreShortAgain) {
    if (!kProgramsRunAtReleaseSpeed) GTEST_SKIP() << "content's time is judged in the release build";
    const Door& door = GetParam().door;
    Workspace ws;
    WriteProject(ws, door);
    const fs::path program = ws.Install(GetParam().program.path);
    std::vector<std::string> args = GetParam().program.args;
    args.insert(args.end(), {ProjectOption("Hostile"), "--frame-stats=1", "--frames=100000"});
    if (GetParam().program.path == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
    // A count every second until the test has seen enough and ends the program.
    std::string exec = "--exec=wait 10";
    for (const std::string& command : door.commands) exec += ";" + command;
    for (int i = 0; i < 200; ++i) exec += ";stat.entities;wait 60";
    args.push_back(exec);
    const long leaves = LevelEntities(door) + door.made;
    Outcome outcome;
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(200), [&](pid_t pid) {
        outcome = Watch(ws, door, leaves, std::chrono::seconds(150));
        kill(pid, SIGTERM);
    });
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = AllLogMessages(ws);
    ASSERT_GE(outcome.settled, 0.0) << "never held what the door leaves, " << leaves << " entities\n"
                                    << ExecTrail(log, {" stopped", "refusing", "[Lua] the level runs"});
    EXPECT_LT(outcome.settled, 60.0) << "seconds from the level's start";
    EXPECT_EQ(ContentStops(log), door.stopsSources ? 1u : 0u) << ExecTrail(log, {" stopped"});
    if (door.name == "PythonCrowd") EXPECT_TRUE(ContainsAny(log, "TimeoutError: script stopped: it ran past its time budget"));
    if (door.stop.empty()) EXPECT_FALSE(ContainsAny(log, "refusing")) << "harmless content is all made";
    const std::vector<std::pair<double, double>> busy = BusyFigures(outcome.after);
    ASSERT_FALSE(busy.empty());
    EXPECT_LT(busy.back().second, 100.0) << "the longest frame's work once the door settled, in ms";
    EXPECT_LE(result.peakMemoryBytes >> 20, PeakMegabytesAllowed(door.peakMB));
    std::printf("[ figures ] %s: settled %.1f s after the level's start, %zu MB at most, frames after %.1f ms at most\n",
                GetParam().label.c_str(), outcome.settled, result.peakMemoryBytes >> 20, busy.back().second);
}

INSTANTIATE_TEST_SUITE_P(Doors, CliContentCost, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<Run>& info) { return info.param.label; });

}  // namespace
