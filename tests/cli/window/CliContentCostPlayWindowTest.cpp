// Content's cost through every door, played in the editor as a person plays
// a level: an edit to the scene, Play, the door's content stopped with what
// it made within a minute while the editor keeps drawing short frames, then
// Stop by its key (Shift+F5) gives back the edited scene with the edit still
// unsaved. The same doors run headless in CliContentCostTest.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/ContentCostDoors.h"

using namespace zorv::test;
using namespace zorv::test::content_cost;

namespace {

// What the editor itself holds beside the door's content (its windows, the software device).
constexpr size_t kEditorMB = 1200;

const char* const kStopKeys = "input.key LeftShift down;wait;input.key F5 down;wait;input.key F5 up;input.key LeftShift up";

class CliContentCostPlay : public ::testing::TestWithParam<Door> {};

TEST_P(CliContentCostPlay, TheDoorsContentIsStoppedWhileTheEditorPlaysAndStopKeepsTheUnsavedEdit) {
    if (!kProgramsRunAtReleaseSpeed) GTEST_SKIP() << "content's time is judged in the release build";
    const Door& door = GetParam();
    Workspace ws;
    WriteProject(ws, door);
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    std::string exec = "--exec=wait 5;editor.select Marker;editor.translate 0 2 0;editor.play";
    for (const std::string& command : door.commands) exec += ";" + command;
    for (int i = 0; i < door.playFrames / 10; ++i) exec += ";wait 10;stat.entities";
    exec += std::string(";") + kStopKeys + ";wait 5;editor.open Scenes/Main.json";
    const std::vector<std::string> args = {ProjectOption("Hostile"), "--window=0,0,640,360", "--max-fps=5",
                                           "--frame-stats=1", "--frames=" + std::to_string(door.playFrames + 30), exec};
    const long leaves = LevelEntities(door) + door.made;
    Outcome outcome;
    const std::vector<std::string> started = {"[App] --exec: editor.translate 0 2 0 -> moved",
                                              "[App] --exec: editor.play -> playing"};
    const RunResult result = RunProgram(program, args, ws, ws.root, kSlowDeviceRun, [&](pid_t) {
        outcome = Watch(ws, door, leaves, std::chrono::seconds(200), started);
    });
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> log = AllLogMessages(ws);
    ASSERT_GE(outcome.settled, 0.0) << ExecTrail(log, {" stopped", "refusing"});
    EXPECT_LT(outcome.settled, 60.0) << "seconds from the level's start";

    // Settled while playing: the counts before the Stop key hold what the door leaves.
    std::vector<std::string> playing;
    for (const std::string& line : outcome.after) {
        if (line.find("input.key LeftShift down") != std::string::npos) break;
        playing.push_back(line);
    }
    const std::vector<long> counts = EntityCounts(playing);
    ASSERT_GE(counts.size(), 2u) << "settled only after the Stop\n" << ExecTrail(log, {" stopped"});
    EXPECT_EQ(counts.back(), leaves);
    const std::vector<std::pair<double, double>> busy = BusyFigures(playing);
    ASSERT_FALSE(busy.empty());
    // What stopped content leaves draws short frames: a second's average, since the software device's
    // frames vary with the machine's load. The rooms' twenty thousand entities are the editor's to list and draw.
    if (!door.stop.empty()) EXPECT_LT(busy.back().first, 100.0) << "a frame's work once the door settled, in ms";
    if (door.stop.empty()) EXPECT_FALSE(ContainsAny(log, "refusing")) << "harmless content is all made";

    for (size_t i = 0; i < started.size(); ++i) EXPECT_TRUE(outcome.seen[i]) << started[i];
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: input.key F5 down -> F5 down", "[Editor] Play mode snapshot restored",
                                 "[App] --exec: editor.open Scenes/Main.json -> unsaved changes"},
                                &missing))
        << missing << "\n"
        << ExecTrail(log);
    EXPECT_LE(result.peakMemoryBytes >> 20, PeakMegabytesAllowed(door.peakMB + kEditorMB));
    std::printf("[ figures ] %s in the editor: settled %.1f s after the level's start, %zu MB at most, frames after "
                "%.1f ms on average, %.1f ms at most\n",
                door.name.c_str(), outcome.settled, result.peakMemoryBytes >> 20, busy.back().first, busy.back().second);
}

// Every door but the pile of 4,000, which the server runs.
std::vector<Door> PlayedDoors() {
    std::vector<Door> doors;
    for (const Door& d : Doors())
        if (d.name != "PileOf4000") doors.push_back(d);
    return doors;
}

INSTANTIATE_TEST_SUITE_P(Doors, CliContentCostPlay, ::testing::ValuesIn(PlayedDoors()),
                         [](const ::testing::TestParamInfo<Door>& info) { return info.param.name; });

}  // namespace
