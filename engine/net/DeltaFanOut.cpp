#include "net/DeltaFanOut.h"

#include <unordered_set>
#include <vector>

#include "net/NetProfiler.h"
#include "net/NetworkManager.h"

namespace zorv::net {

namespace {

const ReplicationState& EmptyState() {
    static const ReplicationState empty;
    return empty;
}

// One comparison and its finished message, shared by the peers on one baseline.
struct SharedDelta {
    // Keeps the baseline alive while its peers move on to the current state: its address is the key.
    std::shared_ptr<const ReplicationState> baseline;
    NetMessage message;
    std::uint32_t entities = 0;
    std::size_t payloadBytes = 0;
    bool first = true;  // the comparison itself counted the first peer's payload
};

}  // namespace

void DeltaFanOut::Send(NetworkManager& network, ReplicationManager& replication,
                       const std::shared_ptr<const ReplicationState>& current) {
    const std::vector<Connection> connections = network.GetConnections();
    std::unordered_set<std::uint32_t> connected;
    connected.reserve(connections.size());
    for (const Connection& c : connections)
        if (c.state == ConnectionState::Connected) connected.insert(c.id);
    std::erase_if(m_peerBaselines, [&](const auto& entry) { return !connected.contains(entry.first); });

    // At rest every peer sits on the last state sent, so this holds one entry;
    // a peer that joined or fell behind adds one for its own baseline.
    std::unordered_map<const ReplicationState*, SharedDelta> deltas;
    for (const Connection& connection : connections) {
        if (connection.state != ConnectionState::Connected) continue;
        auto found = m_peerBaselines.find(connection.id);
        // A peer that has acknowledged nothing for a while gets no deltas piled
        // onto what it has not taken: it keeps the last state it was sent, and
        // the next delta after it answers starts from there.
        // One behind its send window still has deltas queued unsent: it gets no
        // more until they have left, and then one from its latest state.
        if (found != m_peerBaselines.end() &&
            (network.UnacknowledgedFor(connection.id) > kStalledPeerSeconds || network.IsBehindWindow(connection.id)))
            continue;
        const ReplicationState& baseline = found != m_peerBaselines.end() ? *found->second : EmptyState();
        auto [it, added] = deltas.try_emplace(&baseline);
        SharedDelta& delta = it->second;
        if (added) {
            if (found != m_peerBaselines.end()) delta.baseline = found->second;
            delta.message = NetMessage(MessageType::RepDelta);
            delta.entities = replication.SerializeDelta(delta.message.writeBuffer, baseline, *current);
            delta.payloadBytes = delta.message.writeBuffer.size();
            if (delta.entities > 0) delta.message.Finalize();
        }
        if (delta.entities > 0) {
            if (!delta.first) replication.CountDeltaOut(delta.entities, delta.payloadBytes);
            delta.first = false;
            AddNetProfileBytes(NetProfileZone::Serialize, delta.payloadBytes);
            network.SendTo(connection.id, delta.message, true);
        }
        if (found != m_peerBaselines.end())
            found->second = current;
        else
            m_peerBaselines.emplace(connection.id, current);
    }
    m_lastComparisons = deltas.size();
}

}  // namespace zorv::net
