/*
 * Writes the three voice payloads into a message's writeBuffer and reads the relayed frame back.
 * The builders work in one order: Start empties the buffer, a type byte goes first, the fields
 * follow, and Finalize closes the message. ParseRelayedVoiceFrame has to read the fields in the
 * order BuildRelayedVoiceFrame writes them, so a change to one layout needs the same change in the
 * other.
 */
#include "net/VoicePayloads.h"

#include <cmath>
#include <cstring>

#include "net/ByteReader.h"

namespace zorv::net {
namespace {

// Low byte first whatever the host's byte order: 0x1234 goes out as 0x34, 0x12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutF32(std::vector<std::uint8_t>& out, float v) {
    std::uint32_t bits;
    // Copies the bit pattern; a cast to an integer would convert the value and lose the fraction.
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}

void Start(NetMessage& message) {
    message.type = static_cast<std::uint8_t>(MessageType::Voice);
    message.sequence = 0;
    message.writeBuffer.clear();
}

}  // namespace

// The header takes 6 bytes (type, channels, two of sequence, two of size), and
// VoiceRelay::OnMessage counts on the frame starting at offset 6. The size is not checked here, so
// `bytes` must hold that many.
void BuildClientVoiceFrame(NetMessage& message, std::uint8_t channels, std::uint16_t sequence,
                           const std::uint8_t* bytes, std::uint16_t size) {
    Start(message);
    std::vector<std::uint8_t>& out = message.writeBuffer;
    out.push_back(static_cast<std::uint8_t>(VoicePayloadType::ClientFrame));
    out.push_back(channels);
    PutU16(out, sequence);
    PutU16(out, size);
    out.insert(out.end(), bytes, bytes + size);
    message.Finalize();
}

void BuildMuteUpdate(NetMessage& message, std::uint32_t speakerId, bool muted) {
    Start(message);
    std::vector<std::uint8_t>& out = message.writeBuffer;
    out.push_back(static_cast<std::uint8_t>(VoicePayloadType::MuteUpdate));
    PutU32(out, speakerId);
    out.push_back(muted ? 1 : 0);
    message.Finalize();
}

void BuildRelayedVoiceFrame(NetMessage& message, std::uint32_t speakerId, std::uint8_t route, std::uint16_t sequence,
                            const float position[3], const std::uint8_t* bytes, std::uint16_t size) {
    Start(message);
    std::vector<std::uint8_t>& out = message.writeBuffer;
    out.push_back(static_cast<std::uint8_t>(VoicePayloadType::RelayedFrame));
    PutU32(out, speakerId);
    out.push_back(route);
    PutU16(out, sequence);
    // The header is 10 bytes without a position and 22 with one; for other routes `position` is
    // not read.
    if (route == static_cast<std::uint8_t>(VoiceRoute::Proximity)) {
        for (int i = 0; i < 3; ++i) PutF32(out, position[i]);
    }
    PutU16(out, size);
    out.insert(out.end(), bytes, bytes + size);
    message.Finalize();
}

std::optional<RelayedVoiceFrame> ParseRelayedVoiceFrame(const std::vector<std::uint8_t>& payload) {
    if (payload.empty() || payload[0] != static_cast<std::uint8_t>(VoicePayloadType::RelayedFrame)) return std::nullopt;
    ByteReader reader(payload.data(), payload.size());
    reader.Skip(1);
    RelayedVoiceFrame frame;
    frame.speakerId = reader.ReadU32();
    frame.route = reader.ReadU8();
    frame.sequence = reader.ReadU16();
    // The route decides whether a position follows, so it is checked before anything after it is
    // read.
    if (frame.route > static_cast<std::uint8_t>(VoiceRoute::Proximity)) return std::nullopt;
    if (frame.route == static_cast<std::uint8_t>(VoiceRoute::Proximity)) {
        frame.x = reader.ReadF32();
        frame.y = reader.ReadF32();
        frame.z = reader.ReadF32();
        if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.z)) return std::nullopt;
    }
    frame.size = reader.ReadU16();
    // The frame must fill the rest of the payload exactly, so trailing bytes are refused just as a
    // short frame is.
    if (frame.size == 0 || frame.size > kMaxVoicePayloadFrameBytes || reader.Remaining() != frame.size)
        return std::nullopt;
    // Points into the caller's payload, which must stay alive and unchanged while the frame is
    // used.
    frame.data = payload.data() + reader.pos;
    return frame;
}

}  // namespace zorv::net
