#pragma once
// Non-blocking IPv4 UDP sockets for the network transport. Addresses are the
// four bytes of the socket address (network order); ports are in host order.
// Failures return the invalid handle or -1; LastSocketError gives errno.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv::platform {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

struct UdpEndpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// The socket layer needs no process-wide start-up here; kept so callers can
// ask once, as the transport does, and get an answer.
bool InitSockets();

// A non-blocking, close-on-exec IPv4 UDP socket.
SocketHandle OpenUdpSocket();
// Binds to any local address and `port` (0 lets the system choose).
bool BindUdpSocket(SocketHandle socket, std::uint16_t port);
void CloseSocket(SocketHandle& socket);
std::optional<std::uint16_t> GetLocalPort(SocketHandle socket);

// Bytes the system accepted, or -1.
long SendTo(SocketHandle socket, const std::uint8_t* data, std::size_t size, const UdpEndpoint& to);

// One datagram of a batch. Sending: `data` holds `length` bytes for `peer`.
// Receiving: `data` has room for `capacity` bytes; `length` (the datagram's
// length, 0 for an empty one, past `capacity` when it did not fit) and `peer`
// are filled in, and `segmentSize` when the system joined several datagrams of
// one sender (see below), else 0.
struct UdpBatchItem {
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    UdpEndpoint peer;
    std::size_t segmentSize = 0;
};
constexpr std::size_t kMaxUdpBatch = 64;

// Datagrams of one sender that the system may join on receipt: a received item
// is then several datagrams back to back, each `segmentSize` bytes but the last.
// An item needs room for kMaxJoinedUdpBytes. False when the system cannot.
constexpr std::size_t kMaxJoinedUdpBytes = 65536;
bool EnableReceiveJoining(SocketHandle socket);

// Sends `size` bytes to `to` as datagrams of `segmentSize` bytes (the last may be
// shorter) with one system call, at most kMaxUdpSegments datagrams and
// kMaxSegmentedUdpBytes in all: the bytes accepted, or -1. SegmentingUnsupported
// tells whether a failure means the system or the route cannot split.
constexpr std::size_t kMaxUdpSegments = 64;
constexpr std::size_t kMaxSegmentedUdpBytes = 65000;
long SendSegmented(SocketHandle socket, const std::uint8_t* data, std::size_t size, std::size_t segmentSize,
                   const UdpEndpoint& to);
bool SegmentingUnsupported(int error);

// Sends up to kMaxUdpBatch datagrams in order with one system call: how many
// were accepted from the front, or -1 when the first one failed.
long SendBatch(SocketHandle socket, const UdpBatchItem* items, std::size_t count);
// Receives up to kMaxUdpBatch waiting datagrams with one system call: how many
// were stored, or -1 when none is waiting or on error.
long ReceiveBatch(SocketHandle socket, UdpBatchItem* items, std::size_t count);

int LastSocketError();

// A dotted quad as it is, otherwise the first IPv4 result of a name lookup.
std::optional<std::uint32_t> ResolveIPv4(std::string_view host);
// Dotted-quad text of an address.
std::string_view FormatIPv4(std::uint32_t address, char (&buffer)[16]);

}  // namespace zorv::platform
