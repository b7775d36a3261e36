// The frame-rate readouts of a capped run as a person reads them: the editor's
// viewport lines, status bar and Profiler, and the game's stat.fps. All come
// from the frames the loop measured, so they agree with each other and stay at
// or under the cap, never at a rate of their own.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

constexpr double kCap = 10.0;

struct Reading {
    std::string what;
    double fps = 0.0;
    double ms = -1.0;        // below 0 when the readout shows no time
    double rounding = 0.05;  // half the last digit the readout shows of its rate
};

// A readout shows a rate at or under the cap (the pacing never runs frames
// faster, so a fixed step's 60 or a burst of short frames' thousands is false),
// with a time that is that rate's.
void ExpectTrue(const Reading& r) {
    SCOPED_TRACE(r.what);
    EXPECT_GT(r.fps, 0.0);
    EXPECT_LE(r.fps, kCap * 1.1);
    if (r.ms > 0.0) EXPECT_NEAR(r.fps, 1000.0 / r.ms, r.rounding + 0.01 * 1000.0 / r.ms) << r.fps << " fps, " << r.ms << " ms";
}

TEST(CliFrameRateReadouts, TheEditorsReadoutsShowTheMeasuredFramesOfACappedRun) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json") << R"({"showFPS": true, "showStats": true})";
    // Frames are counted, not timed.
    const std::string exec = "stat.game;editor.panel Profiler;wait 40;editor.drawn FPS;editor.drawn Frame;editor.profiler stats";
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,800,450", "--max-fps=10", "--frame-stats=1", "--frames=44", "--exec=" + exec},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ContainsAny(log, "Frame cap 10 fps, frame stats every 1 s")) << ExecTrail(log, {"Frame cap"});

    // The viewport's stats line, its "stat" lines, the Profiler and the status bar, as drawn in one frame.
    const std::string fps = ExecReply(log, "editor.drawn FPS");
    const std::string frame = ExecReply(log, "editor.drawn Frame");
    std::smatch m;
    std::vector<Reading> readings;
    ASSERT_TRUE(std::regex_search(fps, m, std::regex(R"((^|; )FPS: ([0-9]+)  \(([0-9.]+) ms\))"))) << fps;
    readings.push_back({"viewport stats line", std::stod(m[2]), std::stod(m[3]), 0.5});
    ASSERT_TRUE(std::regex_search(fps, m, std::regex(R"((^|; )([0-9.]+) FPS \| ([0-9.]+) ms)"))) << fps;
    readings.push_back({"status bar", std::stod(m[2]), std::stod(m[3])});
    ASSERT_TRUE(std::regex_search(fps, m, std::regex(R"((^|; )FPS +([0-9]+\.[0-9]) +([0-9.]+) ms(?=;|$))"))) << fps;
    readings.push_back({"stat fps line", std::stod(m[2]), std::stod(m[3])});
    ASSERT_TRUE(std::regex_search(fps, m, std::regex(R"((^|; )FPS: ([0-9]+\.[0-9])(?=;|$))"))) << "the Profiler's: " << fps;
    readings.push_back({"Profiler FPS line", std::stod(m[2])});
    ASSERT_TRUE(std::regex_search(frame, m, std::regex(R"((^|; )Frame +([0-9.]+)  Game +[0-9.]+  Draw +[0-9.]+  GPU +[0-9.]+)"))) << frame;
    readings.push_back({"stat unit line", 1000.0 / std::stod(m[2]), std::stod(m[2])});
    ASSERT_TRUE(std::regex_search(frame, m, std::regex(R"((^|; )Frame Time: ([0-9.]+) ms)"))) << frame;
    readings.push_back({"Profiler frame time", 1000.0 / std::stod(m[2]), std::stod(m[2])});
    // The Profiler's own reply, between frames, is the frame it drew.
    const std::string stats = ExecReply(log, "editor.profiler stats");
    ASSERT_TRUE(std::regex_search(stats, m, std::regex(R"(^FPS: ([0-9.]+) \| Frame Time: ([0-9.]+) ms)"))) << stats;
    readings.push_back({"editor.profiler stats", std::stod(m[1]), std::stod(m[2])});

    for (const Reading& r : readings) ExpectTrue(r);
    // One meter behind them all: the same frame shows the same figures everywhere.
    for (const Reading& r : readings) EXPECT_NEAR(r.fps, readings[1].fps, r.rounding + 0.051 + readings[1].fps * 0.01) << r.what;
}

TEST(CliFrameRateReadouts, TheGamesStatFpsIsItsLastMeasuredFrame) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--game", "--window=0,0,640,360", "--max-fps=10", "--frame-stats=1", "--frames=34", "--exec=wait 30;stat.fps"},
        kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    const std::string reply = ExecReply(log, "stat.fps");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(reply, m, std::regex(R"(FPS: ([0-9.]+) \(([0-9.]+) ms\)  Ticks: ([0-9]+)  Frames: ([0-9]+))")))
        << reply;
    const double fps = std::stod(m[1]), ms = std::stod(m[2]);
    EXPECT_EQ(std::stoi(m[4]), 30) << "the frames the reply counts are the frames run";
    // One frame, not an average: its rate is its time's.
    // Within what the printed digits hold (a tenth of a frame a second, a hundredth
    // of a millisecond): a slow frame's rate of 0.5 may be anything from 0.45 up.
    EXPECT_NEAR(fps * ms, 1000.0, 0.05 * ms + 0.005 * fps + 0.01) << reply;
    EXPECT_GT(ms, 0.0) << reply;
}

}  // namespace
