// Hostile content that only a rendered run meets (effects need the renderer):
// the windowed rows of the content table, each ending with a clear message at
// its "--frames" limit.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace {

using namespace zorv::test;

class CliContentWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliContentWindow, EndsWithAClearMessage) {
    const HostileCase& c = GetParam();
    Workspace ws;
    const fs::path program = InstallWindowed(ws, c.program);
    for (const auto& [path, content] : c.files) {
        const fs::path target = ws.root / ExpandRoot(path, ws.root);
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
    if (c.prepare) c.prepare(ws);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(ExpandRoot(a, ws.root));
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(c.timeoutSeconds));
    ASSERT_FALSE(result.timedOut) << c.name << " hung\n" << result.out;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(c.log.empty() ? ws.EngineLog() : ws.root / c.log);
    ASSERT_TRUE(ContainsAny(messages, "Renderer initialized (Vulkan)")) << result.out << result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
    if (c.check) c.check(ws, result);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliContentWindow, ::testing::ValuesIn(ContentWindowedHostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
