#include "net/DeltaFanOut.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "FakeTransport.h"
#include "net/NetworkManager.h"
#include "world/World.h"

namespace zorv::net {
namespace {

using test::FakeTransport;

// A server with peers, each peer mirrored by a client world fed only with what was sent to it.
class DeltaFanOutTest : public ::testing::Test {
public:
    struct Mirror {
        core::World world;
        ReplicationManager replication;
    };

    void SetUp() override {
        auto owned = std::make_unique<FakeTransport>();
        transport = owned.get();
        network.Initialize({}, std::move(owned));
        ASSERT_TRUE(network.StartServer(1));
        server.RegisterType<Transform>("Transform");
    }
    void Admit(std::uint32_t id) {
        transport->Deliver(id, MessageType::ConnReq);
        network.Update(0.01);
        transport->TakeSent();
    }
    EntityID Spawn(std::uint32_t netId, float x) {
        const EntityID e = world.CreateEntity();
        world.AddComponent<ReplicatedComponent>(e, {netId});
        Transform t;
        t.position.x = x;
        world.AddComponent<Transform>(e, t);
        return e;
    }
    // Sends one step; returns the payload each peer was sent (empty: none).
    std::map<std::uint32_t, std::vector<std::uint8_t>> Send() {
        fanOut.Send(network, server, std::make_shared<const ReplicationState>(server.CaptureState(world)));
        std::map<std::uint32_t, std::vector<std::uint8_t>> out;
        for (const FakeTransport::Sent& sent : transport->TakeSent()) {
            EXPECT_EQ(sent.message.type, static_cast<std::uint8_t>(MessageType::RepDelta));
            EXPECT_TRUE(sent.reliable);
            EXPECT_FALSE(out.contains(sent.id)) << "two deltas to peer " << sent.id << " in one step";
            out[sent.id] = sent.message.payload;
            Mirror& mirror = mirrors[sent.id];
            if (mirror.replication.Types().empty()) mirror.replication.RegisterType<Transform>("Transform");
            ByteReader reader(sent.message.payload.data(), sent.message.payload.size());
            mirror.replication.ApplyDelta(mirror.world, reader);
        }
        return out;
    }
    void ExpectMirrorsMatch(std::initializer_list<std::uint32_t> peers) {
        const ReplicationState expected = server.CaptureState(world);
        for (std::uint32_t id : peers) {
            Mirror& mirror = mirrors[id];
            EXPECT_EQ(mirror.replication.CaptureState(mirror.world), expected) << "peer " << id;
        }
    }

    core::World world;
    NetworkManager network;
    ReplicationManager server;
    FakeTransport* transport = nullptr;
    DeltaFanOut fanOut;
    std::map<std::uint32_t, Mirror> mirrors;
};

TEST_F(DeltaFanOutTest, PeersOnOneBaselineShareOneComparisonAndALateOneGetsItsOwn) {
    for (std::uint32_t id : {1u, 2u, 3u}) Admit(id);
    const EntityID a = Spawn(10, 1.0f);
    const EntityID b = Spawn(11, 2.0f);
    Spawn(12, 3.0f);

    auto sent = Send();
    EXPECT_EQ(fanOut.LastComparisons(), 1u);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1], sent[2]);
    EXPECT_EQ(sent[1], sent[3]);
    // The shared payload still counts once for each peer it went to.
    EXPECT_EQ(server.deltasOut, 3u);
    EXPECT_EQ(server.entitiesOut, 9u);
    EXPECT_EQ(server.bytesOut, 3 * sent[1].size());
    ExpectMirrorsMatch({1, 2, 3});

    // At rest: one comparison, nothing sent.
    EXPECT_TRUE(Send().empty());
    EXPECT_EQ(fanOut.LastComparisons(), 1u);
    EXPECT_EQ(server.deltasOut, 3u);

    // A joiner is compared against its own (empty) baseline; the others get only the change.
    world.GetComponent<Transform>(a).position.x = 9.0f;
    Admit(4);
    sent = Send();
    EXPECT_EQ(fanOut.LastComparisons(), 2u);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1], sent[3]);
    EXPECT_LT(sent[1].size(), sent[4].size());
    ExpectMirrorsMatch({1, 2, 3, 4});

    // A removal reaches everyone still there; a peer that left loses its baseline.
    world.DestroyEntity(b);
    transport->Deliver(2, MessageType::Disconnect);
    network.Update(0.01);
    transport->TakeSent();
    sent = Send();
    EXPECT_EQ(fanOut.LastComparisons(), 1u);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent.contains(2));
    EXPECT_EQ(fanOut.BaselineCount(), 3u);
    ExpectMirrorsMatch({1, 3, 4});
}

// A peer that falls behind (`behind` sets it so or not) gets no deltas; once
// it has caught up, one delta from the last state it was sent brings it up to date.
void ExpectNoDeltasWhileBehind(DeltaFanOutTest& t, const std::function<void(bool)>& behind) {
    for (std::uint32_t id : {1u, 2u}) t.Admit(id);
    const EntityID a = t.Spawn(10, 1.0f);
    const EntityID b = t.Spawn(11, 2.0f);
    ASSERT_EQ(t.Send().size(), 2u);

    behind(true);
    for (int step = 1; step <= 5; ++step) {
        t.world.GetComponent<Transform>(a).position.x = 10.0f + static_cast<float>(step);
        const auto sent = t.Send();
        ASSERT_EQ(sent.size(), 1u) << step;
        EXPECT_TRUE(sent.contains(1));
    }
    t.world.GetComponent<Transform>(b).position.x = 7.0f;
    behind(false);
    const auto sent = t.Send();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent.at(1), sent.at(2));  // its own baseline, its own comparison
    t.ExpectMirrorsMatch({1, 2});
}

TEST_F(DeltaFanOutTest, APeerThatAcknowledgesNothingGetsNoDeltasUntilItAnswers) {
    ExpectNoDeltasWhileBehind(*this, [this](bool stalled) {
        transport->unacknowledgedFor[2] = stalled ? DeltaFanOut::kStalledPeerSeconds + 0.5 : 0.2;
    });
}

// Acknowledging, but so late that the deltas queued for it wait unsent behind
// its send window: nothing more is piled onto them.
TEST_F(DeltaFanOutTest, APeerBehindItsWindowGetsNoDeltasBeyondItsLatestState) {
    ExpectNoDeltasWhileBehind(*this, [this](bool behind) {
        if (behind)
            transport->behindWindow.insert(2);
        else
            transport->behindWindow.clear();
    });
}

}  // namespace
}  // namespace zorv::net
