#pragma once
// The UDP game protocol's framing: a six-byte frame ("ZORV", version, type)
// and the sizes of the four datagram types. Both ends are ours, so these
// sizes are the wire format.

#include <cstddef>
#include <cstdint>

namespace zorv::net {

constexpr std::uint8_t kProtocolMagic[4] = {'Z', 'O', 'R', 'V'};
constexpr std::uint8_t kProtocolVersion = 2;
constexpr std::size_t kFrameHeaderSize = 6;
constexpr std::size_t kMaxDatagramSize = 1400;
constexpr std::size_t kSealOverhead = 44;       // 8-byte counter + 36-byte header
constexpr std::size_t kSealHeaderSize = 36;     // 20 nonce bytes + 16-byte tag
constexpr std::size_t kMaxChannelPacket = kMaxDatagramSize - kFrameHeaderSize - kSealOverhead;  // 1350
constexpr std::size_t kHelloSize = 70;
constexpr std::size_t kHelloReplySize = 54;
constexpr std::size_t kHandshakeSize = 70;
constexpr std::size_t kHandshakePacketSize = 48;
constexpr std::size_t kCookieSize = 16;
constexpr std::size_t kKeySize = 32;
constexpr double kHelloRetryInterval = 0.25;
constexpr std::uint64_t kReplayWindow = 64;

enum class DatagramType : std::uint8_t {
    Hello = 1,
    HelloReply = 2,
    Handshake = 3,
    Data = 4,
};

}  // namespace zorv::net
