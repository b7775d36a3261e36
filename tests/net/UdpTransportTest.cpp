#include "net/UdpTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "net/NetMessage.h"
#include "net/private/Cookie.h"
#include "net/private/HandshakeRateLimit.h"
#include "net/private/WireBytes.h"
#include "platform/UdpSocket.h"
#include "tests/core/CapturedLog.h"

namespace zorv::net {
namespace {

constexpr double kStep = 0.01;
const std::uint32_t kLoopback = *platform::ResolveIPv4("127.0.0.1");

Key32 SeedOf(std::uint8_t v) {
    Key32 seed;
    seed.fill(v);
    return seed;
}

// Advances every transport by one simulated step and drains it, until `done`
// holds or the wall-clock deadline passes.
class Pump {
public:
    explicit Pump(std::vector<UdpTransport*> transports) : m_transports(std::move(transports)) {}

    bool Until(const std::function<bool()>& done, double seconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::yield();
        }
        return true;
    }
    void Step() {
        for (UdpTransport* t : m_transports) {
            t->Update(kStep);
            for (ReceivedMessage& m : t->Poll()) received[t].push_back(std::move(m));
        }
    }
    std::unordered_map<UdpTransport*, std::vector<ReceivedMessage>> received;

private:
    std::vector<UdpTransport*> m_transports;
};

class UdpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        identity = ServerIdentity::FromSeed(SeedOf(11));
        server.SetServerIdentity(identity);
        ASSERT_TRUE(server.Listen(0));
        ASSERT_NE(server.Port(), 0);
    }

    // Connects a client with the server's key pinned and waits for admission.
    std::uint32_t ConnectClient(UdpTransport& client, Pump& pump) {
        client.SetPinnedServerKey(identity.publicKey);
        EXPECT_TRUE(client.Connect("127.0.0.1", server.Port()));
        std::uint32_t id = kInvalidConnectionId;
        EXPECT_TRUE(pump.Until([&] {
            if (id == kInvalidConnectionId) id = server.PopNewConnection();
            return id != kInvalidConnectionId && client.HasServerKey();
        }));
        return id;
    }

    test::CapturedLog log;
    ServerIdentity identity;
    UdpTransport server;
};

TEST_F(UdpTransportTest, MessagesTravelBothWaysEncrypted) {
    UdpTransport client;
    Pump pump({&server, &client});
    client.SetPinnedServerKey(identity.publicKey);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    // Sent before the session exists: refused for now, delivered once it is ready.
    const Bytes early{'e', 'a', 'r', 'l', 'y'};
    EXPECT_FALSE(client.Send(1, early.data(), early.size(), true));

    std::uint32_t id = kInvalidConnectionId;
    ASSERT_TRUE(pump.Until([&] {
        if (id == kInvalidConnectionId) id = server.PopNewConnection();
        return !pump.received[&server].empty();
    }));
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(pump.received[&server][0].data, early);
    EXPECT_EQ(pump.received[&server][0].connectionId, id);
    EXPECT_EQ(log.Count("Secure session with server"), 1u);
    EXPECT_EQ(log.Count("pinned, authenticated"), 1u);

    Bytes big(5000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31);
    ASSERT_TRUE(server.Send(id, big.data(), big.size(), true));
    ASSERT_TRUE(server.Send(id, early.data(), early.size(), false));
    ASSERT_TRUE(pump.Until([&] { return pump.received[&client].size() == 2; }));
    EXPECT_TRUE(pump.received[&client][0].data == big);
    EXPECT_EQ(pump.received[&client][1].data, early);
    EXPECT_EQ(server.RejectedDatagrams(), 0u);
    EXPECT_EQ(client.RejectedDatagrams(), 0u);

    auto stats = server.GetChannelStats();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].connectionId, id);
}

TEST_F(UdpTransportTest, PinnedKeyMismatchStopsTheAttempt) {
    UdpTransport client;
    Pump pump({&server, &client});
    client.SetPinnedServerKey(ServerIdentity::FromSeed(SeedOf(12)).publicKey);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(pump.Until([&] { return client.RejectedDatagrams() >= 1; }));
    const std::uint64_t sent = client.DatagramsSent();
    for (int i = 0; i < 100; ++i) pump.Step();  // a full simulated second
    EXPECT_EQ(client.DatagramsSent(), sent);  // no more hellos
    EXPECT_FALSE(client.HasServerKey());
    EXPECT_EQ(server.PeerCount(), 0u);
    EXPECT_EQ(log.Count("does not match the pinned key"), 1u);
    EXPECT_EQ(log.Count(KeyToHex(identity.publicKey) + " does not match"), 1u);
}

// A raw socket speaking the protocol by hand, for datagrams no transport would send.
class RawPeer {
public:
    RawPeer() : m_socket(platform::OpenUdpSocket()) {
        EXPECT_TRUE(platform::BindUdpSocket(m_socket, 0));
        m_port = platform::GetLocalPort(m_socket).value_or(0);
    }
    // Sending from `from`, one of the loopback addresses (all of 127/8 is this host).
    explicit RawPeer(const char* from) : m_socket(platform::OpenUdpSocket()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
        m_port = platform::GetLocalPort(m_socket).value_or(0);
    }
    ~RawPeer() { platform::CloseSocket(m_socket); }

    void Send(std::uint16_t port, const Bytes& datagram) {
        platform::SendTo(m_socket, datagram.data(), datagram.size(), {kLoopback, port});
    }
    // Datagrams of the first one's length (the last may be shorter) in one
    // segmented send, as a burst from a transport leaves; false when the system cannot.
    bool SendBurst(std::uint16_t port, const std::vector<Bytes>& datagrams) {
        Bytes joined;
        for (const Bytes& d : datagrams) joined.insert(joined.end(), d.begin(), d.end());
        return platform::SendSegmented(m_socket, joined.data(), joined.size(), datagrams.front().size(),
                                       {kLoopback, port}) == static_cast<long>(joined.size());
    }
    std::optional<Bytes> Receive() {
        std::uint8_t buffer[2048];
        platform::UdpBatchItem item{buffer, sizeof buffer, 0, {}};
        if (platform::ReceiveBatch(m_socket, &item, 1) != 1) return std::nullopt;
        return Bytes(buffer, buffer + std::min(item.length, sizeof buffer));
    }
    std::uint16_t Port() const { return m_port; }

private:
    platform::SocketHandle m_socket;
    std::uint16_t m_port = 0;
};

Bytes Frame(DatagramType type, const Bytes& payload, std::uint8_t version = kProtocolVersion) {
    Bytes out(kFrameHeaderSize + payload.size());
    std::memcpy(out.data(), kProtocolMagic, 4);
    out[4] = version;
    out[5] = static_cast<std::uint8_t>(type);
    std::copy(payload.begin(), payload.end(), out.begin() + kFrameHeaderSize);
    return out;
}

TEST_F(UdpTransportTest, BadDatagramsAreCountedAndNeverCreateAPeer) {
    RawPeer raw;
    Pump pump({&server});
    auto handshakeWith = [&](const Cookie& cookie) {
        SecureSession session;
        Bytes payload(cookie.begin(), cookie.end());
        payload.resize(kCookieSize + kHandshakePacketSize);
        EXPECT_TRUE(ClientHandshake(session, identity.publicKey.data(), payload.data() + kCookieSize));
        return Frame(DatagramType::Handshake, payload);
    };
    Key32 wrongSecret = SeedOf(1);
    Bytes goodHandshakeOtherPort = handshakeWith(MakeCookie(wrongSecret, kLoopback, raw.Port(), 0));

    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"empty", {}},
        {"short frame", {'Z', 'O', 'R'}},
        {"bad magic", Bytes{'Z', 'O', 'R', 'X', 2, 1}},
        {"wrong version", Frame(DatagramType::Hello, Bytes(64, 0), 3)},
        {"short hello", Frame(DatagramType::Hello, Bytes(63, 0))},
        {"unknown type", Frame(static_cast<DatagramType>(9), Bytes(64, 0))},
        {"reply to a server", Frame(DatagramType::HelloReply, Bytes(48, 0))},
        {"short handshake", Frame(DatagramType::Handshake, Bytes(63, 0))},
        {"long handshake", Frame(DatagramType::Handshake, Bytes(65, 0))},
        {"forged cookie", goodHandshakeOtherPort},
        {"data from a stranger", Frame(DatagramType::Data, Bytes(60, 0))},
    };
    std::uint64_t rejected = server.RejectedDatagrams();
    for (const Case& c : cases) {
        raw.Send(server.Port(), c.datagram);
        ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 1; })) << c.name;
        rejected = server.RejectedDatagrams();
        EXPECT_EQ(server.PeerCount(), 0u) << c.name;
        EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId) << c.name;
        EXPECT_FALSE(raw.Receive().has_value()) << c.name;  // nothing is ever answered
    }
    EXPECT_EQ(log.Count("Dropped datagram with protocol version 3 (ours is 2)"), 1u);

    // A well-formed hello of 70 bytes or more is answered with a 54-byte reply.
    raw.Send(server.Port(), Frame(DatagramType::Hello, Bytes(80, 0)));
    std::optional<Bytes> reply;
    ASSERT_TRUE(pump.Until([&] { return (reply = raw.Receive()).has_value(); }));
    EXPECT_EQ(reply->size(), kHelloReplySize);
    EXPECT_EQ(server.PeerCount(), 0u);  // the server keeps no record of a hello
}

// Hello, reply and handshake by hand: the raw peer's session with `server`.
SecureSession AdmitRawPeer(RawPeer& raw, Pump& pump, UdpTransport& server, const ServerIdentity& identity) {
    SecureSession session;
    raw.Send(server.Port(), Frame(DatagramType::Hello, Bytes(64, 0)));
    std::optional<Bytes> reply;
    EXPECT_TRUE(pump.Until([&] { return (reply = raw.Receive()).has_value(); }));
    if (!reply || reply->size() != kHelloReplySize) {
        ADD_FAILURE() << "no hello reply of " << kHelloReplySize << " bytes";
        return session;
    }
    EXPECT_EQ(std::memcmp(reply->data() + 6, identity.publicKey.data(), 32), 0);
    Bytes payload(reply->begin() + 38, reply->end());  // the cookie
    payload.resize(kCookieSize + kHandshakePacketSize);
    EXPECT_TRUE(ClientHandshake(session, reply->data() + 6, payload.data() + kCookieSize));
    raw.Send(server.Port(), Frame(DatagramType::Handshake, payload));
    std::uint32_t id = kInvalidConnectionId;
    EXPECT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));
    return session;
}

TEST_F(UdpTransportTest, ReplayedAndTamperedDataIsRefused) {
    RawPeer raw;
    Pump pump({&server});
    SecureSession session = AdmitRawPeer(raw, pump, server, identity);
    ASSERT_TRUE(session.established);

    ReliableChannel channel;
    auto sealedPacket = [&](Bytes message) {
        channel.QueueUnreliable(message);
        Bytes packet = channel.BuildPacket(0.0);
        return Frame(DatagramType::Data, session.Seal(packet.data(), packet.size()));
    };
    Bytes first = sealedPacket({1, 2, 3});
    raw.Send(server.Port(), first);
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 1; }));

    const std::uint64_t rejected = server.RejectedDatagrams();
    raw.Send(server.Port(), first);  // replayed counter
    Bytes flipped = sealedPacket({4, 5, 6});
    flipped.back() ^= 0x01;  // one ciphertext byte
    raw.Send(server.Port(), flipped);
    Bytes shortData = Frame(DatagramType::Data, Bytes(43, 0));
    raw.Send(server.Port(), shortData);
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 3; }));
    EXPECT_EQ(pump.received[&server].size(), 1u);
    EXPECT_EQ(server.PeerCount(), 1u);

    // The session still works after the refusals.
    raw.Send(server.Port(), sealedPacket({7}));
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 2; }));
    EXPECT_EQ(pump.received[&server][1].data, Bytes{7});
}

TEST_F(UdpTransportTest, DatagramsOfOneBurstAreJudgedOneByOne) {
    RawPeer raw;
    Pump pump({&server});
    const Bytes hello = Frame(DatagramType::Hello, Bytes(64, 0));
    if (!raw.SendBurst(server.Port(), {hello, hello, hello})) {
        GTEST_SKIP() << "no segmented sends here";
    }
    int replies = 0;
    ASSERT_TRUE(pump.Until([&] { return (replies += raw.Receive().has_value()) == 3; }));

    SecureSession session = AdmitRawPeer(raw, pump, server, identity);
    ASSERT_TRUE(session.established);
    ReliableChannel channel;
    auto sealed = [&](std::uint8_t value) {
        channel.QueueUnreliable(Bytes{value});
        Bytes packet = channel.BuildPacket(0.0);
        return Frame(DatagramType::Data, session.Seal(packet.data(), packet.size()));
    };
    auto delivered = [&] {
        Bytes values;
        for (const ReceivedMessage& m : pump.received[&server]) values.push_back(m.data.at(0));
        return values;
    };
    const Bytes one = sealed(1), two = sealed(2), three = sealed(3);
    Bytes tampered = sealed(4);
    tampered.back() ^= 0x01;
    const Bytes five = sealed(5);
    const std::uint64_t rejected = server.RejectedDatagrams();
    // A replay and a forgery inside a burst cost only themselves.
    ASSERT_TRUE(raw.SendBurst(server.Port(), {one, two, one, tampered, three, five}));
    ASSERT_TRUE(pump.Until([&] { return delivered().size() == 4 && server.RejectedDatagrams() == rejected + 2; }));
    EXPECT_EQ(delivered(), (Bytes{1, 2, 3, 5}));
    // Every datagram of a burst is held to the datagram limit on its own.
    ASSERT_TRUE(raw.SendBurst(server.Port(), {Bytes(kMaxDatagramSize + 1, 0), Bytes(kMaxDatagramSize + 1, 0), sealed(6)}));
    ASSERT_TRUE(pump.Until([&] { return delivered().size() == 5 && server.RejectedDatagrams() == rejected + 4; }));
    EXPECT_EQ(delivered().back(), 6);
    EXPECT_EQ(server.PeerCount(), 1u);
}

TEST_F(UdpTransportTest, RecordedServerKeyIsNotReplacedByALaterReply) {
    // The raw socket plays the server the client talks to.
    RawPeer fake;
    UdpTransport client;
    Pump pump({&client});
    ASSERT_TRUE(client.Connect("127.0.0.1", fake.Port()));
    std::optional<Bytes> hello;
    ASSERT_TRUE(pump.Until([&] { return (hello = fake.Receive()).has_value(); }));
    EXPECT_EQ(hello->size(), kHelloSize);

    auto replyWith = [](const Key32& key) {
        Bytes payload(key.begin(), key.end());
        payload.resize(kKeySize + kCookieSize, 0xC0);
        return Frame(DatagramType::HelloReply, payload);
    };
    ServerIdentity first = ServerIdentity::FromSeed(SeedOf(21)), second = ServerIdentity::FromSeed(SeedOf(22));
    fake.Send(client.Port(), replyWith(first.publicKey));
    std::optional<Bytes> handshake;
    ASSERT_TRUE(pump.Until([&] {
        handshake = fake.Receive();
        return handshake && handshake->size() == kHandshakeSize;
    }));
    EXPECT_EQ(log.Count("not pinned - unauthenticated"), 1u);

    const std::uint64_t rejected = client.RejectedDatagrams();
    fake.Send(client.Port(), replyWith(second.publicKey));
    ASSERT_TRUE(pump.Until([&] { return client.RejectedDatagrams() == rejected + 1; }));
    EXPECT_EQ(client.ServerKey(), first.publicKey);
    // A repeat of the recorded key is ignored, neither counted nor answered.
    fake.Send(client.Port(), replyWith(first.publicKey));
    for (int i = 0; i < 20; ++i) pump.Step();
    EXPECT_EQ(client.RejectedDatagrams(), rejected + 1);
    std::optional<Bytes> extra;
    while ((extra = fake.Receive())) EXPECT_NE(extra->size(), kHandshakeSize);
    EXPECT_EQ(log.Count("Secure session with server"), 1u);

    // Datagrams from anyone but the server are refused.
    RawPeer stranger;
    stranger.Send(client.Port(), replyWith(first.publicKey));
    ASSERT_TRUE(pump.Until([&] { return client.RejectedDatagrams() == rejected + 2; }));
}

// A second handshake from a connected address and port, with that address's
// cookie, takes over only once a datagram opens with its session: until then
// the session in use goes on, whoever sent it.
TEST_F(UdpTransportTest, ARehandshakeWaitsUntilTheSessionInUseEnds) {
    RawPeer raw;
    Pump pump({&server});
    auto handshake = [&](SecureSession& session) {
        raw.Send(server.Port(), Frame(DatagramType::Hello, Bytes(64, 0)));
        std::optional<Bytes> reply;
        EXPECT_TRUE(pump.Until([&] { return (reply = raw.Receive()).has_value(); }));
        Bytes payload(reply->begin() + 38, reply->end());
        payload.resize(kCookieSize + kHandshakePacketSize);
        EXPECT_TRUE(ClientHandshake(session, reply->data() + 6, payload.data() + kCookieSize));
        raw.Send(server.Port(), Frame(DatagramType::Handshake, payload));
    };
    ReliableChannel oldChannel, newChannel;
    auto data = [](SecureSession& session, ReliableChannel& channel, std::uint8_t byte) {
        channel.QueueUnreliable(Bytes{byte});
        const Bytes packet = channel.BuildPacket(0.0);
        return Frame(DatagramType::Data, session.Seal(packet.data(), packet.size()));
    };
    auto received = [&](std::size_t n) { return pump.Until([&] { return pump.received[&server].size() == n; }); };

    // A session that has opened nothing is replaced by the next handshake at once.
    SecureSession unused, first, second;
    handshake(unused);
    ASSERT_TRUE(pump.Until([&] { return server.PeerCount() == 1; }));
    EXPECT_EQ(server.PopNewConnection(), 1u);
    handshake(first);
    ASSERT_TRUE(pump.Until([&] { return server.PopDisconnected() == 1u; }));
    EXPECT_EQ(server.PopNewConnection(), 2u);
    EXPECT_EQ(log.Count("Peer 1 re-handshaked; replacing its session"), 1u);

    // One that has opened a datagram stays; the handshake after it waits.
    raw.Send(server.Port(), data(first, oldChannel, 1));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(pump.received[&server][0].connectionId, 2u);
    handshake(second);
    const std::uint64_t rejected = server.RejectedDatagrams();
    raw.Send(server.Port(), Frame(DatagramType::Hello, Bytes(64, 0)));  // read after the handshake
    ASSERT_TRUE(pump.Until([&] { return raw.Receive().has_value(); }));
    EXPECT_EQ(server.RejectedDatagrams(), rejected);

    // The first session still carries the connection; the second one's
    // datagram, which whoever made the handshake can seal, opens nothing.
    raw.Send(server.Port(), data(second, newChannel, 2));
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 1; }));
    raw.Send(server.Port(), data(first, oldChannel, 3));
    ASSERT_TRUE(received(2));
    EXPECT_EQ(pump.received[&server][1].connectionId, 2u);
    EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId);
    EXPECT_EQ(server.PopDisconnected(), kInvalidConnectionId);
    EXPECT_EQ(log.Count("re-handshaked"), 1u);

    // Once the first session ends (its farewell or its silence, as the
    // connection manager sees them), the waiting one takes the address.
    server.ClosePeer(2);
    EXPECT_EQ(server.PopDisconnected(), 2u);
    EXPECT_EQ(server.PopNewConnection(), 3u);
    EXPECT_EQ(server.PeerCount(), 1u);
    EXPECT_EQ(log.Count("Peer 2 re-handshaked; its new session takes over"), 1u);
    raw.Send(server.Port(), data(second, newChannel, 4));
    ASSERT_TRUE(received(3));
    EXPECT_EQ(pump.received[&server][2].connectionId, 3u);
    EXPECT_EQ(pump.received[&server][2].data, Bytes{4});

    // The first session's datagrams open nothing now.
    raw.Send(server.Port(), data(first, oldChannel, 5));
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 2; }));
    EXPECT_EQ(pump.received[&server].size(), 3u);
}

// Asks the server for a cookie from the raw socket: the 54-byte reply.
Bytes HelloFrom(RawPeer& raw, UdpTransport& server, Pump& pump) {
    raw.Send(server.Port(), Frame(DatagramType::Hello, Bytes(64, 0)));
    std::optional<Bytes> reply;
    EXPECT_TRUE(pump.Until([&] { return (reply = raw.Receive()).has_value(); }));
    return reply.value_or(Bytes(kHelloReplySize, 0));
}

// A fresh client handshake against a hello reply, as the type-3 datagram.
Bytes HandshakeFor(const Bytes& reply, SecureSession& session) {
    Bytes payload(reply.begin() + 38, reply.end());
    payload.resize(kCookieSize + kHandshakePacketSize);
    EXPECT_TRUE(ClientHandshake(session, reply.data() + 6, payload.data() + kCookieSize));
    return Frame(DatagramType::Handshake, payload);
}

TEST_F(UdpTransportTest, ACapturedHandshakeSentAgainOpensNoSession) {
    RawPeer raw;
    Pump pump({&server});
    SecureSession session;
    const Bytes handshake = HandshakeFor(HelloFrom(raw, server, pump), session);
    raw.Send(server.Port(), handshake);
    std::uint32_t id = kInvalidConnectionId;
    ASSERT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));

    ReliableChannel channel;
    auto sealed = [&](Bytes message) {
        channel.QueueUnreliable(message);
        Bytes packet = channel.BuildPacket(0.0);
        return Frame(DatagramType::Data, session.Seal(packet.data(), packet.size()));
    };
    const Bytes first = sealed({1});
    raw.Send(server.Port(), first);
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 1; }));

    // Sent again while its session lives: the session, its id and its replay window stay.
    raw.Send(server.Port(), handshake);
    raw.Send(server.Port(), first);
    const std::uint64_t rejected = server.RejectedDatagrams();
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 1; }));  // the old counter
    raw.Send(server.Port(), sealed({2}));
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 2; }));
    EXPECT_EQ(pump.received[&server][1].connectionId, id);
    EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId);
    EXPECT_EQ(server.PopDisconnected(), kInvalidConnectionId);
    EXPECT_EQ(log.Count("re-handshaked"), 0u);

    // Sent again after the peer has gone: still no session.
    server.ClosePeer(id);
    EXPECT_EQ(server.PopDisconnected(), id);
    const std::uint64_t before = server.RejectedDatagrams();
    raw.Send(server.Port(), handshake);
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == before + 1; }));
    raw.Send(server.Port(), first);
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == before + 2; }));
    EXPECT_EQ(server.PeerCount(), 0u);
    EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId);
    EXPECT_EQ(log.Count("Replayed handshake from 127.0.0.1:" + std::to_string(raw.Port()) + " refused"), 1u);
}

// A session closed before it opened anything (given way to others, timed out
// waiting): its client, which has heard nothing on it, sends its handshake
// again, and that is answered with the same keys, sealing on past every
// counter used before. Once its session has opened a datagram, the same
// handshake is a replay again.
TEST_F(UdpTransportTest, AHandshakeSentAgainAfterItsUnusedSessionClosedIsAnswered) {
    RawPeer raw;
    Pump pump({&server});
    SecureSession session;
    const Bytes handshake = HandshakeFor(HelloFrom(raw, server, pump), session);
    auto admitted = [&] {
        std::uint32_t id = kInvalidConnectionId;
        EXPECT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));
        return id;
    };
    auto sealedCounter = [&](std::uint32_t id) {
        const Bytes message{9, 9, 9};
        EXPECT_TRUE(server.Send(id, message.data(), message.size(), false));
        server.Flush();
        std::optional<Bytes> got;
        EXPECT_TRUE(pump.Until([&] { return (got = raw.Receive()).has_value(); }));
        return got && got->size() > kFrameHeaderSize + 8 ? wire::GetU64(got->data() + kFrameHeaderSize) : 0;
    };
    raw.Send(server.Port(), handshake);
    const std::uint32_t first = admitted();
    const std::uint64_t firstCounter = sealedCounter(first);
    server.ClosePeer(first);
    EXPECT_EQ(server.PopDisconnected(), first);

    raw.Send(server.Port(), handshake);
    const std::uint32_t second = admitted();
    EXPECT_NE(second, first);
    EXPECT_GT(sealedCounter(second), firstCounter);
    ReliableChannel channel;
    channel.QueueUnreliable(Bytes{5});
    const Bytes packet = channel.BuildPacket(0.0);
    raw.Send(server.Port(), Frame(DatagramType::Data, session.Seal(packet.data(), packet.size())));
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 1; }));
    EXPECT_EQ(pump.received[&server][0].connectionId, second);

    server.ClosePeer(second);
    EXPECT_EQ(server.PopDisconnected(), second);
    const std::uint64_t rejected = server.RejectedDatagrams();
    raw.Send(server.Port(), handshake);
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 1; }));
    EXPECT_EQ(server.PeerCount(), 0u);
    EXPECT_EQ(log.Count("Replayed handshake from 127.0.0.1:" + std::to_string(raw.Port()) + " refused"), 1u);
}

// Two different handshakes for the one place behind a session in use: one of
// them was made by someone else with the cookie, so neither takes over when
// the session ends; the player's own, sent again then, is answered.
TEST_F(UdpTransportTest, AContestedWaitingHandshakeTakesNothingOver) {
    RawPeer raw;
    Pump pump({&server});
    SecureSession inUse, own, forged;
    const Bytes reply = HelloFrom(raw, server, pump);
    raw.Send(server.Port(), HandshakeFor(reply, inUse));
    std::uint32_t id = kInvalidConnectionId;
    ASSERT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));
    ReliableChannel channel;
    channel.QueueUnreliable(Bytes{1});
    const Bytes packet = channel.BuildPacket(0.0);
    raw.Send(server.Port(), Frame(DatagramType::Data, inUse.Seal(packet.data(), packet.size())));
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 1; }));

    const Bytes ownHandshake = HandshakeFor(reply, own);
    raw.Send(server.Port(), ownHandshake);
    raw.Send(server.Port(), HandshakeFor(reply, forged));
    ASSERT_TRUE(pump.Until([&] { return log.Count("was sent two different handshakes") == 1; })) << log.Dump();
    server.ClosePeer(id);
    EXPECT_EQ(server.PopDisconnected(), id);
    EXPECT_EQ(server.PeerCount(), 0u);
    EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId);
    EXPECT_EQ(log.Count("its new session takes over"), 0u);

    raw.Send(server.Port(), ownHandshake);
    std::uint32_t next = kInvalidConnectionId;
    ASSERT_TRUE(pump.Until([&] { return (next = server.PopNewConnection()) != kInvalidConnectionId; }));
    EXPECT_NE(next, id);
    EXPECT_EQ(server.PeerCount(), 1u);
}

// More handshakes than one frame's share of key agreements, from addresses
// each within its own rate: a Poll takes on its share and refuses the rest
// (their clients send them again), so no flood makes one frame long. A player
// whose one handshake comes after the flood's still has its place: past the
// share, an address that sends handshakes rarely is taken on.
TEST_F(UdpTransportTest, OnePollTakesOnAtMostItsShareOfHandshakes) {
    constexpr int kAddresses = 20;
    const int perAddress = static_cast<int>(kHandshakeBurst);
    static_assert(20 * 32 > UdpTransport::kMaxHandshakesPerPoll && 20 * 32 * 2 < UdpTransport::kMaxDatagramsPerPoll);
    Pump pump({&server});
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<Bytes> replies;
    for (int a = 0; a < kAddresses; ++a) {
        const std::string from = "127.0.9." + std::to_string(10 + a);
        peers.push_back(std::make_unique<RawPeer>(from.c_str()));
        replies.push_back(HelloFrom(*peers.back(), server, pump));
    }
    RawPeer player("127.0.9.200");
    const Bytes playerReply = HelloFrom(player, server, pump);
    for (int i = 0; i < perAddress; ++i)
        for (int a = 0; a < kAddresses; ++a) {
            SecureSession session;
            peers[a]->Send(server.Port(), HandshakeFor(replies[a], session));
        }
    SecureSession playerSession;
    player.Send(server.Port(), HandshakeFor(playerReply, playerSession));
    // One frame's Poll: loopback has put every datagram in the socket already.
    const std::size_t total = static_cast<std::size_t>(kAddresses * perAddress);
    server.Poll();
    EXPECT_EQ(server.RefusedHandshakes(), total + 1 - UdpTransport::kMaxHandshakesPerPoll);
    EXPECT_EQ(log.Count("refused: too many handshakes this frame"), 1u) << log.Dump();
    // Every address has a session (each later handshake of a port replaced
    // its unused one), the player's too: it came last, and had sent the fewest.
    EXPECT_EQ(server.PeerCount(), static_cast<std::size_t>(kAddresses + 1));
}

// A Poll answers at most its share of hellos, the addresses that sent the
// fewest first: a player's one hello, last in, is answered ahead of a flood's.
TEST_F(UdpTransportTest, OnePollAnswersAtMostItsShareOfHellosThePlayersFirst) {
    constexpr int kAddresses = 4, kPerAddress = 275;
    static_assert(kAddresses * kPerAddress > UdpTransport::kMaxHellosPerPoll);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int a = 0; a < kAddresses; ++a) peers.push_back(std::make_unique<RawPeer>(("127.0.9." + std::to_string(30 + a)).c_str()));
    RawPeer player("127.0.9.201");
    for (int i = 0; i < kPerAddress; ++i)
        for (auto& peer : peers) peer->Send(server.Port(), Frame(DatagramType::Hello, Bytes(64, 0)));
    player.Send(server.Port(), Frame(DatagramType::Hello, Bytes(64, 0)));
    const std::uint64_t rejected = server.RejectedDatagrams();
    server.Poll();
    EXPECT_EQ(server.RejectedDatagrams() - rejected, kAddresses * kPerAddress + 1 - UdpTransport::kMaxHellosPerPoll);
    EXPECT_EQ(log.Count("not answered: the hellos all addresses together may cost are spent"), 1u) << log.Dump();
    EXPECT_TRUE(player.Receive().has_value());
    std::size_t replies = 0;
    for (auto& peer : peers)
        while (peer->Receive()) ++replies;
    EXPECT_EQ(replies, UdpTransport::kMaxHellosPerPoll - 1);
}

// A poll with more handshakes than it takes on, from a hundred addresses
// sending a few each, then a player's handshake and its request right behind
// it: the player's, its address's first, is served ahead of the flood's later
// ones, and the request, which waited for it, comes out of the same Poll.
TEST_F(UdpTransportTest, ARequestRightBehindItsHandshakeComesOutOfTheSamePoll) {
    constexpr int kAddresses = 100, kPerAddress = 4;
    static_assert(kAddresses * kPerAddress > UdpTransport::kMaxHandshakesPerPoll + 64);
    Pump pump({&server});
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<Bytes> replies;
    for (int a = 0; a < kAddresses; ++a) {
        peers.push_back(std::make_unique<RawPeer>(("127.0.10." + std::to_string(10 + a)).c_str()));
        replies.push_back(HelloFrom(*peers.back(), server, pump));
    }
    RawPeer player("127.0.9.202");
    const Bytes reply = HelloFrom(player, server, pump);
    for (int i = 0; i < kPerAddress; ++i)
        for (int a = 0; a < kAddresses; ++a) {
            SecureSession session;
            peers[a]->Send(server.Port(), HandshakeFor(replies[a], session));
        }
    SecureSession session;
    player.Send(server.Port(), HandshakeFor(reply, session));
    ReliableChannel channel;
    channel.SetMaxPacketSize(kMaxChannelPacket);
    const Bytes request{7, 7, 7};
    channel.QueueReliable(request);
    const Bytes packet = channel.BuildPacket(0.0);
    player.Send(server.Port(), Frame(DatagramType::Data, session.Seal(packet.data(), packet.size())));
    const std::vector<ReceivedMessage> got = server.Poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, request);
}

TEST_F(UdpTransportTest, AHandshakeWithAStaleCookieIsRefused) {
    RawPeer raw;
    Pump pump({&server});
    const Bytes reply = HelloFrom(raw, server, pump);
    SecureSession session;
    const Bytes handshake = HandshakeFor(reply, session);
    server.Update(2 * kCookiePeriodSeconds);
    const std::uint64_t rejected = server.RejectedDatagrams();
    raw.Send(server.Port(), handshake);
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() == rejected + 1; }));
    EXPECT_EQ(server.PeerCount(), 0u);

    // A cookie from the period before is still good.
    const Bytes fresh = HelloFrom(raw, server, pump);
    server.Update(kCookiePeriodSeconds);
    raw.Send(server.Port(), HandshakeFor(fresh, session));
    ASSERT_TRUE(pump.Until([&] { return server.PeerCount() == 1; }));
}

TEST_F(UdpTransportTest, HandshakesFromOneAddressAreRateLimited) {
    RawPeer raw;
    Pump pump({&server});
    const Bytes reply = HelloFrom(raw, server, pump);
    // All in one burst, drained without the server's clock moving: the bucket's
    // burst is admitted and the rest refused, each a fresh handshake.
    const int burst = static_cast<int>(kHandshakeBurst);
    for (int i = 0; i < burst + 8; ++i) {
        SecureSession session;
        raw.Send(server.Port(), HandshakeFor(reply, session));
    }
    // The first opens a peer; each later one from the same port, its session
    // unused, takes its place under the next connection id.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.RefusedHandshakes() < 8u && std::chrono::steady_clock::now() < deadline) server.Poll();
    EXPECT_EQ(server.RefusedHandshakes(), 8u);
    EXPECT_EQ(server.PeerCount(), 1u);
    EXPECT_EQ(server.PopNewConnection(), static_cast<std::uint32_t>(burst));
    EXPECT_EQ(log.Count("Handshake from 127.0.0.1:" + std::to_string(raw.Port()) +
                        " refused: too many handshakes from that address"),
              1u);

    // The bucket refills with time.
    server.Update(1.0 / kHandshakesPerSecond);
    SecureSession later;
    raw.Send(server.Port(), HandshakeFor(reply, later));
    std::uint32_t id = kInvalidConnectionId;
    ASSERT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));
}

TEST_F(UdpTransportTest, AClientRepeatsItsHandshakeUntilTheServerAnswers) {
    RawPeer fake;
    UdpTransport client;
    Pump pump({&client});
    ASSERT_TRUE(client.Connect("127.0.0.1", fake.Port()));
    ASSERT_TRUE(pump.Until([&] { return fake.Receive().has_value(); }));
    Bytes payload(identity.publicKey.begin(), identity.publicKey.end());
    payload.resize(kKeySize + kCookieSize, 0xC0);
    fake.Send(client.Port(), Frame(DatagramType::HelloReply, payload));
    std::vector<Bytes> handshakes;
    int hellos = 0;
    ASSERT_TRUE(pump.Until([&] {
        while (std::optional<Bytes> got = fake.Receive()) {
            if (got->size() < kFrameHeaderSize) continue;
            if ((*got)[5] == static_cast<std::uint8_t>(DatagramType::Handshake)) handshakes.push_back(*got);
            if ((*got)[5] == static_cast<std::uint8_t>(DatagramType::Hello)) ++hellos;
        }
        return handshakes.size() >= 2;
    }));
    EXPECT_EQ(handshakes[0], handshakes[1]);  // the same handshake, not a new session
    // Each try asks for a hello reply too: a busy server that answers it is there.
    EXPECT_GE(hellos, 1);
    // The server answered once: the attempt waits on it for a few tries, then counts as silence.
    EXPECT_TRUE(client.ServerAnswersButWaits());
    ASSERT_TRUE(pump.Until([&] { return !client.ServerAnswersButWaits(); }));
    Bytes again(identity.publicKey.begin(), identity.publicKey.end());
    again.resize(kKeySize + kCookieSize, 0xC0);
    fake.Send(client.Port(), Frame(DatagramType::HelloReply, again));
    ASSERT_TRUE(pump.Until([&] { return client.ServerAnswersButWaits(); }));
}

TEST_F(UdpTransportTest, PeerLimitTurnsAwayExtraClients) {
    server.SetPeerLimit(1);
    UdpTransport a, b, c;
    Pump pump({&server, &a, &b, &c});
    // A full table gives up a session that has opened nothing for the next handshake.
    EXPECT_EQ(ConnectClient(a, pump), 1u);
    EXPECT_EQ(ConnectClient(b, pump), 2u);
    EXPECT_EQ(server.PopDisconnected(), 1u);
    EXPECT_EQ(server.PeerCount(), 1u);

    // One in use stays, and the next client is turned away.
    const Bytes hello{1, 2, 3};
    ASSERT_TRUE(b.Send(1, hello.data(), hello.size(), true));
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == 1; }));
    c.SetPinnedServerKey(identity.publicKey);
    ASSERT_TRUE(c.Connect("127.0.0.1", server.Port()));
    const std::uint64_t rejected = server.RejectedDatagrams();
    ASSERT_TRUE(pump.Until([&] { return server.RejectedDatagrams() > rejected; }));
    EXPECT_EQ(server.PeerCount(), 1u);
    EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId);
    EXPECT_EQ(server.PopDisconnected(), kInvalidConnectionId);
}

TEST_F(UdpTransportTest, SimulatedLossAndLatencyStillDeliverReliableMessagesInOrder) {
    UdpTransport client;
    Pump pump({&server, &client});
    const std::uint32_t id = ConnectClient(client, pump);
    ASSERT_NE(id, kInvalidConnectionId);
    server.SetSimulatedConditions(0.2f, 100.0f, 0.0f);
    client.SetSimulatedConditions(0.2f, 100.0f, 0.0f);
    EXPECT_EQ(log.Count("SIMULATED network conditions"), 2u);

    std::vector<Bytes> sent;
    for (int i = 0; i < 300; ++i) {
        Bytes m(i % 25 == 0 ? 4000 : 30, static_cast<std::uint8_t>(i));
        m[0] = static_cast<std::uint8_t>(i >> 8);
        sent.push_back(m);
        server.Send(id, m.data(), m.size(), true);
        if (i % 10 == 0) pump.Step();
    }
    ASSERT_TRUE(pump.Until([&] { return pump.received[&client].size() >= sent.size(); }, 20.0));
    ASSERT_EQ(pump.received[&client].size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_TRUE(pump.received[&client][i].data == sent[i]) << i;
    EXPECT_GT(server.SimulatedDrops(), 0u);
    EXPECT_GT(server.TotalResends(), 0u);
}

TEST_F(UdpTransportTest, MessagesQueuedBetweenFlushesShareDatagrams) {
    UdpTransport client;
    Pump pump({&server, &client});
    const std::uint32_t id = ConnectClient(client, pump);
    ASSERT_NE(id, kInvalidConnectionId);

    // 40 entries of 35 bytes fill a little more than one 1350-byte packet.
    const std::uint64_t before = client.DatagramsSent();
    std::vector<Bytes> sent;
    for (int i = 0; i < 40; ++i) {
        sent.emplace_back(30, static_cast<std::uint8_t>(i));
        ASSERT_TRUE(client.Send(1, sent.back().data(), sent.back().size(), true));
    }
    EXPECT_EQ(client.DatagramsSent(), before);  // nothing leaves before the flush
    client.Flush();
    EXPECT_EQ(client.DatagramsSent(), before + 2);
    ASSERT_TRUE(pump.Until([&] { return pump.received[&server].size() == sent.size(); }));
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(pump.received[&server][i].data, sent[i]) << i;
    EXPECT_EQ(server.RejectedDatagrams(), 0u);
}

TEST_F(UdpTransportTest, ALongDrainAcknowledgesEveryPacketOnTheWay) {
    UdpTransport client;
    Pump pump({&server, &client});
    const std::uint32_t id = ConnectClient(client, pump);
    ASSERT_NE(id, kInvalidConnectionId);

    // 60 packets in one flush, near twice what one packet header can acknowledge
    // (and within a default socket buffer).
    const Bytes message(1000, 0x42);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(client.Send(1, message.data(), message.size(), true));
    client.Flush();
    std::size_t received = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received < 60 && std::chrono::steady_clock::now() < deadline) received += server.Poll().size();
    ASSERT_EQ(received, 60u);
    server.Update(0.0);  // the last acknowledgement leaves with the server's update

    // No client update runs, so nothing is resent: only acknowledgements can empty the queue.
    auto unacked = [&] { return client.GetChannelStats().at(0).unacked; };
    while (unacked() > 0 && std::chrono::steady_clock::now() < deadline) client.Poll();
    EXPECT_EQ(unacked(), 0u);
    EXPECT_EQ(client.TotalResends(), 0u);
}

TEST_F(UdpTransportTest, WhatIsQueuedLeavesBeforeAPeerIsClosedOrTheTransportDisconnects) {
    UdpTransport client;
    Pump pump({&server, &client});
    const std::uint32_t id = ConnectClient(client, pump);
    ASSERT_NE(id, kInvalidConnectionId);

    const Bytes refusal{'n', 'o'};
    ASSERT_TRUE(server.Send(id, refusal.data(), refusal.size(), false));
    server.ClosePeer(id);
    Pump clientOnly({&client});
    ASSERT_TRUE(clientOnly.Until([&] { return !clientOnly.received[&client].empty(); }));
    EXPECT_EQ(clientOnly.received[&client][0].data, refusal);

    UdpTransport second;
    Pump pump2({&server, &second});
    const std::uint32_t secondId = ConnectClient(second, pump2);
    ASSERT_NE(secondId, kInvalidConnectionId);
    const Bytes bye{'b', 'y', 'e'};
    ASSERT_TRUE(second.Send(1, bye.data(), bye.size(), true));
    second.Disconnect();
    Pump serverOnly({&server});
    ASSERT_TRUE(serverOnly.Until([&] { return !serverOnly.received[&server].empty(); }));
    EXPECT_EQ(serverOnly.received[&server][0].data, bye);
    EXPECT_EQ(serverOnly.received[&server][0].connectionId, secondId);
}

TEST_F(UdpTransportTest, LatencyHoldsDatagramsUntilTheirDueTime) {
    UdpTransport client;
    client.SetSimulatedConditions(0.0f, 100.0f, 0.0f);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    EXPECT_EQ(client.HeldDatagrams(), 1u);  // the first hello
    EXPECT_EQ(client.DatagramsSent(), 0u);
    client.Update(0.05);
    EXPECT_EQ(client.DatagramsSent(), 0u);
    client.Update(0.05);
    EXPECT_EQ(client.DatagramsSent(), 1u);
    // Disconnect releases what is still held.
    client.Update(0.2);  // a retry hello, held again
    EXPECT_EQ(client.HeldDatagrams(), 1u);
    client.Disconnect();
    EXPECT_EQ(client.DatagramsSent(), 2u);

    UdpTransport lossy;
    lossy.SetSimulatedConditions(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(lossy.Connect("127.0.0.1", server.Port()));
    for (int i = 0; i < 10; ++i) lossy.Update(0.25);
    EXPECT_EQ(lossy.DatagramsSent(), 0u);
    EXPECT_EQ(lossy.SimulatedDrops(), 11u);
}

TEST_F(UdpTransportTest, ConnectionListsAndRoleChanges) {
    server.ClosePeer(77);  // never admitted, still reported
    EXPECT_EQ(server.PopDisconnected(), 77u);
    EXPECT_EQ(server.PopDisconnected(), kInvalidConnectionId);

    UdpTransport a, b;
    Pump pump({&server, &a, &b});
    a.SetPinnedServerKey(identity.publicKey);
    b.SetPinnedServerKey(identity.publicKey);
    ASSERT_TRUE(a.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(pump.Until([&] { return server.PeerCount() == 1; }));
    ASSERT_TRUE(b.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(pump.Until([&] { return server.PeerCount() == 2; }));
    EXPECT_EQ(server.PopNewConnection(), 2u);
    EXPECT_EQ(server.PopNewConnection(), 1u);
    EXPECT_EQ(server.PopNewConnection(), kInvalidConnectionId);

    // A listening transport that connects drops its role and starts at id 1.
    UdpTransport other;
    other.SetServerIdentity(ServerIdentity::FromSeed(SeedOf(30)));
    ASSERT_TRUE(other.Listen(0));
    ASSERT_TRUE(other.Connect("127.0.0.1", server.Port()));
    EXPECT_FALSE(other.IsServer());
    Pump pump2({&server, &other});
    ASSERT_TRUE(pump2.Until([&] { return other.HasServerKey(); }));
    const Bytes hi{'h'};
    ASSERT_TRUE(pump2.Until([&] { return other.Send(1, hi.data(), hi.size(), true); }));
}

TEST_F(UdpTransportTest, ListenOnATakenPortFails) {
    UdpTransport second;
    second.SetServerIdentity(identity);
    EXPECT_FALSE(second.Listen(server.Port()));
    EXPECT_EQ(log.Count("Failed to bind UDP socket on port " + std::to_string(server.Port())), 1u);
    UdpTransport client;
    EXPECT_FALSE(client.Connect("no-such-host.invalid", 9));
    EXPECT_EQ(log.Count("cannot resolve 'no-such-host.invalid'"), 1u);
    EXPECT_FALSE(client.Send(1, nullptr, 0, true));
}

TEST_F(UdpTransportTest, SendFailuresAreLoggedOnceThenCounted) {
    // A broadcast address without SO_BROADCAST: every send fails.
    UdpTransport client;
    ASSERT_TRUE(client.Connect("255.255.255.255", 9));
    EXPECT_EQ(client.SendFailures(), 1u);
    EXPECT_NE(client.LastSendError(), 0);
    for (int i = 0; i < 4; ++i) client.Update(kHelloRetryInterval);
    EXPECT_EQ(client.SendFailures(), 5u);
    EXPECT_EQ(log.Count("sendto failed (OS error"), 1u);
}

TEST_F(UdpTransportTest, EphemeralIdentityIsAnnounced) {
    UdpTransport bare;
    ASSERT_TRUE(bare.Listen(0));
    EXPECT_EQ(log.Count("No server identity set - using an ephemeral key"), 1u);
    EXPECT_EQ(log.Count("UDP transport listening on port " + std::to_string(bare.Port())), 1u);
}


// A peer that takes the server's reliable data and never acknowledges it is
// dropped once the data passes a bound of age, of bytes or of message count,
// with one line naming it and why, and its channel goes with it. Driven by the
// transport's own clock, in steps of 1/8 s.
TEST_F(UdpTransportTest, APeerThatNeverAcknowledgesIsDroppedAtItsBound) {
    struct Case {
        const char* name;
        std::size_t messageBytes;  // sent reliably every step
        int messagesPerStep;
        int dropStep;  // the Update that drops it
        const char* reason;
    } cases[] = {
        // Each step's sends leave before its Update: at step 120 the first is 15.125 s old.
        {"age", 100, 1, 120, "dropped: reliable data unacknowledged for 15.1 s (max 15.0 s; 12100 bytes in 121 messages)"},
        // Sixteen messages of 1 MiB and their fragment headers.
        {"bytes", 1u << 20, 4, 3, "dropped: 16852960 bytes of reliable data unacknowledged (max 16777216)"},
        {"count", 1, 10000, 3, "dropped: 32768 reliable messages unacknowledged (max 32768)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        RawPeer raw;
        Pump pump({&server});
        SecureSession session;
        raw.Send(server.Port(), HandshakeFor(HelloFrom(raw, server, pump), session));
        std::uint32_t id = kInvalidConnectionId;
        ASSERT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));

        const Bytes message(c.messageBytes, 0x5A);
        int dropped = -1;
        for (int step = 0; step <= 200 && dropped < 0; ++step) {
            for (int i = 0; i < c.messagesPerStep; ++i) server.Send(id, message.data(), message.size(), true);
            server.Flush();
            server.Update(0.125);
            if (server.PopDisconnected() == id) dropped = step;
        }
        EXPECT_EQ(dropped, c.dropStep);
        const std::string peer = "Connection " + std::to_string(id) + " (127.0.0.1:" + std::to_string(raw.Port()) + ") ";
        EXPECT_EQ(log.Count(peer + c.reason), 1u);
        EXPECT_EQ(log.Count("Connection " + std::to_string(id) + " ("), 1u);
        EXPECT_EQ(server.PeerCount(), 0u);
        EXPECT_TRUE(server.GetChannelStats().empty());
        EXPECT_FALSE(server.Send(id, message.data(), message.size(), true));
    }
}

// A peer that sends reliable messages past one it never sends, while it
// answers everything else: what waits on the missing one is held as long as an
// unfinished message is, and then the peer is told and dropped.
TEST_F(UdpTransportTest, MessagesWaitingOnAMissingOneAreHeldNoLongerThanAnUnfinishedOne) {
    RawPeer raw;
    Pump pump({&server});
    SecureSession session;
    raw.Send(server.Port(), HandshakeFor(HelloFrom(raw, server, pump), session));
    std::uint32_t id = kInvalidConnectionId;
    ASSERT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));
    ReliableChannel channel;
    channel.SetMaxPacketSize(kMaxChannelPacket);
    channel.QueueReliable(Bytes(100, 1));
    channel.BuildPacket(0.0);  // id 0, never sent
    channel.QueueReliable(Bytes(1000, 2));
    const Bytes packet = channel.BuildPacket(0.0);
    raw.Send(server.Port(), Frame(DatagramType::Data, session.Seal(packet.data(), packet.size())));
    int dropped = -1;  // loopback has the datagram in the socket before the first Poll
    for (int step = 0; step < 200 && dropped < 0; ++step) {
        server.Update(0.125);
        server.Poll();
        if (server.PopDisconnected() == id) dropped = step;
    }
    // 10 s and a step after the stored one came.
    EXPECT_GE(dropped, 79);
    EXPECT_LE(dropped, 82);
    EXPECT_EQ(log.Count("dropped: 1 reliable messages waited"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("for a missing one (max 10.0 s;"), 1u) << log.Dump();
}

// Peers each within their own bound, whose unacknowledged data together is
// more than all of them may hold: the one holding the most gives way (the
// first of equals), is told why, and the rest go on.
TEST_F(UdpTransportTest, AllPeersUnacknowledgedDataTogetherHasABound) {
    constexpr int kPeers = 10;
    constexpr std::size_t kMessage = 7u << 20;  // two a peer: 14 MiB, under the 16 MiB of one peer
    static_assert(kPeers * 2 * kMessage > UdpTransport::kMaxUnackedReliableTotalBytes &&
                  (kPeers - 1) * 2 * kMessage < UdpTransport::kMaxUnackedReliableTotalBytes &&
                  2 * kMessage < UdpTransport::kMaxUnackedReliableBytes);
    Pump pump({&server});
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<SecureSession> sessions(kPeers);
    std::vector<std::uint32_t> ids;
    for (int n = 0; n < kPeers; ++n) {
        peers.push_back(std::make_unique<RawPeer>());
        peers.back()->Send(server.Port(), HandshakeFor(HelloFrom(*peers.back(), server, pump), sessions[n]));
        std::uint32_t id = kInvalidConnectionId;
        ASSERT_TRUE(pump.Until([&] { return (id = server.PopNewConnection()) != kInvalidConnectionId; }));
        ids.push_back(id);
    }
    const Bytes message(kMessage, 0x5A);
    for (std::uint32_t id : ids)
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(server.Send(id, message.data(), message.size(), true));
    server.Flush();
    server.Update(0.01);
    EXPECT_EQ(server.PopDisconnected(), ids[0]);
    EXPECT_EQ(server.PopDisconnected(), kInvalidConnectionId);
    EXPECT_EQ(server.PeerCount(), static_cast<std::size_t>(kPeers - 1));
    EXPECT_EQ(log.Count("bytes of reliable data unacknowledged, the most while all peers' together came to"), 1u)
        << log.Dump();

    // The farewell reached it, naming the cause.
    ReliableChannel channel;
    channel.SetMaxPacketSize(kMaxChannelPacket);
    std::string told;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (told.empty() && std::chrono::steady_clock::now() < deadline) {
        std::optional<Bytes> got = peers[0]->Receive();
        if (!got) continue;
        Bytes plain;
        if (got->size() <= kFrameHeaderSize ||
            !sessions[0].Open(got->data() + kFrameHeaderSize, got->size() - kFrameHeaderSize, plain))
            continue;
        for (const Bytes& bytes : channel.ReadPacket(plain, 0.0)) {
            std::optional<NetMessage> m = NetMessage::Parse(bytes.data(), bytes.size());
            if (m && m->type == static_cast<std::uint8_t>(MessageType::Disconnect))
                told.assign(m->payload.begin(), m->payload.end());
        }
    }
    EXPECT_NE(told.find("the most while all peers' together came to"), std::string::npos) << told;
}

}  // namespace
}  // namespace zorv::net
