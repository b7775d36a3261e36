// The console of the real engine: the commands start-up registers, counted in
// the log line and listed by "help" with their help texts, and the
// "experiment" command on the experiment the engine registers itself.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/StartupCommands.h"

namespace {

using namespace zorv::test;

// Each test runs a real program with an --exec option, waits for it to exit with code 0 and then
// reads the replies from the engine log. Semicolons split the option into commands, which run in
// the order given, so the expected replies are listed in that same order. The start-up tests
// compare the log with the shared command table, while the experiment test also reads the install
// id the run leaves on disk.
TEST(CliConsoleCommands, StartupCountsAndListsEveryCommandWithItsHelp) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=1", "--exec=help"}, ws, ws.root).exitCode, 0);
    const std::vector<std::string> lines = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(lines, StartupCommandsLine()));
    // Joining the messages with newlines lets one search cover a help entry together with the line
    // breaks around it.
    std::string log;
    for (const std::string& line : lines) log += line + "\n";
    for (const auto& [name, help] : kStartupCommands) {
        // The line break and two spaces before the name and the line break after the help text
        // make the whole entry match, so a longer name or help text does not pass. The escaped
        // bytes are a dash in UTF-8.
        EXPECT_NE(log.find("\n  " + name + " \xE2\x80\x94 " + help + "\n"), std::string::npos) << name;
    }
}

// A server has the same first group, then the network commands, and none of
// the editor's; a key typed into a window it has not got is no command there.
TEST(CliConsoleCommands, DedicatedServerRegistersTheSameStartupCommands) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_SERVER_EXE);
    ASSERT_EQ(RunProgram(program,
                         {FreeServerPortOption(), "--frames=1",
                          "--exec=input.key A down;net.profile;net.reptest 2;editor.about;editor.prefs"},
                         ws, ws.root)
                  .exitCode,
              0);
    const std::vector<std::string> lines = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsAny(lines, StartupCommandsLine()));
    std::string missing;
    // The first, fourth and fifth commands must be unknown here, while the two network commands
    // must answer, which shows they are registered on a server.
    EXPECT_TRUE(ContainsInOrder(lines,
                                {"--exec: input.key A down -> Unknown command: input.key",
                                 "--exec: net.profile -> net.profile: start with --net-profile",
                                 "--exec: net.reptest 2 -> spawned 2 replicated entities (0 moving)",
                                 "--exec: editor.about -> Unknown command: editor.about",
                                 "--exec: editor.prefs -> Unknown command: editor.prefs"},
                                &missing))
        << missing;
}

TEST(CliConsoleCommands, ExperimentListsAndAssignsTheEnginesExperiment) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // 64-bit FNV-1a of "abc::ui.menu_layout" is odd: bucket 1 of two equal weights.
    ASSERT_EQ(RunProgram(program,
                         {"--headless", "--frames=1",
                          "--exec=experiment assign ui.menu_layout abc;experiment assign ui.menu_layout;"
                          "experiment assign nothing abc;experiment variant;experiment variant nothing;"
                          "experiment variant ui.menu_layout;experiment foo"},
                         ws, ws.root)
                  .exitCode,
              0);
    const std::string uid = ReadWholeFile(ws.root / "bin" / "Saved" / "install_id.txt");
    // The size is exact, so even a trailing newline in the file would fail; the last reply below
    // must show this same id.
    ASSERT_EQ(uid.size(), 16u);
    const std::vector<std::string> lines = ws.LogMessages(ws.EngineLog());
    std::string variant;
    for (const std::string& line : lines) {
        const std::string prefix = "[App] Experiment 'ui.menu_layout' -> '";
        // Keeps what stands between the prefix and the closing quote: a line ending in ->
        // 'compact' gives compact. Should several lines match, the last one counts.
        if (line.rfind(prefix, 0) == 0) variant = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    }
    // The assignment for this install is not fixed by the test, so both variants pass. An empty
    // string, left when no line matched, fails here.
    ASSERT_TRUE(variant == "classic" || variant == "compact") << variant;
    std::string missing;
    // A missing argument gets the usage text, and an unknown experiment gets "unassigned". The
    // variant reported for this install must equal the one logged for it.
    EXPECT_TRUE(ContainsInOrder(
        lines,
        {"[App] --exec: experiment assign ui.menu_layout abc -> ui.menu_layout[abc] -> compact",
         "[App] --exec: experiment assign ui.menu_layout -> usage: experiment assign <name> <uid>",
         "[App] --exec: experiment assign nothing abc -> unassigned (unknown experiment or empty uid)",
         "[App] --exec: experiment variant -> usage: experiment variant <name>",
         "[App] --exec: experiment variant nothing -> unassigned (unknown experiment or no uid)",
         "[App] --exec: experiment variant ui.menu_layout -> ui.menu_layout -> " + variant,
         "[App] --exec: experiment foo -> uid: " + uid},
        &missing))
        << missing;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // The reply to the unknown subcommand runs over several lines, so its experiment list is
    // looked for in the joined text.
    EXPECT_NE(text.find("\nexperiments:\n  ui.menu_layout -> " + variant + "\n"), std::string::npos);
}

}  // namespace
