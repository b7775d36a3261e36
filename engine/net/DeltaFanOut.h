#pragma once
// Sends every connected peer the delta from the state it was last sent to the
// current one. Peers that share a baseline share one comparison and one payload.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "net/ReplicationManager.h"

namespace zorv::net {

class NetworkManager;

class DeltaFanOut {
public:
    // A peer whose oldest reliable data has waited this long for an
    // acknowledgement is sent no deltas until it answers.
    static constexpr double kStalledPeerSeconds = 1.0;

    // Sends what changed and makes `current` the baseline of every connected
    // peer; a peer that is gone loses its baseline.
    void Send(NetworkManager& network, ReplicationManager& replication,
              const std::shared_ptr<const ReplicationState>& current);

    std::size_t BaselineCount() const { return m_peerBaselines.size(); }
    // Distinct baselines the last Send compared against the current state.
    std::size_t LastComparisons() const { return m_lastComparisons; }

private:
    std::unordered_map<std::uint32_t, std::shared_ptr<const ReplicationState>> m_peerBaselines;
    std::size_t m_lastComparisons = 0;
};

}  // namespace zorv::net
