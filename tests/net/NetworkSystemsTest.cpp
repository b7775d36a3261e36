/*
 * Tests the systems that network_system::Register adds to a world, together with the network,
 * replication and RPC managers behind them. Incoming messages wait in the transport until
 * network.Update handles admission and runs RPC handlers; replication is queued further, until
 * world.RunSystems applies it. The same RunSystems call sends the server's state at the snapshot
 * rate. A test therefore delivers messages, calls Update, then runs the systems, and checks what
 * was sent or what changed in the world. The fixture uses a fake transport, while the last test
 * joins two complete sides over UDP on 127.0.0.1.
 */
#include "net/NetworkSystems.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "FakeTransport.h"
#include "net/NetworkManager.h"
#include "net/RPCManager.h"
#include "net/ReplicationManager.h"
#include "net/UdpTransport.h"
#include "tests/core/CapturedLog.h"
#include "world/World.h"

namespace zorv::net {
namespace {

using test::FakeTransport;
// Half of the 1/30 second snapshot interval, so a send falls due on every second step.
constexpr double kStep = 1.0 / 60.0;

class NetworkSystemsTest : public ::testing::Test {
protected:
    // The manager owns the transport; the returned pointer is borrowed, for delivering input and
    // reading output, and is valid only while the manager keeps the transport.
    FakeTransport* Start(bool server, NetworkConfig config = {}) {
        auto transport = std::make_unique<FakeTransport>();
        FakeTransport* raw = transport.get();
        network.Initialize(config, std::move(transport));
        replication.RegisterType<Transform>("Transform");
        // The false leaves out the tick system, so the tests call network.Update themselves and
        // decide when messages are handled.
        network_system::Register(world, network, &replication, &rpc, false);
        if (server) {
            // ASSERT macros need a function returning void, so a helper that returns a pointer has
            // to use EXPECT.
            EXPECT_TRUE(network.StartServer(1));
        } else {
            EXPECT_TRUE(network.Connect("h", 1));
        }
        return raw;
    }
    // The component starts with network id 0, meaning none yet; the server's send system hands out
    // the real id.
    EntityID Spawn(float x) {
        EntityID e = world.CreateEntity();
        world.AddComponent<ReplicatedComponent>(e, {});
        Transform t;
        t.position.x = x;
        world.AddComponent<Transform>(e, t);
        return e;
    }
    // Other traffic, such as replies to admission, passes through the same transport, so messages
    // are counted by their type byte.
    std::size_t CountKind(const std::vector<FakeTransport::Sent>& sent, MessageType kind) {
        std::size_t n = 0;
        for (const auto& s : sent)
            if (s.message.type == static_cast<std::uint8_t>(kind)) ++n;
        return n;
    }

    test::CapturedLog log;
    core::World world;
    NetworkManager network;
    ReplicationManager replication;
    RPCManager rpc;
};

TEST_F(NetworkSystemsTest, RegistrationOrderAndLine) {
    Start(true);
    EXPECT_EQ(log.Count("Network systems registered with ECS world (tick=false, replication=true, rpc=true)"), 1u);
    ASSERT_EQ(world.GetSystems().size(), 2u);
    world.RunSystems(kStep);
    const auto& systems = world.GetSystems();
    // Apply stands in the early phase and send in the late one, so received state is in the world
    // before the step's own state goes out.
    EXPECT_EQ(systems[0].name, "NetworkReplicationApply");
    EXPECT_EQ(systems[0].phase, 0);
    EXPECT_EQ(systems[1].name, "NetworkReplicationSend");
    EXPECT_EQ(systems[1].phase, 2);
}

TEST_F(NetworkSystemsTest, ServerSendsDeltasAtTheSnapshotRateOnlyToConnectedPeers) {
    FakeTransport* t = Start(true);
    const EntityID e = Spawn(1.0f);
    world.RunSystems(kStep);  // nobody connected: no ids handed out
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(e).networkId, 0u);

    t->Deliver(1, MessageType::ConnReq);
    t->Deliver(2, MessageType::ConnReq);
    t->newConnections = {3};  // connecting, never admitted
    network.Update(kStep);
    // Discards what admission sent, so the counts below start from nothing.
    t->TakeSent();
    // The earlier step without peers did not count towards the interval, or this one would
    // complete it and send. The id is still assigned now, ahead of the first send.
    world.RunSystems(kStep);  // half an interval at 30 per second
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(e).networkId, 1u);
    EXPECT_EQ(CountKind(t->TakeSent(), MessageType::RepDelta), 0u);
    world.RunSystems(kStep);
    auto sent = t->TakeSent();
    ASSERT_EQ(CountKind(sent, MessageType::RepDelta), 2u);  // the whole state to each admitted peer
    // Deltas go out reliably because later ones carry only changes: a lost one would not be
    // repeated while the state stays the same.
    EXPECT_TRUE(sent[0].reliable);

    // No change: nothing to send. A change reaches both.
    world.RunSystems(kStep);
    world.RunSystems(kStep);
    EXPECT_EQ(CountKind(t->TakeSent(), MessageType::RepDelta), 0u);
    world.GetComponent<Transform>(e).position.x = 5.0f;
    world.RunSystems(kStep);
    world.RunSystems(kStep);
    EXPECT_EQ(CountKind(t->TakeSent(), MessageType::RepDelta), 2u);
    // Two peers got the whole state and then the change, 2 + 2; the quiet interval added none.
    EXPECT_EQ(replication.deltasOut, 4u);
}

TEST_F(NetworkSystemsTest, FullModeBroadcastsEverySendingStepAndLongStepsDoNotBurst) {
    NetworkConfig config;
    config.deltaReplication = false;
    config.tickRate = 30;
    FakeTransport* t = Start(true, config);
    t->Deliver(1, MessageType::ConnReq);
    network.Update(kStep);
    t->TakeSent();
    // One second holds 30 intervals. One is sent, one is kept and the other 28 are dropped, so a
    // long stall does not end in a burst.
    world.RunSystems(1.0);  // one send, one interval kept
    // A step of 0.0 adds no time, so only the kept interval can cause this send. The next such
    // step has nothing left, which makes two in all.
    world.RunSystems(0.0);  // the kept interval sends once more
    world.RunSystems(0.0);
    auto sent = t->TakeSent();
    ASSERT_EQ(CountKind(sent, MessageType::Replication), 2u);
    // Full snapshots may be lost, since the next one repeats the whole state. They go out even for
    // an empty world, as a 32-bit count of zero.
    EXPECT_FALSE(sent[0].reliable);
    EXPECT_EQ(sent[0].message.payload, (std::vector<std::uint8_t>(4, 0)));  // no entities: the bare count
}

TEST_F(NetworkSystemsTest, ClientAppliesQueuedReplicationAndDropsAnOldSession) {
    FakeTransport* t = Start(false);
    ReplicationManager serverSide;
    serverSide.RegisterType<Transform>("Transform");
    core::World serverWorld;
    EntityID source = serverWorld.CreateEntity();
    serverWorld.AddComponent<ReplicatedComponent>(source, {7});
    Transform moved;
    moved.position.x = 2.5f;
    serverWorld.AddComponent<Transform>(source, moved);
    NetMessage delta(MessageType::RepDelta);
    // An empty baseline makes the delta hold the whole state, here one entity with network id 7.
    serverSide.SerializeDelta(delta.writeBuffer, {}, serverSide.CaptureState(serverWorld));
    delta.Finalize();

    // Replication before admission reaches no handler.
    t->incoming.push_back({1, delta.Serialize()});
    // The message is thrown away and not kept for later, which is why the same delta is delivered
    // again after admission.
    network.Update(kStep);
    world.RunSystems(kStep);
    EXPECT_EQ(world.GetEntityCount(), 0u);

    t->Deliver(1, MessageType::ConnAcc, {1});
    t->incoming.push_back({1, delta.Serialize()});
    network.Update(kStep);
    EXPECT_EQ(world.GetEntityCount(), 0u);  // queued until the fixed step
    world.RunSystems(kStep);
    // Network id 7 is the shared name; the map leads from it to whichever local entity the apply
    // step created.
    ASSERT_TRUE(replication.netToLocal.contains(7));
    EXPECT_EQ(world.GetComponent<Transform>(replication.netToLocal.at(7)).position.x, 2.5f);

    // Server leaves, client reconnects: the first batch of the new session drops the old entities.
    t->Deliver(1, MessageType::Disconnect);
    network.Update(kStep);
    // 130 steps are about 2.2 seconds, enough for the client to try again by itself, as the test
    // makes no new Connect call. The old entity stays in the world meanwhile.
    for (int i = 0; i < 130; ++i) network.Update(kStep);
    t->Deliver(1, MessageType::ConnAcc, {1});
    NetMessage empty(MessageType::Replication);
    // A count of zero entities is still a batch, and a batch is what makes the apply step notice
    // the new generation.
    empty.writeBuffer = {0, 0, 0, 0};
    empty.Finalize();
    t->incoming.push_back({1, empty.Serialize()});
    network.Update(kStep);
    EXPECT_EQ(network.GetSessionGeneration(), 2u);
    world.RunSystems(kStep);
    EXPECT_EQ(log.Count("New session (generation 2): dropped 1 replicated entities from the old one"), 1u);
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

// The client's own level is not the session's: after the server restarts, the
// new session drops only what replication made and finds the scene entity again.
TEST_F(NetworkSystemsTest, ANewSessionKeepsTheClientsOwnSceneEntities) {
    FakeTransport* t = Start(false);
    const EntityID crate = world.CreateEntity();
    world.AddComponent<ReplicatedComponent>(crate, {kFirstSceneNetId});
    world.AddComponent<Transform>(crate, Transform{});
    // MeshComponent is not a registered replication type, so nothing from the server can restore
    // it. A mesh id of 3 later on shows that the entity was kept and not destroyed and made again.
    MeshComponent mesh;
    mesh.meshID = 3;
    world.AddComponent<MeshComponent>(crate, mesh);

    // What a freshly started server sends: its copy of the scene entity, moved, and a dynamic one.
    ReplicationManager serverSide;
    serverSide.RegisterType<Transform>("Transform");
    core::World serverWorld;
    for (std::uint32_t netId : {kFirstSceneNetId, 7u}) {
        const EntityID e = serverWorld.CreateEntity();
        serverWorld.AddComponent<ReplicatedComponent>(e, {netId});
        Transform moved;
        moved.position.x = 4.0f;
        serverWorld.AddComponent<Transform>(e, moved);
    }
    NetMessage whole(MessageType::RepDelta);
    serverSide.SerializeDelta(whole.writeBuffer, {}, serverSide.CaptureState(serverWorld));
    whole.Finalize();

    // Both rounds deliver the same complete state. The first binds the crate by its scene id and
    // creates entity 7; the second has to drop and recreate entity 7 but find the crate again.
    for (std::uint32_t generation : {1u, 2u}) {
        if (generation == 2) {
            t->Deliver(1, MessageType::Disconnect);
            for (int i = 0; i < 130; ++i) network.Update(kStep);
        }
        t->Deliver(1, MessageType::ConnAcc, {1});
        t->incoming.push_back({1, whole.Serialize()});
        network.Update(kStep);
        ASSERT_EQ(network.GetSessionGeneration(), generation);
        world.RunSystems(kStep);
        ASSERT_TRUE(world.IsAlive(crate));
        EXPECT_EQ(replication.netToLocal.at(kFirstSceneNetId), crate);
        EXPECT_EQ(world.GetComponent<Transform>(crate).position.x, 4.0f);
        EXPECT_EQ(world.GetComponent<MeshComponent>(crate).meshID, 3u);
        // The crate and one dynamic entity. A leftover from the old session would make it 3.
        EXPECT_EQ(world.GetEntityCount(), 2u);
    }
    EXPECT_EQ(log.Count("New session (generation 2): dropped 1 replicated entities from the old one"), 1u);
}

TEST_F(NetworkSystemsTest, RpcDispatchKnowsTheCaller) {
    FakeTransport* t = Start(true);
    std::vector<std::uint32_t> callers;
    rpc.Register("Ping", 0, [&](std::uint32_t from, ByteReader&) { callers.push_back(from); });
    t->Deliver(4, MessageType::ConnReq);
    std::vector<std::uint8_t> call;
    rpc.Call("Ping", {}, call);
    t->Deliver(4, MessageType::RPC, call);
    // Three bytes are too few for a call, which starts with two 32-bit numbers, so it is refused
    // before any handler runs.
    t->Deliver(4, MessageType::RPC, {1, 2, 3});
    // One Update handles the whole queue in order, so the admission of connection 4 comes before
    // its calls. The handler gets that connection id as the caller.
    network.Update(kStep);
    EXPECT_EQ(callers, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(log.Count("Unknown RPC received"), 1u);
}

// A peer sending only broken calls: each of its warnings a few times, then
// counted, and the counts reported when it leaves; other peers keep their own.
TEST_F(NetworkSystemsTest, AFloodOfBrokenRpcsCostsAFewLines) {
    FakeTransport* t = Start(true);
    rpc.Register("Ping", 0, [](std::uint32_t, ByteReader&) {});
    t->Deliver(4, MessageType::ConnReq);
    t->Deliver(5, MessageType::ConnReq);
    Bytes unknown, shortArguments;
    // Writes each number lowest byte first: 99 becomes 99, 0, 0, 0. The first number is the RPC
    // id, the second the size of the arguments. The other message names Ping, id 1, and announces
    // 16 bytes that do not follow.
    for (std::uint32_t v : {99u, 0u}) for (int i = 0; i < 4; ++i) unknown.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    for (std::uint32_t v : {1u, 16u}) for (int i = 0; i < 4; ++i) shortArguments.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    for (int i = 0; i < 300; ++i) {
        t->Deliver(4, MessageType::RPC, unknown);
        t->Deliver(4, MessageType::RPC, shortArguments);
    }
    t->Deliver(5, MessageType::RPC, unknown);
    network.Update(kStep);
    const std::size_t burst = PeerWarnings::kDefaultBurst;
    // With a burst of 5 this gives 6 lines: five from connection 4 and one from connection 5,
    // whose allowance is its own.
    EXPECT_EQ(log.Count("Received unknown RPC id=99"), burst + 1) << log.Dump();
    EXPECT_EQ(log.Count("RPC 'Ping' has insufficient data (expected 16 bytes)"), burst);
    EXPECT_EQ(log.Count("Unknown RPC received"), burst + 1);
    // Each refused call gives a specific warning and a general one. Connection 4 loses 295 of each
    // specific kind and 595 of its 600 general ones, 1185 together.
    EXPECT_EQ(network.DroppedWarnings(), 2 * (300 - burst) + (600 - burst));

    // Leaving is what writes the totals, one line for each kind of warning.
    t->Deliver(4, MessageType::Disconnect);
    network.Update(kStep);
    EXPECT_EQ(log.Count("295 more 'unknown RPC id' warnings from connection 4 dropped"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("295 more 'short RPC arguments' warnings from connection 4 dropped"), 1u);
    EXPECT_EQ(log.Count("595 more 'refused RPC' warnings from connection 4 dropped"), 1u);
}

// A server and a client over 127.0.0.1, each with its own world: the client
// sees the server's entity appear and move, and its RPC reaches the server.
TEST(NetworkSystemsLoopbackTest, ReplicatedEntityMovesOnTheClient) {
    test::CapturedLog log;
    // Each side has its own world and managers, so the two share nothing in memory and state can
    // cross only through the sockets.
    struct Side {
        core::World world;
        NetworkManager network;
        ReplicationManager replication;
        RPCManager rpc;
        UdpTransport* udp = nullptr;
        void Init() {
            auto transport = std::make_unique<UdpTransport>();
            udp = transport.get();
            network.Initialize({}, std::move(transport));
            replication.RegisterType<Transform>("Transform");
            network_system::Register(world, network, &replication, &rpc, false);
        }
        // Messages are received first, so that what arrived is applied in the same frame.
        void Frame() {
            network.Update(kStep);
            world.RunSystems(kStep);
        }
    } server, client;
    server.Init();
    // Port 0 lets the system choose; the client reads the real port from the server's transport
    // below.
    ASSERT_TRUE(server.network.StartServer(0));
    client.Init();
    client.udp->SetPinnedServerKey(server.udp->PublicKey());
    ASSERT_TRUE(client.network.Connect("127.0.0.1", server.udp->Port()));

    std::vector<std::uint32_t> callers;
    server.rpc.Register("Hello", 0, [&](std::uint32_t from, ByteReader&) { callers.push_back(from); });
    const EntityID e = server.world.CreateEntity();
    server.world.AddComponent<ReplicatedComponent>(e, {});
    server.world.AddComponent<Transform>(e, Transform{});

    // Datagrams need real time to arrive, so the frames repeat until the condition holds or 10
    // seconds pass. The steady clock ignores changes to the system time, and the last check counts
    // a success in the final frame.
    auto frameUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            server.Frame();
            client.Frame();
            std::this_thread::yield();
        }
        return done();
    };
    // Looks for network id 1, the first one a server hands out. The -1 for a missing entity
    // differs from both awaited positions, so waiting for 0 also waits for the entity to appear.
    auto clientX = [&]() -> float {
        auto found = client.replication.netToLocal.find(1);
        if (found == client.replication.netToLocal.end() || !client.world.HasComponent<Transform>(found->second))
            return -1.0f;
        return client.world.GetComponent<Transform>(found->second).position.x;
    };
    ASSERT_TRUE(frameUntil([&] { return clientX() == 0.0f; }));
    server.world.GetComponent<Transform>(e).position.x = 12.5f;
    ASSERT_TRUE(frameUntil([&] { return clientX() == 12.5f; }));

    NetMessage call(MessageType::RPC);
    // Both sides register Hello as their first RPC, so its id is the same on each. The client only
    // sends the call, so its handler is empty.
    client.rpc.Register("Hello", 0, [](std::uint32_t, ByteReader&) {});
    client.rpc.Call("Hello", {}, call.writeBuffer);
    call.Finalize();
    client.network.SendTo(client.network.GetServerConnectionId(), call, true);
    ASSERT_TRUE(frameUntil([&] { return !callers.empty(); }));
    // The handler sees the server's own id for the connection, and this client is the only one
    // connected.
    EXPECT_EQ(callers[0], server.network.GetConnections().at(0).id);
    client.network.Disconnect();
    server.network.Disconnect();
}

}  // namespace
}  // namespace zorv::net
