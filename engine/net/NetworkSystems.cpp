/*
 * Connects the managers to the world's systems through closures that Register builds. On a server,
 * each step numbers new replicated entities and, when the rate gate opens, sends either one
 * snapshot for everybody or deltas through the fan-out. On a client, message handlers only queue
 * replication payloads, and a separate system applies them to the world in order of arrival. RPCs
 * skip the queue and go straight to their manager. State that lasts between steps is held in
 * shared pointers captured by the closures.
 */
#include "net/NetworkSystems.h"

#include <memory>
#include <vector>

#include "core/Log.h"
#include "net/DeltaFanOut.h"
#include "net/NetProfiler.h"
#include "net/NetworkManager.h"
#include "net/RPCManager.h"
#include "net/ReplicationManager.h"
#include "world/World.h"

namespace zorv::net::network_system {

using core::Log;
using core::LogLevel;

namespace {

// One queued payload with its own bytes, since the message belongs to the network manager. The
// flag lets snapshots and deltas share a queue and keep their order.
struct PendingReplication {
    bool isDelta = false;
    std::vector<std::uint8_t> bytes;
};

// What the sender carries from one step to the next; each Register call with replication makes its
// own.
struct SendState {
    double snapshotAccumulator = 0.0;
    DeltaFanOut deltas;
};

// True when this step sends; at most one send per step, and a long step
// leaves at most one interval behind so a stall is not followed by a burst.
bool PassRateGate(SendState& state, std::uint32_t tickRate, double dt) {
    if (tickRate == 0) return true;
    const double interval = 1.0 / static_cast<double>(tickRate);
    state.snapshotAccumulator += dt;
    // At 20 sends a second the interval is 0.05, and steps of 1/60 reach it on the third. The
    // small tolerance is for rounding: without it a sum a hair under 0.05 would wait for a fourth
    // step.
    if (interval > state.snapshotAccumulator + 1e-6) return false;
    state.snapshotAccumulator -= interval;
    // After a step of 0.5 s at that rate 0.45 would remain, nine sends' worth; it is cut to 0.05,
    // so only the next step sends early. A rate above the step rate therefore gives one send per
    // step.
    if (state.snapshotAccumulator > interval) state.snapshotAccumulator = interval;
    return true;
}

void SendReplication(core::World& world, NetworkManager& network, ReplicationManager& replication, SendState& state,
                     double dt) {
    // With nobody connected the accumulator stands still too, so no send time builds up while the
    // server is empty.
    if (network.GetRole() != NetworkRole::Server || network.GetConnectedCount() == 0) return;
    // Runs ahead of the rate gate, so an entity created between two sends gets its id in this
    // step. Zero means none yet; an id once given is kept.
    world.Each<ReplicatedComponent>([&](EntityID, ReplicatedComponent& r) {
        if (r.networkId == 0) r.networkId = replication.nextNetId++;
    });
    if (!PassRateGate(state, network.GetConfig().tickRate, dt)) return;

    if (!network.GetConfig().deltaReplication) {
        NetMessage message(MessageType::Replication);
        {
            NetProfileScope scope(NetProfileZone::Serialize);
            replication.SerializeSnapshot(world, message.writeBuffer);
            AddNetProfileBytes(NetProfileZone::Serialize, message.writeBuffer.size());
        }
        // With nothing serialized there is no message to send.
        if (message.writeBuffer.empty()) return;
        message.Finalize();
        // Sent unreliably: a lost snapshot is made up for by the next one, so resending it would
        // only deliver older state.
        network.Broadcast(message, false);
        return;
    }

    std::shared_ptr<const ReplicationState> current;
    {
        NetProfileScope scope(NetProfileZone::Serialize);
        // Captured once for all peers, and const, so the fan-out can share it without a copy per
        // peer.
        current = std::make_shared<const ReplicationState>(replication.CaptureState(world));
    }
    state.deltas.Send(network, replication, current);
}

}  // namespace

// A null `replication` or `rpc` leaves out that manager's systems and handlers.
void Register(core::World& world, NetworkManager& network, ReplicationManager* replication, RPCManager* rpc,
              bool tick) {
    if (tick) {
        world.AddSystem({"NetworkTick", 0, -100, [&network](core::World&, double dt) { network.Update(dt); }});
    }
    if (replication) {
        // Only a client applies payloads, and all of them come from its server.
        replication->admitWarning = [&network](std::string_view kind) {
            return network.AdmitPeerWarning(network.GetServerConnectionId(), kind);
        };
        // Shared ownership keeps the state alive in the closure after Register has returned.
        auto sendState = std::make_shared<SendState>();
        world.AddSystem({"NetworkReplicationSend", 2, 100,
                         [&network, replication, sendState](core::World& w, double dt) {
                             SendReplication(w, network, *replication, *sendState, dt);
                             // Flushes even when no snapshot was due, so that other messages sent
                             // during the step do not wait for the next update.
                             network.Flush();
                         }});
        auto inbox = std::make_shared<std::vector<PendingReplication>>();
        network.SetMessageHandler(MessageType::Replication, [inbox](std::uint32_t, const NetMessage& message) {
            inbox->push_back({false, message.payload});
        });
        network.SetMessageHandler(MessageType::RepDelta, [inbox](std::uint32_t, const NetMessage& message) {
            inbox->push_back({true, message.payload});
        });
        auto lastSessionGeneration = std::make_shared<std::uint32_t>(0);
        world.AddSystem({"NetworkReplicationApply", 0, -90,
                         [&network, replication, inbox, lastSessionGeneration](core::World& w, double) {
                             // Returning here also puts off the session check below: after a
                             // reconnect the old entities stay in the world until the new
                             // session's first payload arrives.
                             if (inbox->empty()) return;
                             // Payloads queued in any other role are thrown away, so a peer cannot
                             // change a server's world through them.
                             if (network.GetRole() != NetworkRole::Client) {
                                 inbox->clear();
                                 return;
                             }
                             const std::uint32_t generation = network.GetSessionGeneration();
                             if (generation != *lastSessionGeneration) {
                                 // Zero means that no session has been applied yet, so the first
                                 // one has nothing to clear. Going from 1 to 2 clears the old
                                 // entities before any new payload is applied.
                                 if (*lastSessionGeneration != 0) {
                                     const std::uint32_t dropped = replication->ClearReplicatedEntities(w);
                                     Log<"Network">(LogLevel::Info,
                                                    "New session (generation {}): dropped {} replicated entities "
                                                    "from the old one",
                                                    generation, dropped);
                                 }
                                 *lastSessionGeneration = generation;
                             }
                             for (const PendingReplication& entry : *inbox) {
                                 ByteReader reader(entry.bytes.data(), entry.bytes.size());
                                 if (entry.isDelta)
                                     replication->ApplyDelta(w, reader);
                                 else
                                     replication->ApplySnapshot(w, reader);
                             }
                             inbox->clear();
                         }});
    }
    if (rpc) {
        rpc->admitWarning = [&network](std::uint32_t connectionId, std::string_view kind) {
            return network.AdmitPeerWarning(connectionId, kind);
        };
        network.SetMessageHandler(MessageType::RPC, [rpc, &network](std::uint32_t connectionId,
                                                                   const NetMessage& message) {
            ByteReader reader(message.payload.data(), message.payload.size());
            // The order matters: the peer's warning allowance is spent only when the RPC was
            // refused.
            if (!rpc->Receive(connectionId, reader) && network.AdmitPeerWarning(connectionId, "refused RPC"))
                Log<"Network">(LogLevel::Warning, "Unknown RPC received");
        });
    }
    Log<"Network">(LogLevel::Info, "Network systems registered with ECS world (tick={}, replication={}, rpc={})", tick,
                   replication != nullptr, rpc != nullptr);
}

}  // namespace zorv::net::network_system
