// Hostile content through the programs that meet it: scripts, documents,
// files, numbers and paths a mod, a download or a peer could hand a program.
// Every case ends with a clear message and the program either still running
// to its "--frames" limit (exit 0) or refusing cleanly with its exit code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/FileCases.h"
#include "tests/cli/hostile/NumberCases.h"
#include "tests/cli/hostile/ScriptCases.h"
#include "tests/cli/hostile/ServiceCases.h"
#include "tests/cli/hostile/StartupCases.h"
#include "tests/cli/hostile/VerseCases.h"

namespace {

using namespace zorv::test;

std::vector<HostileCase> AllCases() {
    std::vector<HostileCase> all;
    for (auto list : {ScriptHostileCases, ContentHostileCases, VerseHostileCases, StartupHostileCases,
                      NumberHostileCases, FileHostileCases, ServiceHostileCases}) {
        std::vector<HostileCase> part = list();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class CliHostileInput : public ::testing::TestWithParam<HostileCase> {};
// A build whose lists are all empty still runs.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CliHostileInput);

TEST_P(CliHostileInput, EndsWithAClearMessage) {
    const HostileCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(c.program);
    for (const auto& [path, content] : c.files) {
        const fs::path target = ws.root / ExpandRoot(path, ws.root);
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
    if (c.prepare) c.prepare(ws);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(ExpandRoot(a, ws.root));
    if (c.serverPort) args.push_back(FreeServerPortOption());
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(c.timeoutSeconds));
    ASSERT_FALSE(result.timedOut) << c.name << " hung\n" << result.out;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    std::vector<std::string> messages = ws.LogMessages(c.log.empty() ? ws.EngineLog() : ws.root / c.log);
    for (const std::string& line : SplitLines(result.out + "\n" + result.err)) messages.push_back(line);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing << "\n"
                                                                    << result.out << result.err;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
    if (c.check) c.check(ws, result);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliHostileInput, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
