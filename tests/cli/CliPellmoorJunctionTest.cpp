// The city game's traffic through the program: a headless run has no title
// menu, so "g.traffic run" starts the street life; left to drive for two
// minutes the cars keep to the roads, none burns or blows up, and in every
// 30 s every car drove on through the junctions or stood for one that did.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliPellmoorJunction, AHeadlessCityLeftToDriveForTwoMinutesKeepsEveryCarMoving) {
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // A report a little after each 30 s of driving, four times.
    const RunResult r = RunProgram(program,
                                   {"--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--headless", "--peds=40",
                                    // Each frame one step: the reports fall at the same game time on any machine.
                                    "--fixed-frame-time",
                                    "--exec=g.traffic run;wait 1900;g.traffic;wait 1800;g.traffic;wait 1800;g.traffic;"
                                    "wait 1800;g.traffic;quit"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: g.traffic run -> g.traffic: the city runs"));
    EXPECT_FALSE(ContainsAny(log, "Car exploded!"));
    const std::regex report(
        R"(--exec: g\.traffic -> g\.traffic: 6 traffic cars, (\d+) on the roads, (\d+) burning; .* (\d+) of 6 drove on in the last 30 s)");
    int reports = 0;
    std::string seen;
    for (const std::string& line : log) {
        std::smatch m;
        if (!std::regex_search(line, m, report)) continue;
        ++reports;
        seen += line + "\n";
        EXPECT_EQ(m[1].str(), "6") << line;
        EXPECT_EQ(m[2].str(), "0") << line;
        EXPECT_EQ(m[3].str(), "6") << line;
    }
    EXPECT_EQ(reports, 4) << seen;
}

}  // namespace
