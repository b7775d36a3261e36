// A dedicated server's seats, memory and log against crowds on many loopback
// addresses: handshakes at each address's allowed rate while a player joins,
// one address churning connections, slow acknowledgers of moving entities and
// a player cap past what one-byte player ids allow. The peers speak the
// protocol with the engine's own session and channel code; every loop is
// bounded in count and time.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/Connection.h"
#include "net/NetMessage.h"
#include "net/NetworkManager.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/HandmadeClient.h"

using namespace zorv::test;
using namespace zorv::net;

namespace {

using Clock = std::chrono::steady_clock;

struct Host {
    Host(Workspace& ws, const std::vector<std::string>& extra)
        : port(FreeUdpPort()), healthPort(FreeTcpPort()),
          process(ws, ws.Install(ZORV_SERVER_EXE), Args(ws, extra), "server"), http("127.0.0.1", healthPort) {
        http.set_connection_timeout(1);
        http.set_read_timeout(5);
    }
    std::vector<std::string> Args(Workspace& ws, const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--port=" + std::to_string(port), "--health-port=" + std::to_string(healthPort),
                                         "--server-identity=" + (ws.root / "id.key").string(), "--frames=100000000"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::optional<nlohmann::json> Status() {
        if (httplib::Result got = http.Get("/status"); got && got->status == 200) {
            nlohmann::json doc = nlohmann::json::parse(got->body, nullptr, false);
            if (!doc.is_discarded()) return doc;
        }
        return std::nullopt;
    }
    std::optional<nlohmann::json> StatusWhen(const std::function<bool(const nlohmann::json&)>& ready,
                                             std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (std::optional<nlohmann::json> doc = Status(); doc && ready(*doc)) return doc;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }
    std::uint16_t port, healthPort;
    Process process;
    httplib::Client http;
};

std::string Address(int block, int n) { return "127.0." + std::to_string(block) + "." + std::to_string(n); }

// 250 addresses, each handing in fresh handshakes at the server's own
// per-address rate (16 a second) and never asking to join, for as long as the
// test runs (at most a minute). Meanwhile a player joins ten times, from an
// address of its own: it gets a seat at least nine times of ten, each within a
// few seconds, and is never told the server is full, which it never is. Then a
// ZorvEngine client joins under the same flood, within a few seconds too.
TEST(CliNetworkSeats, AHandshakeFloodAtTheAllowedRateKeepsNoPlayerOut) {
    constexpr int kAddresses = 250, kJoins = 10;
    constexpr double kRate = 16.0;
    constexpr auto kJoinLimit = std::chrono::seconds(5);
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.port != 0 && host.healthPort != 0);
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP")) << host.process.Output();

    std::atomic<bool> stop{false}, flooding{false};
    std::atomic<long long> sent{0};
    std::thread flood([&] {
        std::vector<std::unique_ptr<HandmadeClient>> clients;
        for (int a = 0; a < kAddresses; ++a) {
            clients.push_back(std::make_unique<HandmadeClient>(host.port, Address(2 + a / 200, 10 + a % 200).c_str()));
            clients.back()->Hello(std::chrono::milliseconds(1000));
        }
        flooding = true;
        const auto start = Clock::now();
        auto lastHello = start;
        const auto interval = std::chrono::duration<double>(1.0 / kRate);
        for (long long round = 0; !stop && Clock::now() < start + std::chrono::seconds(60); ++round) {
            // A cookie lasts one or two 10 s periods: a new one every 8 s.
            if (Clock::now() - lastHello > std::chrono::seconds(8)) {
                for (auto& c : clients) c->Hello(std::chrono::milliseconds(200));
                lastHello = Clock::now();
            }
            for (auto& c : clients) c->Handshake();
            sent += kAddresses;
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(interval * (round + 1)));
        }
    });
    // The flood reaches its rate before the player starts.
    for (const auto limit = Clock::now() + std::chrono::seconds(30); !flooding && Clock::now() < limit;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto floodStart = Clock::now();
    const long long sentBefore = sent;

    int joined = 0, full = 0;
    double slowest = 0.0;
    std::vector<double> times;
    for (int join = 0; join < kJoins; ++join) {
        // One join every second and a half, so they meet the flood all along.
        std::this_thread::sleep_until(floodStart + std::chrono::milliseconds(1500) * join);
        const auto start = Clock::now();
        std::unique_ptr<HandmadeClient> player;
        // Told the server is busy, the engine's client asks again soon.
        const Answer answer = JoinThroughBusy(host.port, Address(1, 1 + join), kJoinLimit, player);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        times.push_back(seconds);
        if (answer == Answer::Accepted) {
            ++joined;
            slowest = std::max(slowest, seconds);
            player->SendMessage(MessageType::Disconnect, 1);
        }
        if (answer == Answer::Full) ++full;
    }
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    const double rate = static_cast<double>(sent - sentBefore) / floodSeconds;
    const std::optional<nlohmann::json> status = host.Status();

    Process engine(ws, ws.Install(ZORV_ENGINE_EXE),
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(host.port), "--frames=100000"},
                   "client");
    const bool connecting = engine.WaitFor("Connecting to 127.0.0.1:", std::chrono::seconds(30));
    const auto engineStart = Clock::now();
    const bool engineJoined = connecting && engine.WaitFor("Connected to server, assigned playerID=",
                                                           std::chrono::seconds(10));
    const double engineSeconds = std::chrono::duration<double>(Clock::now() - engineStart).count();
    stop = true;
    flood.join();
    engine.Stop();

    const std::string out = host.process.Output();
    std::printf("flood: %d addresses, %.0f handshakes/s in all (%.1f per address) for %.1f s; player joined %d of %d, "
                "slowest %.2f s; told full %d times\n",
                kAddresses, rate, rate / kAddresses, floodSeconds, joined, kJoins, slowest, full);
    for (double t : times) std::printf("  join took %.2f s\n", t);
    std::printf("ZorvEngine client under the flood: %s in %.2f s\n", engineJoined ? "joined" : "did not join",
                engineSeconds);
    EXPECT_TRUE(engineJoined) << engine.Output();
    if (engineSeconds > 2.0) std::printf("%s\n", engine.Output().c_str());  // how it spent the time
    EXPECT_EQ(engine.Output().find("denied by the server (full)"), std::string::npos) << engine.Output();
    EXPECT_GE(joined, 9) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(out.find("rejected: server full"), std::string::npos);
    EXPECT_EQ(out.find("too many handshakes from that address in the last seconds"), std::string::npos);
    ASSERT_TRUE(status);
    EXPECT_NE((*status)["network"].value("full", false), true);
    // The flood really ran at about the allowed rate.
    EXPECT_GT(rate, 0.5 * kAddresses * kRate);
    EXPECT_EQ(host.process.Stop(), 0);
}

// One address that joins and leaves, one connection at a time, as fast as the
// server answers, for about fifteen seconds: each kind of line a connection
// causes is logged no more often than its address's allowance lets it (a
// burst, then a steady two a second), though the address never holds a
// connection for long.
TEST(CliNetworkSeats, AnAddressChurningConnectionsLogsWithinItsAllowance) {
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP")) << host.process.Output();
    const std::size_t before = host.process.Output().size();
    const auto start = Clock::now();
    int joins = 0;
    while (Clock::now() < start + std::chrono::seconds(15) && joins < 2000) {
        HandmadeClient churn(host.port, "127.0.5.5");
        if (JoinAsAClientDoes(churn, std::chrono::seconds(5)) != Answer::Accepted) continue;
        ++joins;
        churn.SendMessage(MessageType::Disconnect, 1);
        // The farewell is handled before the next one from this address comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string out = host.process.Output().substr(before);
    // The transport's lines: 16 and two a second; the manager's: 32 and two a second.
    struct Kind {
        const char* text;
        double burst;
    };
    const Kind kinds[] = {{"New UDP peer: connection", 16},
                          {"channel closing", 16},
                          {"New connection pending", 32},
                          {"Connection accepted: connID=", 32},
                          {") disconnected: ", 32}};
    std::size_t lines = 0;
    double bounds = 0.0;
    for (const Kind& kind : kinds) {
        const std::size_t n = CountOf(out, kind.text);
        lines += n;
        // The churn's time, and the second after it in which its last lines come.
        const double bound = kind.burst + 2.0 * (seconds + 2.0);
        bounds += bound;
        std::printf("  '%s': %zu lines (bound %.0f)\n", kind.text, n, bound);
        EXPECT_LE(static_cast<double>(n), bound) << kind.text;
    }
    // Besides them, for each kind a line saying the rest are counted and one
    // every ten seconds saying how many, and a few lines of the server's own.
    const double allBound = bounds + std::size(kinds) * (1.0 + (seconds / 10.0 + 1.0)) + 20.0;
    const std::size_t all = CountOf(out, "\n");
    std::printf("%d joins from one address in %.1f s: %zu lines of theirs, %zu log lines in all (bound %.0f)\n", joins,
                seconds, lines, all, allBound);
    EXPECT_GT(joins, 100);
    EXPECT_LE(static_cast<double>(all), allBound) << out.substr(out.size() > 8000 ? out.size() - 8000 : 0);
    EXPECT_EQ(host.process.Stop(), 0);
}

// A player re-handshakes on its live socket and someone with its cookie writes
// a forged handshake over the one waiting: when the player's session ends by
// its own farewell, the forged one does not take the address. The player's
// new handshake, sent again, is answered, and the player joins on it.
TEST(CliNetworkSeats, AForgedHandshakeOverAWaitingOneNeverTakesThePlayersPlace) {
    Workspace ws;
    Host host(ws, {});
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP")) << host.process.Output();
    HandmadeClient player(host.port, "127.0.8.1");
    ASSERT_EQ(JoinAsAClientDoes(player, std::chrono::seconds(10)), Answer::Accepted) << host.process.Output();
    const Bytes next = player.Rehandshake();
    player.ForgedHandshake();
    ASSERT_TRUE(host.process.WaitFor("was sent two different handshakes while its session is in use"))
        << host.process.Output();
    player.SendMessage(MessageType::Disconnect, 1);
    ASSERT_TRUE(host.process.WaitFor("Connection 1 (player 1) disconnected: Disconnected")) << host.process.Output();
    std::optional<nlohmann::json> status =
        host.StatusWhen([](const nlohmann::json& d) { return d["network"]["peers"].empty(); });
    ASSERT_TRUE(status) << host.process.Output();
    EXPECT_EQ(host.process.Output().find("re-handshaked"), std::string::npos) << host.process.Output();

    player.MoveToNewSession();
    player.Send(next);
    const Bytes request = player.SendMessage(MessageType::ConnReq);
    std::optional<NetMessage> answer;
    for (int i = 0; i < 20 && !answer; ++i) {
        answer = player.WaitForAny({MessageType::ConnAcc, MessageType::ConnDeny}, std::chrono::milliseconds(500));
        if (!answer) {
            player.Send(next);
            player.Send(request);
        }
    }
    ASSERT_TRUE(answer) << host.process.Output();
    EXPECT_EQ(answer->type, static_cast<std::uint8_t>(MessageType::ConnAcc)) << host.process.Output();
    const std::string out = host.process.Output();
    EXPECT_EQ(CountOf(out, "New UDP peer: connection"), 2u) << out;
    EXPECT_NE(out.find("Connection accepted: connID=2, playerID="), std::string::npos) << out;
    EXPECT_EQ(host.process.Stop(), 0);
}

// A cap of 300 asked for where player ids are one byte: start-up says the
// server can seat 254, /status reports that cap, 254 players get seats (at
// four an address), the next is told the server is full, and /status says so.
TEST(CliNetworkSeats, ACapPastThePlayerIdsIsTheCapInForce) {
    Workspace ws;
    Host host(ws, {"--max-connections=300"});
    ASSERT_TRUE(host.process.WaitFor("Dedicated server listening on UDP")) << host.process.Output();
    const std::string out = host.process.Output();
    EXPECT_NE(out.find("--max-connections=300 is more than the 254 player ids a server can give (one byte each); "
                       "using 254"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("(max 254 connections)"), std::string::npos) << out;
    // The first answers may come before the network's section is filled in.
    std::optional<nlohmann::json> status =
        host.StatusWhen([](const nlohmann::json& s) { return s.contains("network") && s["network"].contains("maxConnections"); });
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["network"]["maxConnections"], 254);

    std::vector<std::unique_ptr<HandmadeClient>> players;
    int seated = 0;
    for (std::uint32_t n = 0; n < kMaxPlayerSeats; ++n) {
        players.push_back(std::make_unique<HandmadeClient>(host.port, Address(6, 10 + n / 4).c_str()));
        if (JoinAsAClientDoes(*players.back(), std::chrono::seconds(10)) == Answer::Accepted) ++seated;
        for (auto& p : players) p->Serve();  // answer the pings, so none times out
    }
    EXPECT_EQ(seated, static_cast<int>(kMaxPlayerSeats));
    HandmadeClient extra(host.port, Address(6, 200).c_str());
    EXPECT_EQ(JoinAsAClientDoes(extra, std::chrono::seconds(10)), Answer::Full);
    status = host.StatusWhen([](const nlohmann::json& d) { return d["network"].value("connections", 0) >= 254; });
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["network"]["connections"], 254);
    EXPECT_EQ((*status)["network"]["full"], true);
    const std::string after = host.process.Output();
    EXPECT_EQ(after.find("no player ids left"), std::string::npos);
    EXPECT_NE(after.find("rejected: server full"), std::string::npos);
    std::printf("asked for 300 seats: /status maxConnections %d, %d seated, the next told full\n",
                (*status)["network"]["maxConnections"].get<int>(), seated);
    EXPECT_EQ(host.process.Stop(), 0);
}

// 250 players whose acknowledgements come up to a second late (each reads what
// arrived only once a second), with 200 of 2,000 replicated entities moving,
// for twenty seconds: no peer is sent deltas beyond what its window takes, so
// what the server holds for them grows by at most every peer's send window
// (250 x 192 packets of at most 1,200 bytes, 55 MB) with room for the allocator
// (and, in the sanitizer build, for its shadow and its quarantine of freed blocks).
TEST(CliNetworkSeats, SlowAcknowledgersOfMovingEntitiesStayWithinTheMemoryBound) {
    constexpr int kPlayers = 250;
    const long long kGrowthBoundBytes = static_cast<long long>(PeakMegabytesAllowed(80)) << 20;
    Workspace ws;
    Host host(ws, {"--max-connections=300", "--exec=net.reptest 2000 0.1"});
    ASSERT_TRUE(host.process.WaitFor("spawned 2000 replicated entities (200 moving)")) << host.process.Output();
    std::vector<std::unique_ptr<HandmadeClient>> players;
    for (int n = 0; n < kPlayers; ++n) {
        players.push_back(std::make_unique<HandmadeClient>(host.port, Address(7, 10 + n / 4).c_str()));
        ASSERT_EQ(JoinAsAClientDoes(*players.back(), std::chrono::seconds(10)), Answer::Accepted) << n;
        for (auto& p : players) p->Serve();
    }
    long long peak = 0, atStart = -1;
    long long resends = 0;
    const auto start = Clock::now();
    while (Clock::now() < start + std::chrono::seconds(20)) {
        const auto round = Clock::now();
        for (auto& p : players) p->Serve();
        if (std::optional<nlohmann::json> doc = host.Status()) {
            const long long resident = (*doc)["process"].value("residentBytes", 0LL);
            if (atStart < 0) atStart = resident;
            peak = std::max(peak, resident);
        }
        std::this_thread::sleep_until(round + std::chrono::seconds(1));
    }
    const std::optional<nlohmann::json> status = host.Status();
    ASSERT_TRUE(status);
    const long long connections = (*status)["network"].value("connections", 0LL);
    if (status->contains("network") && (*status)["network"].contains("resends"))
        resends = (*status)["network"]["resends"].get<long long>();
    std::printf("%d slow acknowledgers, 200 of 2000 entities moving, 20 s: resident %.0f MB at the start, peak %.0f MB, "
                "grown %.0f MB (bound %.0f MB); %lld still connected; resends %lld\n",
                kPlayers, atStart / 1048576.0, peak / 1048576.0, (peak - atStart) / 1048576.0,
                kGrowthBoundBytes / 1048576.0, connections, resends);
    ASSERT_GT(atStart, 0);
    EXPECT_LE(peak - atStart, kGrowthBoundBytes);
    EXPECT_EQ(connections, kPlayers);
    EXPECT_EQ(host.process.Stop(), 0);
}

}  // namespace
