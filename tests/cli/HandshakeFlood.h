#pragma once
// A handshake flood for the program tests, as an attacker with many addresses
// sends it: one UDP socket that speaks from any number of loopback addresses
// (each datagram's source chosen with IP_PKTINFO; all of 127/8 is this host),
// asks a cookie for each address and then hands in handshakes at a steady
// rate per address, never asking to join. With `sealed`, each session also
// gets a sealed datagram right behind its handshake, so it is in use. The
// handshakes are made beforehand: a pool of them, none repeated by an address
// within a cookie's life ("fresh"), or one that every address sends ("shared").

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/DatagramProtocol.h"
#include "net/NetMessage.h"
#include "net/ReliableChannel.h"
#include "net/SecureSession.h"

namespace zorv::test {

class HandshakeFlood {
public:
    struct Plan {
        int addresses = 250;
        double perAddressPerSecond = 16.0;
        bool shared = false;  // one handshake for every address and try
        bool sealed = false;  // a sealed datagram behind each handshake
        int block = 20;       // addresses 127.<block>.x.y, x.y counting up from 0.1
    };

    HandshakeFlood(std::uint16_t serverPort, Plan plan) : m_port(serverPort), m_plan(plan) {
        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1, buffer = 4 << 20;
        ::setsockopt(m_socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&any), sizeof any);
        m_cookies.resize(static_cast<std::size_t>(plan.addresses));
        m_hasCookie.assign(static_cast<std::size_t>(plan.addresses), false);
    }
    ~HandshakeFlood() {
        Stop();
        ::close(m_socket);
    }
    HandshakeFlood(const HandshakeFlood&) = delete;
    HandshakeFlood& operator=(const HandshakeFlood&) = delete;

    // The address of flood member `i`, network order.
    std::uint32_t Address(int i) const {
        return htonl((127u << 24) | (static_cast<std::uint32_t>(m_plan.block) << 16) |
                     (static_cast<std::uint32_t>(i / 250) << 8) | static_cast<std::uint32_t>(1 + i % 250));
    }

    // Gets every address its cookie, makes the handshakes and starts sending
    // on a thread of its own; false when the cookies did not all come in time.
    bool Start(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int missing = m_plan.addresses;
        while (missing > 0 && std::chrono::steady_clock::now() < deadline) {
            for (int i = 0; i < m_plan.addresses; ++i) {
                if (m_hasCookie[static_cast<std::size_t>(i)]) continue;
                SendHello(i);
                if (i % 500 == 499) Drain();  // the replies come while the rest are asked for
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (std::chrono::steady_clock::now() < until) {
                Drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            missing = static_cast<int>(std::count(m_hasCookie.begin(), m_hasCookie.end(), false));
        }
        if (missing > 0 || !m_hasKey) return false;
        MakeHandshakes();
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    long long Handshakes() const { return m_handshakes; }
    // Seconds the flood has been sending at its rate.
    double Seconds() const { return m_seconds; }

private:
    struct Made {
        net::SecureSession session;
        std::uint8_t packet[net::kHandshakePacketSize];
    };

    void SendFrom(std::uint32_t from, const std::vector<std::uint8_t>& datagram) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(m_port);
        iovec io{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &to;
        message.msg_namelen = sizeof to;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = from;
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
        ::sendmsg(m_socket, &message, 0);  // a full buffer drops it, as a busy network would
    }
    static std::vector<std::uint8_t> Frame(net::DatagramType type, const std::uint8_t* payload, std::size_t size) {
        std::vector<std::uint8_t> out(net::kFrameHeaderSize);
        std::memcpy(out.data(), net::kProtocolMagic, 4);
        out[4] = net::kProtocolVersion;
        out[5] = static_cast<std::uint8_t>(type);
        out.insert(out.end(), payload, payload + size);
        return out;
    }
    void SendHello(int i) {
        const std::vector<std::uint8_t> zeros(net::kHelloSize - net::kFrameHeaderSize, 0);
        SendFrom(Address(i), Frame(net::DatagramType::Hello, zeros.data(), zeros.size()));
    }
    // Takes in what the server sent the flood's addresses: hello replies give cookies, the rest is dropped.
    void Drain() {
        for (;;) {
            std::uint8_t buffer[2048];
            iovec io{buffer, sizeof buffer};
            alignas(cmsghdr) char control[256];
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t got = ::recvmsg(m_socket, &message, 0);
            if (got < 0) return;
            if (got != static_cast<ssize_t>(net::kHelloReplySize) ||
                buffer[5] != static_cast<std::uint8_t>(net::DatagramType::HelloReply))
                continue;
            std::optional<std::uint32_t> to;
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
                if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                    in_pktinfo info;
                    std::memcpy(&info, CMSG_DATA(header), sizeof info);
                    to = info.ipi_addr.s_addr;
                }
            if (!to) continue;
            const std::uint32_t host = ntohl(*to);
            const int i = static_cast<int>(((host >> 8) & 0xFF) * 250 + (host & 0xFF) - 1);
            if (((host >> 16) & 0xFF) != static_cast<std::uint32_t>(m_plan.block) || i < 0 || i >= m_plan.addresses)
                continue;
            std::memcpy(m_serverKey, buffer + net::kFrameHeaderSize, net::kKeySize);
            m_hasKey = true;
            std::memcpy(m_cookies[static_cast<std::size_t>(i)].data(), buffer + net::kFrameHeaderSize + net::kKeySize,
                        net::kCookieSize);
            m_hasCookie[static_cast<std::size_t>(i)] = true;
        }
    }
    void MakeHandshakes() {
        // An address's tries walk the pool one step each, so none repeats within a cookie's life (20 s).
        const std::size_t fresh = std::max<std::size_t>(512, static_cast<std::size_t>(m_plan.perAddressPerSecond * 25));
        m_made.resize(m_plan.shared ? 1 : fresh);
        for (Made& made : m_made) net::ClientHandshake(made.session, m_serverKey, made.packet);
        net::ReliableChannel channel;
        channel.SetMaxPacketSize(net::kMaxChannelPacket);
        net::NetMessage ping(net::MessageType::Ping);
        ping.Finalize();
        channel.QueueReliable(ping.Serialize());
        m_sealedPacket = channel.BuildPacket(0.0);
    }
    void SendHandshake(int i, long long attempt) {
        Made& made = m_made[static_cast<std::size_t>((attempt + i) % static_cast<long long>(m_made.size()))];
        std::uint8_t payload[net::kCookieSize + net::kHandshakePacketSize];
        std::memcpy(payload, m_cookies[static_cast<std::size_t>(i)].data(), net::kCookieSize);
        std::memcpy(payload + net::kCookieSize, made.packet, net::kHandshakePacketSize);
        SendFrom(Address(i), Frame(net::DatagramType::Handshake, payload, sizeof payload));
        if (m_plan.sealed) {
            const std::vector<std::uint8_t> sealed = made.session.Seal(m_sealedPacket.data(), m_sealedPacket.size());
            SendFrom(Address(i), Frame(net::DatagramType::Data, sealed.data(), sealed.size()));
        }
        ++m_handshakes;
    }
    void Run() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const double total = m_plan.addresses * m_plan.perAddressPerSecond;
        // A cookie lasts one or two 10 s periods: each address asks for a new one every 8 s.
        const double hellosPerSecond = m_plan.addresses / 8.0;
        long long sent = 0, hellos = 0;
        std::vector<long long> attempts(static_cast<std::size_t>(m_plan.addresses), 0);
        int next = 0, nextHello = 0;
        while (!m_stop) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            for (const long long due = static_cast<long long>(elapsed * total); sent < due && !m_stop; ++sent) {
                SendHandshake(next, attempts[static_cast<std::size_t>(next)]++);
                next = (next + 1) % m_plan.addresses;
            }
            for (const long long due = static_cast<long long>(elapsed * hellosPerSecond); hellos < due; ++hellos) {
                SendHello(nextHello);
                nextHello = (nextHello + 1) % m_plan.addresses;
            }
            Drain();
            m_seconds = elapsed;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    int m_socket = -1;
    std::uint16_t m_port;
    Plan m_plan;
    std::vector<std::array<std::uint8_t, net::kCookieSize>> m_cookies;
    std::vector<bool> m_hasCookie;
    std::uint8_t m_serverKey[net::kKeySize] = {};
    bool m_hasKey = false;
    std::vector<Made> m_made;
    std::vector<std::uint8_t> m_sealedPacket;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_handshakes{0};
    std::atomic<double> m_seconds{0.0};
    std::thread m_thread;
};

}  // namespace zorv::test
