/*
 * Checks how FillNetworkHealth turns a network session into the fields of a health snapshot, once
 * with no session and once with a server on a fake transport. The second test drives a real
 * NetworkManager one step, so that it holds a connection, before the snapshot is filled.
 */
#include "net/NetworkHealth.h"

#include <gtest/gtest.h>

#include <memory>

#include "net/HealthSnapshot.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/ReplicationManager.h"
#include "tests/net/FakeTransport.h"

namespace zorv::net {
namespace {

TEST(NetworkHealth, NoSessionIsRoleNoneWithEveryNetworkFieldEmpty) {
    app::HealthSnapshot s;
    FillNetworkHealth(nullptr, s);
    EXPECT_EQ(s.role, "none");
    EXPECT_FALSE(s.networkEnabled);
    EXPECT_FALSE(s.listening);
    EXPECT_TRUE(s.peers.empty());
}

TEST(NetworkHealth, ServerWithoutUdpTransportListensAndReportsEveryConnectionRecord) {
    NetworkSession session;
    session.network = std::make_unique<NetworkManager>();
    auto transport = std::make_unique<test::FakeTransport>();
    // The manager takes ownership of the transport below; this pointer stays usable only as long
    // as the manager keeps it.
    test::FakeTransport* fake = transport.get();
    NetworkConfig config;
    config.maxConnections = 4;
    config.tickRate = 20;
    config.deltaReplication = false;
    session.network->Initialize(config, std::move(transport));
    ASSERT_TRUE(session.network->StartServer(27015));
    fake->newConnections.push_back(7);
    session.network->Update(0.1);  // a handshaking connection: a row without a player id
    session.replication = std::make_unique<ReplicationManager>();
    // Set by hand with different values, so that counters swapped in the copy would show up.
    session.replication->snapshotsOut = 3;
    session.replication->bytesOut = 99;
    session.replication->deltasApplied = 2;

    app::HealthSnapshot s;
    FillNetworkHealth(&session, s);
    EXPECT_EQ(s.role, "server");
    EXPECT_TRUE(s.networkEnabled);
    EXPECT_TRUE(s.listening) << "a server without a UDP transport counts as listening";
    EXPECT_FALSE(s.encrypted);
    EXPECT_TRUE(s.serverKey.empty());
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.maxConnections, 4u);
    // The snapshot rate reported is the configured tickRate.
    EXPECT_EQ(s.snapshotRate, 20u);
    EXPECT_FALSE(s.deltaReplication);
    // A connection that hasn't asked to join isn't counted here, but it still gets its row in
    // peers, with 255 in place of a player id.
    EXPECT_EQ(s.connections, 0u);
    ASSERT_EQ(s.peers.size(), 1u);
    EXPECT_EQ(s.peers[0].id, 7u);
    EXPECT_EQ(s.peers[0].playerID, 255u);
    EXPECT_EQ(s.snapshotsOut, 3u);
    EXPECT_EQ(s.replicationBytesOut, 99u);
    EXPECT_EQ(s.deltasApplied, 2u);
}

}  // namespace
}  // namespace zorv::net
