#include "net/NetworkManager.h"

#include <chrono>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "core/EventBus.h"
#include "net/NetworkEvents.h"
#include "net/UdpTransport.h"
#include "tests/core/CapturedLog.h"
#include "FakeTransport.h"

namespace zorv::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FakeTransport;

// Collects the manager's events while alive.
struct EventLog {
    EventLog() {
        auto& bus = core::EventBus::Instance();
        ids.push_back(bus.Subscribe<PlayerConnectedEvent>([this](const PlayerConnectedEvent& e) { connected.push_back(e); }));
        ids.push_back(
            bus.Subscribe<PlayerDisconnectedEvent>([this](const PlayerDisconnectedEvent& e) { disconnected.push_back(e); }));
        ids.push_back(bus.Subscribe<ReconnectEvent>([this](const ReconnectEvent& e) { reconnects.push_back(e); }));
    }
    ~EventLog() {
        for (std::uint64_t id : ids) core::EventBus::Instance().Unsubscribe(id);
    }
    std::vector<std::uint64_t> ids;
    std::vector<PlayerConnectedEvent> connected;
    std::vector<PlayerDisconnectedEvent> disconnected;
    std::vector<ReconnectEvent> reconnects;
};

class NetworkManagerTest : public ::testing::Test {
protected:
    FakeTransport* Make(NetworkConfig config = {}) {
        auto transport = std::make_unique<FakeTransport>();
        FakeTransport* raw = transport.get();
        manager.Initialize(config, std::move(transport));
        return raw;
    }
    void Run(double seconds, double step = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += step) manager.Update(step);
    }

    test::CapturedLog log;
    EventLog events;
    NetworkManager manager;
};

TEST_F(NetworkManagerTest, ServerAdmitsUnderPlayerIdsAndDeniesWhenFull) {
    NetworkConfig config;
    config.maxConnections = 2;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.StartServer(27015));
    EXPECT_EQ(log.Count("Server started on port 27015"), 1u);

    t->newConnections = {1, 2};
    t->Deliver(2, MessageType::ConnReq);
    t->Deliver(1, MessageType::ConnReq);
    manager.Update(0.1);
    auto sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 2u);
    EXPECT_EQ(sent[0].message.type, static_cast<std::uint8_t>(MessageType::ConnAcc));
    EXPECT_EQ(sent[0].message.payload, Bytes{1});
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_EQ(sent[1].message.payload, Bytes{2});
    EXPECT_EQ(manager.GetConnectedCount(), 2u);
    ASSERT_EQ(events.connected.size(), 2u);

    // A repeated request keeps its id and is not announced again.
    t->Deliver(2, MessageType::ConnReq);
    manager.Update(0.1);
    sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.payload, Bytes{1});
    EXPECT_EQ(events.connected.size(), 2u);

    // Full: an early request is turned away; a session that has not asked only
    // waits, holding no seat, and is turned away once it asks.
    t->newConnections = {3};
    t->Deliver(4, MessageType::ConnReq);
    manager.Update(0.1);
    sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.type, static_cast<std::uint8_t>(MessageType::ConnDeny));
    EXPECT_FALSE(sent[0].reliable);
    EXPECT_EQ(t->closed, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(manager.GetConnectionState(3), ConnectionState::Connecting);
    EXPECT_TRUE(manager.IsFull());
    EXPECT_EQ(log.Count("Connection request from 4 rejected: server full"), 1u);
    t->Deliver(3, MessageType::ConnReq);
    manager.Update(0.1);
    sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.type, static_cast<std::uint8_t>(MessageType::ConnDeny));
    EXPECT_EQ(t->closed, (std::vector<std::uint32_t>{4, 3}));
    EXPECT_EQ(manager.GetConnectionState(3), ConnectionState::Disconnected);
    EXPECT_EQ(log.Count("Connection request from 3 rejected: server full"), 1u);

    EXPECT_EQ(manager.RefusedConnections(), 2u);

    // A departed player's seat and id are offered at once, to a request of the very step it left in.
    t->Deliver(1, MessageType::Disconnect);
    t->Deliver(5, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Connection 1 (player 2) disconnected: Disconnected"), 1u);
    EXPECT_EQ(log.Count("New connection pending (late accept): 5"), 1u);
    EXPECT_EQ(log.Count("Connection accepted: connID=5, playerID=2"), 1u);
    t->Deliver(5, MessageType::Disconnect);
    manager.Update(0.1);
    t->Deliver(6, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Connection accepted: connID=6, playerID=2"), 1u);
}

TEST_F(NetworkManagerTest, PeersThatComeAndGoNeverUseUpThePlayerIds) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.StartServer(1));
    t->Deliver(1000, MessageType::ConnReq);  // one player stays throughout
    manager.Update(0.1);
    std::vector<std::uint8_t> given;  // the id each join was sent
    for (std::uint32_t id = 1; id <= 600; ++id) {
        t->Deliver(id, MessageType::ConnReq);
        t->Deliver(id, MessageType::Disconnect);
        t->Deliver(1000, MessageType::Ping);  // keeps it from timing out
        manager.Update(0.1);
        for (const auto& sent : t->TakeSent())
            if (sent.id == id && sent.message.type == static_cast<std::uint8_t>(MessageType::ConnAcc))
                given.push_back(sent.message.payload.at(0));
    }
    EXPECT_EQ(log.Count("no player ids left"), 0u);
    EXPECT_EQ(manager.RefusedConnections(), 0u);
    EXPECT_EQ(log.Count("Connection accepted: connID=1000, playerID=1"), 1u);
    // 600 joins, every one given the id the one before it gave back.
    EXPECT_EQ(given, std::vector<std::uint8_t>(600, 2));
    EXPECT_EQ(manager.GetConnectedCount(), 1u);
}

// Player ids are one byte: a cap past the 254 they allow is brought down to
// it, so the cap in force is what the server can seat. An id freed in a step
// is free in that step: a request right behind the farewell gets it.
TEST_F(NetworkManagerTest, PlayerIdsRunningOutDenyTheRequest) {
    NetworkConfig config;
    config.maxConnections = 1024;
    FakeTransport* t = Make(config);
    EXPECT_EQ(manager.GetConfig().maxConnections, kMaxPlayerSeats);
    EXPECT_EQ(log.Count("maxConnections 1024 is more than the 254 player ids a server can give; using 254"), 1u);
    ASSERT_TRUE(manager.StartServer(1));
    for (std::uint32_t id = 1; id <= 254; ++id) t->Deliver(id, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnectedCount(), 254u);
    EXPECT_TRUE(manager.IsFull());
    t->TakeSent();
    t->Deliver(255, MessageType::ConnReq);
    manager.Update(0.1);
    auto sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.type, static_cast<std::uint8_t>(MessageType::ConnDeny));
    EXPECT_EQ(manager.GetConnectionState(255), ConnectionState::Disconnected);
    EXPECT_EQ(log.Count("Connection request from 255 rejected: server full"), 1u);
    EXPECT_EQ(manager.RefusedConnections(), 1u);

    // A seat freed in a step goes to the request right behind it, with its id.
    t->Deliver(9, MessageType::Disconnect);
    t->Deliver(256, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Connection accepted: connID=256, playerID=9"), 1u);
    EXPECT_EQ(log.Count("no player ids left"), 0u);
    EXPECT_TRUE(manager.IsFull());

    // One player leaving frees an id for the next step's request.
    t->Deliver(7, MessageType::Disconnect);
    manager.Update(0.1);
    t->Deliver(257, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Connection accepted: connID=257, playerID=7"), 1u);
}

// Many ports of one address: a few of its sessions may wait to ask, the
// requests take at most its allowance of seats, the rest are denied with a
// reason; another address still gets in.
TEST_F(NetworkManagerTest, OneAddressHoldsAtMostItsAllowance) {
    NetworkConfig config;
    config.maxConnections = 8;
    config.maxConnectionsPerAddress = 2;
    config.maxPendingPerAddress = 2;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.StartServer(1));
    const std::uint32_t crowd = 0x0100000A, other = 0x0200000A;  // 10.0.0.1 and 10.0.0.2
    for (std::uint32_t id = 1; id <= 5; ++id) t->addresses[id] = crowd;
    t->addresses[6] = other;
    t->newConnections = {1, 2, 3};  // taken newest first: 3, 2, 1
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnections().size(), 2u);
    EXPECT_EQ(t->closed, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(log.Count("Peer 1 rejected: 10.0.0.1 already has 2 connections waiting to join"), 1u) << log.Dump();
    t->TakeSent();

    t->Deliver(3, MessageType::ConnReq);
    t->Deliver(2, MessageType::ConnReq);
    t->Deliver(4, MessageType::ConnReq);  // a request ahead of its connection
    t->Deliver(6, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnectedCount(), 3u);
    EXPECT_EQ(manager.GetConnectionState(6), ConnectionState::Connected);
    EXPECT_EQ(t->closed, (std::vector<std::uint32_t>{1, 4}));
    for (const auto& sent : t->TakeSent()) {
        if (sent.message.type != static_cast<std::uint8_t>(MessageType::ConnDeny)) continue;
        EXPECT_EQ(sent.id, 4u);
        EXPECT_EQ(sent.message.payload, Bytes{1});
    }
    EXPECT_EQ(log.Count("Peer 4 rejected: 10.0.0.1 already holds 2 connections (--max-connections-per-address=2)"), 1u)
        << log.Dump();
    EXPECT_EQ(manager.RefusedByAddress(), 1u);
    EXPECT_EQ(manager.RefusedConnections(), 2u);
    EXPECT_FALSE(manager.IsFull());

    // A connection that leaves frees its address's place from the same step.
    t->Deliver(3, MessageType::Disconnect);
    t->Deliver(5, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnectionState(5), ConnectionState::Connected);
    EXPECT_EQ(manager.RefusedByAddress(), 1u);
}

// Sessions that never ask to join wait in a budget of their own: the oldest
// gives way to a new one, each goes a short time after its handshake however
// much it pings, and none of it keeps a player from a seat.
TEST_F(NetworkManagerTest, SessionsThatNeverAskToJoinHoldNoSeat) {
    NetworkConfig config;
    config.maxConnections = 2;
    config.maxPendingConnections = 4;
    config.maxPendingPerAddress = 1;
    config.pendingTimeoutSeconds = 3.0f;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.StartServer(1));
    for (std::uint32_t id = 1; id <= 6; ++id) {
        t->addresses[id] = 0x0100000A + (id << 24);
        t->newConnections = {id};
        manager.Update(0.1);
    }
    EXPECT_EQ(manager.GetConnections().size(), 4u);
    EXPECT_EQ(t->closed, (std::vector<std::uint32_t>{1, 2}));  // the oldest gave way
    EXPECT_EQ(log.Count("Connection 1 dropped: 4 connections wait to join (max 4); the one of the address pressing "
                        "on it most gives way"),
              1u)
        << log.Dump();
    EXPECT_FALSE(manager.IsFull());

    // Two players take both seats while the budget is full.
    t->Deliver(7, MessageType::ConnReq);
    t->Deliver(8, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnectedCount(), 2u);
    EXPECT_TRUE(manager.IsFull());

    // Pings keep no pending session: each ends 3 s after it came; the players stay.
    for (int step = 0; step < 40; ++step) {
        for (std::uint32_t id : {3u, 4u, 5u, 6u, 7u, 8u}) t->Deliver(id, MessageType::Ping);
        manager.Update(0.1);
    }
    EXPECT_EQ(manager.GetConnections().size(), 2u);
    EXPECT_EQ(manager.GetConnectedCount(), 2u);
    EXPECT_EQ(log.Count("timed out after 3.0s without asking to join"), 4u) << log.Dump();
}

// The pending budget is shared, so it gives way where it is held most: a
// flood of addresses at their allowance pushes out its own, never the player
// who waits alone; whoever gives way, or finds its address's share taken, is
// told the server was busy, not that it is full.
TEST_F(NetworkManagerTest, APendingBudgetFullOfOneFloodGivesWayFromTheFlood) {
    NetworkConfig config;
    config.maxConnections = 8;
    config.maxPendingConnections = 4;
    config.maxPendingPerAddress = 2;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.StartServer(1));
    const std::uint32_t player = 0x0101000A, flood = 0x0201000A, other = 0x0301000A;
    t->addresses[1] = player;
    t->newConnections = {1};
    manager.Update(0.1);
    std::uint32_t id = 2;
    for (int step = 0; step < 12; ++step, ++id) {
        t->addresses[id] = step % 2 ? flood : other;
        t->newConnections = {id};
        manager.Update(0.1);
    }
    EXPECT_EQ(manager.GetConnectionState(1), ConnectionState::Connecting);
    EXPECT_EQ(std::count(t->closed.begin(), t->closed.end(), 1u), 0);
    EXPECT_EQ(manager.GetConnections().size(), 4u);
    std::size_t denials = 0;
    for (const auto& sent : t->TakeSent()) {
        if (sent.message.type != static_cast<std::uint8_t>(MessageType::ConnDeny)) continue;
        ++denials;
        EXPECT_EQ(sent.message.payload, Bytes{2}) << sent.id;  // busy
    }
    EXPECT_EQ(denials, t->closed.size());
    EXPECT_GE(denials, 9u);
    t->Deliver(1, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnectionState(1), ConnectionState::Connected);
    EXPECT_EQ(log.Count("server full"), 0u);
}

// A flood spread over many addresses, one session each: what decides who
// gives way is how often each address sent handshakes lately, so the player's
// one session outlasts a budget's worth of the flood's, arriving in any order.
TEST_F(NetworkManagerTest, APendingBudgetGivesWayFromTheAddressesThatPressedMost) {
    NetworkConfig config;
    config.maxPendingConnections = 4;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.StartServer(1));
    constexpr std::uint32_t kPlayer = 7;
    for (int round = 0; round < 3; ++round) {
        // The player's session arrives first, in the middle or last among this step's.
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = 100 * (round + 1); id < 100 * (round + 1) + 12; ++id) {
            t->addresses[id] = 0x0A000000u + id;  // an address of its own each
            t->ranks[id] = 30.0 + id % 5;         // each has sent about one a second for half a minute
            ids.push_back(id);
        }
        ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(round * 6), kPlayer);
        t->addresses[kPlayer] = 0x0B000001u;
        t->ranks[kPlayer] = 1.0;  // its one handshake
        if (round == 0) t->newConnections = ids;
        else
            for (std::uint32_t id : ids)
                if (id != kPlayer) t->newConnections.push_back(id);
        manager.Update(0.1);
        EXPECT_EQ(manager.GetConnectionState(kPlayer), ConnectionState::Connecting) << round;
        EXPECT_EQ(std::count(t->closed.begin(), t->closed.end(), kPlayer), 0) << round;
    }
    t->Deliver(kPlayer, MessageType::ConnReq);
    manager.Update(0.1);
    EXPECT_EQ(manager.GetConnectionState(kPlayer), ConnectionState::Connected);
}

// A client whose server answers its hellos but has not taken its handshake
// yet waits its turn: no time-out, no reconnect attempt, one line once it has
// waited the time-out; once the server stops answering it is silence, told as
// an answer that never came, not a connection lost.
TEST_F(NetworkManagerTest, AClientWhoseHandshakeWaitsSpendsNoAttempt) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.Connect("10.0.0.1", 4000));
    t->serverAnswersButWaits = true;
    Run(30.0);
    EXPECT_EQ(log.Count("10.0.0.1:4000 answers but has not taken our handshake yet after 10."), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Lost connection"), 0u);
    EXPECT_EQ(log.Count("Reconnect attempt"), 0u);
    EXPECT_EQ(t->connects, 1);
    EXPECT_FALSE(manager.HasLostServer());
    EXPECT_EQ(manager.GetConnectionState(1), ConnectionState::Connecting);

    t->serverAnswersButWaits = false;
    Run(10.1);
    EXPECT_EQ(log.Count("No answer from 10.0.0.1:4000 for 10.0s"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Lost connection"), 0u);
    EXPECT_EQ(log.Count("Reconnect attempt 1/5 to 10.0.0.1:4000 in 2.0s"), 1u);
    EXPECT_FALSE(manager.HadServer());
}

// Told the server was busy, a client asks again soon, not after a full server's wait.
TEST_F(NetworkManagerTest, DeniedByABusyServerTheClientAsksAgainSoon) {
    NetworkConfig config;
    config.reconnectDelaySeconds = 2.0f;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.Connect("host", 1));
    const double waits[] = {0.25, 0.5, 1.0, 2.0, 2.0};
    for (int round = 0; round < 5; ++round) {
        t->Deliver(1, MessageType::ConnDeny, Bytes{2});
        manager.Update(0.05);
        ASSERT_TRUE(manager.IsWaitingForSeat());
        EXPECT_TRUE(manager.LastDenialWasBusy()) << "the screen would say the server is full";
        EXPECT_NEAR(manager.SeatRetryIn(), waits[round], 1e-6);
        EXPECT_EQ(log.Count(fmt::format(
                      "Connection to host:1 denied by the server (busy admitting others) - trying again in {:.1f}s",
                      waits[round])),
                  round == 4 ? 2u : 1u)
            << log.Dump();
        Run(waits[round] + 0.1, 0.05);
        EXPECT_EQ(t->connects, 2 + round);
    }
    EXPECT_TRUE(manager.IsActive());
    t->Deliver(1, MessageType::ConnDeny, Bytes{0});
    manager.Update(0.05);
    EXPECT_FALSE(manager.LastDenialWasBusy()) << "a full server's denial";
}

// A flood of refusals from one address costs a few lines and a count, not a line each.
TEST_F(NetworkManagerTest, RefusalsOfOneAddressAreLoggedAFewTimesThenCounted) {
    NetworkConfig config;
    config.maxConnections = 1;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.StartServer(1));
    t->Deliver(1, MessageType::ConnReq);
    manager.Update(0.1);
    ASSERT_EQ(manager.GetConnectedCount(), 1u);
    EXPECT_TRUE(manager.IsFull());
    for (std::uint32_t id = 2; id < 1002; ++id) {
        t->addresses[id] = 0x0100000A;
        t->Deliver(id, MessageType::ConnReq);
    }
    t->Deliver(5000, MessageType::ConnReq);  // another peer keeps its own few lines
    manager.Update(0.1);
    EXPECT_EQ(manager.RefusedConnections(), 1001u);
    EXPECT_EQ(log.Count("rejected: server full"), PeerWarnings::kDefaultBurst + 1) << log.Dump();
    EXPECT_EQ(log.Count("Connection request from 5000 rejected: server full"), 1u);
    EXPECT_EQ(log.Count("Further 'server full' warnings from address 10.0.0.1 are only counted"), 1u);
    EXPECT_EQ(manager.DroppedWarnings(), 1000u - PeerWarnings::kDefaultBurst);

    // What was only counted is reported when the session ends.
    manager.Shutdown();
    EXPECT_EQ(log.Count("995 more 'server full' warnings from address 10.0.0.1 dropped in the last"), 1u) << log.Dump();
}

TEST_F(NetworkManagerTest, DeniedClientNamesTheServersReason) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.Connect("host", 1));
    t->Deliver(1, MessageType::ConnDeny, Bytes{1});
    manager.Update(0.1);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(log.Count("Connection to host:1 denied by the server (too many connections from this address)"), 1u)
        << log.Dump();
    Run(5.0);
    EXPECT_EQ(t->connects, 1);
}

TEST_F(NetworkManagerTest, HandlersSeeOnlyAdmittedConnectionsAndTheirIds) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.StartServer(1));
    std::vector<std::pair<std::uint32_t, Bytes>> rpcs;
    int controlHandlerCalls = 0;
    manager.SetMessageHandler(MessageType::RPC, [&](std::uint32_t id, const NetMessage& m) { rpcs.push_back({id, m.payload}); });
    manager.SetMessageHandler(MessageType::Disconnect, [&](std::uint32_t, const NetMessage&) { ++controlHandlerCalls; });
    manager.SetMessageHandler(MessageType::Ping, [&](std::uint32_t, const NetMessage&) { ++controlHandlerCalls; });

    t->newConnections = {1, 2};
    t->Deliver(1, MessageType::ConnReq);
    t->Deliver(1, MessageType::RPC, {7});
    t->Deliver(2, MessageType::RPC, {8});  // still connecting: dropped
    t->Deliver(9, MessageType::RPC, {9});  // unknown: dropped
    t->Deliver(1, MessageType::Game, {1});
    t->Deliver(1, MessageType::Ping, {}, 42);
    manager.Update(0.1);
    ASSERT_EQ(rpcs.size(), 1u);
    EXPECT_EQ(rpcs[0].first, 1u);
    EXPECT_EQ(rpcs[0].second, Bytes{7});
    EXPECT_EQ(controlHandlerCalls, 0);
    EXPECT_EQ(manager.ReceivedByKind()[static_cast<std::size_t>(MessageType::Game)], 1u);
    EXPECT_EQ(manager.ReceivedByKind()[static_cast<std::size_t>(MessageType::RPC)], 3u);
    auto sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 2u);  // ConnAcc, Pong
    EXPECT_EQ(sent[1].message.type, static_cast<std::uint8_t>(MessageType::Pong));
    EXPECT_EQ(sent[1].message.sequence, 42);

    // A 4-byte message is neither counted nor a sign of life.
    const std::uint64_t received = manager.MessagesReceived();
    t->incoming.push_back({1, Bytes{5, 0, 0, 0}});
    manager.Update(0.1);
    EXPECT_EQ(manager.MessagesReceived(), received);
}

TEST_F(NetworkManagerTest, PingsMeasureRoundTripsAndBroadcastCountsPerDestination) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.StartServer(1));
    NetMessage hello(MessageType::Game);
    hello.Finalize();
    manager.Broadcast(hello, true);
    EXPECT_TRUE(t->sent.empty());
    EXPECT_EQ(manager.MessagesSent(), 0u);

    t->Deliver(1, MessageType::ConnReq);
    t->Deliver(2, MessageType::ConnReq);
    manager.Update(0.5);
    t->TakeSent();
    manager.Update(0.5);  // clock 1.0: first ping round
    auto pings = t->TakeSent();
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[0].message.type, static_cast<std::uint8_t>(MessageType::Ping));
    t->Deliver(1, MessageType::Pong, {}, pings[0].message.sequence);
    manager.Update(0.05);
    auto connections = manager.GetConnections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_NEAR(connections[0].rttMs, 50.0f, 0.01f);

    manager.ResetStats();
    manager.Broadcast(hello, false);
    EXPECT_EQ(manager.MessagesSent(), 2u);
    EXPECT_EQ(manager.BytesSent(), 10u);
    EXPECT_EQ(manager.SentByKind()[static_cast<std::size_t>(MessageType::Game)], 2u);
}

TEST_F(NetworkManagerTest, ClientLosesItsServerAndGivesUpAfterFiveAttempts) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.Connect("10.0.0.1", 4000));
    auto sent = t->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.type, static_cast<std::uint8_t>(MessageType::ConnReq));
    EXPECT_TRUE(sent[0].reliable);
    t->Deliver(1, MessageType::ConnAcc, {4});
    manager.Update(0.1);
    EXPECT_EQ(manager.GetLocalPlayerId(), 4);
    EXPECT_EQ(manager.GetSessionGeneration(), 1u);
    EXPECT_EQ(log.Count("Connected to server, assigned playerID=4"), 1u);

    EXPECT_FALSE(manager.HasLostServer());
    Run(10.1);
    EXPECT_EQ(log.Count("Lost connection to server: no traffic for 10.0s"), 1u);
    EXPECT_EQ(log.Count("Connection 1 (player 0) disconnected: Timed out"), 1u);
    EXPECT_EQ(log.Count("Reconnect attempt 1/5 to 10.0.0.1:4000 in 2.0s"), 1u);
    // What the screen says: the server lost, the next attempt and when.
    EXPECT_TRUE(manager.HasLostServer());
    EXPECT_TRUE(manager.HadServer());
    EXPECT_EQ(manager.GetReconnectAttempt(), 1);
    EXPECT_NEAR(manager.ReconnectIn(), 2.0, 0.11);
    EXPECT_EQ(manager.GaveUpAfter(), 0);
    ASSERT_EQ(events.disconnected.size(), 1u);
    EXPECT_STREQ(events.disconnected[0].reason, "Timed out");

    Run(70.0);
    EXPECT_EQ(t->connects, 6);
    EXPECT_EQ(log.Count("Connecting to 10.0.0.1:4000 (reconnect)"), 5u);
    EXPECT_EQ(log.Count("failed: Timed out"), 5u);
    EXPECT_EQ(log.Count("Giving up on 10.0.0.1:4000 after 5 reconnect attempt(s)"), 1u);
    ASSERT_FALSE(events.reconnects.empty());
    const ReconnectEvent last = events.reconnects.back();
    EXPECT_EQ(last.attempt, 5);
    EXPECT_EQ(last.maxAttempts, 5);
    EXPECT_TRUE(last.gaveUp);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(manager.GetRole(), NetworkRole::None);
    // The loss stays to be shown once the client has given up.
    EXPECT_TRUE(manager.HasLostServer());
    EXPECT_EQ(manager.GaveUpAfter(), 5);
    EXPECT_FALSE(manager.IsReconnecting());
}

TEST_F(NetworkManagerTest, ClientReconnectsAfterTheServerLeaves) {
    FakeTransport* t = Make();
    ASSERT_TRUE(manager.Connect("host", 1));
    t->Deliver(1, MessageType::ConnAcc, {1});
    manager.Update(0.1);
    t->Deliver(1, MessageType::Disconnect);
    manager.Update(0.1);
    EXPECT_TRUE(manager.IsReconnecting());
    EXPECT_TRUE(manager.HasLostServer());
    Run(2.0);
    EXPECT_EQ(t->connects, 2);
    EXPECT_EQ(manager.ReconnectIn(), 0.0) << "the attempt is under way";
    t->Deliver(1, MessageType::ConnAcc, {7});
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Reconnected to host:1 on attempt 1/5, assigned playerID=7"), 1u);
    EXPECT_FALSE(manager.IsReconnecting());
    EXPECT_FALSE(manager.HasLostServer()) << "back on the server, nothing to show";
    EXPECT_EQ(manager.GetSessionGeneration(), 2u);
    ASSERT_FALSE(events.reconnects.empty());
    EXPECT_TRUE(events.reconnects.back().succeeded);
}

// A full server frees a seat when someone leaves: the client asks again,
// waiting twice as long each time, and joins once there is room.
TEST_F(NetworkManagerTest, DeniedByAFullServerTheClientAsksAgainWithABackoff) {
    NetworkConfig config;
    config.reconnectDelaySeconds = 2.0f;
    config.seatRetryMaxSeconds = 6.0f;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.Connect("host", 1));
    const double waits[] = {2.0, 4.0, 6.0};
    for (int round = 0; round < 3; ++round) {
        t->Deliver(1, MessageType::ConnDeny);
        manager.Update(0.1);
        EXPECT_TRUE(manager.IsActive());
        ASSERT_TRUE(manager.IsWaitingForSeat());
        EXPECT_NEAR(manager.SeatRetryIn(), waits[round], 1e-6);
        EXPECT_EQ(log.Count(fmt::format("Connection to host:1 denied by the server (full) - trying again in {:.1f}s",
                                        waits[round])),
                  1u)
            << log.Dump();
        Run(waits[round] - 0.2);
        EXPECT_EQ(t->connects, 1 + round);
        Run(0.3);
        EXPECT_EQ(t->connects, 2 + round);
        EXPECT_FALSE(manager.IsWaitingForSeat());
    }
    ASSERT_EQ(events.disconnected.size(), 3u);
    EXPECT_EQ(events.disconnected[0].playerId, 255);
    EXPECT_STREQ(events.disconnected[0].reason, "Denied");
    t->Deliver(1, MessageType::ConnAcc, {4});
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Connected to server, assigned playerID=4"), 1u);
    EXPECT_EQ(manager.GetConnectionState(1), ConnectionState::Connected);

    // The backoff starts over after a seat was had.
    t->Deliver(1, MessageType::ConnDeny);
    manager.Update(0.1);
    EXPECT_NEAR(manager.SeatRetryIn(), 2.0, 1e-6);
}

TEST_F(NetworkManagerTest, TimeoutsAndReconnectsCanBeSwitchedOff) {
    NetworkConfig config;
    config.timeoutSeconds = 0.0f;
    config.maxReconnectAttempts = 0;
    FakeTransport* t = Make(config);
    ASSERT_TRUE(manager.Connect("host", 1));
    Run(30.0, 1.0);
    EXPECT_EQ(manager.GetConnectionState(1), ConnectionState::Connecting);
    t->disconnected = {1};
    manager.Update(0.1);
    EXPECT_EQ(log.Count("Connection 1 (player 255) disconnected: Disconnected"), 1u);
    EXPECT_TRUE(manager.IsActive());
    EXPECT_EQ(manager.GetRole(), NetworkRole::Client);
    EXPECT_TRUE(manager.GetConnections().empty());
}

TEST_F(NetworkManagerTest, FailuresWithoutATransport) {
    EXPECT_FALSE(manager.StartServer(1));
    EXPECT_FALSE(manager.Connect("h", 1));
    EXPECT_EQ(log.Count("Cannot start server: no transport initialized"), 1u);
    EXPECT_EQ(log.Count("Cannot connect: no transport initialized"), 1u);
    FakeTransport* t = Make();
    t->listenOk = false;
    t->connectOk = false;
    EXPECT_FALSE(manager.StartServer(9));
    EXPECT_FALSE(manager.Connect("h", 2));
    EXPECT_EQ(log.Count("Failed to start server on port 9"), 1u);
    EXPECT_EQ(log.Count("Failed to connect to h:2"), 1u);
}

// Real processes' worth of transports in one: a server with room for two and
// three clients over 127.0.0.1.
TEST(NetworkManagerLoopbackTest, TwoClientsJoinAndAThirdIsDenied) {
    test::CapturedLog log;
    ServerIdentity identity = ServerIdentity::FromSeed([] {
        Key32 seed;
        seed.fill(0x33);
        return seed;
    }());
    NetworkConfig config;
    config.maxConnections = 2;
    NetworkManager server;
    auto serverTransport = std::make_unique<UdpTransport>();
    serverTransport->SetServerIdentity(identity);
    UdpTransport* serverUdp = serverTransport.get();
    server.Initialize(config, std::move(serverTransport));
    ASSERT_TRUE(server.StartServer(0));

    NetworkManager clients[3];
    auto connect = [&](NetworkManager& client) {
        auto transport = std::make_unique<UdpTransport>();
        transport->SetPinnedServerKey(identity.publicKey);
        client.Initialize(config, std::move(transport));
        ASSERT_TRUE(client.Connect("127.0.0.1", serverUdp->Port()));
    };
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            server.Update(0.01);
            for (NetworkManager& c : clients) c.Update(0.01);
            std::this_thread::yield();
        }
        return done();
    };
    std::vector<std::pair<std::uint32_t, Bytes>> rpcs;
    server.SetMessageHandler(MessageType::RPC, [&](std::uint32_t id, const NetMessage& m) { rpcs.push_back({id, m.payload}); });

    connect(clients[0]);
    ASSERT_TRUE(pumpUntil([&] { return clients[0].GetLocalPlayerId() == 1; }));
    connect(clients[1]);
    ASSERT_TRUE(pumpUntil([&] { return clients[1].GetLocalPlayerId() == 2; }));
    EXPECT_EQ(server.GetConnectedCount(), 2u);

    connect(clients[2]);
    ASSERT_TRUE(pumpUntil([&] { return clients[2].IsWaitingForSeat(); }));
    EXPECT_EQ(log.Count("denied by the server (full)"), 1u);
    EXPECT_EQ(server.GetConnectedCount(), 2u);

    NetMessage call(MessageType::RPC);
    call.writeBuffer = {1, 2, 3};
    call.Finalize();
    clients[1].SendTo(clients[1].GetServerConnectionId(), call, true);
    ASSERT_TRUE(pumpUntil([&] { return !rpcs.empty(); }));
    EXPECT_EQ(rpcs[0].second, (Bytes{1, 2, 3}));
    EXPECT_EQ(server.GetConnections()[1].id, rpcs[0].first);
    EXPECT_EQ(server.GetConnections()[1].playerId, 2);

    clients[0].Disconnect();
    ASSERT_TRUE(pumpUntil([&] { return server.GetConnectedCount() == 1; }));
    EXPECT_EQ(log.Count("(player 1) disconnected: Disconnected"), 1u);
}

}  // namespace
}  // namespace zorv::net
