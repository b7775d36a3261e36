// Real processes over 127.0.0.1: reliable messages sent in one frame leave
// together at the frame's end and arrive once each, in order, through loss.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

using namespace zorv::test;

namespace {

std::vector<std::uint64_t> DatagramsSentPerStatus(const std::string& out) {
    std::vector<std::uint64_t> sent;
    const std::regex status("--exec: net.status -> role=client[^\\n]* datagrams=([0-9]+)/");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), status); it != std::sregex_iterator(); ++it)
        sent.push_back(std::stoull((*it)[1]));
    return sent;
}

TEST(CliNetworkPacking, AFramesReliableMessagesLeaveTogetherAndArriveInOrderThroughLoss) {
    Workspace ws;
    const fs::path server = ws.Install(ZORV_SERVER_EXE);
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);

    // A fifth of the datagrams each way is lost: acknowledgements as well as data.
    Process host(ws, server,
                 {"--port=" + std::to_string(port), "--server-identity=" + (ws.root / "id.key").string(),
                  "--frames=100000", "--sim-loss=0.2"},
                 "server");
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(host.WaitFor("Dedicated server listening on UDP " + std::to_string(port))) << host.Output();
    std::smatch match;
    const std::string hostOut = host.Output();
    ASSERT_TRUE(std::regex_search(hostOut, match, std::regex("Server public key: ([0-9a-f]{64})")));

    constexpr int kMessages = 20;
    std::string burst = "net.status";
    for (int i = 0; i < kMessages; ++i) burst += ";net.rpctest m" + std::to_string(i);
    burst += ";net.status";
    Process client(ws, engine,
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(port),
                    "--server-key=" + std::string(match[1]), "--sim-loss=0.2", "--frames=600",
                    "--exec=wait 240;" + burst + ";wait 240;net.status"},
                   "client");
    ASSERT_TRUE(client.WaitFor("Connected to server, assigned playerID=1", std::chrono::seconds(30)))
        << client.Output();
    ASSERT_TRUE(host.WaitFor("(player 1): 'm" + std::to_string(kMessages - 1) + "'", std::chrono::seconds(30)))
        << host.Output();
    EXPECT_EQ(client.Wait(), 0);

    // Within the frame nothing left yet: the burst waits for the frame's flush.
    const std::vector<std::uint64_t> sent = DatagramsSentPerStatus(client.Output());
    ASSERT_EQ(sent.size(), 3u) << client.Output();
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_GT(sent[2], sent[1]);

    // Every message once, in the order sent.
    const std::string out = host.Output();
    std::size_t at = 0;
    for (int i = 0; i < kMessages; ++i) {
        const std::string line = "(player 1): 'm" + std::to_string(i) + "'";
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        EXPECT_EQ(out.find(line, found + 1), std::string::npos) << line;
        at = found;
    }
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
