#pragma once
// Runs one hostile-input row and checks it: the workspace's files, the program
// with its options, then its exit code and the lines it must and must not show.
// Windowed rows get the test command's display and Vulkan device.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline void RunHostileCase(const HostileCase& c, bool windowed) {
    Workspace ws;
    const fs::path program = windowed ? InstallWindowed(ws, c.program) : ws.Install(c.program);
    for (const auto& [path, content] : c.files) {
        const fs::path target = ws.root / ExpandRoot(path, ws.root);
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
    if (c.prepare) c.prepare(ws);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(ExpandRoot(a, ws.root));
    if (c.preparedArgs) {
        for (const std::string& a : c.preparedArgs(ws)) args.push_back(a);
    }
    if (c.serverPort) args.push_back(FreeServerPortOption());
    const RunResult result = RunProgram(program, args, ws, ws.root, std::chrono::seconds(c.timeoutSeconds));
    ASSERT_FALSE(result.timedOut) << c.name << " hung\n" << result.out;
    if (c.peakMemoryMB > 0) {
        // Kept in the test's record, for the figures a table reports.
        ::testing::Test::RecordProperty("peak_memory_mb", std::to_string(result.peakMemoryBytes >> 20));
        EXPECT_LE(result.peakMemoryBytes >> 20, PeakMegabytesAllowed(c.peakMemoryMB)) << "peak resident memory in MB";
    }
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    std::vector<std::string> messages = ws.LogMessages(c.log.empty() ? ws.EngineLog() : ws.root / c.log);
    if (windowed) ASSERT_TRUE(ContainsAny(messages, "Renderer initialized (Vulkan)")) << result.out << result.err;
    for (const std::string& line : SplitLines(result.out + "\n" + result.err)) messages.push_back(line);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing << "\n"
                                                                    << result.out << result.err;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
    if (c.check) c.check(ws, result);
}

}  // namespace zorv::test
