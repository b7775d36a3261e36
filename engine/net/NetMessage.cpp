/*
 * Converts messages to and from their wire form, a five-byte header with low byte first in its
 * 16-bit fields, then the payload. A sender that fills writeBuffer must call Finalize before
 * Serialize, which reads the payload alone.
 */
#include "net/NetMessage.h"

namespace zorv::net {

const char* MessageTypeName(std::uint8_t kind) {
    // Indexed by the MessageType value, so the names must keep the enum's order and grow with
    // kMessageKindCount.
    static constexpr const char* kNames[kMessageKindCount] = {"ConnReq", "ConnAcc", "ConnDeny", "Disconnect",
                                                              "Replication", "RPC", "Ping", "Pong",
                                                              "RepDelta", "Game", "Voice"};
    return kind < kMessageKindCount ? kNames[kind] : "?";
}

void NetMessage::Finalize() {
    payload = writeBuffer;
    length = static_cast<std::uint16_t>(payload.size());
}

std::vector<std::uint8_t> NetMessage::Serialize() const {
    std::vector<std::uint8_t> out;
    out.reserve(kMessageHeaderSize + payload.size());
    // Taken from the payload, not from the length member, and wraps at 65536: 70000 bytes are
    // written as 4464.
    const auto len = static_cast<std::uint16_t>(payload.size());
    out.push_back(type);
    out.push_back(static_cast<std::uint8_t>(sequence));
    out.push_back(static_cast<std::uint8_t>(sequence >> 8));
    out.push_back(static_cast<std::uint8_t>(len));
    out.push_back(static_cast<std::uint8_t>(len >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<NetMessage> NetMessage::Parse(const std::uint8_t* data, std::size_t size) {
    // Must precede the header reads and the pointer arithmetic below. Exactly five bytes is a
    // valid message with an empty payload.
    if (size < kMessageHeaderSize) return std::nullopt;
    NetMessage message;
    message.type = data[0];
    message.sequence = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
    message.length = static_cast<std::uint16_t>(data[3] | (data[4] << 8));
    message.payload.assign(data + kMessageHeaderSize, data + size);
    return message;
}

}  // namespace zorv::net
