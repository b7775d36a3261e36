// Each program's "--help" and an option none of them takes, as a newcomer meets
// them: "--help" prints the program's options one a line and exits 0 without a
// window, a server or a folder made; an unknown option is named at Warning and
// the start goes on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

struct ProgramCase {
    const char* name;
    const char* exe;
    std::vector<std::string> present;  // option lines its help holds
    std::vector<std::string> absent;   // those it does not
    std::vector<std::string> startArgs;
};

std::vector<ProgramCase> Programs() {
    return {
        {"ZorvEngine", ZORV_ENGINE_EXE, {"  --project=", "  --game ", "  --package=", "  --out=", "  --connect="}, {},
         {"--headless", "--frames=3"}},
        // The seats the help offers are the seats a server gives: one-byte player ids seat 254.
        {"ZorvServer", ZORV_SERVER_EXE,
         {"  --project=", "  --port=", "  --server-identity=", "  --health-port=", "  --max-connections=<1..254> "},
         {"  --window=", "  --package=", "  --game "}, {"--frames=3"}},
        {"ZorvRuntime", ZORV_RUNTIME_EXE, {"  --project=", "  --pak=", "  --connect=", "  --window="},
         {"  --package=", "  --cook="}, {"--headless", "--frames=3"}},
    };
}

TEST(CliProgramOptions, HelpPrintsTheProgramsOptionsOneALineAndExitsWithoutStarting) {
    for (const ProgramCase& c : Programs()) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(c.name) + " " + help);
            Workspace ws;
            const fs::path program = ws.Install(c.exe);
            // No display: ZorvEngine would fail to open its window if it tried.
            const RunResult r = RunProgram(program, {help}, ws, ws.root, std::chrono::seconds(60));
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            const std::vector<std::string> lines = SplitLines(r.out);
            ASSERT_GT(lines.size(), 4u) << r.out;
            EXPECT_EQ(lines[1], std::string("Usage: ") + c.name + " [options]") << r.out;
            size_t options = 0;
            for (const std::string& line : lines) {
                if (!line.starts_with("  --")) continue;
                ++options;
                // The option, then what it does, on the line itself.
                EXPECT_NE(line.find_first_not_of(' ', line.find(' ', 4)), std::string::npos) << line;
            }
            EXPECT_GT(options, 10u) << r.out;
            EXPECT_NE(r.out.find("\n  -h, --help "), std::string::npos) << r.out;
            for (const std::string& option : c.present) EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
            for (const std::string& option : c.absent) EXPECT_EQ(r.out.find(option), std::string::npos) << option << "\n" << r.out;
            EXPECT_EQ(r.err, "");
            // Nothing started: no log, no server, no folder beside the program.
            EXPECT_FALSE(fs::exists(ws.root / "bin" / "Saved"));
            EXPECT_EQ(r.out.find("listening"), std::string::npos);
        }
    }
}



TEST(CliProgramOptions, AnUnknownOptionIsNamedAtWarningAndTheStartGoesOn) {
    for (const ProgramCase& c : Programs()) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path program = ws.Install(c.exe);
        std::vector<std::string> args = c.startArgs;
        if (std::string(c.name) == "ZorvServer") args.push_back(FreeServerPortOption());
        // A flag, an option with a value and a console variable that does not exist; a known option and
        // a real console variable pass without a word.
        for (const char* extra : {"--bogus", "-q", "--colour=blue", "--r.nosuchvariable=1", "--workers=2"}) args.push_back(extra);
        const RunResult r = RunProgram(program, args, ws, ws.root, std::chrono::seconds(120));
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::string log = ReadWholeFile(ws.EngineLog());
        // Each as it was written: "-q" with its one dash.
        for (const char* name : {"--bogus", "-q", "--colour", "--r.nosuchvariable"}) {
            const std::string line = std::string("[App] Unknown option '") + name + "' ignored; --help lists the options";
            const size_t at = log.find(line);
            ASSERT_NE(at, std::string::npos) << line << "\n" << r.out;
            const size_t start = log.rfind('\n', at) + 1;
            EXPECT_NE(log.substr(start, at - start).find("[warning]"), std::string::npos) << log.substr(start, at - start);
        }
        EXPECT_EQ(log.find("Unknown option '--workers'"), std::string::npos);
        EXPECT_EQ(log.find("Unknown option '--frames'"), std::string::npos);
        EXPECT_NE(log.find("[App] --frames limit reached (3)"), std::string::npos) << "the start went on";
    }
}

}  // namespace
