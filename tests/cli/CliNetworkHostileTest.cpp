// A dedicated server against hostile peers on 127.0.0.1: a peer that joins and
// leaves without end, a replayed handshake, a key file others can read, one
// address opening many ports, a flood of broken calls; and a client against a
// hostile server that names new entities without end. The peers speak the
// protocol with the engine's own session, channel and connection code.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include <nlohmann/json.hpp>

#include "net/DatagramProtocol.h"
#include "net/NetMessage.h"
#include "net/NetworkManager.h"
#include "net/PeerWarnings.h"
#include "net/RPCManager.h"
#include "net/TestRPC.h"
#include "net/ReliableChannel.h"
#include "net/ReplicationManager.h"
#include "net/SecureSession.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "platform/UdpSocket.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/HandmadeClient.h"

using namespace zorv::test;
using namespace zorv::net;
namespace platform = zorv::platform;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The value of a /metrics sample line ("name value" or "name{labels} value").
long long MetricValue(const std::string& text, const std::string& sample) {
    const std::size_t at = text.find("\n" + sample + " ");
    if (at == std::string::npos) return -1;
    return std::stoll(text.substr(at + sample.size() + 2));
}

// The counts of the "N more '<kind>' warnings ... dropped" lines, summed.
long long ReportedDrops(const std::string& out, const std::string& kind) {
    const std::regex line("([0-9]+) more '" + kind + "' warnings from [^\n]* dropped in the last [0-9]+ s");
    long long total = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        total += std::stoll((*it)[1]);
    return total;
}

std::optional<nlohmann::json> GetJson(httplib::Client& http, const char* path) {
    httplib::Result got = http.Get(path);
    if (!got || got->status != 200) return std::nullopt;
    return nlohmann::json::parse(got->body, nullptr, false);
}

// A server made of the engine's own transport and connection manager, on a
// thread of its own: it admits its first client and sends it the given
// deltas, reliably, then keeps the session up.
class HostileServer {
public:
    explicit HostileServer(std::vector<Bytes> deltas) : m_deltas(std::move(deltas)) {
        m_identity = ServerIdentity::Generate();
        auto transport = std::make_unique<UdpTransport>();
        transport->SetServerIdentity(m_identity);
        m_transport = transport.get();
        m_network.Initialize(NetworkConfig{}, std::move(transport));
        if (m_network.StartServer(0)) m_port = m_transport->Port();
        if (m_port != 0) m_thread = std::thread([this] { Run(); });
    }
    ~HostileServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    std::uint16_t Port() const { return m_port; }
    std::string KeyHex() const { return KeyToHex(m_identity.publicKey); }
    // Every delta acknowledged by the client.
    bool Delivered() const { return m_delivered; }

private:
    void Run() {
        auto last = Clock::now();
        std::uint32_t client = kInvalidConnectionId;
        for (int round = 0; !m_stop; ++round) {
            const auto now = Clock::now();
            m_network.Update(std::chrono::duration<double>(now - last).count());
            last = now;
            if (client == kInvalidConnectionId) {
                for (const Connection& c : m_network.GetConnections()) {
                    if (c.state != ConnectionState::Connected) continue;
                    client = c.id;
                    for (const Bytes& delta : m_deltas) {
                        NetMessage message(MessageType::RepDelta);
                        message.writeBuffer = delta;
                        message.Finalize();
                        m_network.SendTo(client, message, true);
                    }
                    m_network.Flush();
                    break;
                }
            } else if (!m_delivered && round % 64 == 0) {
                for (const PeerChannelStats& channel : m_transport->GetChannelStats())
                    if (channel.connectionId == client && channel.unacked == 0) m_delivered = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_network.Disconnect();
    }

    std::vector<Bytes> m_deltas;
    ServerIdentity m_identity;
    UdpTransport* m_transport = nullptr;
    NetworkManager m_network;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false}, m_delivered{false};
    std::thread m_thread;
};

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Deltas of `perDelta` entities each and nothing else: ids from `first` up,
// round and round `distinct` of them, or each one new when `distinct` is 0.
std::vector<Bytes> EntityDeltas(std::uint32_t first, std::uint32_t distinct, std::uint32_t perDelta,
                                std::uint32_t deltas) {
    std::vector<Bytes> out(deltas);
    std::uint32_t n = 0;
    for (Bytes& delta : out) {
        PutU32(delta, perDelta);
        for (std::uint32_t i = 0; i < perDelta; ++i, ++n) {
            PutU32(delta, first + (distinct ? n % distinct : n));
            PutU32(delta, 0);  // no components: the entity alone
        }
        PutU32(delta, 0);
    }
    return out;
}

std::vector<std::string> ServerArgs(Workspace& ws, std::uint16_t udpPort, std::uint16_t healthPort,
                                    const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--port=" + std::to_string(udpPort), "--health-port=" + std::to_string(healthPort),
                                     "--server-identity=" + (ws.root / "id.key").string(), "--frames=1000000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

struct Server {
    Server(Workspace& ws, std::uint16_t udpPort, std::uint16_t healthPort, const std::vector<std::string>& extra = {})
        : process(ws, ws.Install(ZORV_SERVER_EXE), ServerArgs(ws, udpPort, healthPort, extra), "server"),
          port(udpPort) {}
    bool Listening() const { return process.WaitFor("Dedicated server listening on UDP " + std::to_string(port)); }
    Process process;
    std::uint16_t port;
};

// A number inside a JSON document, or -1 when the path is not there.
long long NumberAt(const nlohmann::json& doc, std::initializer_list<const char*> path) {
    const nlohmann::json* at = &doc;
    for (const char* key : path) {
        if (!at->is_object() || !at->contains(key)) return -1;
        at = &(*at)[key];
    }
    return at->is_number() ? at->get<long long>() : -1;
}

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

// A hostile server names two million entities the client has never seen,
// as dynamic ids and as scene ids (which the client looks up among its own).
// The client keeps at most its bound of them, finds each id without walking
// its world, says so a few times, and runs on to its frame limit, holding no
// more memory than for a server that names the same bound's worth of
// entities over and over with the same traffic.
TEST(CliNetworkHostile, AServerNamingNewEntitiesWithoutEndNeitherGrowsNorStallsTheClient) {
    struct Case {
        const char* name;
        std::uint32_t firstId;
        std::uint32_t distinct;  // ids named, round and round
    } cases[] = {{"the same entities", 1, kMaxPeerEntities},
                 {"new dynamic ids", 1, 0},
                 {"new scene ids", kFirstSceneNetId, 0}};
    constexpr std::uint32_t kPerDelta = 100000, kDeltas = 20;
    constexpr long long kTotal = static_cast<long long>(kPerDelta) * kDeltas;
    constexpr int kFrames = 600;
    std::uint64_t withinBoundPeak = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        HostileServer server(EntityDeltas(c.firstId, c.distinct, kPerDelta, kDeltas));
        ASSERT_NE(server.Port(), 0);
        const std::uint16_t healthPort = FreeTcpPort();
        ASSERT_NE(healthPort, 0);
        nlohmann::json status;
        std::optional<nlohmann::json> health;
        std::string metrics;
        long long framesWhenApplied = -1, framesLater = -1;
        const RunResult client = RunProgram(
            ws.Install(ZORV_ENGINE_EXE),
            {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(server.Port()),
             "--server-key=" + server.KeyHex(), "--frames=" + std::to_string(kFrames),
             "--health-port=" + std::to_string(healthPort)},
            ws, ws.root, std::chrono::seconds(240), [&](pid_t) {
                httplib::Client http("127.0.0.1", healthPort);
                http.set_connection_timeout(1);
                http.set_read_timeout(5);
                // Until every delta is applied, then until the loop has gone on past it.
                const auto deadline = Clock::now() + std::chrono::seconds(180);
                while (Clock::now() < deadline) {
                    std::optional<nlohmann::json> doc = GetJson(http, "/status");
                    if (doc && framesWhenApplied < 0 &&
                        NumberAt(*doc, {"network", "replicationStats", "deltasApplied"}) == kDeltas) {
                        status = *doc;
                        framesWhenApplied = NumberAt(*doc, {"loop", "frames"});
                    } else if (doc && framesWhenApplied >= 0 && NumberAt(*doc, {"loop", "frames"}) > framesWhenApplied) {
                        framesLater = NumberAt(*doc, {"loop", "frames"});
                        health = GetJson(http, "/health");
                        if (httplib::Result got = http.Get("/metrics")) metrics = got->body;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        const std::string out = client.out;
        ASSERT_FALSE(client.timedOut) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        EXPECT_EQ(client.exitCode, 0) << client.err;
        EXPECT_TRUE(server.Delivered());
        EXPECT_NE(out.find("--frames limit reached (" + std::to_string(kFrames) + ")"), std::string::npos);
        EXPECT_NE(out.find("deltasApplied=" + std::to_string(kDeltas)), std::string::npos);

        // The client's own endpoint saw the loop go on after the flood.
        ASSERT_GE(framesWhenApplied, 0) << "never applied every delta";
        EXPECT_GT(framesLater, framesWhenApplied);
        EXPECT_EQ(status["network"]["role"], "client");
        EXPECT_EQ(NumberAt(status, {"network", "replicationStats", "snapshotsIn"}), kDeltas);
        ASSERT_TRUE(health);
        EXPECT_EQ((*health)["status"], "ok");
        EXPECT_FALSE(health->contains("full"));
        EXPECT_EQ(MetricValue(metrics, "zorv_replication_deltas_total{direction=\"in\"}"), kDeltas);
        EXPECT_EQ(MetricValue(metrics, "zorv_up"), 1);

        if (c.distinct != 0) {
            // Within the bound: every entity is made, nothing is refused.
            EXPECT_EQ(out.find("entity bound"), std::string::npos);
            withinBoundPeak = client.peakMemoryBytes;
            continue;
        }
        // Two million mirrors would cost a couple of hundred megabytes more.
        EXPECT_LT(client.peakMemoryBytes, withinBoundPeak + (64ull << 20))
            << "peak resident " << (client.peakMemoryBytes >> 20) << " MiB, within the bound "
            << (withinBoundPeak >> 20) << " MiB";
        // A few lines, then the count: every id past the bound is either shown or counted.
        EXPECT_EQ(CountOf(out, "ignored: the server's payloads have made 65536 entities, the most they may"),
                  PeerWarnings::kDefaultBurst);
        EXPECT_EQ(CountOf(out, "Further 'entity bound' warnings from address 127.0.0.1 are only counted"), 1u);
        EXPECT_EQ(ReportedDrops(out, "entity bound"), kTotal - kMaxPeerEntities - PeerWarnings::kDefaultBurst);
    }
}

// One address opening connection after connection from new ports holds its
// allowance and no more; other addresses fill the server, and /health then
// says it is full while it stays "ok". A real client from the crowded address
// is turned away with the reason and runs on to its frame limit.
TEST(CliNetworkHostile, OneAddressHoldsItsAllowanceAndAFullServerSaysSo) {
    Workspace ws;
    const std::uint16_t port = FreeUdpPort(), healthPort = FreeTcpPort();
    ASSERT_NE(port, 0);
    ASSERT_NE(healthPort, 0);
    Server host(ws, port, healthPort, {"--max-connections=4", "--max-connections-per-address=2"});
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP " + std::to_string(port)))
        << host.process.Output();
    EXPECT_TRUE(host.process.WaitFor("At most 2 connections from one address (--max-connections-per-address)"));

    auto accepted = [](const std::optional<NetMessage>& answer) {
        return answer && answer->type == static_cast<std::uint8_t>(MessageType::ConnAcc);
    };
    auto denied = [](const std::optional<NetMessage>& answer, const Bytes& reason) {
        return answer && answer->type == static_cast<std::uint8_t>(MessageType::ConnDeny) && answer->payload == reason;
    };
    // Two ports of 127.0.0.1 get in; twelve more are denied for their address.
    std::vector<std::unique_ptr<HandmadeClient>> crowd;
    for (int i = 0; i < 14; ++i) {
        crowd.push_back(std::make_unique<HandmadeClient>(port, "127.0.0.1"));
        const std::optional<NetMessage> answer = crowd.back()->Join();
        if (i < 2)
            EXPECT_TRUE(accepted(answer)) << i << "\n" << host.process.Output();
        else
            EXPECT_TRUE(denied(answer, Bytes{1})) << i << "\n" << host.process.Output();
    }
    httplib::Client http("127.0.0.1", healthPort);
    http.set_connection_timeout(1);
    http.set_read_timeout(5);

    // A real client from the same address: a clean refusal that names the reason.
    RunResult refused = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(port),
                                    "--server-key=" + crowd[0]->ServerKeyHex(), "--frames=120"},
                                   ws, ws.root, std::chrono::seconds(120));
    EXPECT_EQ(refused.exitCode, 0) << refused.out;
    EXPECT_NE(refused.out.find("denied by the server (too many connections from this address)"), std::string::npos)
        << refused.out;
    EXPECT_NE(refused.out.find("--frames limit reached (120)"), std::string::npos);

    // Two other addresses fill the server; the next one finds it full. The two
    // of the crowd speak first, so that silence ends none of them meanwhile.
    for (int i = 0; i < 2; ++i) {
        crowd[i]->SendMessage(MessageType::Ping, static_cast<std::uint16_t>(1 + i));
        EXPECT_TRUE(crowd[i]->WaitFor(MessageType::Pong, std::chrono::seconds(10))) << host.process.Output();
    }
    HandmadeClient second(port, "127.0.0.2"), third(port, "127.0.0.3"), late(port, "127.0.0.4");
    EXPECT_TRUE(accepted(second.Join())) << host.process.Output();
    EXPECT_TRUE(accepted(third.Join())) << host.process.Output();
    EXPECT_TRUE(denied(late.Join(), Bytes{})) << host.process.Output();

    // The documents are published every half second: wait for one that shows all four and the
    // late refusal, which a document published between the last join and it does not show yet.
    nlohmann::json status;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        std::optional<nlohmann::json> doc = GetJson(http, "/status");
        if (doc && NumberAt(*doc, {"network", "connections"}) == 4 &&
            NumberAt(*doc, {"network", "refusedConnections"}) > NumberAt(*doc, {"network", "refusedByAddress"})) {
            status = *doc;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(NumberAt(status, {"network", "connections"}), 4) << status.dump(2);
    EXPECT_EQ(status["network"]["full"], true);
    EXPECT_EQ(NumberAt(status, {"network", "maxConnectionsPerAddress"}), 2);
    // Twelve of the crowd and the real client; the late one was refused as the server was full.
    const long long byAddress = NumberAt(status, {"network", "refusedByAddress"});
    EXPECT_GE(byAddress, 13);
    EXPECT_GE(NumberAt(status, {"network", "refusedConnections"}), byAddress + 1);
    httplib::Result health = http.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const nlohmann::json verdict = nlohmann::json::parse(health->body);
    EXPECT_EQ(verdict["status"], "ok");
    EXPECT_EQ(verdict["full"], true);
    EXPECT_EQ(verdict["connections"], 4);
    httplib::Result metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(MetricValue(metrics->body, "zorv_net_full"), 1);
    EXPECT_EQ(MetricValue(metrics->body, "zorv_net_max_connections_per_address"), 2);
    EXPECT_EQ(MetricValue(metrics->body, "zorv_net_refused_by_address_total"), byAddress);

    // A dozen refusals of one address: a few lines, the rest counted.
    const std::string out = host.process.Output();
    EXPECT_EQ(CountOf(out, "already holds 2 connections (--max-connections-per-address=2)"),
              PeerWarnings::kDefaultBurst)
        << out;
    EXPECT_EQ(CountOf(out, "Further 'address allowance' warnings from address 127.0.0.1 are only counted"), 1u);
    EXPECT_EQ(host.process.Stop(), 0);
    EXPECT_EQ(ReportedDrops(host.process.Output(), "address allowance"),
              byAddress - static_cast<long long>(PeerWarnings::kDefaultBurst));
}

// A server with one peer admitted, which then calls without end.
class CliNetworkHostileCalls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(port, 0);
        host = std::make_unique<Server>(ws, port, FreeTcpPort());
        ASSERT_TRUE(host->Listening()) << host->process.Output();
        peer = std::make_unique<HandmadeClient>(port);
        const std::optional<NetMessage> answer = peer->Join();
        ASSERT_TRUE(answer && answer->type == static_cast<std::uint8_t>(MessageType::ConnAcc))
            << host->process.Output();
    }
    Workspace ws;
    std::uint16_t port = FreeUdpPort();
    std::unique_ptr<Server> host;
    std::unique_ptr<HandmadeClient> peer;
};

// An admitted peer sending nothing but broken calls: the server logs each
// kind of warning a few times, counts the rest, reports them when the peer
// leaves, and goes on answering.
TEST_F(CliNetworkHostileCalls, APeersBrokenCallsCostTheLogAFewLines) {
    HandmadeClient& peer = *this->peer;
    Server& host = *this->host;

    Bytes unknownCall;  // an id no one registered, no arguments
    PutU32(unknownCall, 0xBAD);
    PutU32(unknownCall, 0);
    constexpr int kCalls = 1000;
    peer.SendMessages(MessageType::RPC, unknownCall, kCalls);
    peer.SendMessage(MessageType::Ping, 9);
    std::optional<NetMessage> pong = peer.WaitFor(MessageType::Pong, std::chrono::seconds(10));
    ASSERT_TRUE(pong) << host.process.Output();
    EXPECT_EQ(pong->sequence, 9);
    peer.SendMessage(MessageType::Disconnect, 10);
    ASSERT_TRUE(host.process.WaitFor("disconnected: Disconnected")) << host.process.Output();
    ASSERT_TRUE(host.process.WaitFor("more 'refused RPC' warnings from address 127.0.0.1 dropped"))
        << host.process.Output();

    const std::string out = host.process.Output();
    const std::size_t burst = PeerWarnings::kDefaultBurst;
    EXPECT_EQ(CountOf(out, "Received unknown RPC id=2989"), burst) << out;
    EXPECT_EQ(CountOf(out, "Unknown RPC received"), burst);
    EXPECT_EQ(ReportedDrops(out, "unknown RPC id"), kCalls - static_cast<long long>(burst));
    EXPECT_EQ(ReportedDrops(out, "refused RPC"), kCalls - static_cast<long long>(burst));
    EXPECT_EQ(host.process.Stop(), 0);
}

// One client calling the test RPC ten thousand times: each call logs an Info
// line, so a peer gets a burst of them and a steady few a second; the rest are
// counted, and every call is either shown or counted.
TEST_F(CliNetworkHostileCalls, AFloodOfCallsCostsTheLogAFewLinesASecond) {
    HandmadeClient& peer = *this->peer;
    Server& host = *this->host;

    RPCManager calls;  // the server's own encoding of a call to the test RPC
    calls.Register(kTestRPCName, 0, [](std::uint32_t, ByteReader&) {});
    const std::string text = "flood";
    Bytes call;
    calls.Call(kTestRPCName, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), call);
    constexpr int kCalls = 10000, kPerBurst = 1000;
    const auto start = Clock::now();
    for (std::uint16_t burst = 1; burst <= kCalls / kPerBurst; ++burst) {
        peer.SendMessages(MessageType::RPC, call, kPerBurst);
        // Answered once the server has read the burst: its acknowledgements open the channel's window again.
        peer.SendMessage(MessageType::Ping, burst);
        ASSERT_TRUE(peer.WaitFor(MessageType::Pong, std::chrono::seconds(20))) << burst;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    peer.SendMessage(MessageType::Disconnect, 10);
    ASSERT_TRUE(host.process.WaitFor("more 'test RPC' lines from address 127.0.0.1 dropped")) << host.process.Output();

    const std::string out = host.process.Output();
    const long long shown = static_cast<long long>(CountOf(out, "RPC net.rpctest from connection 1 (player 1): 'flood'"));
    std::smatch match;
    long long dropped = 0;
    const std::regex line("([0-9]+) more 'test RPC' lines from address 127.0.0.1 dropped in the last [0-9]+ s");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        dropped += std::stoll((*it)[1]);
    EXPECT_EQ(shown + dropped, kCalls);
    // The burst, and the refill for as long as the calls took to arrive.
    EXPECT_GE(shown, static_cast<long long>(NetworkManager::kPeerLineBurst));
    EXPECT_LE(shown, static_cast<long long>(NetworkManager::kPeerLineBurst +
                                            NetworkManager::kPeerLinesPerSecond * (seconds + 2.0)));
    EXPECT_EQ(CountOf(out, "Further 'test RPC' lines from address 127.0.0.1 are only counted"), 1u);
    EXPECT_LT(out.size(), 64u * 1024) << "the log grew to " << out.size() << " bytes";
    std::printf("%d calls in %.1f s: %lld lines shown, %lld counted, log %zu bytes\n", kCalls, seconds, shown,
                dropped, out.size());
    EXPECT_EQ(host.process.Stop(), 0);
}

// Peers, each from an address of its own, send all but the last piece of an
// 8 MB message and keep answering pings. The server holds such pieces within
// a budget across peers: past it the peer holding the most is told and
// dropped, and the others are dropped once their message is 10 s old. Its
// memory never grows past the budget by much.
TEST(CliNetworkHostile, UnfinishedMessagesAreHeldWithinAnAgeAndABudget) {
    constexpr int kPeers = 10;
    constexpr std::size_t kMessageBytes = (8u << 20) - 64;
    Workspace ws;
    const std::uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    Server host(ws, port, FreeTcpPort());
    ASSERT_TRUE(host.Listening()) << host.process.Output();
    const std::size_t idle = host.process.PeakResidentBytes();

    std::vector<std::unique_ptr<HandmadeClient>> peers;
    for (int i = 0; i < kPeers; ++i) {
        const std::string from = "127.0.3." + std::to_string(10 + i);
        peers.push_back(std::make_unique<HandmadeClient>(port, from.c_str()));
        const std::optional<NetMessage> answer = peers.back()->Join();
        ASSERT_TRUE(answer && answer->type == static_cast<std::uint8_t>(MessageType::ConnAcc)) << i;
    }
    for (auto& peer : peers) {
        EXPECT_TRUE(peer->SendAllButTheLastPiece(MessageType::RPC, kMessageBytes, std::chrono::seconds(20)))
            << host.process.Output().substr(0, 4000);
        for (auto& other : peers) other->Serve(false);
    }
    // Everyone keeps answering until the server has let go of every one of them.
    const auto dropped = [&] { return CountOf(host.process.Output(), ") dropped: "); };
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    while (Clock::now() < deadline && dropped() < static_cast<std::size_t>(kPeers)) {
        for (auto& peer : peers) peer->Serve(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (auto& peer : peers) peer->Serve(false);
    const std::string out = host.process.Output();
    ASSERT_EQ(dropped(), static_cast<std::size_t>(kPeers)) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    const std::size_t overBudget = CountOf(out, " bytes of unfinished messages, the most while all peers' together came to ");
    const std::regex aged(R"(dropped: a message left unfinished for ([0-9.]+) s \(max 10\.0 s; [0-9]+ bytes held\))");
    std::size_t old = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), aged); it != std::sregex_iterator(); ++it, ++old) {
        EXPECT_GE(std::stod((*it)[1]), 10.0);
        EXPECT_LT(std::stod((*it)[1]), 11.0);
    }
    // Ten messages of 8 MB against 64 MB: some go for the budget, the rest for their age.
    EXPECT_GE(overBudget, 1u) << out;
    EXPECT_EQ(overBudget + old, static_cast<std::size_t>(kPeers)) << out;
    EXPECT_NE(out.find("(max " + std::to_string(UdpTransport::kMaxReassemblyBytes) + ")"), std::string::npos);
    for (const auto& peer : peers) EXPECT_NE(peer->Farewell().find("unfinished"), std::string::npos) << peer->Farewell();
    EXPECT_EQ(out.find("timed out after"), std::string::npos);  // they were never silent

    const std::size_t peak = host.process.PeakResidentBytes();
    EXPECT_LT(peak, idle + (PeakMegabytesAllowed((UdpTransport::kMaxReassemblyBytes >> 20) + 48) << 20))
        << "peak resident " << (peak >> 20) << " MiB, idle " << (idle >> 20) << " MiB";
    std::printf("server resident: idle %zu MiB, peak %zu MiB; %zu dropped over the budget, %zu for their age\n",
                idle >> 20, peak >> 20, overBudget, old);
    EXPECT_EQ(host.process.Stop(), 0);
}

}  // namespace
