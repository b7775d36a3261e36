// A dedicated server under handshake floods spread over many loopback
// addresses, with no seat taken and with 250 players seated: players still
// join, a ZorvEngine client too, the frame keeps its step and the log stays
// within its bound. Then a crowd churning its seats, and the log's start-up
// lines across a rotation. The flood speaks the protocol from one socket with
// the engine's own session code (HandshakeFlood.h); every loop is bounded in
// count and time.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net/NetMessage.h"
#include "net/PeerWarnings.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/HandmadeClient.h"
#include "tests/cli/HandshakeFlood.h"

using namespace zorv::test;
using namespace zorv::net;

namespace {

using Clock = std::chrono::steady_clock;

// The kinds of line a server's peers can cause, each limited per address and,
// across all addresses, to PeerLinesTotal: a burst, a few a second, the rest
// said in one line a second (and one line the first time the total is passed).
// Transport: new peer, channel closing, re-handshake, dropped, wrong version,
// fragment out of sequence, fragment group too large. Connection manager:
// pending allowance, pending budget, server full, address allowance, no player
// ids, timed out, unknown RPC id, short RPC arguments, refused RPC, new
// connection, accepted, disconnected, test RPC.
constexpr int kPeerLineKinds = 20;
// Lines the server writes once whatever comes (the first refused handshake,
// replay, unanswered hello, address past the handshake table, failed send).
constexpr int kOnceLines = 5;
// The longest line of those kinds, with the file's date and level.
constexpr std::size_t kLongestLineBytes = 512;

// What the log may hold of the peers' lines over `seconds`, in lines.
double LineBound(double seconds) {
    const PeerLinesTotal total;
    return kPeerLineKinds * (total.burst + 1 + (total.perSecond + 1.0 / PeerWarnings::kTotalReportInterval) * seconds) +
           kOnceLines;
}

// What the rotated log keeps behind the file a line is written to: three older files of 5 MiB.
constexpr double kKeptBehindBytes = 3 * 5.0 * 1024 * 1024;

std::string Address(int block, int n) {
    return "127." + std::to_string(block) + "." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250);
}

struct Host {
    Host(Workspace& ws, const std::vector<std::string>& extra)
        : port(FreeUdpPort()), healthPort(FreeTcpPort()),
          process(ws, ws.Install(ZORV_SERVER_EXE), Args(ws, extra), "server"), http("127.0.0.1", healthPort),
          log(ws.EngineLog()) {
        http.set_connection_timeout(1);
        http.set_read_timeout(5);
    }
    std::vector<std::string> Args(Workspace& ws, const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--port=" + std::to_string(port), "--health-port=" + std::to_string(healthPort),
                                         "--server-identity=" + (ws.root / "id.key").string(), "--frames=100000000",
                                         "--max-connections=254"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::optional<nlohmann::json> Status() {
        if (httplib::Result got = http.Get("/status"); got && got->status == 200) {
            nlohmann::json doc = nlohmann::json::parse(got->body, nullptr, false);
            if (!doc.is_discarded() && doc.contains("network") && doc["network"].contains("connections")) return doc;
        }
        return std::nullopt;
    }
    bool Listening() { return port != 0 && healthPort != 0 && process.WaitFor("Dedicated server listening on UDP"); }
    // The log's lines and bytes so far, in the file's form: the console has
    // the same lines (it never rotates), each without the date the file adds.
    std::pair<std::size_t, std::size_t> LogSize() const {
        const std::string text = process.Output();
        const std::size_t lines = CountOf(text, "\n");
        return {lines, text.size() + lines * std::string("2027-01-01 ").size()};
    }
    std::uint16_t port, healthPort;
    Process process;
    httplib::Client http;
    fs::path log;
};

// The server's status every 200 ms on a thread of its own: its frames' busy
// times, and the last document.
class StatusSampler {
public:
    explicit StatusSampler(Host& host) : m_host(host), m_thread([this] { Run(); }) {}
    ~StatusSampler() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // The median of the busy times the documents published since the last call.
    double MedianBusyMs() {
        std::lock_guard lock(m_mutex);
        if (m_busy.empty()) return -1.0;
        std::vector<double> sorted = m_busy;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    void Restart() {
        std::lock_guard lock(m_mutex);
        m_busy.clear();
    }
    std::optional<nlohmann::json> Last() {
        std::lock_guard lock(m_mutex);
        return m_last;
    }
    std::size_t Samples() {
        std::lock_guard lock(m_mutex);
        return m_busy.size();
    }

private:
    void Run() {
        long long lastFrames = -1;
        while (!m_stop) {
            if (std::optional<nlohmann::json> doc = m_host.Status()) {
                const long long frames = (*doc)["loop"].value("frames", -1LL);
                std::lock_guard lock(m_mutex);
                if (frames != lastFrames && (*doc)["loop"].value("framePeriodMsAvg", 0.0) > 0.0)
                    m_busy.push_back((*doc)["loop"].value("frameBusyMsAvg", 0.0));
                lastFrames = frames;
                m_last = std::move(doc);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    Host& m_host;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<double> m_busy;
    std::optional<nlohmann::json> m_last;
    std::thread m_thread;
};

// Players seated from addresses of their own, answering the server's pings on a thread of their own.
class SeatedPlayers {
public:
    SeatedPlayers(std::uint16_t port, int count) {
        for (int n = 0; n < count; ++n) {
            m_players.push_back(std::make_unique<HandmadeClient>(port, Address(3, n).c_str()));
            if (JoinAsAClientDoes(*m_players.back(), std::chrono::seconds(10)) == Answer::Accepted) ++m_seated;
            for (auto& p : m_players) p->Serve();
        }
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (auto& p : m_players) p->Serve();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~SeatedPlayers() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    int Seated() const { return m_seated; }

private:
    std::vector<std::unique_ptr<HandmadeClient>> m_players;
    int m_seated = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct FloodCase {
    const char* name;
    HandshakeFlood::Plan plan;
    int seated;
};

void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

class CliNetworkFlood : public ::testing::TestWithParam<FloodCase> {};

// Under the flood, ten player tries a second and a half apart, each from an
// address of its own, and a ZorvEngine client: nine of ten tries join within
// 5 s (told busy, a try asks again, as the engine's client does), none is told
// the server is full, the engine's client joins without a lost connection or
// a reconnect attempt, the seated stay seated, the frame's median busy time
// stays under the step, and the log grows within the bound of the peers'
// lines, which keeps the start-up lines in the log for more than 5 minutes of
// it. The 5 s of a try are the case's own bound, against a join that takes a
// frame or two; the busy time is judged as a median, which a loaded machine's
// odd slow frame does not move, against a step some ten times what the flood
// costs here.
TEST_P(CliNetworkFlood, PlayersJoinWhileTheFrameKeepsItsStepAndTheLogItsBound) {
    const FloodCase& c = GetParam();
    constexpr int kTries = 10;
    constexpr auto kJoinLimit = std::chrono::seconds(5);
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.Listening()) << host.process.Output();
    std::string key;
    {
        HandmadeClient probe(host.port, "127.1.1.1");
        ASSERT_TRUE(probe.Hello());
        key = probe.ServerKeyHex();
    }
    std::unique_ptr<SeatedPlayers> seated;
    if (c.seated > 0) {
        seated = std::make_unique<SeatedPlayers>(host.port, c.seated);
        ASSERT_EQ(seated->Seated(), c.seated) << host.process.Output().substr(0, 4000);
    }
    HandshakeFlood flood(host.port, c.plan);
    ASSERT_TRUE(flood.Start()) << "the flood's addresses did not all get a cookie";
    // The flood has run a while before the first player comes.
    for (const auto limit = Clock::now() + std::chrono::seconds(30); flood.Seconds() < 3.0 && Clock::now() < limit;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    StatusSampler status(host);
    std::optional<nlohmann::json> before;
    for (const auto limit = Clock::now() + std::chrono::seconds(10); !before && Clock::now() < limit;) before = host.Status();
    ASSERT_TRUE(before);
    const auto [linesBefore, bytesBefore] = host.LogSize();
    const auto windowStart = Clock::now();
    const long long handshakesBefore = flood.Handshakes();

    Process engine(ws, ws.Install(ZORV_ENGINE_EXE),
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(host.port), "--server-key=" + key,
                    "--frames=100000000"},
                   "client");
    int joined = 0, full = 0;
    std::vector<double> times;
    for (int t = 0; t < kTries; ++t) {
        std::this_thread::sleep_until(windowStart + std::chrono::milliseconds(1500) * t);
        const auto start = Clock::now();
        std::unique_ptr<HandmadeClient> player;
        const Answer answer = JoinThroughBusy(host.port, Address(1, t), kJoinLimit, player);
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (answer == Answer::Accepted) {
            ++joined;
            player->SendMessage(MessageType::Disconnect, 1);
        }
        if (answer == Answer::Full) ++full;
    }
    // A client on a loaded machine starts in seconds; under the flood its join takes a frame or two more.
    const bool engineJoined = engine.WaitFor("Connected to server, assigned playerID=", std::chrono::seconds(60));
    const double window = std::chrono::duration<double>(Clock::now() - windowStart).count();
    const auto [linesAfter, bytesAfter] = host.LogSize();
    const double medianBusy = status.MedianBusyMs();
    const std::size_t samples = status.Samples();
    const std::optional<nlohmann::json> after = status.Last();
    const double floodRate = static_cast<double>(flood.Handshakes() - handshakesBefore) / window;
    status.Stop();
    flood.Stop();
    const std::string engineOut = engine.Output();
    engine.Stop();

    ASSERT_TRUE(after);
    const double stepMs = (*after)["loop"].value("fixedDtSec", 0.0) * 1000.0;
    const double lines = static_cast<double>(linesAfter - linesBefore);
    const double bytes = static_cast<double>(bytesAfter - bytesBefore);
    const double received = (*after)["network"].value("datagramsReceived", 0.0) -
                            (*before)["network"].value("datagramsReceived", 0.0);
    std::printf("%s: %d addresses x %.0f/s (%.0f handshakes/s sent, %.0f datagrams/s received), %d seated: %d of %d "
                "tries joined, slowest %.2f s; median busy %.2f ms (%zu samples) against a %.1f ms step; log %.0f lines, "
                "%.0f bytes in %.1f s (%.0f lines, %.0f KB a minute; bound %.0f lines in the window)\n",
                c.name, c.plan.addresses, c.plan.perAddressPerSecond, floodRate, received / window, c.seated, joined,
                kTries, *std::max_element(times.begin(), times.end()), medianBusy, samples, stepMs, lines, bytes,
                window, lines * 60.0 / window, bytes * 60.0 / window / 1024.0, LineBound(window));

    const std::string out = host.process.Output();
    EXPECT_GE(joined, 9) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_EQ(full, 0);
    EXPECT_TRUE(engineJoined) << engineOut;
    for (const char* never : {"Lost connection", "Reconnect attempt", "No answer from", "denied by the server (full)"})
        EXPECT_EQ(engineOut.find(never), std::string::npos) << never << "\n" << engineOut;
    // The flood ran at about its rate all along.
    EXPECT_GT(floodRate, 0.5 * c.plan.addresses * c.plan.perAddressPerSecond);
    EXPECT_GT(received, 0.4 * c.plan.addresses * c.plan.perAddressPerSecond * window);
    ASSERT_GE(samples, 5u);
    // A frame's share of its step is judged at the release build's speed; the sanitizer build's runs several times slower.
    if (kProgramsRunAtReleaseSpeed) EXPECT_LT(medianBusy, stepMs);
    if (c.seated > 0) {
        EXPECT_GE((*after)["network"].value("connections", 0), c.seated) << after->dump(2);
        EXPECT_EQ(out.find("timed out after 10.0s of silence"), std::string::npos);
    }
    // The log: within the bound of the peers' lines, and at that bound five
    // minutes of it leave the start-up lines in the files the rotation keeps.
    EXPECT_LE(lines, LineBound(window));
    EXPECT_LE(bytes, lines * kLongestLineBytes);
    EXPECT_LT(LineBound(300.0) * kLongestLineBytes, kKeptBehindBytes);
    EXPECT_NE(ReadWholeFile(host.log).find("Server public key: " + key), std::string::npos);
    EXPECT_EQ(host.process.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, CliNetworkFlood,
    ::testing::Values(FloodCase{"Fresh250x16", {250, 16.0, false, false, 20}, 0},
                      FloodCase{"Fresh250x16Seated250", {250, 16.0, false, false, 20}, 250},
                      FloodCase{"Sealed1000x4", {1000, 4.0, false, true, 20}, 0},
                      FloodCase{"Sealed1000x4Seated250", {1000, 4.0, false, true, 20}, 250},
                      FloodCase{"Shared6000x1", {6000, 1.0, true, false, 20}, 0},
                      FloodCase{"Shared6000x1Seated250", {6000, 1.0, true, false, 20}, 250}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A ZorvEngine client sharing its address with a flood of handshakes far past
// what one address may open: its own tries mostly find the address's
// allowance spent. The server answers its hellos all along, so it waits
// without a time-out or a reconnect attempt, and joins once the flood is over.
TEST(CliNetworkFloodOfOwnAddress, AClientWhoseHandshakeWaitsSpendsNoReconnectAttempt) {
    constexpr auto kFlood = std::chrono::seconds(15);  // past the client's 10 s time-out
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.Listening()) << host.process.Output();
    HandmadeClient probe(host.port, "127.1.1.1");
    ASSERT_TRUE(probe.Hello());
    HandshakeFlood flood(host.port, {1, 1000.0, false, false, 0});  // 127.0.0.1, the client's own
    ASSERT_TRUE(flood.Start());
    for (const auto limit = Clock::now() + std::chrono::seconds(30); flood.Seconds() < 1.0 && Clock::now() < limit;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Process engine(ws, ws.Install(ZORV_ENGINE_EXE),
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(host.port),
                    "--server-key=" + probe.ServerKeyHex(), "--frames=100000000"},
                   "client");
    ASSERT_TRUE(engine.WaitFor("Connecting to 127.0.0.1:", std::chrono::seconds(60))) << engine.Output();
    const auto connecting = Clock::now();
    const bool joinedDuringFlood = engine.WaitFor("Connected to server, assigned playerID=", kFlood);
    flood.Stop();
    // The flood's address keeps its rank for up to 30 s after it stops; a sanitizer build's slower
    // server may still be working through the flood's backlog then.
    const bool joined = joinedDuringFlood || engine.WaitFor("Connected to server, assigned playerID=",
                                                            std::chrono::seconds(kProgramsRunAtReleaseSpeed ? 30 : 120));
    const double seconds = std::chrono::duration<double>(Clock::now() - connecting).count();
    const std::string out = engine.Output();
    std::printf("the client joined %s the flood of its own address, %.1f s after it began connecting\n",
                joinedDuringFlood ? "during" : "after", seconds);
    EXPECT_TRUE(joined) << out;
    for (const char* never : {"Lost connection", "Reconnect attempt", "No answer from", "giving up"})
        EXPECT_EQ(out.find(never), std::string::npos) << never << "\n" << out;
    // Most runs: the handshake waited past the time-out, and the client said so, once.
    if (!joinedDuringFlood) {
        EXPECT_EQ(CountOf(out, "answers but has not taken our handshake yet after 10."), 1u) << out;
        EXPECT_NE(host.process.Output().find("refused: too many handshakes from that address"), std::string::npos);
    }
    EXPECT_EQ(engine.Stop(), 0);
    EXPECT_EQ(host.process.Stop(), 0);
}

// 250 addresses each joining, sending what the server drops (datagrams of a
// wrong protocol version, calls to no RPC, sealed nonsense), holding the seat
// for a moment and leaving, over and over for 20 s, at a cap of 254 seats: as
// many as 250 hold seats at once and a score leave in one frame, and no one is
// ever told the server is full, since it never is. The log grows within the
// bound of the peers' lines.
TEST(CliNetworkChurn, ACrowdChurningItsSeatsIsNeverToldFullAndTheLogKeepsItsBound) {
    constexpr int kChurners = 250;
    constexpr auto kChurn = std::chrono::seconds(20);
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.Listening()) << host.process.Output();
    const auto [linesBefore, bytesBefore] = host.LogSize();
    Bytes unknownCall;  // an id no one registered, no arguments
    for (std::uint32_t v : {0xBADu, 0u})
        for (int i = 0; i < 4; ++i) unknownCall.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    std::atomic<int> joins{0}, full{0}, busy{0}, silent{0}, mostSeated{0};
    const auto start = Clock::now();
    std::vector<std::thread> churners;
    for (int n = 0; n < kChurners; ++n)
        churners.emplace_back([&, n] {
            for (int round = 0; Clock::now() < start + kChurn; ++round) {
                HandmadeClient churner(host.port, Address(4, n).c_str());
                const Answer answer = JoinAsAClientDoes(churner, std::chrono::seconds(5));
                if (answer == Answer::Full) ++full;
                if (answer == Answer::Busy) ++busy;
                if (answer == Answer::Silent) ++silent;
                if (answer != Answer::Accepted) continue;
                ++joins;
                for (int i = 0; i < 3; ++i) churner.SendWrongVersion();
                churner.SendMessages(MessageType::RPC, unknownCall, 3);
                churner.Send(Frame(DatagramType::Data, Bytes(80, 0xEE)));  // sealed by no session
                // A while in the seat, answering pings, a different while each round.
                const auto leave = Clock::now() + std::chrono::milliseconds(200 + (n * 37 + round * 101) % 600);
                while (Clock::now() < leave) {
                    churner.Serve();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                churner.SendMessage(MessageType::Disconnect, 1);
            }
        });
    // The seats taken, as the server says them, while the crowd churns.
    while (Clock::now() < start + kChurn) {
        if (std::optional<nlohmann::json> doc = host.Status()) {
            const int seatedNow = (*doc)["network"].value("connections", 0);
            mostSeated = std::max(mostSeated.load(), seatedNow);
            EXPECT_NE((*doc)["network"].value("full", false), true) << doc->dump(2);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (std::thread& t : churners) t.join();
    const double window = std::chrono::duration<double>(Clock::now() - start).count();
    const auto [linesAfter, bytesAfter] = host.LogSize();
    const double lines = static_cast<double>(linesAfter - linesBefore);
    const double bytes = static_cast<double>(bytesAfter - bytesBefore);
    const std::string out = host.process.Output();
    std::printf("%d addresses churning for %.1f s: %d joins, at most %d seated at once; told full %d, busy %d, no "
                "answer %d times; log %.0f lines, %.0f bytes (%.0f lines, %.0f KB a minute; bound %.0f lines)\n",
                kChurners, window, joins.load(), mostSeated.load(), full.load(), busy.load(), silent.load(), lines,
                bytes, lines * 60.0 / window, bytes * 60.0 / window / 1024.0, LineBound(window));
    EXPECT_EQ(full, 0);
    EXPECT_EQ(out.find("rejected: server full"), std::string::npos);
    EXPECT_EQ(out.find("no player ids left"), std::string::npos);
    // The crowd really held most seats and came and went many times.
    EXPECT_GT(mostSeated, kChurners / 2);
    EXPECT_GT(joins, 4 * kChurners);
    EXPECT_LE(lines, LineBound(window));
    EXPECT_LE(bytes, lines * kLongestLineBytes);
    // The Debug line each wrong-version datagram had: thousands sent, a kind's total shown.
    const PeerLinesTotal total;
    EXPECT_LE(static_cast<double>(CountOf(out, "Dropped datagram with protocol version")),
              total.burst + total.perSecond * window + 1);
    // What the totals left out is said, with how many addresses sent it.
    EXPECT_TRUE(std::regex_search(out, std::regex("… [0-9,]+ more such lines from [0-9,]+ addresses \\('")));
    EXPECT_EQ(host.process.Stop(), 0);
}

// A server whose log is a few kilobytes from its rotation when it starts: the
// flood's lines rotate it, and the new file begins with the start-up lines,
// the server's key among them, as the old one has them. Every later rotation
// does the same (the logger's tests rotate it five times over), so no flood
// of any length takes them out of the log.
TEST(CliNetworkLog, TheStartUpLinesBeginTheFileAFloodRotatesTheLogInto) {
    Workspace ws;
    fs::create_directories(ws.EngineLog().parent_path());
    {
        std::ofstream old(ws.EngineLog(), std::ios::binary);
        const std::string line = "[2027-01-01 00:00:00.000] [info] [App] an earlier run's line\n";
        for (std::size_t written = 0; written + line.size() < (5u << 20) - (16u << 10); written += line.size())
            old << line;
    }
    Host host(ws, {});
    ASSERT_TRUE(host.Listening()) << host.process.Output();
    HandmadeClient probe(host.port, "127.1.1.1");
    ASSERT_TRUE(probe.Hello());
    const std::string keyLine = "Server public key: " + probe.ServerKeyHex();
    HandshakeFlood flood(host.port, {250, 16.0, false, false, 20});
    ASSERT_TRUE(flood.Start());
    const fs::path rotated = ws.EngineLog().parent_path() / "Engine.1.log";
    for (const auto limit = Clock::now() + std::chrono::seconds(60); !fs::exists(rotated) && Clock::now() < limit;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    flood.Stop();
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_EQ(host.process.Stop(), 0);

    const std::string before = ReadWholeFile(rotated), now = ReadWholeFile(ws.EngineLog());
    // The new file's head: a line saying what follows, then the start-up's own lines up to a closing line.
    const std::size_t head = now.find("[Core] The log rotated; this run's start-up lines follow as they were logged");
    EXPECT_LT(head, 200u) << now.substr(0, 2000);
    const std::size_t from = now.find('\n', head) + 1;
    const std::size_t end = now.find("[Core] End of this run's start-up lines");
    ASSERT_NE(end, std::string::npos) << now.substr(0, 4000);
    const std::string kept = now.substr(from, now.rfind('\n', end) + 1 - from);
    // They are the old file's, line for line from its banner: the build, the key, the port.
    EXPECT_NE(kept.find("] [info] [App]   ZorvEngine v"), std::string::npos) << kept;
    EXPECT_NE(kept.find(keyLine), std::string::npos) << kept;
    EXPECT_NE(kept.find("Dedicated server listening on UDP " + std::to_string(host.port)), std::string::npos) << kept;
    EXPECT_NE(before.find(kept), std::string::npos) << kept;
    EXPECT_EQ(before.find(kept), before.find(kept.substr(0, kept.find('\n'))));
    EXPECT_NE(now.find("[Core] End of this run's start-up lines"), std::string::npos);
}

// A peer sends 120 reliable messages, holding back every twentieth, and fills
// one gap every 4 s: the front of what it has sent moves on well within the
// 10 s a message may wait, but the messages behind the later gaps have waited
// since they came. The server drops the peer once the oldest has waited 10 s,
// tells it why, and the wait it names is the oldest message's own.
TEST(CliNetworkGap, MessagesBehindAMovingGapAreDroppedAtTheirOwnAge) {
    constexpr int kMessages = 120, kEvery = 20;
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.Listening()) << host.process.Output();
    HandmadeClient peer(host.port, "127.1.2.1");
    ASSERT_EQ(JoinAsAClientDoes(peer, std::chrono::seconds(10)), Answer::Accepted) << host.process.Output();
    // One message a packet, each 700 bytes.
    const std::vector<Bytes> packets = peer.BuildMessagePackets(MessageType::Game, 700, kMessages);
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i)
        if (i % kEvery != 0) peer.SendPlain(packets[static_cast<std::size_t>(i)]);
    const auto sent = Clock::now();
    const std::string dropped = ") dropped: ";
    int filled = 0;
    while (Clock::now() < sent + std::chrono::seconds(40) && host.process.Output().find(dropped) == std::string::npos) {
        if (filled < kMessages / kEvery && Clock::now() >= sent + std::chrono::seconds(4) * (filled + 1))
            peer.SendPlain(packets[static_cast<std::size_t>(kEvery * filled++)]);
        peer.Serve(false);  // answers pings unreliably: nothing queued behind the gaps
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    for (int i = 0; i < 50 && peer.Farewell().empty(); ++i) {
        peer.Serve(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string out = host.process.Output();
    std::smatch line;
    ASSERT_TRUE(std::regex_search(out, line,
                                  std::regex(R"(dropped: ([0-9]+) reliable messages waited ([0-9.]+) s for a missing one \(max 10\.0 s; ([0-9]+) bytes held\))")))
        << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    std::printf("dropped %.1f s after the first messages, with %d of %d gaps filled: %s messages waited %s s, %s bytes "
                "held\n",
                seconds, filled, kMessages / kEvery, line[1].str().c_str(), line[2].str().c_str(),
                line[3].str().c_str());
    // Before the last gaps were filled, though the front moved every 4 s.
    EXPECT_LT(filled, kMessages / kEvery);
    EXPECT_GE(filled, 2);
    EXPECT_GE(std::stod(line[2]), 10.0);
    EXPECT_LT(std::stod(line[2]), 11.0);
    EXPECT_GT(std::stoll(line[3]), 20 * 700);
    EXPECT_NE(peer.Farewell().find("waited"), std::string::npos) << peer.Farewell();
    EXPECT_EQ(host.process.Stop(), 0);
}

}  // namespace
