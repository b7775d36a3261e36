// Networking figures, each measured next to its baseline in the same iteration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sodium.h>
#if ZORV_BENCH_ENET
#include <enet/enet.h>
#endif

#include "net/DatagramProtocol.h"
#include "net/NetworkManager.h"
#include "net/NetworkSystems.h"
#include "net/ReplicationManager.h"
#include "net/SecureSession.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "platform/UdpSocket.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Fn>
double ElapsedNs(Fn&& fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// Per-datagram cost of sealing and opening one channel packet: the session's
// Seal/Open (framing, nonce, replay window) against libsodium's AEAD called
// directly with the same key, nonce source and additional data.
void BM_SealOpenVsRawAead(benchmark::State& state) {
    using namespace zorv::net;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    IsEncryptionAvailable();
    ServerIdentity identity = ServerIdentity::Generate();
    SecureSession client, server;
    std::uint8_t packet[kHandshakePacketSize];
    ClientHandshake(client, identity.publicKey.data(), packet);
    ServerHandshake(server, identity, packet);

    std::vector<std::uint8_t> plain(size, 0x5A), opened;
    std::vector<std::uint8_t> cipher(size), raw(size);
    std::uint8_t tag[16], nonce[24], ad[16] = {'Z', 'o', 'r', 'v', 'S', 'e', 'a', 'l'};
    std::uint64_t rawCounter = 0;
    constexpr int kBatch = 256;

    double oursNs = 0, rawNs = 0;
    for (auto _ : state) {
        oursNs += ElapsedNs([&] {
            for (int i = 0; i < kBatch; ++i) {
                std::vector<std::uint8_t> sealed = client.Seal(plain.data(), plain.size());
                benchmark::DoNotOptimize(server.Open(sealed.data(), sealed.size(), opened));
            }
        });
        rawNs += ElapsedNs([&] {
            for (int i = 0; i < kBatch; ++i) {
                randombytes_buf(nonce, 20);
                ++rawCounter;
                std::memcpy(ad + 8, &rawCounter, 8);
                crypto_aead_xchacha20poly1305_ietf_encrypt_detached(cipher.data(), tag, nullptr, plain.data(), size,
                                                                    ad, sizeof ad, nullptr, nonce,
                                                                    client.txKey.data());
                benchmark::DoNotOptimize(crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
                    raw.data(), nullptr, cipher.data(), size, tag, ad, sizeof ad, nonce, server.rxKey.data()));
            }
        });
    }
    const double total = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ours_ns"] = oursNs / total;
    state.counters["libsodium_ns"] = rawNs / total;
    state.counters["ours_vs_libsodium"] = oursNs / rawNs;
    state.SetBytesProcessed(static_cast<std::int64_t>(total * static_cast<double>(size)));
}
BENCHMARK(BM_SealOpenVsRawAead)->Arg(64)->Arg(512)->Arg(1350)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- Reliable throughput between two processes over 127.0.0.1 ----
// The parent sends kMessages reliable messages of the benchmark's size in
// bursts; a forked child receives them and answers once it has them all. The
// time runs from the first send to that answer.

constexpr int kMessages = 20000;
constexpr int kBurst = 64;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

std::uint16_t FreePort() {
    zorv::platform::SocketHandle s = zorv::platform::OpenUdpSocket();
    std::uint16_t port = 0;
    if (zorv::platform::BindUdpSocket(s, 0)) port = zorv::platform::GetLocalPort(s).value_or(0);
    zorv::platform::CloseSocket(s);
    return port;
}

int WaitChild(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Our transport: a UdpTransport server in the child, a client in the parent.
double OursOnce(std::size_t size, std::uint16_t port) {
    using namespace zorv::net;
    const ServerIdentity identity = ServerIdentity::Generate();
    const pid_t child = fork();
    if (child == 0) {
        UdpTransport server;
        server.SetServerIdentity(identity);
        if (!server.Listen(port)) _exit(2);
        int received = 0;
        std::uint32_t peer = kInvalidConnectionId;
        double last = Now();
        const double deadline = last + 60.0;
        while (Now() < deadline) {
            const double now = Now();
            server.Update(now - last);
            last = now;
            for (ReceivedMessage& m : server.Poll()) {
                peer = m.connectionId;
                ++received;
            }
            if (received >= kMessages) {
                const std::uint8_t done = 1;
                server.Send(peer, &done, 1, true);
                // Keep answering resends of the answer for a moment.
                const double until = Now() + 0.5;
                while (Now() < until) {
                    const double t = Now();
                    server.Update(t - last);
                    last = t;
                    server.Poll();
                }
                _exit(0);
            }
        }
        _exit(3);
    }
    UdpTransport client;
    client.SetPinnedServerKey(identity.publicKey);
    std::vector<std::uint8_t> message(size, 0x42);
    double last = Now();
    auto pump = [&] {
        const double now = Now();
        client.Update(now - last);
        last = now;
        return client.Poll();
    };
    // Connect (the child may not listen yet: hellos repeat) and wait for the session.
    client.Connect("127.0.0.1", port);
    const double connectDeadline = Now() + 10.0;
    while (!client.HasServerKey() && Now() < connectDeadline) pump();
    const double start = Now();
    bool done = false;
    for (int sent = 0; sent < kMessages;) {
        for (int i = 0; i < kBurst && sent < kMessages; ++i, ++sent) client.Send(1, message.data(), message.size(), true);
        if (!pump().empty()) done = true;
    }
    const double deadline = Now() + 60.0;
    while (!done && Now() < deadline) done = !pump().empty();
    const double elapsed = Now() - start;
    client.Disconnect();
    WaitChild(child);
    return done ? elapsed : 0.0;
}

#if ZORV_BENCH_ENET
// ENet with the same messages, reliable, one channel.
double EnetOnce(std::size_t size, std::uint16_t port) {
    const pid_t child = fork();
    if (child == 0) {
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = port;
        ENetHost* host = enet_host_create(&address, 1, 1, 0, 0);
        if (!host) _exit(2);
        int received = 0;
        const double deadline = Now() + 60.0;
        ENetEvent event;
        while (Now() < deadline) {
            while (enet_host_service(host, &event, 1) > 0) {
                if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
                enet_packet_destroy(event.packet);
                if (++received == kMessages) {
                    const std::uint8_t done = 1;
                    enet_peer_send(event.peer, 0, enet_packet_create(&done, 1, ENET_PACKET_FLAG_RELIABLE));
                    enet_host_flush(host);
                    const double until = Now() + 0.5;
                    while (Now() < until) enet_host_service(host, &event, 1);
                    enet_host_destroy(host);
                    _exit(0);
                }
            }
        }
        _exit(3);
    }
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetPeer* peer = nullptr;
    ENetEvent event;
    // The child may not listen yet: retry the connect until it answers.
    const double connectDeadline = Now() + 10.0;
    bool connected = false;
    while (!connected && Now() < connectDeadline) {
        peer = enet_host_connect(host, &address, 1, 0);
        const double until = Now() + 0.5;
        while (!connected && Now() < until)
            if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (!connected) enet_peer_reset(peer);
    }
    std::vector<std::uint8_t> message(size, 0x42);
    const double start = Now();
    bool done = false;
    auto service = [&] {
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                done = true;
                enet_packet_destroy(event.packet);
            }
        }
    };
    for (int sent = 0; sent < kMessages;) {
        for (int i = 0; i < kBurst && sent < kMessages; ++i, ++sent)
            enet_peer_send(peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        service();
    }
    const double deadline = Now() + 60.0;
    while (!done && Now() < deadline) service();
    const double elapsed = Now() - start;
    enet_peer_reset(peer);
    enet_host_destroy(host);
    WaitChild(child);
    return done ? elapsed : 0.0;
}
#endif

void BM_ReliableThroughputVsEnet(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
#if ZORV_BENCH_ENET
    static const bool enetReady = enet_initialize() == 0;
    if (!enetReady) {
        state.SkipWithError("enet_initialize failed");
        return;
    }
#endif
    double ours = 0, enet = 0;
    for (auto _ : state) {
        const double a = OursOnce(size, FreePort());
        if (a <= 0.0) {
            state.SkipWithError("our transport did not deliver every message");
            return;
        }
        ours += a;
#if ZORV_BENCH_ENET
        const double b = EnetOnce(size, FreePort());
        if (b <= 0.0) {
            state.SkipWithError("ENet did not deliver every message");
            return;
        }
        enet += b;
#endif
    }
    const double n = static_cast<double>(state.iterations()) * kMessages;
    state.counters["ours_msgs_per_s"] = n / ours;
    state.counters["ours_MB_per_s"] = n * static_cast<double>(size) / ours / 1e6;
#if ZORV_BENCH_ENET
    state.counters["enet_msgs_per_s"] = n / enet;
    state.counters["enet_MB_per_s"] = n * static_cast<double>(size) / enet / 1e6;
    state.counters["ours_vs_enet"] = enet / ours;  // above 1: ours is faster
#endif
}
BENCHMARK(BM_ReliableThroughputVsEnet)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A server's replication send step with many clients ----

// `entities` replicated transforms on a 32-wide grid; the first `moving` of them are returned.
std::vector<zorv::EntityID> AddReplicatedEntities(zorv::core::World& world, int entities, int moving) {
    std::vector<zorv::EntityID> movers;
    for (int i = 0; i < entities; ++i) {
        const zorv::EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.position = {static_cast<float>(i % 32), 0.0f, static_cast<float>(i / 32)};
        world.AddComponent<zorv::Transform>(e, t);
        world.AddComponent<zorv::ReplicatedComponent>(e, {});
        if (i < moving) movers.push_back(e);
    }
    return movers;
}

// Each mover goes to a height of its own every frame, so every one of them changes.
void MoveEntities(zorv::core::World& world, const std::vector<zorv::EntityID>& movers, int frame) {
    for (std::size_t i = 0; i < movers.size(); ++i)
        world.GetComponent<zorv::Transform>(movers[i]).position.y = static_cast<float>(frame) + static_cast<float>(i);
}
// Both sides run a server NetworkManager whose transport only counts what it
// is handed, with the same world and the same clients; every step sends. Ours
// is the engine's send system; the baseline compares the captured state with
// each peer's baseline and serialises a delta per peer, as the send did before.

class CountingTransport final : public zorv::net::ITransport {
public:
    bool Listen(std::uint16_t) override { return true; }
    bool Connect(const std::string&, std::uint16_t) override { return true; }
    void Disconnect() override {}
    void ClosePeer(std::uint32_t) override {}
    bool Send(std::uint32_t, const std::uint8_t*, std::size_t size, bool) override {
        ++sends;
        bytes += size;
        return true;
    }
    std::vector<zorv::net::ReceivedMessage> Poll() override { return std::exchange(incoming, {}); }
    std::uint32_t PopNewConnection() override { return zorv::net::kInvalidConnectionId; }
    std::uint32_t PopDisconnected() override { return zorv::net::kInvalidConnectionId; }

    std::vector<zorv::net::ReceivedMessage> incoming;
    std::uint64_t sends = 0, bytes = 0;
};

struct ReplicationServer {
    zorv::core::World world;
    zorv::net::NetworkManager network;
    zorv::net::ReplicationManager replication;
    CountingTransport* transport = nullptr;
    std::vector<zorv::EntityID> movers;

    ReplicationServer(int entities, int clients, int moving, bool engineSend) {
        using namespace zorv::net;
        NetworkConfig config;
        config.maxConnections = static_cast<std::uint32_t>(clients);
        config.tickRate = 0;
        auto owned = std::make_unique<CountingTransport>();
        transport = owned.get();
        network.Initialize(config, std::move(owned));
        replication.RegisterType<zorv::Transform>("Transform");
        if (engineSend) network_system::Register(world, network, &replication, nullptr, false);
        network.StartServer(1);
        for (int c = 1; c <= clients; ++c) {
            NetMessage request(MessageType::ConnReq);
            request.Finalize();
            transport->incoming.push_back({static_cast<std::uint32_t>(c), request.Serialize()});
        }
        network.Update(1.0 / 60.0);
        transport->sends = transport->bytes = 0;  // the admissions' answers
        movers = AddReplicatedEntities(world, entities, moving);
    }
    void Move(int frame) { MoveEntities(world, movers, frame); }
};

// The send as it was: one comparison and one payload per peer.
struct PerPeerSend {
    std::unordered_map<std::uint32_t, std::shared_ptr<const zorv::net::ReplicationState>> baselines;

    // Either rig: the server's world, manager and replication.
    template <typename Server>
    void Step(Server& server) {
        using namespace zorv::net;
        static const ReplicationState empty;
        server.world.template Each<zorv::ReplicatedComponent>([&](zorv::EntityID, zorv::ReplicatedComponent& r) {
            if (r.networkId == 0) r.networkId = server.replication.nextNetId++;
        });
        auto current = std::make_shared<const ReplicationState>(server.replication.CaptureState(server.world));
        for (const Connection& connection : server.network.GetConnections()) {
            if (connection.state != ConnectionState::Connected) continue;
            auto found = baselines.find(connection.id);
            NetMessage message(MessageType::RepDelta);
            if (server.replication.SerializeDelta(message.writeBuffer, found != baselines.end() ? *found->second : empty,
                                                  *current) > 0) {
                message.Finalize();
                server.network.SendTo(connection.id, message, true);
            }
            baselines[connection.id] = current;
        }
        server.network.Flush();
    }
};

// Both sides' time per send in milliseconds, and ours over the per-peer compare.
void SendCounters(benchmark::State& state, double oursNs, double perPeerNs, double sends) {
    state.counters["ours_ms"] = oursNs / sends / 1e6;
    state.counters["per_peer_ms"] = perPeerNs / sends / 1e6;
    state.counters["ours_vs_per_peer"] = oursNs / perPeerNs;
}

void BM_ReplicationSendVsPerPeerCompare(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    const int moving = static_cast<int>(state.range(2));
    ReplicationServer ours(entities, clients, moving, true);
    ReplicationServer baseline(entities, clients, moving, false);
    PerPeerSend perPeer;
    // The first step gives every peer the whole state; the figure is the steady one.
    ours.world.RunSystems(1.0 / 60.0);
    perPeer.Step(baseline);
    if (ours.transport->sends != static_cast<std::uint64_t>(clients) ||
        baseline.transport->sends != static_cast<std::uint64_t>(clients)) {
        state.SkipWithError("not every client was admitted and sent the first state");
        return;
    }
    int frame = 0;
    double oursNs = 0, perPeerNs = 0;
    for (auto _ : state) {
        ++frame;
        ours.Move(frame);
        baseline.Move(frame);
        oursNs += ElapsedNs([&] { ours.world.RunSystems(1.0 / 60.0); });
        perPeerNs += ElapsedNs([&] { perPeer.Step(baseline); });
    }
    if (ours.transport->bytes != baseline.transport->bytes) {
        state.SkipWithError("the two sends handed the transport different bytes");
        return;
    }
    SendCounters(state, oursNs, perPeerNs, static_cast<double>(state.iterations()));
}
// Entities, clients, moving entities.
BENCHMARK(BM_ReplicationSendVsPerPeerCompare)
    ->Args({2000, 250, 0})
    ->Args({2000, 125, 200})
    ->Args({2000, 250, 200})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- The same step over the real transport ----
// A UdpTransport server and its clients in this process over 127.0.0.1. The
// figure is the server's whole tick (the network update, then the send and
// its flush: sealing and sending every datagram); the clients are pumped
// between ticks, outside the timing, so their acknowledgements arrive.

struct UdpReplicationServer {
    zorv::core::World world;
    zorv::net::NetworkManager network;
    zorv::net::ReplicationManager replication;
    std::vector<std::unique_ptr<zorv::net::UdpTransport>> clients;
    std::vector<zorv::EntityID> movers;
    bool ready = false;

    UdpReplicationServer(int entities, int clientCount, int moving, bool engineSend) {
        using namespace zorv::net;
        const ServerIdentity identity = ServerIdentity::Generate();
        const std::uint16_t port = FreePort();
        NetworkConfig config;
        config.maxConnections = static_cast<std::uint32_t>(clientCount);
        config.maxConnectionsPerAddress = static_cast<std::uint32_t>(clientCount);
        config.tickRate = 0;
        config.timeoutSeconds = 0.0f;
        auto transport = std::make_unique<UdpTransport>();
        transport->SetServerIdentity(identity);
        transport->SetPeerLimit(config.maxConnections + 8);
        network.Initialize(config, std::move(transport));
        replication.RegisterType<zorv::Transform>("Transform");
        if (engineSend) network_system::Register(world, network, &replication, nullptr, false);
        if (port == 0 || !network.StartServer(port)) return;
        NetMessage request(MessageType::ConnReq);
        request.Finalize();
        const std::vector<std::uint8_t> requestBytes = request.Serialize();
        // All clients share one address, whose handshakes the server takes at a
        // bounded rate: the setup steps the clocks in tenths of a second and starts
        // one client a step, below that rate. Started all at once, the last would
        // wait past the 15 s a transport keeps unacknowledged data, and these bare
        // transports, unlike a NetworkManager, do not connect again.
        for (int round = 0; round < 4000 && network.GetConnectedCount() < config.maxConnections; ++round) {
            if (clients.size() < static_cast<std::size_t>(clientCount)) {
                auto client = std::make_unique<UdpTransport>();
                client->SetPinnedServerKey(identity.publicKey);
                client->Connect("127.0.0.1", port);
                client->Send(1, requestBytes.data(), requestBytes.size(), true);
                clients.push_back(std::move(client));
            }
            network.Update(0.1);
            PumpClients(0.1);
        }
        ready = network.GetConnectedCount() == config.maxConnections;
        movers = AddReplicatedEntities(world, entities, moving);
    }
    void PumpClients(double dt) {
        for (auto& client : clients) {
            client->Update(dt);
            client->Poll();
        }
    }
    void Move(int frame) { MoveEntities(world, movers, frame); }
};

void BM_ReplicationTickOverUdpVsPerPeerCompare(benchmark::State& state) {
    constexpr double kStep = 1.0 / 60.0;
    const int entities = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    const int moving = static_cast<int>(state.range(2));
    // One rig at a time: both at once would hold twice the sockets and half the cache.
    double oursNs = 0, perPeerNs = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            UdpReplicationServer server(entities, clients, moving, side == 0);
            if (!server.ready) {
                state.SkipWithError("not every client was admitted over the transport");
                return;
            }
            PerPeerSend perPeer;
            auto tick = [&] {
                server.network.Update(kStep);
                if (side == 0)
                    server.world.RunSystems(kStep);
                else
                    perPeer.Step(server);
            };
            tick();  // every peer is sent the whole state
            server.PumpClients(kStep);
            double& total = side == 0 ? oursNs : perPeerNs;
            for (int frame = 1; frame <= 30; ++frame) {
                server.Move(frame);
                total += ElapsedNs(tick);
                server.PumpClients(kStep);
            }
        }
    }
    SendCounters(state, oursNs, perPeerNs, static_cast<double>(state.iterations()) * 30);
}
BENCHMARK(BM_ReplicationTickOverUdpVsPerPeerCompare)
    ->Args({2000, 250, 0})
    ->Args({2000, 125, 200})
    ->Args({2000, 250, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
