/*
 * Formats transport, replication and channel counters as single-line pieces of text, reading the
 * objects without changing them. The transport text starts with a space so a caller can append it
 * straight to a line, while the other two start with their first value and leave the lead-in to
 * the caller.
 */
#include "net/NetworkCounterText.h"

#include <cstdio>

#include <fmt/format.h>

#include "net/ReplicationManager.h"
#include "net/UdpTransport.h"

namespace zorv::net {

std::string FormatTransportCounters(const UdpTransport& t) {
    std::string out = fmt::format(" rejectedDatagrams={} datagrams={}/{} sendFailures={}", t.RejectedDatagrams(),
                                  t.DatagramsSent(), t.DatagramsReceived(), t.SendFailures());
    // An error number has meaning only after a failed send, so it is left out while the count is
    // zero.
    if (t.SendFailures()) out += fmt::format(" (last OS error {})", t.LastSendError());
    out += fmt::format(" fragmentGroupsDropped={} resends={}", t.TotalFragmentGroupsDropped(), t.TotalResends());
    return out;
}

std::string FormatReplicationCounters(const ReplicationManager& r) {
    return fmt::format("out={} ({} entities, last {}) in={} ({} entities, last {}) deltas={} bytesOut={} deltasApplied={}",
                       r.snapshotsOut, r.entitiesOut, r.lastEntitiesOut, r.snapshotsIn, r.entitiesIn, r.lastEntitiesIn,
                       r.deltasOut, r.bytesOut, r.deltasApplied);
}

std::string FormatChannelRows(const std::vector<PeerChannelStats>& channels) {
    constexpr size_t kMaxRows = 16;
    std::string out;
    // Channels past the sixteenth are dropped without a mark, which bounds the line's length. An
    // empty list gives an empty string.
    for (size_t i = 0; i < channels.size() && i < kMaxRows; ++i) {
        const PeerChannelStats& s = channels[i];
        char row[96];
        // The separator goes before each row except the first, so none trails at the end.
        std::snprintf(row, sizeof(row), "%s%u: rtt %.1fms resendAfter %.0fms resends %llu", i == 0 ? "" : " | ",
                      static_cast<unsigned>(s.connectionId), static_cast<double>(s.rttMs),
                      static_cast<double>(s.resendIntervalMs), static_cast<unsigned long long>(s.resends));
        out += row;
    }
    return out;
}

}  // namespace zorv::net
