#pragma once
// A protocol client written out by hand for the program tests: the engine's own
// session, channel and message code on one UDP socket, driven by the test.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/DatagramProtocol.h"
#include "net/NetMessage.h"
#include "net/ReliableChannel.h"
#include "net/SecureSession.h"
#include "net/ServerIdentity.h"
#include "platform/UdpSocket.h"

namespace zorv::test {

using namespace zorv::net;
using Bytes = std::vector<std::uint8_t>;

inline const std::uint32_t kLoopback = zorv::platform::ResolveIPv4("127.0.0.1").value_or(0);

inline Bytes Frame(DatagramType type, const Bytes& payload) {
    Bytes out(kFrameHeaderSize);
    std::memcpy(out.data(), kProtocolMagic, 4);
    out[4] = kProtocolVersion;
    out[5] = static_cast<std::uint8_t>(type);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A client written out by hand on one UDP socket: hello, handshake, sealed
// messages. It keeps the datagrams it sent so a test can send them again.
class HandmadeClient {
public:
    // `from` is the loopback address to send from (all of 127/8 is this host).
    explicit HandmadeClient(std::uint16_t serverPort, const char* from = nullptr)
        : m_serverPort(serverPort), m_socket(zorv::platform::OpenUdpSocket()) {
        if (!from) {
            if (zorv::platform::BindUdpSocket(m_socket, 0)) m_port = zorv::platform::GetLocalPort(m_socket).value_or(0);
            return;
        }
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0)
            m_port = zorv::platform::GetLocalPort(m_socket).value_or(0);
    }
    ~HandmadeClient() { zorv::platform::CloseSocket(m_socket); }
    HandmadeClient(const HandmadeClient&) = delete;
    HandmadeClient& operator=(const HandmadeClient&) = delete;

    std::uint16_t Port() const { return m_port; }
    void Send(const Bytes& datagram) { zorv::platform::SendTo(m_socket, datagram.data(), datagram.size(), {kLoopback, m_serverPort}); }

    // Asks for the server key and a cookie; false when no reply came in time.
    bool Hello(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        Send(Frame(DatagramType::Hello, Bytes(kHelloSize - kFrameHeaderSize, 0)));
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<Bytes> got = Receive();
            if (!got) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (got->size() != kHelloReplySize || (*got)[5] != static_cast<std::uint8_t>(DatagramType::HelloReply))
                continue;
            m_reply = *got;
            return true;
        }
        return false;
    }
    // A fresh session against the last reply; returns the handshake datagram it sent.
    Bytes Handshake() {
        Bytes payload(m_reply.begin() + kFrameHeaderSize + kKeySize, m_reply.end());
        payload.resize(kCookieSize + kHandshakePacketSize);
        m_session = SecureSession{};
        EXPECT_TRUE(ClientHandshake(m_session, m_reply.data() + kFrameHeaderSize, payload.data() + kCookieSize));
        m_channel = ReliableChannel{};
        m_channel.SetMaxPacketSize(kMaxChannelPacket);
        const Bytes datagram = Frame(DatagramType::Handshake, payload);
        Send(datagram);
        return datagram;
    }
    // One message on the session; returns the data datagram it sent.
    Bytes SendMessage(MessageType kind, std::uint16_t sequence = 0, const Bytes& payload = {}) {
        NetMessage message(kind);
        message.sequence = sequence;
        message.writeBuffer = payload;
        message.Finalize();
        m_channel.QueueReliable(message.Serialize());
        return SendPacket();
    }
    // The channel's next packet, sealed; it acknowledges what the channel has read.
    Bytes SendPacket() {
        const Bytes packet = m_channel.BuildPacket(0.0);
        const Bytes datagram = Frame(DatagramType::Data, m_session.Seal(packet.data(), packet.size()));
        Send(datagram);
        return datagram;
    }
    // `count` reliable messages packed into as few datagrams as they fit.
    void SendMessages(MessageType kind, const Bytes& payload, int count) {
        NetMessage message(kind);
        message.writeBuffer = payload;
        message.Finalize();
        for (int i = 0; i < count; ++i) m_channel.QueueReliable(message.Serialize());
        while (m_channel.HasPendingSend(0.0)) {
            const Bytes packet = m_channel.BuildPacket(0.0);
            Send(Frame(DatagramType::Data, m_session.Seal(packet.data(), packet.size())));
        }
    }
    // Hello, handshake and a connection request: the server's answer, accept or deny.
    std::optional<NetMessage> Join() {
        if (!Hello()) return std::nullopt;
        Handshake();
        SendMessage(MessageType::ConnReq);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<NetMessage> answer = WaitForAny({MessageType::ConnAcc, MessageType::ConnDeny},
                                                          std::chrono::milliseconds(500));
            if (answer) return answer;
            SendMessage(MessageType::ConnReq);  // the session's first datagrams may be lost
        }
        return std::nullopt;
    }
    // Reads the session's messages until one of `kind` arrives or the time is up.
    std::optional<NetMessage> WaitFor(MessageType kind, std::chrono::milliseconds limit) {
        return WaitForAny({kind}, limit);
    }
    std::optional<NetMessage> WaitForAny(std::vector<MessageType> kinds, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::optional<std::vector<NetMessage>> got = ReadDatagram();
            if (!got) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            for (const NetMessage& message : *got)
                for (MessageType kind : kinds)
                    if (message.type == static_cast<std::uint8_t>(kind)) return message;
        }
        return std::nullopt;
    }
    // A new handshake on this live socket, against the last reply: the session
    // in use goes on carrying messages until MoveToNewSession; returns the
    // handshake datagram, to send again.
    Bytes Rehandshake() {
        Bytes payload(m_reply.begin() + kFrameHeaderSize + kKeySize, m_reply.end());
        payload.resize(kCookieSize + kHandshakePacketSize);
        m_next = SecureSession{};
        EXPECT_TRUE(ClientHandshake(m_next, m_reply.data() + kFrameHeaderSize, payload.data() + kCookieSize));
        const Bytes datagram = Frame(DatagramType::Handshake, payload);
        Send(datagram);
        return datagram;
    }
    void MoveToNewSession() {
        m_session = m_next;
        m_channel = ReliableChannel{};
        m_channel.SetMaxPacketSize(kMaxChannelPacket);
    }
    // A handshake against the last reply from a session it does not keep: what
    // anyone who saw that reply can send from this address and port.
    Bytes ForgedHandshake() {
        Bytes payload(m_reply.begin() + kFrameHeaderSize + kKeySize, m_reply.end());
        payload.resize(kCookieSize + kHandshakePacketSize);
        SecureSession other;
        EXPECT_TRUE(ClientHandshake(other, m_reply.data() + kFrameHeaderSize, payload.data() + kCookieSize));
        const Bytes datagram = Frame(DatagramType::Handshake, payload);
        Send(datagram);
        return datagram;
    }
    // A second session on this address and port, made from the last reply, and
    // one message sealed with it: all that whoever saw the reply can send.
    void ForgedHandshakeAndMessage(MessageType kind) {
        Bytes payload(m_reply.begin() + kFrameHeaderSize + kKeySize, m_reply.end());
        payload.resize(kCookieSize + kHandshakePacketSize);
        SecureSession forged;
        EXPECT_TRUE(ClientHandshake(forged, m_reply.data() + kFrameHeaderSize, payload.data() + kCookieSize));
        Send(Frame(DatagramType::Handshake, payload));
        ReliableChannel channel;
        channel.SetMaxPacketSize(kMaxChannelPacket);
        NetMessage message(kind);
        message.Finalize();
        channel.QueueReliable(message.Serialize());
        const Bytes packet = channel.BuildPacket(0.0);
        Send(Frame(DatagramType::Data, forged.Seal(packet.data(), packet.size())));
    }
    // Reads what has arrived, as a well-behaved client does: answers pings and
    // acknowledges what it received. Returns the messages of the session.
    // With `reliablePongs` false the answer goes unreliably, so it reaches the
    // server even while a reliable message of ours waits there for a piece.
    int Serve(bool reliablePongs = true) {
        int messages = 0;
        bool pinged = false;
        std::uint16_t ping = 0;
        while (std::optional<std::vector<NetMessage>> got = ReadDatagram()) {
            for (const NetMessage& message : *got) {
                ++messages;
                if (message.type == static_cast<std::uint8_t>(MessageType::Ping)) {
                    pinged = true;
                    ping = message.sequence;
                }
            }
        }
        if (pinged && !reliablePongs) {
            NetMessage pong(MessageType::Pong);
            pong.sequence = ping;
            pong.Finalize();
            m_channel.QueueUnreliable(pong.Serialize());
            SendPacket();
        } else if (pinged) {
            SendMessage(MessageType::Pong, ping);
        } else if (m_channel.AckPending()) {
            SendPacket();
        }
        return messages;
    }
    // The reason the server gave when it ended the session, as Serve read it.
    const std::string& Farewell() const { return m_farewell; }
    // Sends every piece of a reliable message of `size` payload bytes but the
    // last, taking the server's acknowledgements as it goes; false when they
    // stopped coming before the time was up.
    bool SendAllButTheLastPiece(MessageType kind, std::size_t size, std::chrono::milliseconds limit) {
        NetMessage message(kind);
        message.writeBuffer.assign(size, 0x5A);
        message.Finalize();
        if (!m_channel.QueueReliable(message.Serialize())) return false;
        Bytes held;  // the newest piece built, sent only once a later one is
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_channel.UnackedCount() > 1 && std::chrono::steady_clock::now() < deadline) {
            while (m_channel.HasPendingSend(0.0)) {
                Bytes packet = m_channel.BuildPacket(0.0);
                if (!held.empty()) Send(Frame(DatagramType::Data, m_session.Seal(held.data(), held.size())));
                held = std::move(packet);
            }
            ReadAcknowledgements();
        }
        return m_channel.UnackedCount() == 1;
    }
    // `count` reliable messages of `size` payload bytes, each large enough to
    // fill a packet of its own: the channel's packets, unsealed and unsent,
    // for a test to send in an order of its choosing (SendPlain).
    std::vector<Bytes> BuildMessagePackets(MessageType kind, std::size_t size, int count) {
        NetMessage message(kind);
        message.writeBuffer.assign(size, 0x5A);
        message.Finalize();
        for (int i = 0; i < count; ++i) m_channel.QueueReliable(message.Serialize());
        std::vector<Bytes> packets;
        while (m_channel.HasPendingSend(0.0)) packets.push_back(m_channel.BuildPacket(0.0));
        return packets;
    }
    // One channel packet, sealed now (the session's replay window wants recent counters) and sent.
    void SendPlain(const Bytes& packet) { Send(Frame(DatagramType::Data, m_session.Seal(packet.data(), packet.size()))); }
    // A datagram the server drops: a wrong protocol version.
    void SendWrongVersion() {
        Bytes datagram = Frame(DatagramType::Data, Bytes(60, 0x11));
        datagram[4] = kProtocolVersion + 1;
        Send(datagram);
    }
    std::string ServerKeyHex() const {
        return m_reply.size() == kHelloReplySize ? BytesToHex(m_reply.data() + kFrameHeaderSize, kKeySize) : "";
    }

private:
    void ReadAcknowledgements() { WaitForAny({}, std::chrono::milliseconds(5)); }
    // The messages of one datagram of the session that has arrived (none when
    // it opens nothing), taking its acknowledgements and a farewell's reason;
    // nullopt when nothing has arrived.
    std::optional<std::vector<NetMessage>> ReadDatagram() {
        std::optional<Bytes> got = Receive();
        if (!got) return std::nullopt;
        std::vector<NetMessage> messages;
        if (got->size() < kFrameHeaderSize || (*got)[5] != static_cast<std::uint8_t>(DatagramType::Data)) return messages;
        Bytes plain;
        if (!m_session.Open(got->data() + kFrameHeaderSize, got->size() - kFrameHeaderSize, plain)) return messages;
        for (const Bytes& bytes : m_channel.ReadPacket(plain, 0.0)) {
            std::optional<NetMessage> message = NetMessage::Parse(bytes.data(), bytes.size());
            if (!message) continue;
            if (message->type == static_cast<std::uint8_t>(MessageType::Disconnect))
                m_farewell.assign(message->payload.begin(), message->payload.end());
            messages.push_back(std::move(*message));
        }
        return messages;
    }
    std::optional<Bytes> Receive() {
        std::uint8_t buffer[2048];
        zorv::platform::UdpBatchItem item{buffer, sizeof buffer, 0, {}};
        if (zorv::platform::ReceiveBatch(m_socket, &item, 1) != 1 || item.length == 0) return std::nullopt;
        return Bytes(buffer, buffer + std::min(item.length, sizeof buffer));
    }

    std::uint16_t m_serverPort;
    zorv::platform::SocketHandle m_socket;
    std::uint16_t m_port = 0;
    Bytes m_reply;
    SecureSession m_session;
    SecureSession m_next;
    ReliableChannel m_channel;
    std::string m_farewell;
};

enum class Answer { Accepted, Busy, Full, Silent };

// Joins as the engine's client does: hello, handshake and the request, and
// while nothing answers, the same handshake and request again every half
// second (the server may have closed the session before the request came).
inline Answer JoinAsAClientDoes(HandmadeClient& client, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!client.Hello(std::chrono::milliseconds(500)))
        if (std::chrono::steady_clock::now() >= deadline) return Answer::Silent;
    const Bytes handshake = client.Handshake();
    const Bytes request = client.SendMessage(MessageType::ConnReq);
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<NetMessage> answer =
            client.WaitForAny({MessageType::ConnAcc, MessageType::ConnDeny}, std::chrono::milliseconds(500));
        if (answer && answer->type == static_cast<std::uint8_t>(MessageType::ConnAcc)) return Answer::Accepted;
        if (answer) return answer->payload == Bytes{2} ? Answer::Busy : Answer::Full;
        client.Send(handshake);
        client.Send(request);
    }
    return Answer::Silent;
}

// Joins from `from` as the engine's client does through busy answers: told
// the server is busy, it asks again from a new port a quarter second later,
// until `limit` is up. The client of the last try is left in `player`.
inline Answer JoinThroughBusy(std::uint16_t port, const std::string& from, std::chrono::milliseconds limit,
                              std::unique_ptr<HandmadeClient>& player) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Answer answer = Answer::Silent;
    while (std::chrono::steady_clock::now() < deadline) {
        player = std::make_unique<HandmadeClient>(port, from.c_str());
        answer = JoinAsAClientDoes(*player, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                deadline - std::chrono::steady_clock::now()));
        if (answer != Answer::Busy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return answer;
}

}  // namespace zorv::test
