// A client's time-out goes by the clock: at three frames a second (a step
// longer than the simulation's clamp of a quarter second) a client whose
// server died says "no traffic for 10.0s" ten seconds later, not the thirteen
// its frames' clamped steps would add up to.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"

namespace {

using namespace zorv::test;

TEST(CliNetworkClock, ASlowClientNoticesItsDeadServerAfterItsTimeOutByTheClock) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string project = "--project=" + std::string(ZORV_SAMPLE_PROJECT_DIR) + "/Sample.zorvproj";
    Process host(ws, server,
                 {"--port=" + std::to_string(port), "--server-identity=" + (ws.root / "id.key").string(), project,
                  "--frames=100000"},
                 "server");
    ASSERT_TRUE(host.WaitFor("Dedicated server listening on UDP " + std::to_string(port))) << host.Output();
    std::smatch key;
    const std::string hostOut = host.Output();
    ASSERT_TRUE(std::regex_search(hostOut, key, std::regex("Server public key: ([0-9a-f]{64})")));

    Process client(ws, engine,
                   {"--headless", "--game", "--tickrate=3", "--connect=127.0.0.1:" + std::to_string(port),
                    "--server-key=" + std::string(key[1]), project, "--frames=100000"},
                   "client");
    ASSERT_TRUE(client.WaitFor("Connected to server, assigned playerID=1", std::chrono::seconds(30))) << client.Output();
    // Gone without a word: only the silence tells.
    ASSERT_EQ(kill(host.Pid(), SIGKILL), 0);
    const auto died = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.WaitFor("Lost connection to server: no traffic for 10.0s", std::chrono::seconds(60)))
        << client.Output();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - died).count();
    EXPECT_GT(seconds, 9.0);
    // Ten seconds and a frame or two, far from the 13.3 s of clamped steps.
    EXPECT_LT(seconds, 12.5) << client.Output();
    EXPECT_EQ(client.Stop(), 0);
    host.Wait();
}

}  // namespace
