#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "net/NetProfiler.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/ReplicationManager.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "world/World.h"

namespace zorv::net {

namespace {

// Entities spawned by net.reptest that circle their start position.
struct RepTestMover {
    float originX = 0.0f;
    float originZ = 0.0f;
    float phase = 0.0f;
};

}  // namespace

std::string FormatNetworkStatus(const NetworkSession* session) {
    if (!session || !session->network) return "no network session";
    const NetworkManager& n = *session->network;
    const UdpTransport* t = session->transport;
    const char* role = n.GetRole() == NetworkRole::Server ? "server" : n.GetRole() == NetworkRole::Client ? "client" : "none";
    std::string out = fmt::format("role={} transport={} encrypted=yes", role,
                                  n.GetTransport() ? n.TransportName() : "none");
    if (t) {
        if (n.GetRole() == NetworkRole::Client)
            out += fmt::format(" serverKey={} ({})", t->HasServerKey() ? KeyToHex(t->ServerKey()) : "-",
                               t->HasPinnedServerKey() ? "pinned" : "unpinned");
        out += fmt::format(" rejectedDatagrams={} datagrams={}/{} sendFailures={}", t->RejectedDatagrams(),
                           t->DatagramsSent(), t->DatagramsReceived(), t->SendFailures());
        if (t->SendFailures()) out += fmt::format(" (last OS error {})", t->LastSendError());
        out += fmt::format(" fragmentGroupsDropped={} resends={}", t->TotalFragmentGroupsDropped(), t->TotalResends());
        if (t->IsSimulating())
            out += fmt::format(" SIMULATED(dropped={} held={})", t->SimulatedDrops(), t->HeldDatagrams());
    }
    out += fmt::format(" connections={}", n.GetConnectedCount());
    if (n.IsReconnecting()) out += fmt::format(" RECONNECTING attempt {}", n.GetReconnectAttempt());
    out += fmt::format(" session={} snapshotRate={}/s replication={} sent={}B recv={}B", n.GetSessionGeneration(),
                       n.GetConfig().tickRate, n.GetConfig().deltaReplication ? "delta" : "full", n.BytesSent(),
                       n.BytesReceived());
    if (const ReplicationManager* r = session->replication.get())
        out += fmt::format("\n  replication: snapshots out={} ({} entities, last {}) in={} ({} entities, last {}) "
                           "deltas={} bytesOut={} deltasApplied={}",
                           r->snapshotsOut, r->entitiesOut, r->lastEntitiesOut, r->snapshotsIn, r->entitiesIn,
                           r->lastEntitiesIn, r->deltasOut, r->bytesOut, r->deltasApplied);
    for (const Connection& c : n.GetConnections())
        out += fmt::format("\n  conn {} player {} ping {:.1f}ms", c.id, c.playerId, c.rttMs);
    if (t)
        for (const PeerChannelStats& s : t->GetChannelStats())
            out += fmt::format("\n  channel {}: rtt {:.1f}ms resendAfter {:.0f}ms resends {} pending {}", s.connectionId,
                               s.rttMs, s.resendIntervalMs, s.resends, s.unacked);
    return out;
}

void RegisterNetworkCommands(NetworkSession& session, core::World& world) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("net.status", "Network session status: role, connections, ping, traffic.",
                            [&session](const std::vector<std::string>&) { return FormatNetworkStatus(&session); });
    console.RegisterCommand("net.profile", "Network CPU profile since boot (start with --net-profile).",
                            [](const std::vector<std::string>&) -> std::string {
                                if (!IsNetProfilerEnabled()) return "net.profile: start with --net-profile";
                                return FormatNetProfileReport(-1.0);
                            });
    auto moverAdded = std::make_shared<bool>(false);
    console.RegisterCommand(
        "net.reptest", "net.reptest <count> - server only: spawn <count> replicated Transform entities.",
        [&session, &world, moverAdded](const std::vector<std::string>& args) -> std::string {
            if (!session.network || session.network->GetRole() != NetworkRole::Server || !session.replication)
                return "net.reptest: server only";
            std::string refusal;
            long count = 100;
            if (!args.empty()) {
                const std::optional<long> read = core::ParseArgument<long>(
                    "net.reptest: count", args[0], std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
                    refusal);
                if (!read) return refusal;
                count = std::clamp(*read, 0L, 100000L);
            }
            double fraction = 0.0;
            if (args.size() > 1) {
                const std::optional<double> read = core::ParseArgument<double>(
                    "net.reptest: moving fraction", args[1], std::numeric_limits<double>::lowest(),
                    std::numeric_limits<double>::max(), refusal);
                if (!read) return refusal;
                fraction = std::clamp(*read, 0.0, 1.0);
            }
            const long movers = std::lround(fraction * static_cast<double>(count));
            for (long i = 0; i < count; ++i) {
                const EntityID e = world.CreateEntity();
                Transform t;
                t.position = {static_cast<float>(i % 32), 0.0f, static_cast<float>(i / 32)};
                world.AddComponent<Transform>(e, t);
                world.AddComponent<ReplicatedComponent>(e, {session.replication->nextNetId++});
                if (i < movers) world.AddComponent<RepTestMover>(e, {t.position.x, t.position.z, 0.0f});
            }
            if (movers > 0 && !*moverAdded) {
                *moverAdded = true;
                world.AddSystem({"NetRepTestMover", 1, 0, [](core::World& w, double dt) {
                                     w.Each<RepTestMover, Transform>([dt](EntityID, RepTestMover& m, Transform& t) {
                                         m.phase += static_cast<float>(dt);
                                         t.position.x = m.originX + std::cos(m.phase);
                                         t.position.z = m.originZ + std::sin(m.phase);
                                     });
                                 }});
            }
            return fmt::format("net.reptest: spawned {} replicated entities ({} moving)", count, movers);
        });
}

}  // namespace zorv::net
