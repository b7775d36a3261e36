#pragma once
// The payloads of Voice messages: a client's frame to the server, its mute
// changes, and the frame the server relays to each listener. Little-endian,
// IEEE floats; the Opus frame inside is never looked into here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/NetMessage.h"

namespace zorv::net {

inline constexpr std::uint16_t kMaxVoicePayloadFrameBytes = 400;
inline constexpr std::uint32_t kHostPeerId = 0xFFFFFFFEu;

enum class VoicePayloadType : std::uint8_t { ClientFrame = 0, MuteUpdate = 1, RelayedFrame = 2 };

namespace VoiceChannels {
inline constexpr std::uint8_t All = 1;
inline constexpr std::uint8_t Team = 2;
inline constexpr std::uint8_t Proximity = 4;
}  // namespace VoiceChannels

enum class VoiceRoute : std::uint8_t { All = 0, Team = 1, Proximity = 2 };

// What a listener is given; `data` points into the message being processed.
struct RelayedVoiceFrame {
    std::uint32_t speakerId = 0;
    std::uint8_t route = 0;
    std::uint16_t sequence = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const std::uint8_t* data = nullptr;
    std::uint16_t size = 0;
};

void BuildClientVoiceFrame(NetMessage& message, std::uint8_t channels, std::uint16_t sequence,
                           const std::uint8_t* bytes, std::uint16_t size);
void BuildMuteUpdate(NetMessage& message, std::uint32_t speakerId, bool muted);
// The position is written only for route Proximity.
void BuildRelayedVoiceFrame(NetMessage& message, std::uint32_t speakerId, std::uint8_t route, std::uint16_t sequence,
                            const float position[3], const std::uint8_t* bytes, std::uint16_t size);
// Empty unless the payload is a well-formed relayed frame.
std::optional<RelayedVoiceFrame> ParseRelayedVoiceFrame(const std::vector<std::uint8_t>& payload);

}  // namespace zorv::net
