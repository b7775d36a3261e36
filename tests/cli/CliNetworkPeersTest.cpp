// A dedicated server against peers that stop doing their part: one that keeps
// sending but never acknowledges, a handshake forged with a player's cookie,
// and a crowd that falls silent at once. The server runs with a fixed frame
// time, so its clock, its time-outs and its resends follow its frames.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "net/NetMessage.h"
#include "net/NetworkConfig.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/HandmadeClient.h"

using namespace zorv::test;
using namespace zorv::net;

namespace {

using Clock = std::chrono::steady_clock;

// A server of moving replicated entities, whose deltas go to every player reliably.
struct Host {
    Host(Workspace& ws, const std::vector<std::string>& extra = {})
        : port(FreeUdpPort()), healthPort(FreeTcpPort()),
          process(ws, ws.Install(ZORV_SERVER_EXE), Args(ws, extra), "server"), http("127.0.0.1", healthPort) {
        http.set_connection_timeout(1);
        http.set_read_timeout(5);
    }
    std::vector<std::string> Args(Workspace& ws, const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--port=" + std::to_string(port), "--health-port=" + std::to_string(healthPort),
                                         "--server-identity=" + (ws.root / "id.key").string(), "--frames=1000000",
                                         "--fixed-frame-time", "--exec=net.reptest 50 1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    bool Started() { return port != 0 && healthPort != 0 && process.WaitFor("spawned 50 replicated entities (50 moving)"); }
    // The first /status document that satisfies `ready`, within the limit.
    std::optional<nlohmann::json> Status(const std::function<bool(const nlohmann::json&)>& ready,
                                         std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            if (httplib::Result got = http.Get("/status"); got && got->status == 200) {
                nlohmann::json doc = nlohmann::json::parse(got->body, nullptr, false);
                if (!doc.is_discarded() && ready(doc)) return doc;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    std::uint16_t port, healthPort;
    Process process;
    httplib::Client http;
};

long long Connections(const nlohmann::json& doc) { return doc["network"].value("connections", -1LL); }
long long Resident(const nlohmann::json& doc) { return doc["process"].value("residentBytes", -1LL); }

bool Accepted(const std::optional<NetMessage>& answer) {
    return answer && answer->type == static_cast<std::uint8_t>(MessageType::ConnAcc);
}

// A player that keeps sending a message every half second and reads nothing,
// so acknowledges nothing after its admission: the server sends it deltas for
// a second only, drops it once its oldest unacknowledged reliable data is 15 s
// old by the server's clock, and the memory it was holding for it is freed.
TEST(CliNetworkPeers, APeerThatNeverAcknowledgesIsDroppedAtItsBound) {
    Workspace ws;
    Host host(ws);
    ASSERT_TRUE(host.Started()) << host.process.Output();
    HandmadeClient peer(host.port);
    ASSERT_TRUE(Accepted(peer.Join())) << host.process.Output();
    const std::string dropped =
        "Connection 1 (127.0.0.1:" + std::to_string(peer.Port()) + ") dropped: reliable data unacknowledged for ";
    std::uint16_t sequence = 1;
    std::optional<nlohmann::json> holding;  // the last status before the drop
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    while (Clock::now() < deadline) {
        peer.SendMessage(MessageType::Ping, sequence++);
        std::optional<nlohmann::json> doc = host.Status([](const nlohmann::json& d) { return Connections(d) >= 0; });
        if (host.process.WaitFor(dropped, std::chrono::seconds(1))) break;  // paces the pings at most a second apart
        if (doc && Connections(*doc) == 1) holding = doc;
    }
    ASSERT_TRUE(holding);
    const std::string out = host.process.Output();
    std::smatch line;
    ASSERT_NE(out.find(dropped), std::string::npos) << out;
    const std::string tail = out.substr(out.find(dropped));
    ASSERT_TRUE(std::regex_search(tail, line,
                                  std::regex(R"(for ([0-9.]+) s \(max 15\.0 s; ([0-9]+) bytes in ([0-9]+) messages\))")))
        << out;
    EXPECT_EQ(line[1], "15.0");
    const long long held = std::stoll(line[2]);
    // About a second of deltas at 30 a second: replication sends no more to a
    // peer that has acknowledged nothing for that long, not the 15 s until the drop.
    EXPECT_GT(held, 30000);
    EXPECT_LT(held, 200000);
    EXPECT_EQ(CountOf(out, ") dropped: "), 1u) << out;
    ASSERT_TRUE(host.process.WaitFor("Connection 1 (player 1) disconnected: Disconnected")) << out;
    EXPECT_EQ(out.find("timed out after"), std::string::npos) << out;  // it was never silent
    EXPECT_EQ(out.find("Refusing to queue a reliable message"), std::string::npos);

    // What was held for it is handed back (as whole pages, so not every byte of it).
    if (kFreedMemoryLeavesResidentSet) {
        const std::optional<nlohmann::json> after = host.Status([&](const nlohmann::json& d) {
            return Connections(d) == 0 && Resident(d) < Resident(*holding) - held / 4;
        });
        EXPECT_TRUE(after) << "resident while holding " << Resident(*holding) << " B, held " << held << " B";
        if (after)
            std::printf("resident: %lld B while holding %lld B for the peer, %lld B after\n", Resident(*holding), held,
                        Resident(*after));
    }
    EXPECT_EQ(host.process.Stop(), 0);
}

// Someone who saw a player's hello reply sends a handshake with its cookie from
// the player's address and port, again and again: the player's session goes on
// and the server answers it as before.
TEST(CliNetworkPeers, AHandshakeForgedWithAPlayersCookieLeavesThePlayerConnected) {
    Workspace ws;
    Host host(ws);
    ASSERT_TRUE(host.Started()) << host.process.Output();
    HandmadeClient player(host.port);
    ASSERT_TRUE(Accepted(player.Join())) << host.process.Output();
    ASSERT_TRUE(host.process.WaitFor("Connection accepted: connID=1, playerID=1")) << host.process.Output();

    for (std::uint16_t round = 1; round <= 3; ++round) {
        player.ForgedHandshake();
        player.SendMessage(MessageType::Ping, round);
        std::optional<NetMessage> pong = player.WaitFor(MessageType::Pong, std::chrono::seconds(10));
        ASSERT_TRUE(pong) << round << "\n" << host.process.Output();
        EXPECT_EQ(pong->sequence, round);
    }
    const std::optional<nlohmann::json> status = host.Status([](const nlohmann::json& d) { return Connections(d) == 1; });
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["network"]["peers"][0]["id"], 1);

    const std::string out = host.process.Output();
    EXPECT_EQ(CountOf(out, "New UDP peer: connection"), 1u) << out;
    EXPECT_EQ(out.find("re-handshaked"), std::string::npos) << out;
    EXPECT_EQ(out.find("disconnected:"), std::string::npos) << out;
    EXPECT_EQ(host.process.Stop(), 0);
}

// The same, and then one datagram sealed with the forged session's own keys:
// it proves nothing, so the players' sessions go on and the forged ones only
// wait, each new one contesting the one before, so none has the place behind
// the session. One player leaves with a farewell sealed with its own keys, the
// other falls silent; once each session has ended so, no forged handshake
// takes the address over.
TEST(CliNetworkPeers, AForgedHandshakeAndADatagramSealedWithItNeverEndAPlayersSession) {
    Workspace ws;
    Host host(ws);
    ASSERT_TRUE(host.Started()) << host.process.Output();
    HandmadeClient leaving(host.port, "127.0.0.1"), silent(host.port, "127.0.0.2");
    ASSERT_TRUE(Accepted(leaving.Join())) << host.process.Output();
    ASSERT_TRUE(Accepted(silent.Join())) << host.process.Output();

    for (std::uint16_t round = 1; round <= 3; ++round) {
        for (HandmadeClient* player : {&leaving, &silent}) {
            player->ForgedHandshakeAndMessage(round == 1 ? MessageType::ConnReq : MessageType::Disconnect);
            player->SendMessage(MessageType::Ping, round);
            std::optional<NetMessage> pong = player->WaitFor(MessageType::Pong, std::chrono::seconds(10));
            ASSERT_TRUE(pong) << round << "\n" << host.process.Output();
            EXPECT_EQ(pong->sequence, round);
        }
    }
    std::string out = host.process.Output();
    EXPECT_EQ(CountOf(out, "New UDP peer: connection"), 2u) << out;
    EXPECT_EQ(out.find("re-handshaked"), std::string::npos) << out;
    EXPECT_EQ(out.find("disconnected:"), std::string::npos) << out;
    EXPECT_EQ(CountOf(out, "was sent two different handshakes while its session is in use"), 2u) << out;

    leaving.SendMessage(MessageType::Disconnect, 9);
    ASSERT_TRUE(host.process.WaitFor("Connection 1 (player 1) disconnected: Disconnected")) << host.process.Output();
    ASSERT_TRUE(host.process.WaitFor("Connection 2 (player 2) timed out after 10.0s of silence",
                                     std::chrono::seconds(40)))
        << host.process.Output();
    const std::optional<nlohmann::json> status = host.Status([](const nlohmann::json& d) { return Connections(d) == 0; });
    ASSERT_TRUE(status);
    EXPECT_TRUE((*status)["network"]["peers"].empty()) << status->dump(2);
    out = host.process.Output();
    EXPECT_EQ(out.find("re-handshaked"), std::string::npos) << out;
    EXPECT_EQ(CountOf(out, "New UDP peer: connection"), 2u) << out;
    EXPECT_EQ(CountOf(out, "Connection accepted:"), 2u) << out;
    EXPECT_EQ(host.process.Stop(), 0);
}

// Nineteen addresses, four sockets each, renewed every two seconds, hand in
// handshakes and never ask to join, at the default cap of 32 players. A real
// player asks to join in each round and gets a seat every time; the sessions
// that never asked hold at most their own budget, and the server never says it
// is full.
TEST(CliNetworkPeers, AFloodOfHandshakesThatNeverAskToJoinKeepsNoPlayerOut) {
    constexpr int kAddresses = 19, kSockets = 4, kRounds = 6;
    Workspace ws;
    Host host(ws);
    ASSERT_TRUE(host.Started()) << host.process.Output();
    NetworkConfig defaults;
    int joined = 0;
    long long mostConnections = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto roundStart = Clock::now();
        std::vector<std::unique_ptr<HandmadeClient>> flood;
        for (int a = 0; a < kAddresses; ++a) {
            const std::string from = "127.0.2." + std::to_string(10 + a);
            for (int k = 0; k < kSockets; ++k) {
                flood.push_back(std::make_unique<HandmadeClient>(host.port, from.c_str()));
                if (flood.back()->Hello()) flood.back()->Handshake();
            }
        }
        HandmadeClient player(host.port, "127.0.1.1");
        if (Accepted(player.Join())) {
            ++joined;
            player.SendMessage(MessageType::Disconnect, 1);
        }
        // Until the round is over: the connections the server holds, the waiting ones too.
        while (Clock::now() < roundStart + std::chrono::seconds(2)) {
            if (httplib::Result got = host.http.Get("/status"); got && got->status == 200) {
                const nlohmann::json doc = nlohmann::json::parse(got->body, nullptr, false);
                if (!doc.is_discarded()) {
                    mostConnections = std::max(mostConnections, static_cast<long long>(doc["network"]["peers"].size()));
                    EXPECT_NE(doc["network"].value("full", false), true) << doc.dump(2);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    const std::string out = host.process.Output();
    EXPECT_EQ(joined, kRounds) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    // The waiting sessions and the one player, never the flood's whole 76.
    EXPECT_GT(mostConnections, 0);
    EXPECT_LE(mostConnections, static_cast<long long>(defaults.maxPendingConnections) + 1);
    EXPECT_EQ(out.find("rejected: server full"), std::string::npos);
    EXPECT_NE(out.find("already has 2 connections waiting to join"), std::string::npos);
    std::printf("most connections held during the flood: %lld (pending budget %u); log %zu lines, %zu bytes\n",
                mostConnections, defaults.maxPendingConnections, CountOf(out, "\n"), out.size());
    for (const char* kind : {"New UDP peer", "channel closing", "New connection pending", "disconnected: Timed out",
                             "without asking to join", "re-handshaked", "waiting to join", "gives way"})
        std::printf("  '%s': %zu\n", kind, CountOf(out, kind));
    EXPECT_EQ(host.process.Stop(), 0);
}

// A ZorvEngine client finds the one seat taken: it is told the server is full,
// asks again after a while, twice as long the second time, and joins once the
// seat is free.
TEST(CliNetworkPeers, AClientTurnedAwayByAFullServerJoinsOnceASeatFrees) {
    Workspace ws;
    Host host(ws, {"--max-connections=1"});
    ASSERT_TRUE(host.Started()) << host.process.Output();
    HandmadeClient seated(host.port);
    ASSERT_TRUE(Accepted(seated.Join())) << host.process.Output();
    Process client(ws, ws.Install(ZORV_ENGINE_EXE),
                   {"--headless", "--game", "--connect=127.0.0.1:" + std::to_string(host.port),
                    "--server-key=" + seated.ServerKeyHex(), "--frames=100000"},
                   "client");
    const auto keepSeat = [&](const std::string& text) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline && client.Output().find(text) == std::string::npos) {
            seated.Serve();  // the seated player stays, answering pings
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return client.Output().find(text) != std::string::npos;
    };
    ASSERT_TRUE(keepSeat("denied by the server (full) - trying again in 2.0s")) << client.Output();
    ASSERT_TRUE(keepSeat("denied by the server (full) - trying again in 4.0s")) << client.Output();
    EXPECT_EQ(client.Output().find("assigned playerID"), std::string::npos);

    seated.SendMessage(MessageType::Disconnect, 1);
    EXPECT_TRUE(client.WaitFor("Connected to server, assigned playerID=", std::chrono::seconds(30)))
        << client.Output();
    EXPECT_EQ(client.Output().find("giving up"), std::string::npos);
    EXPECT_EQ(client.Stop(), 0);
    EXPECT_EQ(host.process.Stop(), 0);
}

// 250 players, each from an address of its own, take the server's deltas and
// answer its pings; then all fall silent at once. Over the 600 frames of the
// time-out each silent peer gets a few resends, not ten a second of all it
// has in flight; every queue goes with its peer, and the server's memory comes
// back to about where it was before anyone joined.
TEST(CliNetworkPeers, ACrowdFallingSilentAtOnceBacksOffAndLeavesNothingBehind) {
    constexpr int kPlayers = 250;
    Workspace ws;
    Host host(ws, {"--max-connections=256", "--max-connections-per-address=1"});
    ASSERT_TRUE(host.Started()) << host.process.Output();
    const std::optional<nlohmann::json> idle = host.Status([](const nlohmann::json& d) { return Resident(d) > 0; });
    ASSERT_TRUE(idle);

    std::vector<std::unique_ptr<HandmadeClient>> crowd;
    for (int i = 0; i < kPlayers; ++i) {
        const std::string from = "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(2 + i % 200);
        crowd.push_back(std::make_unique<HandmadeClient>(host.port, from.c_str()));
        ASSERT_TRUE(Accepted(crowd.back()->Join())) << i << "\n" << host.process.Output();
        for (auto& player : crowd) player->Serve();
    }
    // All of them playing for a while: every one has taken deltas since the last joined.
    std::vector<int> messages(kPlayers, 0);
    std::optional<nlohmann::json> playing;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && !playing) {
        for (int i = 0; i < kPlayers; ++i) messages[i] += crowd[i]->Serve();
        if (*std::min_element(messages.begin(), messages.end()) < 60) continue;
        if (httplib::Result got = host.http.Get("/status"); got && got->status == 200) {
            nlohmann::json doc = nlohmann::json::parse(got->body, nullptr, false);
            if (!doc.is_discarded() && Connections(doc) == kPlayers) playing = doc;
        }
    }
    ASSERT_TRUE(playing) << host.process.Output();
    const long long resendsBefore = (*playing)["network"].value("resends", -1LL);

    // Silence: the sockets stay open and nobody reads them.
    const std::size_t peakPlaying = host.process.PeakResidentBytes();
    const auto timedOut = [&] { return CountOf(host.process.Output(), ") disconnected: Timed out"); };
    const auto gone = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < gone && timedOut() < static_cast<std::size_t>(kPlayers))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::size_t peakSilent = host.process.PeakResidentBytes();
    const std::string out = host.process.Output();
    ASSERT_EQ(timedOut(), static_cast<std::size_t>(kPlayers)) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_EQ(out.find(") dropped: "), std::string::npos);  // the silence time-out came first

    // Each channel's resends over its whole life, and what it still held
    // unacknowledged, from the line that closes it.
    const std::regex closing(
        R"(Peer [0-9]+ channel closing: rtt [0-9.]+ ms, resend after [0-9]+ ms, ([0-9]+) resends, ([0-9]+) unacked)");
    long long resends = 0, channels = 0, mostUnacked = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), closing); it != std::sregex_iterator(); ++it) {
        resends += std::stoll((*it)[1]);
        mostUnacked = std::max(mostUnacked, std::stoll((*it)[2]));
        ++channels;
    }
    // Deltas stop a second into the silence: 30 of them, three pieces each,
    // not the 300 of the whole time-out; the peers' last state is all that is
    // kept, and the server grows by that second's worth.
    EXPECT_LE(mostUnacked, 150) << "most unacknowledged pieces at a silent peer's end";
    if (kFreedMemoryLeavesResidentSet)
        EXPECT_LT(peakSilent, peakPlaying + (64u << 20))
            << "peak resident while playing " << (peakPlaying >> 20) << " MiB, during the silence " << (peakSilent >> 20)
            << " MiB";
    std::printf("most unacknowledged at a silent peer's end: %lld; peak resident %zu MiB playing, %zu MiB silent\n",
                mostUnacked, peakPlaying >> 20, peakSilent >> 20);
    EXPECT_EQ(channels, kPlayers);
    const long long silentResends = resends - resendsBefore;
    // Resent every 0.1 s without backing off, each peer's deltas in flight would
    // come to thousands of resends in the 600 frames; backing off, a few dozen.
    EXPECT_LT(silentResends, 40LL * kPlayers) << "resends during the time-out: " << silentResends;
    std::printf("resends during the time-out: %lld for %d silent peers\n", silentResends, kPlayers);

    // The memory the crowd took comes back, all but a fifth of it at most.
    if (kFreedMemoryLeavesResidentSet) {
        const long long grown = Resident(*playing) - Resident(*idle);
        const std::optional<nlohmann::json> latest = host.Status([](const nlohmann::json& d) { return Resident(d) > 0; });
        ASSERT_TRUE(latest);
        const std::optional<nlohmann::json> after = host.Status([&](const nlohmann::json& d) {
            return Connections(d) == 0 && d["network"]["peers"].empty() && Resident(d) < Resident(*idle) + grown / 5;
        });
        EXPECT_TRUE(after) << "idle " << Resident(*idle) << " B, playing " << Resident(*playing) << " B, now "
                           << Resident(*latest) << " B";
        if (after)
            std::printf("resident: idle %lld B, with the crowd %lld B, after it left %lld B\n", Resident(*idle),
                        Resident(*playing), Resident(*after));
    }
    EXPECT_EQ(host.process.Stop(), 0);
}

}  // namespace
