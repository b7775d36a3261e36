/*
 * Carries voice both ways between the voice chat and the network. Locally encoded frames arrive
 * through a callback and go to the relay or the server, while received messages go to the relay or
 * are parsed and played. Whether m_relay exists decides the path everywhere after construction.
 * Update advances the clock that stamps each speaker's last frame, and those stamps answer who is
 * talking and when a silent speaker is dropped.
 */
#include "app/voice/VoiceSession.h"

#include <algorithm>

#include "audio/VoiceChat.h"
#include "core/Log.h"
#include "net/NetworkManager.h"
#include "net/VoicePayloads.h"

namespace zorv::app {

using core::LogLevel;

namespace {
// Much longer than the talking windows used by the settings, so a pause in speech does not tear
// the talker down.
constexpr double kForgetSpeakerSeconds = 10.0;
}

VoiceSession::VoiceSession(net::NetworkManager& network, audio::VoiceChat* voice,
                           const net::VoiceRelayConfig& config)
    : m_network(network), m_voice(voice) {
    const bool server = network.GetRole() == net::NetworkRole::Server;
    if (server) {
        m_relay = std::make_unique<net::VoiceRelay>(network, config);
        // The sink is how the host hears others on a listen server. Without audio there is nothing
        // to play on, so none is set.
        if (m_voice) {
            m_relay->SetHostSink(net::kHostPeerId, 0,
                                 [this](const net::RelayedVoiceFrame& frame) { OnVoiceFrame(frame); });
        }
    }
    m_network.SetMessageHandler(net::MessageType::Voice, [this](std::uint32_t id, const net::NetMessage& message) {
        // The relay takes the raw message. A client parses it first, and a payload that does not
        // parse is dropped.
        if (m_relay) {
            m_relay->OnMessage(id, message);
            return;
        }
        if (std::optional<net::RelayedVoiceFrame> frame = net::ParseRelayedVoiceFrame(message.payload))
            OnVoiceFrame(*frame);
    });
    if (m_voice) {
        m_voice->SetEncodedFrameCallback([this](std::uint16_t sequence, const std::uint8_t* bytes, std::size_t size) {
            OnLocalEncodedFrame(sequence, bytes, size);
        });
    }
    // Taken now so that the first Update does not treat the current connection as a new one.
    m_connectsSeen = m_network.GetSessionGeneration();
    const char* role = !server ? "client" : m_voice ? "listen-server relay + host voice" : "relay";
    core::Log<"Network">(LogLevel::Info, "Voice: {} ({})", role,
                         m_voice ? "microphone off until voice is turned on" : "no audio");
}

VoiceSession::~VoiceSession() {
    // Both callbacks capture this object, so they are removed before its members go away.
    m_network.SetMessageHandler(net::MessageType::Voice, net::MessageHandler{});
    if (m_voice) {
        m_voice->SetEncodedFrameCallback({});
        // OnVoiceFrame stamps a speaker before pushing audio, so the keys here cover the talkers
        // this session created and has not yet removed.
        for (const auto& [speaker, when] : m_lastHeard) m_voice->RemoveTalker(speaker);
    }
}

void VoiceSession::Update(float dt) {
    // A negative step is ignored, since a clock running backwards would make old speakers look
    // recent.
    m_clock += std::max(dt, 0.0f);
    if (m_relay) {
        m_relay->Update(dt);
    } else if (m_network.GetSessionGeneration() != m_connectsSeen) {
        // The server forgot this client's mutes with its old connection.
        m_connectsSeen = m_network.GetSessionGeneration();
        for (std::uint32_t speaker : m_mutedSpeakers) SendMuteUpdate(speaker, true);
    }
    for (auto it = m_lastHeard.begin(); it != m_lastHeard.end();) {
        // A speaker last heard at 5.0 goes on the first update past 15.0. erase already returns
        // the next entry, so only the other branch advances.
        if (m_clock - it->second > kForgetSpeakerSeconds) {
            if (m_voice) m_voice->RemoveTalker(it->first);
            it = m_lastHeard.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::uint32_t> VoiceSession::GetTalkingPeers(float window) const {
    std::vector<std::uint32_t> out;
    // The limit is inclusive, so a window of 0 still finds speakers heard since the last Update.
    // The map has no order, hence the sort.
    for (const auto& [speaker, when] : m_lastHeard)
        if (static_cast<double>(window) >= m_clock - when) out.push_back(speaker);
    std::sort(out.begin(), out.end());
    return out;
}

bool VoiceSession::IsTalking(std::uint32_t speakerId, float window) const {
    auto it = m_lastHeard.find(speakerId);
    return it != m_lastHeard.end() && static_cast<double>(window) >= m_clock - it->second;
}

void VoiceSession::SetPeerMuted(std::uint32_t speakerId, bool muted) {
    if (muted) {
        m_mutedSpeakers.insert(speakerId);
        // Muting acts at once: the talker and its stamp go now, so the speaker leaves the talking
        // list without waiting for the timeout.
        if (m_voice) m_voice->RemoveTalker(speakerId);
        m_lastHeard.erase(speakerId);
    } else {
        m_mutedSpeakers.erase(speakerId);
    }
    if (m_relay)
        m_relay->SetHostMuted(speakerId, muted);
    else
        SendMuteUpdate(speakerId, muted);
}

void VoiceSession::SetChannels(int mask) {
    // Higher bits are cut off before the empty check, so a mask of 8 becomes 0 and then Team.
    m_channels = static_cast<std::uint8_t>(mask & 7);
    if (m_channels == 0) m_channels = net::VoiceChannels::Team;
}

void VoiceSession::OnVoiceFrame(const net::RelayedVoiceFrame& frame) {
    // Mutes are enforced here too, so frames that still arrive after a mute are dropped. They
    // leave no stamp, and the speaker does not show as talking.
    if (m_mutedSpeakers.count(frame.speakerId)) {
        ++m_framesMuted;
        return;
    }
    ++m_framesReceived;
    // Stamped before the audio check, so the talking queries also work without a sound device.
    m_lastHeard[frame.speakerId] = m_clock;
    if (!m_voice) return;
    const bool proximity = frame.route == static_cast<std::uint8_t>(net::VoiceRoute::Proximity);
    // Set for every frame because one speaker can switch routes: a later frame on another route
    // turns the positioning off again.
    m_voice->SetTalkerSpatial(frame.speakerId, proximity);
    if (proximity) m_voice->SetTalkerPosition(frame.speakerId, glm::vec3(frame.x, frame.y, frame.z));
    m_voice->PushNetworkFrame(frame.speakerId, frame.sequence, frame.data, frame.size);
}

void VoiceSession::OnLocalEncodedFrame(std::uint16_t sequence, const std::uint8_t* bytes, std::size_t size) {
    // Frames that are empty or too large are dropped before counting, so the totals leave them
    // out.
    if (size == 0 || size > net::kMaxVoicePayloadFrameBytes) return;
    ++m_framesSent;
    m_bytesSent += size;
    if (m_relay) {
        m_relay->SubmitHostVoice(m_channels, sequence, bytes, size);
        return;
    }
    const std::uint32_t server = m_network.GetServerConnectionId();
    // The counters above have already moved, so a client's totals include frames encoded while it
    // was not connected.
    if (m_network.GetConnectionState(server) != net::ConnectionState::Connected) return;
    net::NetMessage message(net::MessageType::Voice);
    net::BuildClientVoiceFrame(message, m_channels, sequence, bytes, static_cast<std::uint16_t>(size));
    m_network.SendTo(server, message, false);
}

void VoiceSession::SendMuteUpdate(std::uint32_t speakerId, bool muted) {
    const std::uint32_t server = m_network.GetServerConnectionId();
    // Without a connection nothing is sent, but SetPeerMuted has already stored the mute, and
    // OnVoiceFrame applies it locally.
    if (m_network.GetConnectionState(server) != net::ConnectionState::Connected) return;
    net::NetMessage message(net::MessageType::Voice);
    net::BuildMuteUpdate(message, speakerId, muted);
    m_network.SendTo(server, message, true);
}

}  // namespace zorv::app
