// SIGTERM in the middle of the crowd in the programs with a window: the
// editor playing the level, and the game. Forty heavy scripts of the level's
// own keep every step at its bound beside the spawned crowd, and the level's
// time runs sixteen times as fast, so a frame owes hundreds of catch-up steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/CrowdProject.h"
#include "tests/cli/hostile/HostileCase.h"

using namespace zorv::test;

namespace {

struct WindowedProgram {
    const char* label;
    std::string path;
    std::vector<std::string> args;
};

void PrintTo(const WindowedProgram& p, std::ostream* os) { *os << p.label; }

class CliCrowdSigtermWindow : public ::testing::TestWithParam<WindowedProgram> {};

TEST_P(CliCrowdSigtermWindow, EndsWithinSecondsInTheMiddleOfTheCrowd) {
    Workspace ws;
    WriteCrowdProject(ws, kHeavyScript, 40, 16);
    const fs::path program = InstallWindowed(ws, GetParam().path);
    std::vector<std::string> args = {ProjectOption("Hostile"), "--window=0,0,320,240", "--tickrate=240"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    double seconds = 0.0;
    const RunResult result = RunUntilSigtermMidCrowd(ws, program, args, seconds);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_LT(seconds, 10.0) << "seconds from SIGTERM to the end";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), kSigtermMidCrowdLines, &missing)) << missing;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CliCrowdSigtermWindow,
    ::testing::Values(WindowedProgram{"EditorPlaying", ZORV_ENGINE_EXE, {"--exec=wait 5;editor.play"}},
                      WindowedProgram{"Runtime", ZORV_RUNTIME_EXE, {}}),
    [](const ::testing::TestParamInfo<WindowedProgram>& info) { return std::string(info.param.label); });

}  // namespace
