/*
 * Tests turn option strings into a network session with StartNetworkSession and judge it by log
 * lines, console replies and the entities in the world. The fixture owns the log capture, a
 * temporary folder, the world and the session; Start passes the last three on, and the console
 * commands reach the same session and world through callbacks. A session has to be started before
 * net.status or net.reptest can answer with more than "no network session". Tests that listen
 * first find a free UDP port, then start the server on it.
 */
#include "net/NetworkStartup.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/ConsoleSystem.h"
#include "net/NetworkManager.h"
#include "net/ReplicationManager.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "world/Components.h"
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
    void SetUp() override {
        // The callbacks capture this fixture, and gtest builds a new one for each test, so the
        // commands have to be registered again here. They are registered before a session starts
        // and stay registered after it stops.
        RegisterNetworkCommands([this] { return &session; }, [this] { return &world; });
    }
    // This also runs after tests that stopped the session themselves or whose start failed, so a
    // repeated stop has to be harmless.
    void TearDown() override { StopNetworkSession(session); }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    test::CapturedLog log;
    test::TempFolder folder;
    core::World world;
    NetworkSession session;
};

TEST_F(NetworkStartupTest, ClientAddressForms) {
    // A port in the address is used as it is, a missing one becomes 27015, and port 0 in the
    // address gives way to the port option, here 4000.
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
        // Success means only that connecting has begun: the test runs no server at these
        // addresses.
        ASSERT_TRUE(Start(options)) << c.connect;
        EXPECT_EQ(log.Count(c.expected), 1u) << c.connect;
        // Each case needs a stopped session to start from. The log is not cleared, but every case
        // expects a different address, so a count of one still holds.
        StopNetworkSession(session);
    }
    NetworkStartOptions empty;
    // A port without a host is refused, and the failed start leaves no network manager behind in
    // the session.
    empty.connect = ":5000";
    EXPECT_FALSE(Start(empty));
    EXPECT_EQ(log.Count("Failed to start connecting to ':5000'"), 1u);
    EXPECT_EQ(session.network, nullptr);
}

// A bad value costs a warning and never the start. Numbers are refused below the range (0
// connections), above it (rate 999) and with trailing text (4x).
TEST_F(NetworkStartupTest, OutOfRangeOptionsKeepTheirDefaults) {
    NetworkStartOptions options;
    options.connect = "127.0.0.1:9";  // a client binds no fixed port
    options.port = "70000";
    options.maxConnections = "0";
    options.maxConnectionsPerAddress = "4x";
    options.replication = "partial";
    options.snapshotRate = "999";
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(log.Count("--port=70000 out of range; using 27015"), 1u);
    EXPECT_EQ(log.Count("--max-connections=0 out of range (1-1024); using 32"), 1u);
    EXPECT_EQ(log.Count("--max-connections-per-address=4x out of range (1-1024); using 4"), 1u);
    // The default is also 4, so this value alone would not show whether 4x was refused or read as
    // 4; the log line above settles that.
    EXPECT_EQ(session.network->GetConfig().maxConnectionsPerAddress, 4u);
    EXPECT_EQ(log.Count("--replication=partial unknown (delta|full); keeping delta"), 1u);
    EXPECT_EQ(log.Count("--snapshot-rate=999 out of range (1-240); using 30"), 1u);
}

TEST_F(NetworkStartupTest, ListenServerRegistersCommandsAndStopsCleanly) {
    NetworkStartOptions options;
    options.listen = true;
    options.maxConnections = "4";
    options.maxConnectionsPerAddress = "2";
    // Binding to port 0 lets the system pick a free port. The probe has to be closed before Start,
    // because the server binds that same port.
    platform::SocketHandle probe = platform::OpenUdpSocket();
    ASSERT_TRUE(platform::BindUdpSocket(probe, 0));
    const std::uint16_t port = platform::GetLocalPort(probe).value_or(0);
    platform::CloseSocket(probe);
    options.port = std::to_string(port);
    ASSERT_TRUE(Start(options));
    EXPECT_EQ(log.Count("Listen server listening on UDP " + std::to_string(port) + " (max 4 connections)"), 1u);
    EXPECT_EQ(log.Count("At most 2 connections from one address (--max-connections-per-address)"), 1u);
    EXPECT_EQ(log.Count("Generated server identity -> " + folder.Path().string() + "/Net/server_identity.key"), 1u);
    const std::string status = core::ConsoleSystem::Instance().Execute("net.status");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(status.rfind("role=server transport=udp encrypted=yes", 0), 0u) << status;
    EXPECT_NE(core::ConsoleSystem::Instance().Execute("net.reptest 5").find("spawned 5"), std::string::npos);
    // A count or fraction that is not a whole number spawns nothing.
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.reptest 5x"), "net.reptest: count '5x' is not a whole number");
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.reptest 2 nan"),
              "net.reptest: moving fraction 'nan' is not a number");
    // Only the first command's 5 entities exist. "2 nan" has a valid count, so both arguments must
    // be checked before the first entity is made.
    EXPECT_EQ(world.GetEntityCount(), 5u);

    // The same port again is a failed start.
    NetworkSession second;
    EXPECT_FALSE(StartNetworkSession(options, folder.Path().string(), folder / "k.txt", world, second));
    EXPECT_EQ(log.Count("Failed to bind UDP port " + std::to_string(port) + " — cannot start server"), 1u);

    StopNetworkSession(session);
    EXPECT_EQ(log.Count("Network manager shut down"), 1u);
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.status"), "no network session");
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("net.reptest"), "no network session");
}

TEST_F(NetworkStartupTest, RepTestSpawnsAGridAndMovesTheRequestedShare) {
    NetworkStartOptions options;
    options.listen = true;
    platform::SocketHandle probe = platform::OpenUdpSocket();
    ASSERT_TRUE(platform::BindUdpSocket(probe, 0));
    options.port = std::to_string(platform::GetLocalPort(probe).value_or(0));
    platform::CloseSocket(probe);
    ASSERT_TRUE(Start(options));
    const std::string status = Run("net.status");
    // A server shows its own key and its snapshot settings.
    EXPECT_NE(status.find(" serverKey=" + KeyToHex(session.transport->PublicKey()) + " rejectedDatagrams="),
              std::string::npos)
        << status;
    EXPECT_NE(status.find(" snapshotRate=30/s replication=delta sent="), std::string::npos) << status;
    EXPECT_EQ(status.find("SIMULATED"), std::string::npos) << status;

    // Counts below zero spawn nothing, a missing fraction moves nobody, and fractions are held to
    // 0..1: 7 moves all 10 and -1 moves none.
    struct Case {
        std::string line, reply;
        uint32_t created;
    } cases[] = {
        {"net.reptest 0", "spawned 0 replicated entities (0 moving)", 0},
        {"net.reptest -5", "spawned 0 replicated entities (0 moving)", 0},
        {"net.reptest 10 0.25", "spawned 10 replicated entities (3 moving)", 10},  // 2.5 rounds away from zero
        {"net.reptest 10 7", "spawned 10 replicated entities (10 moving)", 10},
        {"net.reptest 10 -1", "spawned 10 replicated entities (0 moving)", 10},
        {"net.reptest 33", "spawned 33 replicated entities (0 moving)", 33},
    };
    for (const Case& c : cases) {
        // Entities pile up from case to case, 63 by the end, so each case is measured by its
        // difference.
        const uint32_t before = world.GetEntityCount();
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        EXPECT_EQ(world.GetEntityCount() - before, c.created) << c.line;
    }
    // The 33rd entity of the last call sits at the start of the second row, and ids count on.
    const EntityID last = world.GetEntity(world.GetSlotCount() - 1);
    // A row holds 32 entities one unit apart, so index 32 gives column 0 and row 1. The ids are
    // already set although no system has run yet.
    EXPECT_EQ(world.GetComponent<Transform>(last).position, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(last).networkId + 1, session.replication->nextNetId);

    auto movers = [&] {
        return std::count_if(world.GetSystems().begin(), world.GetSystems().end(),
                             [](const core::SystemDescriptor& d) { return d.name == "NetRepTestMover"; });
    };
    // Several calls have asked for moving entities by now, yet they share one mover system.
    EXPECT_EQ(movers(), 1);
    EXPECT_EQ(Run("net.reptest 5 1"), "spawned 5 replicated entities (5 moving)");
    EXPECT_EQ(movers(), 1);
    // The fifth moving entity of that call has phase 4 x 0.37 and circles (4, 0, 0).
    const EntityID fifth = world.GetEntity(world.GetSlotCount() - 1);
    // This is the mover's first run, so its time is 0.5 and the angle 0.5 + 1.48 = 1.98 radians.
    // On a circle of radius 1 that puts x near 4.917 and z near -0.398, with y untouched.
    world.RunSystems(0.5);
    const glm::vec3 p = world.GetComponent<Transform>(fifth).position;
    EXPECT_NEAR(p.x, 4.0f + std::sin(0.5f + 1.48f), 1e-5f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_NEAR(p.z, std::cos(0.5f + 1.48f), 1e-5f);
    // A malformed count spawns nothing.
    const uint32_t before = world.GetEntityCount();
    EXPECT_EQ(Run("net.reptest abc"), "net.reptest: count 'abc' is not a whole number");
    EXPECT_EQ(world.GetEntityCount(), before);
}

}  // namespace
}  // namespace zorv::net
