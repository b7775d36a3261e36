// The console's "help" reply in each way the engine runs: the commands the
// start-up registers, their help texts and the order "help" lists them in.
// Each run mode's reply is kept whole in a file; a command added, dropped,
// renamed or registered in another order shows up as a difference there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The reply of "--exec=help" as the console gave it: the text after its log
// line's arrow and its further lines ("--exec: help | ..."), each ended by a newline.
std::string HelpReply(const std::string& log) {
    const std::string first = "[App] --exec: help -> ";
    const std::string further = "[App] --exec: help | ";
    std::string reply;
    bool found = false;
    for (const std::string& line : SplitLines(log)) {
        const std::string message = LogMessage(line);
        if (!found && message.starts_with(first)) {
            found = true;
            reply = message.substr(first.size()) + "\n";
        } else if (found && message.starts_with(further)) {
            reply += message.substr(further.size()) + "\n";
        } else if (found) {
            break;
        }
    }
    return reply;
}

TEST(CliConsoleHelp, EachRunModeListsItsCommandsAsBefore) {
    struct Mode {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        bool window;
    };
    const Mode modes[] = {
        {"editor", ZORV_ENGINE_EXE, {"--window=0,0,160,120", "--frames=3"}, true},
        {"headless", ZORV_ENGINE_EXE, {"--headless", "--frames=1"}, false},
        {"server", ZORV_SERVER_EXE, {FreeServerPortOption(), "--frames=1"}, false},
        {"runtime", ZORV_RUNTIME_EXE, {"--headless", "--frames=1"}, false},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        Workspace ws;
        if (mode.window) ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        const fs::path program = ws.Install(mode.program);
        std::vector<std::string> args = mode.args;
        args.push_back("--exec=help");
        const RunResult result = RunProgram(program, args, ws, ws.root);
        ASSERT_FALSE(result.timedOut) << result.out;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::string expected =
            ReadWholeFile(fs::path(ZORV_TEST_FIXTURES) / "cli" / "console_help" / (std::string(mode.name) + ".txt"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(HelpReply(ReadWholeFile(ws.EngineLog())), expected);
    }
}

}  // namespace
