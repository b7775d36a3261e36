// Audio in the built programs: the engine starts its audio without a device
// where none is wanted, runs silent and shuts it down; a dedicated server has none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Runs a built program once per row in a workspace of its own and judges it by how it exits and
// what its engine log says. A row supplies the program, its arguments, the log texts that must
// appear in order and those that must not appear at all. The test body is shared, so a new case
// needs only a new row in the list at the end.
struct AudioCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> logInOrder;
    std::vector<std::string> logAbsent;
};

// GoogleTest finds this by the argument's type and prints the row's name instead of its raw bytes.
void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.name; }

class CliAudio : public ::testing::TestWithParam<AudioCase> {};

TEST_P(CliAudio, StartsRunsAndStopsAudio) {
    const AudioCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(c.program);
    const RunResult result = RunProgram(program, c.args, ws, ws.root);
    // A run that hit the deadline ends the test here, since its log would be cut short and the
    // checks below would only repeat that failure.
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
}

// Audio has to shut down between the engine's two shutdown lines, so a late or skipped audio
// shutdown breaks the order.
const std::vector<std::string> kSilentRun = {
    "[Audio] AudioEngine initialized (sampleRate=44100, channels=2, noDevice=true)",
    "[Audio] Audio graph attached to engine",
    "[App] Engine initialization complete",
    "[App] Engine shutting down...",
    "[Audio] AudioEngine shut down",
    "[App] Engine shutdown complete",
};

INSTANTIATE_TEST_SUITE_P(
    Programs, CliAudio,
    ::testing::Values(
        AudioCase{"HeadlessMixesWithoutADevice", ZORV_ENGINE_EXE, {"--headless", "--frames=5"}, kSilentRun,
                  {"[miniaudio]", "No audio device available", "[Audio] Failed"}},
        // A headless game still opens no device.
        AudioCase{"HeadlessGameMixesWithoutADevice", ZORV_ENGINE_EXE,
                  {"--headless", "--game", "--frames=3", "--audio.Master=0.5"}, kSilentRun,
                  {"No audio device available"}},
        AudioCase{"DedicatedServerHasNoAudio", ZORV_SERVER_EXE, {"--frames=2"},
                  {"[App] Engine initialization complete", "[App] Engine shutdown complete"}, {"[Audio]"}}),
    [](const ::testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

}  // namespace
