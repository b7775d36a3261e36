// The city game's street report through the programs: a headless run (the
// title screen) answers "g.traffic" with every traffic car on the roads and
// every pedestrian placed on a pavement. Five seconds in, so the cars behind
// the title have long settled: they stand on their wheels, not their bodies.
// With the city running, the full default crowd walks and jostles on the
// pavements and none of it is pushed off onto the roads.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliPellmoorTraffic, AHeadlessCityPlacesTrafficOnTheRoadsAndPeopleOnThePavements) {
    for (const char* exe : {ZORV_ENGINE_EXE, ZORV_RUNTIME_EXE}) {
        SCOPED_TRACE(exe);
        Workspace ws;
        const fs::path folder = ws.root / "projects" / "PellmoorSlice";
        fs::create_directories(folder);
        fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path program = ws.Install(exe);
        const RunResult r = RunProgram(program,
                                       {"--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--headless",
                                        "--peds=40", "--exec=wait 300;g.traffic;quit"},
                                       ws, ws.root, std::chrono::seconds(120));
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        EXPECT_TRUE(ContainsAny(log, "[App] --exec: g.traffic -> g.traffic: 6 traffic cars, 6 on the roads, 0 burning; "
                                     "40 of 40 walking pedestrians on the pavements"));
        EXPECT_FALSE(ContainsAny(log, "Car exploded!"));
    }
}

TEST(CliPellmoorTraffic, TheDefaultCrowdWalkingTheCityKeepsToThePavements) {
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // No --peds: the default crowd. Each frame one step, so the reports fall at the same game time
    // anywhere: one second in, when a crowd packed too tight bursts apart, then ten and thirty.
    const RunResult r = RunProgram(program,
                                   {"--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--headless",
                                    "--fixed-frame-time",
                                    "--exec=g.traffic run;wait 60;g.traffic;wait 540;g.traffic;wait 1200;g.traffic;quit"},
                                   ws, ws.root, std::chrono::seconds(180));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[App]   500 pedestrians spawned (4 building obstacles)"));
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: g.traffic run -> g.traffic: the city runs"));
    const std::regex report(R"(--exec: g\.traffic -> g\.traffic: .* (\d+) of (\d+) walking pedestrians on the pavements)");
    int reports = 0;
    for (const std::string& line : log) {
        std::smatch m;
        if (!std::regex_search(line, m, report)) continue;
        ++reports;
        EXPECT_EQ(m[1].str(), m[2].str()) << line;
        // Nearly all of it walks: the few a car knocks over lie apart from the walkers until replaced.
        EXPECT_GE(std::stoi(m[2].str()), 450) << line;
    }
    EXPECT_EQ(reports, 3);
}

}  // namespace
