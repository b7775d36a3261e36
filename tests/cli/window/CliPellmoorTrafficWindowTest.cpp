// The city game played with a window: started from the title with "g.start"
// and left to run, its traffic stays on the roads, no car burns or blows up,
// and the people keep to the pavements ("g.traffic" reports where they are).

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliPellmoorTrafficWindow, ACityLeftToRunKeepsItsTrafficOnTheRoadsAndItsPeopleOnThePavements) {
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);

    const RunResult r = RunProgram(
        program,
        {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240", "--peds=40",
         "--exec=wait 3;g.start;wait 150;g.traffic;wait 150;g.traffic;quit"},
        ws, ws.root, kSlowDeviceRun);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[App] --exec: g.start -> g.start: game started"));
    EXPECT_FALSE(ContainsAny(log, "Car exploded!"));
    const std::regex report(R"(--exec: g\.traffic -> g\.traffic: 6 traffic cars, 6 on the roads, 0 burning; (\d+) of (\d+) walking pedestrians on the pavements)");
    int reports = 0;
    std::string seen;
    for (const std::string& line : log) {
        if (line.find("g.traffic:") != std::string::npos || line.find("exploded") != std::string::npos) seen += line + "\n";
        std::smatch m;
        if (!std::regex_search(line, m, report)) continue;
        ++reports;
        const int on = std::stoi(m[1].str()), walking = std::stoi(m[2].str());
        EXPECT_GT(walking, 0) << line;
        EXPECT_GE(on * 10, walking * 8) << line;  // the few off it flee the player or are jostled
    }
    EXPECT_EQ(reports, 2) << seen;
}

}  // namespace
