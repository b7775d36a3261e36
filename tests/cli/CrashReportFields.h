#pragma once
// What a crash report's JSON record must hold on Linux: the signal by its own
// name and every member the record names filled, judged against the machine
// (its release file and kernel) and the program that crashed.

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

struct ExpectedCrash {
    std::string program;                // the module the faulting frames lie in ("ZorvEngine", "DemoGame")
    std::string gpuName;                // as the renderer's log names it, or what a run without one says
    std::vector<std::string> lastLogs;  // lines the log tail holds
};

inline void ExpectCrashReportFilled(const std::string& text, const ExpectedCrash& expected) {
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_TRUE(report.is_object()) << text;
    std::vector<std::string> keys;
    for (auto it = report.begin(); it != report.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"exceptionType", "message", "callstack", "logTail", "exceptionAddress",
                                              "threadID", "osVersion", "gpuName", "engineVersion", "totalRAM",
                                              "availableRAM", "stackFingerprint"}));
    EXPECT_EQ(report.value("exceptionType", ""), "SIGSEGV");
    EXPECT_EQ(report.value("message", ""), "Unhandled signal: SIGSEGV (address not mapped)");
    const std::string callstack = report.value("callstack", "");
    EXPECT_TRUE(callstack.starts_with("#00 0x")) << callstack;
    EXPECT_NE(callstack.find(" " + expected.program + "+0x"), std::string::npos) << callstack;
    EXPECT_NE(callstack.find("#03 0x"), std::string::npos) << "the frames out to main\n" << callstack;
    const std::string tail = report.value("logTail", "");
    for (const std::string& line : expected.lastLogs) EXPECT_NE(tail.find(line), std::string::npos) << line << "\n" << tail;
    std::string release;
    for (const std::string& line : SplitLines(ReadWholeFile("/etc/os-release")))
        if (line.starts_with("PRETTY_NAME=")) release = line.substr(13, line.size() - 14);
    utsname kernel{};
    ASSERT_EQ(uname(&kernel), 0);
    EXPECT_EQ(report.value("osVersion", ""), release + ", Linux " + kernel.release + " " + kernel.machine);
    EXPECT_EQ(report.value("gpuName", ""), expected.gpuName);
    EXPECT_TRUE(report.value("engineVersion", "").starts_with("ZorvEngine 1.")) << report.value("engineVersion", "");
    EXPECT_GT(report.value("threadID", 0u), 0u);
    EXPECT_GT(report.value("totalRAM", 0ull), report.value("availableRAM", 0ull));
    EXPECT_GT(report.value("availableRAM", 0ull), 0ull);
    EXPECT_NE(report.value("stackFingerprint", 0ull), 0ull);
    EXPECT_NE(report.value("exceptionAddress", ""), "0x0000000000000000");
}

}  // namespace zorv::test
