/*
 * Wraps the Linux datagram calls in free functions that work on a plain descriptor held by the
 * caller. A socket is opened, bound if a fixed port matters, used for single, batched or segmented
 * traffic, and closed. Socket calls that fail go through Fail, which saves errno in a per-thread
 * slot, so LastSocketError must be asked on the thread that made the call. Sockets opened here do
 * not block: the loops repeat only after EINTR, and a full or empty queue comes back as a failure.
 * Addresses pass through unchanged while ports are swapped between host and network order at this
 * boundary.
 */
#include "platform/UdpSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorv::platform {

namespace {
// Success does not reset this, so the value has meaning only right after a call that failed.
thread_local int t_lastError = 0;
// 2 * 1,048,576 = 2,097,152 bytes, asked for in each direction.
constexpr int kUdpSocketBufferBytes = 2 << 20;

// Must run straight after the failed call, before another library call can overwrite errno. The
// constant -1 lets functions that return a count pass it on, and those that return bool write
// `Fail() == 0`, which is false.
int Fail() {
    t_lastError = errno;
    return -1;
}
}  // namespace

bool InitSockets() { return true; }

SocketHandle OpenUdpSocket() {
    // Setting both flags in the call itself leaves no gap in which a fork and exec on another
    // thread could inherit the descriptor.
    SocketHandle s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0) {
        Fail();
        return kInvalidSocket;
    }
    // A game polls once a frame: room for the datagrams of a burst that arrives
    // while the frame is busy. The system caps the size at its limit; failing is harmless.
    const int bufferBytes = kUdpSocketBufferBytes;
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    return s;
}

bool BindUdpSocket(SocketHandle socket, std::uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return Fail() == 0;
    return true;
}

// Resets the caller's handle, so closing twice does nothing instead of closing a descriptor number
// the system has since given to something else.
void CloseSocket(SocketHandle& socket) {
    if (socket != kInvalidSocket) ::close(socket);
    socket = kInvalidSocket;
}

// Reads back the port the system chose after a bind to port 0. A socket not yet bound gives 0, not
// nullopt.
std::optional<std::uint16_t> GetLocalPort(SocketHandle socket) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        Fail();
        return std::nullopt;
    }
    return ntohs(local.sin_port);
}

long SendTo(SocketHandle socket, const std::uint8_t* data, std::size_t size, const UdpEndpoint& to) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = to.address;
    remote.sin_port = htons(to.port);
    ssize_t sent;
    do {
        sent = ::sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    } while (sent < 0 && errno == EINTR);
    // 0 is a success here: a datagram may be empty.
    return sent < 0 ? Fail() : static_cast<long>(sent);
}

long SendBatch(SocketHandle socket, const UdpBatchItem* items, std::size_t count) {
    // The arrays below have kMaxUdpBatch entries, so a larger count is cut: of 100 items at most
    // 64 go out, and the other 36 are left to the caller.
    count = std::min(count, kMaxUdpBatch);
    if (count == 0) return 0;
    // The headers in `messages` point into `remotes` and `vectors`, so all three must live until
    // sendmmsg returns.
    sockaddr_in remotes[kMaxUdpBatch];
    iovec vectors[kMaxUdpBatch];
    mmsghdr messages[kMaxUdpBatch];
    for (std::size_t i = 0; i < count; ++i) {
        remotes[i] = {};
        remotes[i].sin_family = AF_INET;
        remotes[i].sin_addr.s_addr = items[i].peer.address;
        remotes[i].sin_port = htons(items[i].peer.port);
        vectors[i] = {items[i].data, items[i].length};
        messages[i] = {};
        messages[i].msg_hdr.msg_name = &remotes[i];
        messages[i].msg_hdr.msg_namelen = sizeof remotes[i];
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int sent;
    do {
        sent = ::sendmmsg(socket, messages, static_cast<unsigned>(count), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // An error is reported only when the first datagram fails. If the fourth of 10 is refused the
    // result is 3, and the caller can go on from items[3].
    return sent <= 0 ? Fail() : static_cast<long>(sent);
}

long ReceiveBatch(SocketHandle socket, UdpBatchItem* items, std::size_t count) {
    count = std::min(count, kMaxUdpBatch);
    // Looks like an empty queue to the caller, but leaves the last error as it was.
    if (count == 0) return -1;
    sockaddr_in remotes[kMaxUdpBatch];
    iovec vectors[kMaxUdpBatch];
    mmsghdr messages[kMaxUdpBatch];
    // Room for one int per message, where the kernel reports the segment size of joined datagrams.
    // The alignment is needed because the bytes are read as cmsghdr.
    alignas(cmsghdr) char controls[kMaxUdpBatch][CMSG_SPACE(sizeof(int))];
    for (std::size_t i = 0; i < count; ++i) {
        vectors[i] = {items[i].data, items[i].capacity};
        messages[i] = {};
        messages[i].msg_hdr.msg_name = &remotes[i];
        messages[i].msg_hdr.msg_namelen = sizeof remotes[i];
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_control = controls[i];
        messages[i].msg_hdr.msg_controllen = sizeof controls[i];
    }
    int got;
    do {
        // MSG_TRUNC in the flags marks a datagram longer than its buffer.
        got = ::recvmmsg(socket, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return got < 0 ? Fail() : -1;
    // Items past `got` keep what they held before the call.
    for (int i = 0; i < got; ++i) {
        msghdr& header = messages[i].msg_hdr;
        // A truncated datagram is reported longer than its buffer.
        items[i].length = (header.msg_flags & MSG_TRUNC) ? items[i].capacity + 1 : messages[i].msg_len;
        items[i].peer.address = remotes[i].sin_addr.s_addr;
        items[i].peer.port = ntohs(remotes[i].sin_port);
        items[i].segmentSize = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_UDP || c->cmsg_type != UDP_GRO) continue;
            int segment = 0;
            std::memcpy(&segment, CMSG_DATA(c), sizeof segment);
            // A segment shorter than the message means several datagrams were joined: 3000 bytes
            // with a segment of 1200 are datagrams of 1200, 1200 and 600. A segment as long as the
            // message is a single datagram and leaves segmentSize at 0.
            if (segment > 0 && static_cast<std::size_t>(segment) < messages[i].msg_len)
                items[i].segmentSize = static_cast<std::size_t>(segment);
        }
    }
    return got;
}

bool EnableReceiveJoining(SocketHandle socket) {
    const int on = 1;
    return ::setsockopt(socket, SOL_UDP, UDP_GRO, &on, sizeof on) == 0 || Fail() == 0;
}

long SendSegmented(SocketHandle socket, const std::uint8_t* data, std::size_t size, std::size_t segmentSize,
                   const UdpEndpoint& to) {
    // The division rounds up to count a short last datagram: 3000 bytes in segments of 1200 give
    // (3000 + 1199) / 1200 = 3. Zero is ruled out first, as it would divide by zero.
    if (segmentSize == 0 || size == 0 || size > kMaxSegmentedUdpBytes ||
        (size + segmentSize - 1) / segmentSize > kMaxUdpSegments) {
        // SegmentingUnsupported accepts this code too, so by the error alone a broken limit looks
        // like a system that cannot split.
        errno = EINVAL;
        return Fail();
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = to.address;
    remote.sin_port = htons(to.port);
    // iovec has no const form; sendmsg only reads the bytes.
    iovec vector{const_cast<std::uint8_t*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint16_t))] = {};
    msghdr message{};
    message.msg_name = &remote;
    message.msg_namelen = sizeof remote;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_UDP;
    c->cmsg_type = UDP_SEGMENT;
    c->cmsg_len = CMSG_LEN(sizeof(std::uint16_t));
    // UDP_SEGMENT takes a 16-bit value, whereas UDP_GRO delivers an int on receipt.
    const auto segment = static_cast<std::uint16_t>(segmentSize);
    std::memcpy(CMSG_DATA(c), &segment, sizeof segment);
    ssize_t sent;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? Fail() : static_cast<long>(sent);
}

bool SegmentingUnsupported(int error) {
    // No UDP_SEGMENT in this kernel, or a route whose device cannot take it.
    return error == EINVAL || error == ENOPROTOOPT || error == EOPNOTSUPP || error == EIO;
}

int LastSocketError() { return t_lastError; }

std::optional<std::uint32_t> ResolveIPv4(std::string_view host) {
    // A string_view need not end in a null character, which both C calls below rely on.
    const std::string name(host);
    in_addr parsed{};
    // Tried first so that a literal address never reaches the resolver, which may block on the
    // network.
    if (::inet_pton(AF_INET, name.c_str(), &parsed) == 1) return parsed.s_addr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    // getaddrinfo has error codes of its own, so a failed lookup does not change LastSocketError.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &results) != 0 || !results) return std::nullopt;
    std::optional<std::uint32_t> address;
    for (addrinfo* it = results; it; it = it->ai_next) {
        if (it->ai_family == AF_INET && it->ai_addr) {
            address = reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr.s_addr;
            break;
        }
    }
    ::freeaddrinfo(results);
    return address;
}

std::string_view FormatIPv4(std::uint32_t address, char (&buffer)[16]) {
    in_addr a{};
    a.s_addr = address;
    if (!::inet_ntop(AF_INET, &a, buffer, sizeof buffer)) buffer[0] = '\0';
    return buffer;
}

}  // namespace zorv::platform
