// SIGTERM while a frame is stuck in work no script does: each headless
// program still ends soon after its shutdown grace, with one line naming what
// it was doing, and the signal's exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/StuckUpload.h"

using namespace zorv::test;

namespace {

struct StuckProgram {
    const char* label;
    std::string path;
    std::vector<std::string> args;
    bool defaultGrace = false;
};

void PrintTo(const StuckProgram& p, std::ostream* os) { *os << p.label; }

class CliShutdownWatchdog : public ::testing::TestWithParam<StuckProgram> {};

TEST_P(CliShutdownWatchdog, AFrameStuckOutsideScriptsEndsSoonAfterTheGraceWithALineNamingIt) {
    Workspace ws;
    const fs::path program = ws.Install(GetParam().path);
    ExpectEndedByTheWatchdog(ws, RunUntilSigtermMidUpload(ws, program, GetParam().args, GetParam().defaultGrace),
                             GetParam().defaultGrace);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CliShutdownWatchdog,
    ::testing::Values(StuckProgram{"Server", ZORV_SERVER_EXE, {}}, StuckProgram{"Runtime", ZORV_RUNTIME_EXE, {"--headless"}},
                      StuckProgram{"EngineHeadless", ZORV_ENGINE_EXE, {"--headless"}},
                      StuckProgram{"EngineGame", ZORV_ENGINE_EXE, {"--game", "--headless"}},
                      // Without the option: five seconds.
                      StuckProgram{"ServerDefaultGrace", ZORV_SERVER_EXE, {}, true}),
    [](const ::testing::TestParamInfo<StuckProgram>& info) { return std::string(info.param.label); });

}  // namespace
