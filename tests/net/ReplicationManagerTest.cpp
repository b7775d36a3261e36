#include "net/ReplicationManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/Transform.h"

namespace zorv::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Transform At(float x) {
    Transform t;
    t.position = {x, 2.0f, 3.0f};
    return t;
}

class ReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.RegisterType<Transform>("Transform");
        client.RegisterType<Transform>("Transform");
    }
    EntityID Spawn(core::World& world, std::uint32_t netId, const Transform* t) {
        EntityID e = world.CreateEntity();
        world.AddComponent<ReplicatedComponent>(e, {netId});
        if (t) world.AddComponent<Transform>(e, *t);
        return e;
    }
    std::uint32_t ApplyDelta(const Bytes& payload) {
        ByteReader reader(payload.data(), payload.size());
        return client.ApplyDelta(clientWorld, reader);
    }
    void ApplySnapshot(const Bytes& payload) {
        ByteReader reader(payload.data(), payload.size());
        client.ApplySnapshot(clientWorld, reader);
    }
    // A delta naming each id once with a Transform at x = id % 1000 + shift, and removing `removed`.
    std::uint32_t ApplyNames(const std::vector<std::uint32_t>& ids, const std::vector<std::uint32_t>& removed = {},
                             float shift = 0.0f) {
        Bytes payload;
        PutU32(payload, static_cast<std::uint32_t>(ids.size()));
        for (std::uint32_t id : ids) {
            PutU32(payload, id);
            PutU32(payload, 1);
            PutU32(payload, 0);
            PutU32(payload, 40);
            const Transform t = At(static_cast<float>(id % 1000) + shift);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&t);
            payload.insert(payload.end(), bytes, bytes + 40);
        }
        PutU32(payload, static_cast<std::uint32_t>(removed.size()));
        for (std::uint32_t id : removed) PutU32(payload, id);
        return ApplyDelta(payload);
    }
    float XOf(std::uint32_t netId) { return clientWorld.GetComponent<Transform>(client.netToLocal.at(netId)).position.x; }

    ReplicationManager server, client;
    core::World serverWorld, clientWorld;
};

TEST_F(ReplicationTest, SnapshotLayout) {
    Bytes empty;
    server.SerializeSnapshot(serverWorld, empty);
    EXPECT_EQ(empty, Bytes(4, 0));
    EXPECT_EQ(server.snapshotsOut, 1u);

    const Transform t = At(1.0f);
    Spawn(serverWorld, 5, &t);
    Bytes one;
    server.SerializeSnapshot(serverWorld, one);
    ASSERT_EQ(one.size(), 64u);
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(one[12], 5);        // net id
    EXPECT_EQ(one[16], 1);        // one component
    EXPECT_EQ(one[20], 0);        // wire id 0
    EXPECT_EQ(std::memcmp(one.data() + 24, &t, 40), 0);

    Spawn(serverWorld, 6, nullptr);
    Bytes two;
    server.SerializeSnapshot(serverWorld, two);
    EXPECT_EQ(two.size(), 64u + 16u);  // the second entity has no components
}

TEST_F(ReplicationTest, SnapshotsCreateThenUpdateAndNeverRemove) {
    Transform t = At(1.0f);
    const EntityID e = Spawn(serverWorld, 9, &t);
    Bytes payload;
    server.SerializeSnapshot(serverWorld, payload);
    ApplySnapshot(payload);
    const EntityID mirror = client.netToLocal.at(9);
    EXPECT_EQ(clientWorld.GetComponent<Transform>(mirror).position.x, 1.0f);

    serverWorld.GetComponent<Transform>(e).position.x = 4.0f;
    payload.clear();
    server.SerializeSnapshot(serverWorld, payload);
    ApplySnapshot(payload);
    EXPECT_EQ(client.netToLocal.at(9), mirror);
    EXPECT_EQ(clientWorld.GetComponent<Transform>(mirror).position.x, 4.0f);
    EXPECT_EQ(clientWorld.GetEntityCount(), 1u);

    serverWorld.DestroyEntity(e);
    payload.clear();
    server.SerializeSnapshot(serverWorld, payload);
    ApplySnapshot(payload);
    EXPECT_TRUE(clientWorld.IsAlive(mirror));
    EXPECT_EQ(client.snapshotsIn, 3u);
}

TEST_F(ReplicationTest, DeltasCarryChangesAndRemovals) {
    Transform a = At(1.0f), b = At(2.0f);
    const EntityID ea = Spawn(serverWorld, 20, &a);
    const EntityID eb = Spawn(serverWorld, 10, &b);
    Spawn(serverWorld, 30, nullptr);  // no registered component: no record

    ReplicationState empty;
    ReplicationState first = server.CaptureState(serverWorld);
    Bytes payload;
    ASSERT_EQ(server.SerializeDelta(payload, empty, first), 2u);
    EXPECT_EQ(payload[4], 10);  // ascending net ids
    EXPECT_EQ(ApplyDelta(payload), 2u);
    EXPECT_EQ(clientWorld.GetComponent<Transform>(client.netToLocal.at(20)).position.x, 1.0f);

    // Equal states: 8 zero bytes, no counters.
    const std::uint64_t out = server.snapshotsOut;
    Bytes none;
    EXPECT_EQ(server.SerializeDelta(none, first, server.CaptureState(serverWorld)), 0u);
    EXPECT_EQ(none, Bytes(8, 0));
    EXPECT_EQ(server.snapshotsOut, out);

    serverWorld.GetComponent<Transform>(ea).position.x = 7.0f;
    serverWorld.RemoveComponent<Transform>(eb);  // lost a component: not reported
    ReplicationState second = server.CaptureState(serverWorld);
    payload.clear();
    ASSERT_EQ(server.SerializeDelta(payload, first, second), 1u);
    // Replaying a delta leaves the same world.
    EXPECT_EQ(ApplyDelta(payload), 1u);
    EXPECT_EQ(ApplyDelta(payload), 1u);
    EXPECT_EQ(clientWorld.GetComponent<Transform>(client.netToLocal.at(20)).position.x, 7.0f);
    EXPECT_EQ(clientWorld.GetEntityCount(), 2u);

    serverWorld.DestroyEntity(ea);
    payload.clear();
    ASSERT_EQ(server.SerializeDelta(payload, second, server.CaptureState(serverWorld)), 1u);
    const EntityID mirror = client.netToLocal.at(20);
    EXPECT_EQ(ApplyDelta(payload), 1u);
    EXPECT_FALSE(clientWorld.IsAlive(mirror));
    EXPECT_FALSE(client.netToLocal.contains(20));
    EXPECT_EQ(client.deltasApplied, 4u);
}

TEST_F(ReplicationTest, SceneIdsMatchTheClientsOwnSceneEntities) {
    const Transform t = At(3.0f);
    const EntityID local = Spawn(clientWorld, kFirstSceneNetId + 4, nullptr);
    Spawn(serverWorld, kFirstSceneNetId + 4, &t);
    Spawn(serverWorld, 77, &t);
    Spawn(clientWorld, 77, nullptr);  // a dynamic id never matches: a new entity is made
    Bytes payload;
    server.SerializeSnapshot(serverWorld, payload);
    ApplySnapshot(payload);
    EXPECT_EQ(client.netToLocal.at(kFirstSceneNetId + 4), local);
    EXPECT_EQ(clientWorld.GetComponent<Transform>(local).position.x, 3.0f);
    EXPECT_EQ(clientWorld.GetEntityCount(), 3u);
    // A new session drops what the payloads made and keeps the client's own
    // scene entity, which the next session's payload finds again.
    MeshComponent mesh;
    mesh.meshID = 5;
    clientWorld.AddComponent<MeshComponent>(local, mesh);
    const EntityID made = client.netToLocal.at(77);
    EXPECT_EQ(client.ClearReplicatedEntities(clientWorld), 1u);
    EXPECT_FALSE(clientWorld.IsAlive(made));
    ASSERT_TRUE(clientWorld.IsAlive(local));
    EXPECT_EQ(clientWorld.GetComponent<MeshComponent>(local).meshID, 5u);
    EXPECT_TRUE(client.netToLocal.empty());
    ApplySnapshot(payload);
    EXPECT_EQ(client.netToLocal.at(kFirstSceneNetId + 4), local);
    EXPECT_EQ(clientWorld.GetEntityCount(), 3u);
    EXPECT_EQ(client.ClearReplicatedEntities(clientWorld), 1u);
}

TEST_F(ReplicationTest, AssignSceneNetIds) {
    core::World world;
    const EntityID keep = Spawn(world, kFirstSceneNetId + 2, nullptr);
    const EntityID zero = Spawn(world, 0, nullptr);
    const EntityID twin = Spawn(world, kFirstSceneNetId + 2, nullptr);
    const EntityID dynamic = Spawn(world, 12, nullptr);
    EXPECT_EQ(AssignSceneNetIds(world), 2u);
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(keep).networkId, kFirstSceneNetId + 2);
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(zero).networkId, kFirstSceneNetId + 3);
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(twin).networkId, kFirstSceneNetId + 4);
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(dynamic).networkId, 12u);

    core::World fresh;
    const EntityID first = Spawn(fresh, 0, nullptr);
    EXPECT_EQ(AssignSceneNetIds(fresh), 1u);
    EXPECT_EQ(fresh.GetComponent<ReplicatedComponent>(first).networkId, kFirstSceneNetId);
}

// Payloads whose counts do not fit their length are refused whole: no entity
// is created, none changed.
TEST_F(ReplicationTest, HostilePayloadsChangeNothing) {
    const Transform t = At(1.0f);
    Bytes good;
    Spawn(serverWorld, 1, &t);
    server.SerializeSnapshot(serverWorld, good);

    Bytes hugeCount;
    PutU32(hugeCount, 0xFFFFFFFFu);
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes tooManyComponents = good;
    tooManyComponents[16] = 2;
    for (const Bytes* p : {&hugeCount, &truncated, &tooManyComponents}) ApplySnapshot(*p);
    EXPECT_EQ(clientWorld.GetEntityCount(), 0u);
    EXPECT_EQ(client.rejectedPayloads, 3u);
    EXPECT_EQ(client.snapshotsIn, 0u);

    Bytes deltaCount;
    PutU32(deltaCount, 1u << 30);
    Bytes wrongLength;
    PutU32(wrongLength, 1);
    PutU32(wrongLength, 3);
    PutU32(wrongLength, 1);
    PutU32(wrongLength, 0);
    PutU32(wrongLength, 39);
    wrongLength.resize(wrongLength.size() + 39);
    PutU32(wrongLength, 0);
    Bytes removalCount;
    PutU32(removalCount, 0);
    PutU32(removalCount, 1000);
    Bytes noRemovals;
    PutU32(noRemovals, 0);
    for (const Bytes* p : {&deltaCount, &wrongLength, &removalCount, &noRemovals}) EXPECT_EQ(ApplyDelta(*p), 0u);
    EXPECT_EQ(clientWorld.GetEntityCount(), 0u);
    EXPECT_EQ(client.rejectedPayloads, 7u);

    // An unknown wire id in a delta is skipped by its length; known ones still apply.
    Bytes mixed;
    PutU32(mixed, 1);
    PutU32(mixed, 4);
    PutU32(mixed, 2);
    PutU32(mixed, 9);
    PutU32(mixed, 3);
    mixed.insert(mixed.end(), {1, 2, 3});
    PutU32(mixed, 0);
    PutU32(mixed, 40);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&t);
    mixed.insert(mixed.end(), bytes, bytes + 40);
    PutU32(mixed, 0);
    EXPECT_EQ(ApplyDelta(mixed), 1u);
    EXPECT_EQ(clientWorld.GetComponent<Transform>(client.netToLocal.at(4)).position.x, 1.0f);
}

// The peer makes at most its bound of entities; past it new ids are ignored
// while the ones it has keep updating, and a removal frees a place. Ids that
// match the client's own scene entities cost none of it.
TEST_F(ReplicationTest, APeerMakesAtMostItsBoundOfEntities) {
    client.maxPeerEntities = 3;
    const EntityID scene = Spawn(clientWorld, kFirstSceneNetId + 7, nullptr);
    EXPECT_EQ(ApplyNames({1, 2, kFirstSceneNetId + 7, kFirstSceneNetId + 8, 5, 6, kFirstSceneNetId + 9}), 7u);
    EXPECT_EQ(client.CreatedEntityCount(), 3u);
    EXPECT_EQ(client.refusedEntities, 3u);
    EXPECT_EQ(client.netToLocal.at(kFirstSceneNetId + 7), scene);
    EXPECT_EQ(XOf(kFirstSceneNetId + 8), static_cast<float>((kFirstSceneNetId + 8) % 1000));
    for (std::uint32_t ignored : {5u, 6u, kFirstSceneNetId + 9}) EXPECT_FALSE(client.netToLocal.contains(ignored));
    EXPECT_EQ(clientWorld.GetEntityCount(), 4u);

    // Known ids still apply in a payload that also names new ones.
    EXPECT_EQ(ApplyNames({1001, 1, 1002}, {}, 0.5f), 3u);
    EXPECT_EQ(XOf(1), 1.5f);
    EXPECT_EQ(client.netToLocal.size(), 4u);
    EXPECT_EQ(clientWorld.GetEntityCount(), 4u);

    // A removal frees a place for the next new id.
    ApplyNames({}, {2});
    ApplyNames({9});
    EXPECT_TRUE(client.netToLocal.contains(9));
    EXPECT_EQ(client.CreatedEntityCount(), 3u);

    // A new session starts the count again.
    client.ClearReplicatedEntities(clientWorld);
    ApplyNames({20, 21, 22});
    EXPECT_EQ(client.CreatedEntityCount(), 3u);
}

// Scene ids are found from an index, which follows entities others add or
// destroy between payloads.
TEST_F(ReplicationTest, SceneIdsFollowTheWorldAsItChanges) {
    const EntityID first = Spawn(clientWorld, kFirstSceneNetId + 1, nullptr);
    ApplyNames({kFirstSceneNetId + 1, 5});
    EXPECT_EQ(client.netToLocal.at(kFirstSceneNetId + 1), first);

    // A scene entity loaded after the index was built is still matched.
    const EntityID later = Spawn(clientWorld, kFirstSceneNetId + 2, nullptr);
    ApplyNames({kFirstSceneNetId + 2});
    EXPECT_EQ(client.netToLocal.at(kFirstSceneNetId + 2), later);

    // One the game destroyed, and one whose id is taken over: the mapping
    // follows, and the first of two equal ids in world order wins.
    clientWorld.DestroyEntity(later);
    ApplyNames({kFirstSceneNetId + 2});
    const EntityID remade = client.netToLocal.at(kFirstSceneNetId + 2);
    EXPECT_NE(remade, later);
    EXPECT_EQ(clientWorld.GetComponent<ReplicatedComponent>(remade).networkId, kFirstSceneNetId + 2);
    const EntityID third = Spawn(clientWorld, kFirstSceneNetId + 3, nullptr);
    Spawn(clientWorld, kFirstSceneNetId + 3, nullptr);
    ApplyNames({kFirstSceneNetId + 3});
    EXPECT_EQ(client.netToLocal.at(kFirstSceneNetId + 3), third);
    EXPECT_EQ(XOf(kFirstSceneNetId + 3), static_cast<float>((kFirstSceneNetId + 3) % 1000));
    EXPECT_EQ(client.refusedEntities, 0u);
}

TEST_F(ReplicationTest, UnknownWireIdInASnapshotStopsThere) {
    const Transform t = At(1.0f);
    Spawn(serverWorld, 1, &t);
    Spawn(serverWorld, 2, &t);
    Bytes payload;
    server.SerializeSnapshot(serverWorld, payload);
    payload[64 + 16] = 5;  // the second record's wire id
    ApplySnapshot(payload);
    EXPECT_TRUE(client.netToLocal.contains(1));
    const EntityID second = client.netToLocal.at(2);
    EXPECT_FALSE(clientWorld.HasComponent<Transform>(second));
}

}  // namespace
}  // namespace zorv::net
