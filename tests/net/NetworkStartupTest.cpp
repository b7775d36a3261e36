#include "net/NetworkStartup.h"

#include <gtest/gtest.h>

#include "core/ConsoleSystem.h"
#include "net/NetworkManager.h"
#include "net/UdpTransport.h"
#include "tests/core/CapturedLog.h"
#include "tests/platform/PlatformTestSupport.h"
#include "world/World.h"

namespace zorv::net {
namespace {

class NetworkStartupTest : public ::testing::Test {
protected:
    bool Start(const NetworkStartOptions& options) {
        return StartNetworkSession(options, folder.Path().string(), folder / "known_servers.txt", world, session);
    }
    void TearDown() override { StopNetworkSession(session); }

    test::CapturedLog log;
    test::TempFolder folder;
    core::World world;
    NetworkSession session;
};

TEST_F(NetworkStartupTest, ClientAddressForms) {
    struct Case {
        std::string connect;
        std::optional<std::string> port;
        std::string expected;
    } cases[] = {
        {"127.0.0.1:7777", std::nullopt, "Connecting to 127.0.0.1:7777 ..."},
        {"127.0.0.1", std::nullopt, "Connecting to 127.0.0.1:27015 ..."},
        {"127.0.0.1:0", std::string("4000"), "Connecting to 127.0.0.1:4000 ..."},
    };
    for (const Case& c : cases) {
        NetworkStartOptions options;
        options.connect = c.connect;
        options.port = c.port;
        ASSERT_TRUE(Start(options)) << c.connect;
        EXPECT_EQ(log.Count(c.expected), 1u) << c.connect;
        StopNetworkSession(session);
    }
    NetworkStartOptions empty;
    empty.connect = ":5000";
    EXPECT_FALSE(Start(empty));
    EXPECT_EQ(log.Count("Failed to start connecting to ':5000'"), 1u);
    EXPECT_EQ(session.network, nullptr);
}

TEST_F(NetworkStartupTest, OutOfRangeOptionsKeepTheirDefaults) {
    NetworkStartOptions options;
    options.connect = "127.0.0.1:9";  // a client binds no fixed port
    options.port = "70000";
    options.maxConnections = "0";
    options.replication = "partial";
    options.snapshotRate = "999";
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(log.Count("--port=70000 out of range; using 27015"), 1u);
    EXPECT_EQ(log.Count("--max-connections=0 out of range (1-1024); using 32"), 1u);
    EXPECT_EQ(log.Count("--replication=partial unknown (delta|full); keeping delta"), 1u);
    EXPECT_EQ(log.Count("--snapshot-rate=999 out of range (1-240); using 30"), 1u);
}

TEST_F(NetworkStartupTest, ListenServerRegistersCommandsAndStopsCleanly) {
    NetworkStartOptions options;
    options.listen = true;
    options.maxConnections = "4";
    platform::SocketHandle probe = platform::OpenUdpSocket();
    ASSERT_TRUE(platform::BindUdpSocket(probe, 0));
    const std::uint16_t port = platform::GetLocalPort(probe).value_or(0);
    platform::CloseSocket(probe);
    options.port = std::to_string(port);
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(log.Count("Listen server listening on UDP " + std::to_string(port) + " (max 4 connections)"), 1u);
    EXPECT_EQ(log.Count("Generated server identity -> " + folder.Path().string() + "/Net/server_identity.key"), 1u);
    const std::string status = core::ConsoleSystem::Instance().Execute("net.status");
    EXPECT_EQ(status.rfind("role=server transport=udp encrypted=yes", 0), 0u) << status;
    EXPECT_NE(core::ConsoleSystem::Instance().Execute("net.reptest 5").find("spawned 5"), std::string::npos);
    // A count or fraction that is not a whole number spawns nothing.
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.reptest 5x"), "net.reptest: count '5x' is not a whole number");
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.reptest 2 nan"),
              "net.reptest: moving fraction 'nan' is not a number");
    EXPECT_EQ(world.GetEntityCount(), 5u);

    // The same port again is a failed start.
    NetworkSession second;
    EXPECT_FALSE(StartNetworkSession(options, folder.Path().string(), folder / "k.txt", world, second));
    EXPECT_EQ(log.Count("Failed to bind UDP port " + std::to_string(port) + " — cannot start server"), 1u);

    StopNetworkSession(session);
    EXPECT_EQ(log.Count("Network manager shut down"), 1u);
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.status"), "no network session");
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.reptest"), "net.reptest: server only");
}

}  // namespace
}  // namespace zorv::net
