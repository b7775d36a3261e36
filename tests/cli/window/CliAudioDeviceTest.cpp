// A windowed game asks for an output device. This machine has no sound card:
// the engine must still start, play silent through a fallback, and shut down.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliAudioDevice, GameWithoutASoundCardRunsSilent) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(program, {"--game", "--frames=5"}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    // Either miniaudio opened its null device itself, or the engine fell back to no device.
    const bool device = ContainsAny(messages, "[Audio] AudioEngine initialized (sampleRate=44100, channels=2, noDevice=false)");
    const bool fallback =
        ContainsAny(messages, "[Audio] No audio device available; running silent (null backend)") &&
        ContainsAny(messages, "[Audio] AudioEngine initialized (sampleRate=44100, channels=2, noDevice=true)");
    EXPECT_TRUE(device != fallback) << result.out;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[Audio] Audio graph attached to engine", "[App] Engine shutting down...",
                                 "[Audio] AudioEngine shut down", "[App] Engine shutdown complete"},
                                &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
