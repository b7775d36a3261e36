// The city game through the programs: the engine and the runtime both know
// "PellmoorSlice", a headless run of its project logs the set-up in order,
// with its weather particle pools, and "--peds" sets the crowd within its bounds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

fs::path CopyPellmoorProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder / "PellmoorSlice.zorvproj";
}

std::vector<std::string> SetUpLines(int crowd, bool overridden) {
    std::vector<std::string> lines = {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                                      "[App]   Road network: 9 nodes, 24 lanes",
                                      "[App]   18 traffic lights over 9 intersections",
                                      "[App]   Nav grid: 28x28 cells @ 2.0m, ",
                                      "[App] No renderer in game context; cars keep the default cube mesh"};
    if (overridden) lines.push_back("[App] PellmoorSlice: --peds=" + std::to_string(crowd) + " overrides the crowd size");
    lines.push_back("[App]   " + std::to_string(crowd) + " pedestrians spawned (4 building obstacles)");
    lines.push_back("[App]   10 pickups placed");
    lines.push_back("[App]   9 street lights placed");
    lines.push_back("[App]   320 snow particles pooled");
    lines.push_back("[App]   420 rain particles pooled");
    lines.push_back("[App]   72 puddle ripples pooled");
    lines.push_back(
        "[App] PellmoorSlice ready. WASD move, mouse look, Space jump, Shift sprint, F enter/exit car, LMB shoot. " +
        std::to_string(crowd) + " pedestrians.");
    lines.push_back("[App] Project 'PellmoorSlice' opened; game module 'PellmoorSlice' loaded");
    lines.push_back("[App] --frames limit reached (5)");
    return lines;
}

struct PellmoorRun {
    const char* name;
    const char* program;
    const char* peds;  // null: no option
    int crowd;
};

TEST(CliPellmoor, AHeadlessRunSetsTheCityUpInOrderWithTheCrowdBounds) {
    for (const PellmoorRun& c : {PellmoorRun{"engine default", ZORV_ENGINE_EXE, nullptr, 500},
                                 PellmoorRun{"runtime default", ZORV_RUNTIME_EXE, nullptr, 500},
                                 PellmoorRun{"above the top", ZORV_RUNTIME_EXE, "--peds=9999", 500},
                                 PellmoorRun{"negative", ZORV_ENGINE_EXE, "--peds=-5", 0},
                                 PellmoorRun{"in range", ZORV_RUNTIME_EXE, "--peds=12", 12}}) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path project = CopyPellmoorProject(ws);
        std::vector<std::string> args = {"--headless", "--project=" + project.string(), "--frames=5"};
        if (c.peds) args.push_back(c.peds);
        const RunResult r = RunProgram(ws.Install(c.program), args, ws, ws.root);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, SetUpLines(c.crowd, c.peds != nullptr), &missing)) << missing;
        // Headless: no camera manager is missing, so the chase camera exists and nothing warns about it.
        for (const std::string& line : log) EXPECT_EQ(line.find("no CameraManager"), std::string::npos) << line;
    }
}

}  // namespace
