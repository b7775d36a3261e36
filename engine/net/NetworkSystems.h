#pragma once
// Ties networking into the world's fixed step: the server's replication send
// (snapshots or per-peer deltas at the snapshot rate), the client's apply of
// queued replication, RPC dispatch, and optionally the manager's own update.

namespace zorv::core {
class World;
}

namespace zorv::net {

class NetworkManager;
class ReplicationManager;
class RPCManager;

namespace network_system {

// The managers must outlive the world's last fixed step; the closures hold
// them by reference.
void Register(core::World& world, NetworkManager& network, ReplicationManager* replication, RPCManager* rpc,
              bool tick);

}  // namespace network_system
}  // namespace zorv::net
