#pragma once
// The network part of a health snapshot, read from a running session.

namespace zorv::app {
struct HealthSnapshot;
}

namespace zorv::net {

struct NetworkSession;

// Sets role "none" without a session; otherwise fills the network, transport
// and replication fields from the objects that exist.
void FillNetworkHealth(const NetworkSession* session, app::HealthSnapshot& snapshot);

}  // namespace zorv::net
