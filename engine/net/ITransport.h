#pragma once
// The datagram transport under the connection manager: one role at a time
// (a listening server or a client with one peer), connections named by u32
// ids handed out from 1. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::net {

constexpr std::uint32_t kInvalidConnectionId = 0xFFFFFFFFu;

struct ReceivedMessage {
    std::uint32_t connectionId = kInvalidConnectionId;
    std::vector<std::uint8_t> data;
};

class ITransport {
public:
    virtual ~ITransport() = default;
    virtual bool Listen(std::uint16_t port) = 0;
    virtual bool Connect(const std::string& host, std::uint16_t port) = 0;
    virtual void Disconnect() = 0;
    virtual void ClosePeer(std::uint32_t connectionId) = 0;
    virtual bool Send(std::uint32_t connectionId, const std::uint8_t* data, std::size_t size, bool reliable) = 0;
    virtual std::vector<ReceivedMessage> Poll() = 0;
    // Most recent first; kInvalidConnectionId when none is left.
    virtual std::uint32_t PopNewConnection() = 0;
    virtual std::uint32_t PopDisconnected() = 0;
    virtual void Update(double seconds) {}
    // Sends what Send queued since the last flush; Update, Poll, ClosePeer and
    // Disconnect flush first too.
    virtual void Flush() {}
    virtual std::string_view GetName() const { return "unknown"; }
    // The connection's source IPv4 address (network order); 0 when unknown,
    // and then the connection counts against no address.
    virtual std::uint32_t PeerAddress(std::uint32_t connectionId) const { return 0; }
    // How long the oldest reliable data sent to the connection has waited for
    // its acknowledgement; 0 when none waits or the transport does not say.
    virtual double UnacknowledgedFor(std::uint32_t connectionId) const { return 0.0; }
    // Whether reliable messages queued for the connection wait unsent behind
    // its send window: it has fallen behind what it acknowledges.
    virtual bool IsBehindWindow(std::uint32_t connectionId) const { return false; }
    // How many handshakes the connection's address has sent lately, the rank
    // by which sessions that have asked for nothing give way: a flood's first,
    // a player's first try last. 0 when the transport does not say.
    virtual double HandshakeRank(std::uint32_t connectionId) const { return 0.0; }
    // A client whose server answers it but has not taken its handshake yet
    // (too busy with others): the attempt waits, it has not failed.
    virtual bool ServerAnswersButWaits() const { return false; }
};

}  // namespace zorv::net
