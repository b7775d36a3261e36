/*
 * Copies the state of a running network session into a flat snapshot in one pass: first the
 * manager's role, limits and counters, then the transport's figures, then the replication totals.
 * The last two groups are filled only when their object exists, so a field passed over keeps
 * whatever value the caller's snapshot came with. The manager is the one required part; without it
 * nothing but the role is written.
 */
#include "net/NetworkHealth.h"

#include "net/HealthSnapshot.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/ReplicationManager.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"

namespace zorv::net {

void FillNetworkHealth(const NetworkSession* session, app::HealthSnapshot& s) {
    const NetworkManager* network = session ? session->network.get() : nullptr;
    if (!network) {
        s.role = "none";
        return;
    }
    const NetworkRole role = network->GetRole();
    s.role = role == NetworkRole::Server ? "server" : role == NetworkRole::Client ? "client" : "none";
    s.networkEnabled = true;
    const NetworkConfig& config = network->GetConfig();
    s.connections = network->GetConnectedCount();
    s.maxConnections = config.maxConnections;
    s.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    s.full = network->IsFull();
    s.snapshotRate = config.tickRate;
    s.deltaReplication = config.deltaReplication;
    s.reconnecting = network->IsReconnecting();
    s.sessionGeneration = network->GetSessionGeneration();
    s.bytesSent = network->BytesSent();
    s.bytesReceived = network->BytesReceived();
    s.refusedConnections = network->RefusedConnections();
    s.refusedByAddress = network->RefusedByAddress();
    // Peers are appended, so a snapshot filled twice would list them twice. The list includes
    // connections still waiting to join, unlike the connected count above.
    for (const Connection& c : network->GetConnections())
        s.peers.push_back({c.id, c.playerId, c.rttMs});

    const UdpTransport* transport = session->transport;
    // A server with no UDP transport counts as listening by its role alone; with one, it must also
    // have a port other than 0.
    s.listening = role == NetworkRole::Server && (!transport || transport->Port() != 0);
    if (transport) {
        s.encrypted = true;
        s.port = transport->Port();
        if (role == NetworkRole::Server) s.serverKey = KeyToHex(transport->PublicKey());
        s.datagramsSent = transport->DatagramsSent();
        s.datagramsReceived = transport->DatagramsReceived();
        s.sendFailures = transport->SendFailures();
        s.rejectedDatagrams = transport->RejectedDatagrams();
        // Added to the manager's count assigned above, so the total covers handshakes refused by
        // the transport as well as connections the manager turned down. The assignment has to come
        // first.
        s.refusedConnections += transport->RefusedHandshakes();
        s.fragmentGroupsDropped = transport->TotalFragmentGroupsDropped();
        s.resends = transport->TotalResends();
    }
    if (const ReplicationManager* replication = session->replication.get()) {
        s.snapshotsOut = replication->snapshotsOut;
        s.deltasOut = replication->deltasOut;
        s.replicationBytesOut = replication->bytesOut;
        s.snapshotsIn = replication->snapshotsIn;
        s.deltasApplied = replication->deltasApplied;
    }
}

}  // namespace zorv::net
