#pragma once
// The unit every networked system exchanges: a one-byte kind, a 16-bit
// sequence, a 16-bit length (payload size modulo 65536) and the payload.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zorv::net {

enum class MessageType : std::uint8_t {
    ConnReq = 0,
    ConnAcc = 1,
    ConnDeny = 2,
    Disconnect = 3,
    Replication = 4,
    RPC = 5,
    Ping = 6,
    Pong = 7,
    RepDelta = 8,
    Game = 9,
    Voice = 10,
};
constexpr std::size_t kMessageKindCount = 11;
constexpr std::size_t kMessageHeaderSize = 5;

// The label the status views show for a kind; "?" past the table.
const char* MessageTypeName(std::uint8_t kind);

struct NetMessage {
    std::uint8_t type = static_cast<std::uint8_t>(MessageType::Ping);
    std::uint16_t sequence = 0;
    std::uint16_t length = 0;
    std::vector<std::uint8_t> payload;
    std::vector<std::uint8_t> writeBuffer;

    NetMessage() = default;
    explicit NetMessage(MessageType kind) : type(static_cast<std::uint8_t>(kind)) {}

    void Finalize();
    std::vector<std::uint8_t> Serialize() const;
    // Messages of 4 bytes or less are not messages. The length field is not
    // trusted: the payload is everything after the header.
    static std::optional<NetMessage> Parse(const std::uint8_t* data, std::size_t size);
};

using MessageHandler = std::function<void(std::uint32_t connectionId, const NetMessage& message)>;

}  // namespace zorv::net
