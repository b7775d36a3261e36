/*
 * Sends text through the net.rpctest call between a server session and a client session in one
 * process, and reads the captured log to see what arrived. The test drives the network updates of
 * both ends itself, so after each call it pumps them until the expected log line appears. Replies
 * returned by the call tell only whether the text was sent, not whether it arrived.
 */
#include "net/TestRPC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/ConsoleSystem.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/RPCManager.h"
#include "net/UdpTransport.h"
#include "tests/core/CapturedLog.h"
#include "tests/platform/PlatformTestSupport.h"
#include "world/World.h"

namespace zorv::net {
namespace {

// A dedicated server and one client, both started the way the engine starts them, over 127.0.0.1.
class TestRPCTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetworkStartOptions serverOptions;
        serverOptions.server = true;
        serverOptions.port = std::to_string(FreePort());
        ASSERT_TRUE(StartNetworkSession(serverOptions, serverFolder.Path().string(), serverFolder / "known.txt",
                                        serverWorld, server));
        NetworkStartOptions clientOptions;
        clientOptions.connect = "127.0.0.1:" + *serverOptions.port;
        ASSERT_TRUE(StartNetworkSession(clientOptions, clientFolder.Path().string(), clientFolder / "known.txt",
                                        clientWorld, client));
    }
    void TearDown() override {
        StopNetworkSession(client);
        StopNetworkSession(server);
    }
    // Binding to port 0 lets the system pick an unused port, which is then read back; a failure
    // gives 0. The probe is closed before the number is returned, so that the server can bind it.
    static std::uint16_t FreePort() {
        platform::SocketHandle probe = platform::OpenUdpSocket();
        std::uint16_t port = 0;
        if (platform::BindUdpSocket(probe, 0)) port = platform::GetLocalPort(probe).value_or(0);
        platform::CloseSocket(probe);
        return port;
    }
    // Each round advances both ends by 0.01 simulated seconds, while the limit of 10 seconds is on
    // the wall clock. The condition is asked once more at the end, so it must bear repeated calls.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            server.network->Update(0.01);
            client.network->Update(0.01);
            std::this_thread::yield();
        }
        return done();
    }

    // Members are destroyed in reverse order: the sessions go before the worlds and folders they
    // were started with, and the log goes last.
    test::CapturedLog log;
    test::TempFolder serverFolder;
    test::TempFolder clientFolder;
    core::World serverWorld;
    core::World clientWorld;
    NetworkSession server;
    NetworkSession client;
};

TEST_F(TestRPCTest, TextCrossesTheSessionBothWaysAndReachesOnlyConnectedPeers) {
    EXPECT_EQ(server.rpc->FindByName(kTestRPCName)->id, 1u);
    EXPECT_EQ(CallTestRPC(server, {"early"}), "net.rpctest: no clients connected");
    EXPECT_EQ(CallTestRPC(client, {"early"}), "net.rpctest: not connected");
    ASSERT_TRUE(PumpUntil([&] { return client.network->GetLocalPlayerId() == 1; }));

    // The console reaches the session started last: the client.
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.rpctest hello  from one"), "net.rpctest: sent to the server");
    const std::uint32_t connection = server.network->GetConnections().at(0).id;
    const std::string seen = "RPC net.rpctest from connection " + std::to_string(connection) + " (player 1): 'hello from one'";
    ASSERT_TRUE(PumpUntil([&] { return log.Count(seen) == 1; })) << seen;

    // The arguments are joined with one space, and the newline and the 0x7F character each show up
    // as a question mark in the log line.
    EXPECT_EQ(CallTestRPC(server, {"back", "to\nyou\x7f"}), "net.rpctest: sent to 1 client");
    ASSERT_TRUE(PumpUntil([&] { return log.Count("RPC net.rpctest from the server: 'back to?you?'") == 1; }));

    // A long text is cut to one line's worth; an empty one still arrives.
    EXPECT_EQ(CallTestRPC(client, {std::string(1000, 'x')}), "net.rpctest: sent to the server");
    EXPECT_EQ(CallTestRPC(client, {}), "net.rpctest: sent to the server");
    ASSERT_TRUE(PumpUntil([&] { return log.Count("(player 1): ''") == 1; }));
    EXPECT_EQ(log.Count("(player 1): '" + std::string(256, 'x') + "'"), 1u);
    EXPECT_EQ(log.Count("Unknown RPC received"), 0u);

    // TearDown stops this session again, so a second stop has to be harmless. The server session
    // still runs here, yet the console command does not fall back to it.
    StopNetworkSession(client);
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.rpctest late"), "net.rpctest: no network session");
}

}  // namespace
}  // namespace zorv::net
