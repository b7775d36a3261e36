// A shot in the city game is a crime: the left button pulls the trigger, the
// first shot gives the player one star, and the police dispatch a car for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

void CopyPellmoor(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(ws.root / "runtime");
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();
}

TEST(CliPellmoorCombat, TheFirstShotGivesAStarAndThePoliceDispatchACar) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    CopyPellmoor(ws);
    // No pedestrians: the shot hits no one, so the star is the shot's own.
    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--game", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=0", "--frames=40", "--fixed-frame-time",
                                    "--exec=wait 3;g.start;wait 2;input.mouse 160 120;wait 1;input.mouse 160 120 left down;wait 2;"
                                    "input.mouse 160 120 left up;wait 6;quit"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: g.start -> g.start: game started",
                                 "[App] --exec: input.mouse 160 120 left down -> mouse at 160 120, left down",
                                 "[App] Police dispatched (1 stars, 1 units)"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Police"});
    // One star brings one car.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("Police dispatched") != std::string::npos; }), 1);
}

}  // namespace
