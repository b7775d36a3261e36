// SIGTERM while a frame of a program with a window is stuck in work no script
// does: the editor and the game end soon after their shutdown grace, with
// one line naming what they were doing, and the signal's exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/StuckUpload.h"

using namespace zorv::test;

namespace {

struct WindowedProgram {
    const char* label;
    std::string path;
};

void PrintTo(const WindowedProgram& p, std::ostream* os) { *os << p.label; }

class CliShutdownWatchdogWindow : public ::testing::TestWithParam<WindowedProgram> {};

TEST_P(CliShutdownWatchdogWindow, AFrameStuckOutsideScriptsEndsSoonAfterTheGrace) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, GetParam().path);
    ExpectEndedByTheWatchdog(ws, RunUntilSigtermMidUpload(ws, program, {"--window=0,0,320,240"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, CliShutdownWatchdogWindow,
                         ::testing::Values(WindowedProgram{"Editor", ZORV_ENGINE_EXE},
                                           WindowedProgram{"Runtime", ZORV_RUNTIME_EXE}),
                         [](const ::testing::TestParamInfo<WindowedProgram>& info) { return std::string(info.param.label); });

}  // namespace
