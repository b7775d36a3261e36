/*
 * Takes voice frames from connections through OnMessage and from the host through SubmitHostVoice,
 * and passes both to Forward, which picks a route for each listener. Peer state lives in m_peers,
 * keyed by connection id, with kHostPeerId standing for the host; the setters may create an entry
 * before any voice arrives. Update has to run regularly, since nothing else refills the tokens
 * that OnMessage spends or removes the entries of closed connections.
 */
#include "net/VoiceRelay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "net/ByteReader.h"
#include "net/NetworkManager.h"

namespace zorv::net {

// The network is held by reference and must outlive the relay; the config is a copy, which
// SetProximityRadius changes later.
VoiceRelay::VoiceRelay(NetworkManager& network, const VoiceRelayConfig& config)
    : m_network(network), m_config(config) {}

// A new peer starts with a full bucket, so its first frames pass before any Update. Until
// SetPeerIdentity is called, its connection id doubles as its speaker id.
VoiceRelayPeer& VoiceRelay::GetOrCreatePeer(std::uint32_t connectionId) {
    auto it = m_peers.find(connectionId);
    if (it != m_peers.end()) return it->second;
    VoiceRelayPeer peer;
    peer.speakerId = connectionId;
    peer.tokens = static_cast<float>(m_config.burstFrames);
    return m_peers.emplace(connectionId, std::move(peer)).first->second;
}

const VoiceRelayPeer* VoiceRelay::FindPeer(std::uint32_t connectionId) const {
    auto it = m_peers.find(connectionId);
    return it == m_peers.end() ? nullptr : &it->second;
}

// The checks run from connection state to shape, block and rate, so a malformed or blocked frame
// costs no token. A mute update passes neither the block nor the rate check.
void VoiceRelay::OnMessage(std::uint32_t connectionId, const NetMessage& message) {
    if (m_network.GetConnectionState(connectionId) != ConnectionState::Connected) {
        ++droppedUnknown;
        return;
    }
    const std::vector<std::uint8_t>& payload = message.payload;
    if (payload.empty()) {
        ++droppedMalformed;
        return;
    }
    const std::uint8_t type = payload[0];
    if (type == static_cast<std::uint8_t>(VoicePayloadType::MuteUpdate)) {
        // One type byte, four of speaker id and one flag.
        if (payload.size() != 6) {
            ++droppedMalformed;
            return;
        }
        ByteReader reader(payload.data() + 1, 5);
        const std::uint32_t speaker = reader.ReadU32();
        const bool muted = reader.ReadU8() != 0;
        VoiceRelayPeer& peer = GetOrCreatePeer(connectionId);
        // With 256 speakers muted, a further mute is ignored without being counted, while an
        // unmute still works and makes room.
        if (!muted)
            peer.mutedSpeakers.erase(speaker);
        else if (peer.mutedSpeakers.size() < kMaxMutedSpeakers)
            peer.mutedSpeakers.insert(speaker);
        return;
    }
    if (type != static_cast<std::uint8_t>(VoicePayloadType::ClientFrame)) {
        ++droppedMalformed;
        return;
    }
    ByteReader reader(payload.data(), payload.size());
    reader.Skip(1);
    const std::uint8_t channels = reader.ReadU8();
    const std::uint16_t sequence = reader.ReadU16();
    const std::uint16_t size = reader.ReadU16();
    // An 80-byte frame needs a payload of exactly 86 bytes. At least one of the three channel bits
    // must be set; higher bits are ignored, so 8 is refused and 9 counts as All.
    if (payload.size() < 6 || size == 0 || size > kMaxVoicePayloadFrameBytes || reader.Remaining() != size ||
        (channels & 7) == 0) {
        ++droppedMalformed;
        return;
    }
    VoiceRelayPeer& peer = GetOrCreatePeer(connectionId);
    if (peer.blocked) {
        ++droppedBlocked;
        return;
    }
    // With the default config a silent peer can send 25 frames at once, then 60 a second.
    if (peer.tokens < 1.0f) {
        ++droppedRate;
        return;
    }
    peer.tokens -= 1.0f;
    ++framesIn;
    Forward(connectionId, channels, sequence, payload.data() + 6, size);
}

void VoiceRelay::SubmitHostVoice(std::uint8_t channels, std::uint16_t sequence, const std::uint8_t* bytes,
                                 std::size_t size) {
    // The size is checked before it is narrowed to 16 bits below: 65540 would otherwise become 4.
    // Without a sink the host cannot speak either, and these refusals are not counted. The host's
    // frames spend no tokens.
    if (!m_hostSink || !bytes || size == 0 || size > kMaxVoicePayloadFrameBytes) return;
    if (GetOrCreatePeer(kHostPeerId).blocked) {
        ++droppedBlocked;
        return;
    }
    ++framesIn;
    Forward(kHostPeerId, channels, sequence, bytes, static_cast<std::uint16_t>(size));
}

// Collects the listeners' ids first, then walks that list, so sending does not happen while
// iterating over the network's connections. The sender is left out.
void VoiceRelay::Forward(std::uint32_t sender, std::uint8_t channels, std::uint16_t sequence,
                         const std::uint8_t* bytes, std::uint16_t size) {
    m_targets.clear();
    for (const Connection& connection : m_network.GetConnections()) {
        if (connection.state == ConnectionState::Connected && connection.id != sender)
            m_targets.push_back(connection.id);
    }
    if (m_hostSink && sender != kHostPeerId) m_targets.push_back(kHostPeerId);

    // Copies: creating listener entries below may rehash the table.
    const VoiceRelayPeer speaker = [&] {
        VoiceRelayPeer copy;
        const VoiceRelayPeer& s = GetOrCreatePeer(sender);
        copy.speakerId = s.speakerId;
        copy.team = s.team;
        copy.hasPosition = s.hasPosition;
        std::copy(s.position, s.position + 3, copy.position);
        return copy;
    }();
    // One message per route, indexed by the VoiceRoute value and built for the first listener who
    // needs it: ten teammates cost one build and ten sends.
    std::optional<NetMessage> messages[3];
    // Compared with squared distances to spare a square root. At radius 25 the limit is 625, and a
    // listener at offset (15, 20, 0) gives 225 + 400 = 625 and still hears.
    const float radius2 = m_config.proximityRadius * m_config.proximityRadius;
    for (const std::uint32_t target : m_targets) {
        VoiceRelayPeer& listener = GetOrCreatePeer(target);
        // Mutes are matched by speaker id, not by connection id.
        if (listener.mutedSpeakers.count(speaker.speakerId)) continue;
        std::uint8_t route;
        // The first channel that fits wins. With channels 6 (team and proximity), a teammate gets
        // the Team route at any distance, and others get Proximity if they are near enough. Peers
        // whose team was never set share team 0.
        if (channels & VoiceChannels::All) {
            route = static_cast<std::uint8_t>(VoiceRoute::All);
        } else if ((channels & VoiceChannels::Team) && speaker.team == listener.team) {
            route = static_cast<std::uint8_t>(VoiceRoute::Team);
        } else if ((channels & VoiceChannels::Proximity) && speaker.hasPosition && listener.hasPosition) {
            const float dx = listener.position[0] - speaker.position[0];
            const float dy = listener.position[1] - speaker.position[1];
            const float dz = listener.position[2] - speaker.position[2];
            if (dx * dx + dy * dy + dz * dz > radius2) continue;
            route = static_cast<std::uint8_t>(VoiceRoute::Proximity);
        } else {
            continue;
        }
        // The host gets the frame directly, with the position filled in on every route. `data` is
        // the sender's own buffer, so the sink must copy what it wants to keep. The sink runs
        // inside the loop over m_targets and must not cause another Forward, which would refill
        // that list. This delivery adds to framesOut but not to bytesOut.
        if (target == kHostPeerId) {
            RelayedVoiceFrame frame;
            frame.speakerId = speaker.speakerId;
            frame.route = route;
            frame.sequence = sequence;
            frame.x = speaker.position[0];
            frame.y = speaker.position[1];
            frame.z = speaker.position[2];
            frame.data = bytes;
            frame.size = size;
            ++framesOut;
            m_hostSink(frame);
            continue;
        }
        std::optional<NetMessage>& message = messages[route];
        if (!message) {
            message.emplace(MessageType::Voice);
            BuildRelayedVoiceFrame(*message, speaker.speakerId, route, sequence, speaker.position, bytes, size);
        }
        m_network.SendTo(target, *message, false);
        ++framesOut;
        bytesOut += message->payload.size() + kMessageHeaderSize;
    }
}

// An empty sink takes the host out of both speaking and listening; its entry, with its mutes and
// block, stays.
void VoiceRelay::SetHostSink(std::uint32_t speakerId, std::uint8_t team, VoiceHostSink sink) {
    m_hostSink = std::move(sink);
    VoiceRelayPeer& host = GetOrCreatePeer(kHostPeerId);
    host.speakerId = speakerId;
    host.team = team;
}

// Unlike the mutes that clients send, the host's are not held to kMaxMutedSpeakers.
void VoiceRelay::SetHostMuted(std::uint32_t speakerId, bool muted) {
    VoiceRelayPeer& host = GetOrCreatePeer(kHostPeerId);
    if (muted)
        host.mutedSpeakers.insert(speakerId);
    else
        host.mutedSpeakers.erase(speakerId);
}

void VoiceRelay::SetPeerIdentity(std::uint32_t connectionId, std::uint32_t speakerId, std::uint8_t team) {
    VoiceRelayPeer& peer = GetOrCreatePeer(connectionId);
    peer.speakerId = speakerId;
    peer.team = team;
}

void VoiceRelay::SetPeerPosition(std::uint32_t connectionId, float x, float y, float z) {
    VoiceRelayPeer& peer = GetOrCreatePeer(connectionId);
    peer.position[0] = x;
    peer.position[1] = y;
    peer.position[2] = z;
    // A NaN coordinate would make the distance test in Forward false, and the peer would be heard
    // at any range; without a position, proximity is skipped instead.
    peer.hasPosition = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// The block is stored in the connection's entry and goes with it when Update drops the entry.
void VoiceRelay::SetPeerBlocked(std::uint32_t connectionId, bool blocked) { GetOrCreatePeer(connectionId).blocked = blocked; }

// Looks up without creating an entry; an unknown connection counts as not blocked.
bool VoiceRelay::IsPeerBlocked(std::uint32_t connectionId) const {
    const VoiceRelayPeer* peer = FindPeer(connectionId);
    return peer && peer->blocked;
}

// At 60 frames a second, a dt of 0.05 adds 3 tokens, up to the burst size. A negative dt adds
// none.
void VoiceRelay::Update(float dt) {
    const float refill = static_cast<float>(m_config.framesPerSecond) * std::max(dt, 0.0f);
    const float cap = static_cast<float>(m_config.burstFrames);
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        // The host has no connection to look up, so its entry is exempt; otherwise its mutes and
        // block would be at risk on each update.
        if (it->first == kHostPeerId || m_network.GetConnectionState(it->first) != ConnectionState::Disconnected) {
            it->second.tokens = std::min(it->second.tokens + refill, cap);
            ++it;
        } else {
            it = m_peers.erase(it);
        }
    }
}

}  // namespace zorv::net
