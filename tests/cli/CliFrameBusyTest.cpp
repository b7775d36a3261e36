// "busy" is a frame's work: a paced headless run waits out most of each
// 16.7 ms step, and neither its frame statistics nor its health documents
// count that wait as work.

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <string>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"

namespace {

using namespace zorv::test;

TEST(CliFrameBusy, APacedHeadlessRunsBusyLeavesItsSleepOut) {
    // Its verdict is the Sample's frame as a share of the step, which the release build's frames keep small.
    if (!kProgramsRunAtReleaseSpeed) GTEST_SKIP() << "a frame's share of its step is judged in the release build";
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    // Three seconds of paced frames: the statistics close at least twice.
    const std::vector<std::string> log =
        RunForLog(ws, engine, {"--headless", "--project=" + std::string(ZORV_SAMPLE_PROJECT_DIR) + "/Sample.zorvproj",
                               "--frame-stats=1", "--frames=180"});
    ASSERT_FALSE(log.empty());
    const std::regex stats(R"(Frame stats .* ms avg ([0-9.]+) p50 .* busy avg ([0-9.]+) max ([0-9.]+))");
    int windows = 0;
    for (const std::string& line : log) {
        std::smatch m;
        if (!std::regex_search(line, m, stats)) continue;
        ++windows;
        const double frame = std::stod(m[1]), busy = std::stod(m[2]);
        EXPECT_NEAR(frame, 16.7, 4.0) << "the pacing holds the fixed step: " << line;
        // The Sample's frames take a fraction of the step; the rest is the pacing sleep.
        EXPECT_LT(busy, frame / 2) << line;
    }
    EXPECT_GE(windows, 1);
}

TEST(CliFrameBusy, TheServersStatusDocumentCountsWorkNotItsPacingSleep) {
    // As above: the verdict is a frame's share of its step, which only the release build's frames keep small.
    if (!kProgramsRunAtReleaseSpeed) GTEST_SKIP() << "a frame's share of its step is judged in the release build";
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const std::uint16_t healthPort = FreeTcpPort();
    ASSERT_NE(healthPort, 0);
    Process host(ws, server,
                 {"--port=" + std::to_string(FreeUdpPort()), "--health-port=" + std::to_string(healthPort),
                  "--project=" + std::string(ZORV_SAMPLE_PROJECT_DIR) + "/Sample.zorvproj"},
                 "server");
    ASSERT_TRUE(host.Started());
    httplib::Client client("127.0.0.1", healthPort);
    client.set_connection_timeout(1);
    client.set_read_timeout(5);
    nlohmann::json loop;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The first documents are published before any frame is sampled.
    while (std::chrono::steady_clock::now() < deadline) {
        if (httplib::Result status = client.Get("/status"); status && status->status == 200) {
            loop = nlohmann::json::parse(status->body)["loop"];
            if (loop.value("framePeriodMsAvg", 0.0) > 0.0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(loop.value("framePeriodMsAvg", 0.0), 0.0) << host.Output();
    EXPECT_NEAR(loop["framePeriodMsAvg"].get<double>(), 16.7, 4.0) << loop;
    EXPECT_LT(loop["frameBusyMsAvg"].get<double>(), loop["framePeriodMsAvg"].get<double>() / 2) << loop;
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
