// A dedicated server against hostile peers on 127.0.0.1: a peer that joins and
// leaves without end, a replayed handshake, and a key file others can read.
// The peers speak the protocol with the engine's own session and channel code.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "net/DatagramProtocol.h"
#include "net/NetMessage.h"
#include "net/ReliableChannel.h"
#include "net/SecureSession.h"
#include "net/ServerIdentity.h"
#include "platform/UdpSocket.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

using namespace zorv::test;
using namespace zorv::net;
namespace platform = zorv::platform;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const std::uint32_t kLoopback = platform::ResolveIPv4("127.0.0.1").value_or(0);

Bytes Frame(DatagramType type, const Bytes& payload) {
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
    explicit HandmadeClient(std::uint16_t serverPort) : m_serverPort(serverPort), m_socket(platform::OpenUdpSocket()) {
        if (platform::BindUdpSocket(m_socket, 0)) m_port = platform::GetLocalPort(m_socket).value_or(0);
    }
    ~HandmadeClient() { platform::CloseSocket(m_socket); }
    HandmadeClient(const HandmadeClient&) = delete;
    HandmadeClient& operator=(const HandmadeClient&) = delete;

    std::uint16_t Port() const { return m_port; }
    void Send(const Bytes& datagram) { platform::SendTo(m_socket, datagram.data(), datagram.size(), {kLoopback, m_serverPort}); }

    // Asks for the server key and a cookie; false when no reply came in time.
    bool Hello(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        Send(Frame(DatagramType::Hello, Bytes(kHelloSize - kFrameHeaderSize, 0)));
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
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
    Bytes SendMessage(MessageType kind, std::uint16_t sequence = 0) {
        NetMessage message(kind);
        message.sequence = sequence;
        message.Finalize();
        m_channel.QueueReliable(message.Serialize());
        const Bytes packet = m_channel.BuildPacket(0.0);
        const Bytes datagram = Frame(DatagramType::Data, m_session.Seal(packet.data(), packet.size()));
        Send(datagram);
        return datagram;
    }
    // Reads the session's messages until one of `kind` arrives or the time is up.
    std::optional<NetMessage> WaitFor(MessageType kind, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            std::optional<Bytes> got = Receive();
            if (!got) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (got->size() < kFrameHeaderSize || (*got)[5] != static_cast<std::uint8_t>(DatagramType::Data)) continue;
            Bytes plain;
            if (!m_session.Open(got->data() + kFrameHeaderSize, got->size() - kFrameHeaderSize, plain)) continue;
            for (const Bytes& bytes : m_channel.ReadPacket(plain, 0.0)) {
                std::optional<NetMessage> message = NetMessage::Parse(bytes.data(), bytes.size());
                if (message && message->type == static_cast<std::uint8_t>(kind)) return message;
            }
        }
        return std::nullopt;
    }
    std::string ServerKeyHex() const {
        return m_reply.size() == kHelloReplySize ? BytesToHex(m_reply.data() + kFrameHeaderSize, kKeySize) : "";
    }

private:
    std::optional<Bytes> Receive() {
        std::uint8_t buffer[2048];
        platform::UdpEndpoint from;
        const long got = platform::ReceiveFrom(m_socket, buffer, sizeof buffer, from);
        if (got <= 0) return std::nullopt;
        return Bytes(buffer, buffer + got);
    }

    std::uint16_t m_serverPort;
    platform::SocketHandle m_socket;
    std::uint16_t m_port = 0;
    Bytes m_reply;
    SecureSession m_session;
    ReliableChannel m_channel;
};

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

struct Server {
    Server(Workspace& ws, std::uint16_t udpPort, std::uint16_t healthPort)
        : process(ws, ws.Install(ZORV_SERVER_EXE),
                  {"--port=" + std::to_string(udpPort), "--health-port=" + std::to_string(healthPort),
                   "--server-identity=" + (ws.root / "id.key").string(), "--frames=1000000"},
                  "server") {}
    Process process;
};

TEST(CliNetworkHostile, APeerJoiningAndLeavingWithoutEndNeverUsesUpThePlayerIds) {
    Workspace ws;
    const std::uint16_t port = FreeUdpPort(), healthPort = FreeTcpPort();
    ASSERT_NE(port, 0);
    ASSERT_NE(healthPort, 0);
    Server host(ws, port, healthPort);
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP " + std::to_string(port)))
        << host.process.Output();

    HandmadeClient peer(port);
    ASSERT_TRUE(peer.Hello());
    // A burst of handshakes far past what one address may open at once.
    for (int i = 0; i < 64; ++i) peer.Handshake();

    // More joins than there are player ids, each handshake, request, leave.
    int admitted = 0, highestId = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (int attempt = 0; attempt < 3000 && admitted < 300 && Clock::now() < deadline; ++attempt) {
        if (!peer.Hello()) continue;  // a fresh cookie: the old one goes stale
        peer.Handshake();
        peer.SendMessage(MessageType::ConnReq);
        // A handshake over the address's rate gets no answer: try again.
        std::optional<NetMessage> accept = peer.WaitFor(MessageType::ConnAcc, std::chrono::seconds(1));
        if (!accept || accept->payload.empty()) continue;
        ++admitted;
        highestId = std::max(highestId, static_cast<int>(accept->payload[0]));
        peer.SendMessage(MessageType::Disconnect, 1);
    }
    ASSERT_GE(admitted, 300) << host.process.Output();
    EXPECT_LE(highestId, 8);  // ids come back, not new ones each time
    EXPECT_EQ(host.process.Output().find("no player ids left"), std::string::npos);

    // A real client still gets in.
    Process client(ws, ws.Install(ZORV_ENGINE_EXE),
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(port),
                    "--server-key=" + peer.ServerKeyHex(), "--frames=100000"},
                   "client");
    EXPECT_TRUE(client.WaitFor("Connected to server, assigned playerID=", std::chrono::seconds(60)))
        << client.Output();
    EXPECT_EQ(client.Output().find("denied by the server"), std::string::npos);

    httplib::Client http("127.0.0.1", healthPort);
    http.set_connection_timeout(1);
    http.set_read_timeout(5);
    httplib::Result health = http.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(nlohmann::json::parse(health->body)["status"], "ok");
    httplib::Result status = http.Get("/status");
    ASSERT_TRUE(status);
    const nlohmann::json doc = nlohmann::json::parse(status->body);
    ASSERT_TRUE(doc["network"].contains("refusedConnections")) << status->body;
    const long long refused = doc["network"]["refusedConnections"].get<long long>();
    EXPECT_GE(refused, 16) << status->body;  // the burst past the address's allowance
    httplib::Result metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(metrics->body, match, std::regex("\nzorv_net_refused_connections_total ([0-9]+)\n")))
        << metrics->body;
    EXPECT_GE(std::stoll(match[1]), refused);
    EXPECT_NE(host.process.Output().find("refused: too many handshakes from that address"), std::string::npos);

    EXPECT_EQ(client.Stop(), 0);
    EXPECT_EQ(host.process.Stop(), 0);
}

TEST(CliNetworkHostile, AReplayedHandshakeOpensNoSessionAndTheClientStaysConnected) {
    Workspace ws;
    const std::uint16_t port = FreeUdpPort(), healthPort = FreeTcpPort();
    ASSERT_NE(port, 0);
    Server host(ws, port, healthPort);
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP " + std::to_string(port)))
        << host.process.Output();

    HandmadeClient client(port);
    ASSERT_TRUE(client.Hello());
    const Bytes handshake = client.Handshake();
    const Bytes request = client.SendMessage(MessageType::ConnReq);
    std::optional<NetMessage> accept = client.WaitFor(MessageType::ConnAcc, std::chrono::seconds(10));
    ASSERT_TRUE(accept) << host.process.Output();
    ASSERT_TRUE(host.process.WaitFor("Connection accepted: connID=1, playerID=1")) << host.process.Output();

    // The captured pair again, from the client's own address and port.
    client.Send(handshake);
    client.Send(request);
    // The session goes on: a ping sent after them is answered.
    client.SendMessage(MessageType::Ping, 7);
    std::optional<NetMessage> pong = client.WaitFor(MessageType::Pong, std::chrono::seconds(10));
    ASSERT_TRUE(pong) << host.process.Output();
    EXPECT_EQ(pong->sequence, 7);

    // After the client has left, the pair opens nothing either.
    client.SendMessage(MessageType::Disconnect, 8);
    ASSERT_TRUE(host.process.WaitFor("Connection 1 (player 1) disconnected: Disconnected")) << host.process.Output();
    client.Send(handshake);
    client.Send(request);
    ASSERT_TRUE(client.Hello());  // answered after the server has read the two before it

    const std::string out = host.process.Output();
    EXPECT_EQ(CountOf(out, "New UDP peer: connection"), 1u) << out;
    EXPECT_EQ(CountOf(out, "Connection accepted:"), 1u) << out;
    EXPECT_EQ(out.find("re-handshaked"), std::string::npos) << out;
    EXPECT_EQ(host.process.Stop(), 0);
}

// The identity file's mode, as the server reports it at start-up.
TEST(CliNetworkHostile, AnIdentityFileOthersCanReadIsNamedWithItsMode) {
    struct Case {
        fs::perms mode;
        const char* warning;  // nullptr: none
    } cases[] = {
        {fs::perms::owner_read | fs::perms::owner_write, nullptr},
        {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, "has mode 0640"},
        {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
         "has mode 0644"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const fs::path server = ws.Install(ZORV_SERVER_EXE);
        const fs::path key = ws.root / "id.key";
        { std::ofstream(key) << std::string(64, 'a') << "\n"; }
        fs::permissions(key, c.mode);
        RunResult run = RunProgram(server, {FreeServerPortOption(), "--server-identity=" + key.string(), "--frames=3"},
                                   ws, ws.root, std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("Server public key: "), std::string::npos) << run.out;
        const std::string warning = std::string("Server identity file ") + key.string() + " " +
                                    (c.warning ? c.warning : "") + ": other users may read the server's secret key";
        if (c.warning)
            EXPECT_NE(run.out.find(warning), std::string::npos) << run.out;
        else
            EXPECT_EQ(run.out.find("other users may read"), std::string::npos) << run.out;
    }
}

}  // namespace
