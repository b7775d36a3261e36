// The city game's street report through the programs: a headless run (the
// title screen) answers "g.traffic" with every traffic car on the roads and
// every pedestrian placed on a pavement. Five seconds in, so the cars behind
// the title have long settled: they stand on their wheels, not their bodies.

#include <gtest/gtest.h>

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

}  // namespace
