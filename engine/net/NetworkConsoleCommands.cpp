/*
 * Provides the network console commands: a status text, the CPU profile report and a spawner of
 * replicated test entities. The session and the world arrive as callables that are asked again at
 * each command, so a command sees whatever exists when it is typed, and a null one is answered
 * with text. The spawner gives its entities grid positions and net ids, and adds one system to the
 * world that moves those marked as movers.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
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
#include "net/NetworkCounterText.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/ReplicationManager.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "world/World.h"

namespace zorv::net {

namespace {

// Test entities that circle the centre of their grid cell.
struct ReplicationTestMover {
    // Radians added to the shared clock, so that movers are at different points of their circles.
    float phase = 0.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float centerZ = 0.0f;
};

// The name the system is registered under and the one HasSystem looks for; the two uses must match
// or each run would add another mover system.
constexpr const char* kMoverSystem = "NetRepTestMover";
// Bounds what one typed count may create.
constexpr long kMaxRepTestEntities = 100000;

bool HasSystem(const core::World& world, const char* name) {
    // A descriptor of the same name without an update function does not count as present.
    for (const core::SystemDescriptor& system : world.GetSystems())
        if (system.name == name && system.update) return true;
    return false;
}

void AddMoverSystem(core::World& world) {
    // The clock is held by shared pointer because the callback may be copied: copies then advance
    // one time instead of each its own.
    auto time = std::make_shared<double>(0.0);
    world.AddSystem({kMoverSystem, 0, 0, [time](core::World& w, double dt) {
                         *time += dt;
                         w.Each<ReplicationTestMover, Transform>([&](EntityID, ReplicationTestMover& m, Transform& t) {
                             // Summed before narrowing to float. The path is a circle of radius 1
                             // in the x-z plane; at angle 0 the entity stands one unit along z
                             // from its centre, and its height never changes.
                             const float angle = static_cast<float>(*time + m.phase);
                             t.position = {std::sin(angle) + m.centerX, m.centerY, std::cos(angle) + m.centerZ};
                         });
                     }});
}

// Both arguments are read before anything is created, so a bad second argument spawns nothing.
// Without arguments it spawns 100 still entities.
std::string RepTest(NetworkSession* session, core::World* world, const std::vector<std::string>& args) {
    if (!session || !session->network || !session->replication || !world) return "no network session";
    if (session->network->GetRole() != NetworkRole::Server) return "net.reptest: server only";
    std::string refusal;
    long count = 100;
    if (!args.empty()) {
        // The parser is given the full range of long, leaving the limits to the clamp: -5 becomes
        // 0 and 250000 becomes 100000, not an error.
        const std::optional<long> read = core::ParseArgument<long>(
            "net.reptest: count", args[0], std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
            refusal);
        if (!read) return refusal;
        count = std::clamp(*read, 0L, kMaxRepTestEntities);
    }
    double fraction = 0.0;
    if (args.size() > 1) {
        const std::optional<double> read = core::ParseArgument<double>(
            "net.reptest: moving fraction", args[1], std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::max(), refusal);
        if (!read) return refusal;
        fraction = std::clamp(*read, 0.0, 1.0);
    }
    // Rounded to the nearest whole entity, halves upward: 0.25 of 100 is 25, and 0.5 of 5 is 3.
    const long moving = std::lround(fraction * static_cast<double>(count));
    // Once per world: a world made later gets its own mover.
    if (moving > 0 && !HasSystem(*world, kMoverSystem)) AddMoverSystem(*world);
    for (long i = 0; i < count; ++i) {
        const EntityID e = world->CreateEntity();
        Transform t;
        // Rows of 32 along x, with integer division choosing the row: entity 70 stands at x 6, z
        // 2.
        t.position = {static_cast<float>(i % 32), 0.0f, static_cast<float>(i / 32)};
        world->AddComponent<Transform>(e, t);
        // Taking the id from the replication manager's counter keeps ids distinct within a run and
        // between runs of the command.
        world->AddComponent<ReplicatedComponent>(e, {session->replication->nextNetId++});
        // The movers are the first ones spawned, and they circle the position just given to them.
        if (i < moving)
            world->AddComponent<ReplicationTestMover>(
                e, {static_cast<float>(i) * 0.37f, t.position.x, t.position.y, t.position.z});
    }
    return fmt::format("spawned {} replicated entities ({} moving)", count, moving);
}

}  // namespace

// Builds one long line, then indented lines for replication, connections and channels. The
// transport and the replication manager may each be null, and their parts are then left out.
std::string FormatNetworkStatus(const NetworkSession* session) {
    if (!session || !session->network) return "no network session";
    const NetworkManager& n = *session->network;
    const UdpTransport* t = session->transport;
    const bool server = n.GetRole() == NetworkRole::Server;
    const char* role = server ? "server" : n.GetRole() == NetworkRole::Client ? "client" : "none";
    std::string out = fmt::format("role={} transport={}", role, n.GetTransport() ? n.TransportName() : "unknown");
    if (t) {
        out += " encrypted=yes";
        // A server shows its own public key. A client shows the server's once it has one, and
        // whether it was pinned.
        if (server)
            out += " serverKey=" + KeyToHex(t->PublicKey());
        else if (t->HasServerKey())
            out += fmt::format(" serverKey={} ({})", KeyToHex(t->ServerKey()),
                               t->HasPinnedServerKey() ? "pinned" : "unpinned");
        out += FormatTransportCounters(*t);
        // Shown just while the transport simulates a bad link, so that such drops are not taken
        // for real loss.
        if (t->IsSimulating())
            out += fmt::format(" SIMULATED(dropped={} held={})", t->SimulatedDrops(), t->HeldDatagrams());
    }
    out += fmt::format(" connections={}", n.GetConnectedCount());
    if (n.IsReconnecting()) out += fmt::format(" RECONNECTING attempt {}", n.GetReconnectAttempt());
    out += fmt::format(" session={}", n.GetSessionGeneration());
    if (server)
        out += fmt::format(" snapshotRate={}/s replication={}", n.GetConfig().tickRate,
                           n.GetConfig().deltaReplication ? "delta" : "full");
    out += fmt::format(" sent={}B recv={}B", n.BytesSent(), n.BytesReceived());
    if (const ReplicationManager* r = session->replication.get())
        out += "\n  replication: snapshots " + FormatReplicationCounters(*r);
    for (const Connection& c : n.GetConnections())
        out += fmt::format("\n  conn {} player {} ping {:f}ms", c.id, static_cast<int>(c.playerId), c.rttMs);
    if (t)
        for (const PeerChannelStats& s : t->GetChannelStats()) {
            char line[128];
            // The casts matter: printf-style arguments are not converted to fit the format. A row
            // too long for the buffer is cut, not overrun.
            std::snprintf(line, sizeof(line), "\n  channel %u: rtt %.1fms resendAfter %.0fms resends %llu pending %llu",
                          static_cast<unsigned>(s.connectionId), static_cast<double>(s.rttMs),
                          static_cast<double>(s.resendIntervalMs), static_cast<unsigned long long>(s.resends),
                          static_cast<unsigned long long>(s.unacked));
            out += line;
        }
    return out;
}

// The callables are copied into the commands and run long after this returns, so whatever they
// capture must live as long as the commands can be typed.
void RegisterNetworkCommands(std::function<NetworkSession*()> session, std::function<core::World*()> world) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("net.status", "Network session status: role, connections, ping, traffic.",
                            [session](const std::vector<std::string>&) { return FormatNetworkStatus(session()); },
                            core::ConsoleAccess::Content);
    console.RegisterCommand("net.profile", "Network CPU profile since boot (start with --net-profile).",
                            [](const std::vector<std::string>&) -> std::string {
                                // Without this test an unstarted profiler would print a heading
                                // with no rows.
                                if (!IsNetProfilerEnabled()) return "net.profile: start with --net-profile";
                                // Negative asks for the time since the profiler started.
                                return FormatNetProfileReport(-1.0);
                            });
    // RepTest also takes an optional second argument, the moving fraction: "net.reptest 100 0.25"
    // spawns 100 entities and sets the first 25 circling.
    console.RegisterCommand("net.reptest", "net.reptest <count> - server only: spawn <count> replicated Transform entities.",
                            [session, world](const std::vector<std::string>& args) {
                                return RepTest(session(), world(), args);
                            });
}

}  // namespace zorv::net
