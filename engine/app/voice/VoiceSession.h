#pragma once
// Joins the voice chat engine to the network. One role, chosen once: a
// dedicated server relays ("relay"), a listen server relays and plays the
// host's own voice as a pseudo peer ("listen-server relay + host voice"),
// anything else is a client that sends its frames and mutes to the server and
// plays what it relays. Main thread only; updated in the network phase.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/VoiceRelay.h"

namespace zorv::audio {
class VoiceChat;
}
namespace zorv::net {
class NetworkManager;
}

namespace zorv::app {

class VoiceSession {
public:
    // `voice` may be null (no audio): frames are still counted.
    VoiceSession(net::NetworkManager& network, audio::VoiceChat* voice, const net::VoiceRelayConfig& config);
    ~VoiceSession();
    VoiceSession(const VoiceSession&) = delete;
    VoiceSession& operator=(const VoiceSession&) = delete;

    void Update(float dt);
    // Speakers heard within `window` seconds, ascending.
    std::vector<std::uint32_t> GetTalkingPeers(float window) const;
    bool IsTalking(std::uint32_t speakerId, float window) const;
    void SetPeerMuted(std::uint32_t speakerId, bool muted);
    bool IsMuted(std::uint32_t speakerId) const { return m_mutedSpeakers.count(speakerId) != 0; }
    // Only the three channel bits; an empty mask means Team.
    void SetChannels(int mask);
    std::uint8_t GetChannels() const { return m_channels; }
    net::VoiceRelay* GetRelay() const { return m_relay.get(); }

    void OnVoiceFrame(const net::RelayedVoiceFrame& frame);
    void OnLocalEncodedFrame(std::uint16_t sequence, const std::uint8_t* bytes, std::size_t size);
    void SendMuteUpdate(std::uint32_t speakerId, bool muted);

    std::uint64_t FramesSent() const { return m_framesSent; }
    std::uint64_t FramesReceived() const { return m_framesReceived; }
    std::uint64_t FramesMuted() const { return m_framesMuted; }
    std::uint64_t BytesSent() const { return m_bytesSent; }

private:
    net::NetworkManager& m_network;
    audio::VoiceChat* m_voice;
    std::unique_ptr<net::VoiceRelay> m_relay;
    std::uint8_t m_channels = 6;
    std::unordered_set<std::uint32_t> m_mutedSpeakers;
    std::unordered_map<std::uint32_t, double> m_lastHeard;
    double m_clock = 0.0;
    std::uint32_t m_connectsSeen = 0;
    std::uint64_t m_framesSent = 0;
    std::uint64_t m_framesReceived = 0;
    std::uint64_t m_framesMuted = 0;
    std::uint64_t m_bytesSent = 0;
};

}  // namespace zorv::app
