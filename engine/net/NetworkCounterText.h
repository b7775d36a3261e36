#pragma once
// The transport's and the replication's counters as the status and the
// shutdown summary write them.

#include <string>
#include <vector>

namespace zorv::net {

class UdpTransport;
class ReplicationManager;
struct PeerChannelStats;

// " rejectedDatagrams=R datagrams=S/R sendFailures=F[ (last OS error N)]
// fragmentGroupsDropped=G resends=N".
std::string FormatTransportCounters(const UdpTransport& transport);
// "out=N (E entities, last L) in=N (E entities, last L) deltas=D bytesOut=B deltasApplied=A".
std::string FormatReplicationCounters(const ReplicationManager& replication);
// The first 16 channels as "ID: rtt …ms resendAfter …ms resends N", joined by " | ".
std::string FormatChannelRows(const std::vector<PeerChannelStats>& channels);

}  // namespace zorv::net
