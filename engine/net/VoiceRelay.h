#pragma once
// The server's voice relay: decides per client frame which other connections
// hear it (all, team, or proximity within a radius), honours each listener's
// mutes and a per-connection rate limit, and sends each listener one copy.
// On a listen server the host speaks and listens as a pseudo peer whose
// frames go to a callable. Refusals are counted, never logged or answered.
// Main thread only.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/NetMessage.h"
#include "net/VoicePayloads.h"

namespace zorv::net {

class NetworkManager;

inline constexpr std::size_t kMaxMutedSpeakers = 256;

struct VoiceRelayConfig {
    float proximityRadius = 25.0f;
    std::uint32_t framesPerSecond = 60;
    std::uint32_t burstFrames = 25;
};

struct VoiceRelayPeer {
    std::uint32_t speakerId = 0;
    std::uint8_t team = 0;
    bool hasPosition = false;
    float position[3] = {0.0f, 0.0f, 0.0f};
    bool blocked = false;  // its frames are dropped
    float tokens = 0.0f;
    std::unordered_set<std::uint32_t> mutedSpeakers;
};

using VoiceHostSink = std::function<void(const RelayedVoiceFrame&)>;

class VoiceRelay {
public:
    VoiceRelay(NetworkManager& network, const VoiceRelayConfig& config);

    void OnMessage(std::uint32_t connectionId, const NetMessage& message);
    void SubmitHostVoice(std::uint8_t channels, std::uint16_t sequence, const std::uint8_t* bytes, std::size_t size);
    void SetHostSink(std::uint32_t speakerId, std::uint8_t team, VoiceHostSink sink);
    void SetHostMuted(std::uint32_t speakerId, bool muted);
    void SetPeerIdentity(std::uint32_t connectionId, std::uint32_t speakerId, std::uint8_t team);
    void SetPeerPosition(std::uint32_t connectionId, float x, float y, float z);
    // Moderation: a blocked connection (or the host) is heard by nobody until unblocked.
    void SetPeerBlocked(std::uint32_t connectionId, bool blocked);
    bool IsPeerBlocked(std::uint32_t connectionId) const;
    // Refills the rate limit and forgets connections that are gone.
    void Update(float dt);

    void SetProximityRadius(float radius) { m_config.proximityRadius = radius; }
    float GetProximityRadius() const { return m_config.proximityRadius; }
    std::size_t PeerCount() const { return m_peers.size(); }
    const VoiceRelayPeer* FindPeer(std::uint32_t connectionId) const;

    std::uint64_t framesIn = 0;
    std::uint64_t framesOut = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t droppedUnknown = 0;
    std::uint64_t droppedMalformed = 0;
    std::uint64_t droppedRate = 0;
    std::uint64_t droppedBlocked = 0;

private:
    VoiceRelayPeer& GetOrCreatePeer(std::uint32_t connectionId);
    void Forward(std::uint32_t sender, std::uint8_t channels, std::uint16_t sequence, const std::uint8_t* bytes,
                 std::uint16_t size);

    NetworkManager& m_network;
    VoiceRelayConfig m_config;
    std::unordered_map<std::uint32_t, VoiceRelayPeer> m_peers;
    VoiceHostSink m_hostSink;
    std::vector<std::uint32_t> m_targets;
};

}  // namespace zorv::net
