/*
 * Limits how many log lines peers can cause. A line must pass two allowances, one for its peer and
 * kind and one for its kind across all peers; both are spent a line at a time and refill with
 * time. Lines that do not pass are counted and told later in summary lines, per peer where the
 * kind's allowance permits and otherwise in one line for the whole kind. Time is the caller's
 * `now`, which may jump back when a session restarts.
 */
#include "net/PeerWarnings.h"

#include <algorithm>
#include <functional>

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

// Hashes the characters of the kind, not its address, so equal texts from different places share a
// record.
std::size_t PeerWarnings::KeyHash::operator()(const Key& key) const {
    return std::hash<std::uint64_t>{}(key.peer) * 31u ^ std::hash<std::string_view>{}(key.kind);
}

PeerWarnings::Record* PeerWarnings::Find(std::uint64_t peer, std::string_view kind) {
    auto found = m_records.find(Key{peer, kind});
    return found == m_records.end() ? nullptr : &found->second;
}

// For a key already present this replaces the name and keeps the counts. The key holds only a view
// of `kind`, so its text must outlive the record, as a string literal does.
PeerWarnings::Record* PeerWarnings::Add(std::uint64_t peer, std::string_view kind, std::string name) {
    Record& record = m_records[Key{peer, kind}];
    record.peerName = std::move(name);
    return &record;
}

namespace {

// 12345 as "12,345": the counts of a flood are read at a glance.
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right, so positions still to come do not shift: 1234567 becomes 1234,567 and
    // then 1,234,567. Three digits or fewer stay as they are.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

// True when the line may be logged. With a burst of 32 and 2 a second, 32 lines at one moment pass
// and the 33rd is counted; half a second later one more passes. Without a refill rate the burst is
// all a record ever gets.
bool PeerWarnings::Count(std::uint64_t from, const Key& key, Record& record, double now) {
    if (m_refillPerSecond > 0.0 && now > record.refilledAt)
        record.spent = std::max(0.0, record.spent - (now - record.refilledAt) * m_refillPerSecond);
    // Set even when the clock went back, so that refilling goes on from the new time instead of
    // waiting for the old one to be reached.
    record.refilledAt = now;
    if (record.spent + 1.0 <= static_cast<double>(m_burst)) {
        record.spent += 1.0;
        // The peer had room but its kind may not. Such a line is counted under the kind alone, so
        // it does not turn up again in the peer's own report.
        if (TakeTotal(key.kind, now)) return true;
        ++m_droppedTotal;
        CountInTotal(key.kind, from, 1, now);
        return false;
    }
    // The notice is given once per record; if the kind has no room at that moment it is left out
    // for good.
    if (!record.counting) {
        record.counting = true;
        record.windowStart = now;
        if (TakeTotal(key.kind, now))
            Log<"Network">(LogLevel::Warning,
                           "Further '{}' {} from {} are only counted; a line every {:.0f} s says how many", key.kind,
                           m_noun, core::LoggedName(record.peerName), m_interval);
    }
    ++record.dropped;
    ++m_droppedTotal;
    // A clock that went back (a new session) starts the window again.
    if (now < record.windowStart) record.windowStart = now;
    // Checked only when a further line is dropped, so the last count of a peer that falls silent
    // waits for one of the calls below.
    if (now - record.windowStart >= m_interval) Report(key, record, now);
    return false;
}

// Starts a new window even when there was nothing to tell. A count that finds no room in the
// kind's allowance is handed over to it, not lost.
void PeerWarnings::Report(const Key& key, Record& record, double now) {
    if (record.dropped > 0) {
        if (TakeTotal(key.kind, now))
            Log<"Network">(LogLevel::Warning, "{} more '{}' {} from {} dropped in the last {:.0f} s", record.dropped,
                           key.kind, m_noun, core::LoggedName(record.peerName),
                           now > record.windowStart ? now - record.windowStart : 0.0);
        else
            CountInTotal(key.kind, key.peer, record.dropped, now);  // said in the kind's line instead
    }
    record.dropped = 0;
    record.windowStart = now;
    record.reported = true;
}

// Ordinary lines, first notices and peer reports all draw on this one allowance. Each kind has its
// own, so a flood of one does not silence another.
bool PeerWarnings::TakeTotal(std::string_view kind, double now) {
    KindTotal& total = m_totals[kind];
    if (m_total.perSecond > 0.0 && now > total.refilledAt)
        total.spent = std::max(0.0, total.spent - (now - total.refilledAt) * m_total.perSecond);
    total.refilledAt = now;
    if (total.spent + 1.0 > static_cast<double>(m_total.burst)) return false;
    total.spent += 1.0;
    return true;
}

void PeerWarnings::CountInTotal(std::string_view kind, std::uint64_t peer, std::uint64_t count, double now) {
    KindTotal& total = m_totals[kind];
    if (!total.counting) {
        total.counting = true;
        // Logged past the allowance, which is already used up here; the flag keeps it to once per
        // kind.
        Log<"Network">(LogLevel::Warning,
                       "'{}' {} from all peers together passed {} and {:g} a second; further ones are only counted, "
                       "a line a second says how many",
                       kind, m_noun, m_total.burst, m_total.perSecond);
    }
    if (total.dropped == 0 || now < total.windowStart) total.windowStart = now;
    total.dropped += count;
    // The bound keeps a flood from countless addresses from growing the set without end; once it
    // is reached the report says "or more".
    if (total.peers.size() < kMaxCountedPeers) total.peers.insert(peer);
    m_totalsPending = true;
    if (now - total.windowStart >= kTotalReportInterval) ReportTotal(kind, total, now);
}

void PeerWarnings::ReportTotal(std::string_view kind, KindTotal& total, double now) {
    if (total.dropped > 0)
        Log<"Network">(LogLevel::Warning, "… {} more such lines from {}{} addresses ('{}' {} in the last {:.0f} s)",
                       Grouped(total.dropped), Grouped(total.peers.size()),
                       total.peers.size() >= kMaxCountedPeers ? " or more" : "", kind, m_noun,
                       now > total.windowStart ? now - total.windowStart : 0.0);
    total.dropped = 0;
    total.peers.clear();
    total.windowStart = now;
}

// Needs calling regularly: without it, a count left when a flood stops would wait for the next
// dropped line of its kind. The flag makes the call cheap when nothing waits, and is set again if
// a window is still open.
void PeerWarnings::ReportDue(double now) {
    if (!m_totalsPending) return;
    m_totalsPending = false;
    for (auto& [kind, total] : m_totals) {
        if (total.dropped == 0) continue;
        if (now - total.windowStart >= kTotalReportInterval || now < total.windowStart)
            ReportTotal(kind, total, now);
        else
            m_totalsPending = true;
    }
}

// Reports each record before erasing it, so its count is not lost. Report changes only the totals,
// which leaves this walk's iterator valid.
void PeerWarnings::ReportAndErase(const std::function<bool(const Key&, const Record&)>& erase, double now) {
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (!erase(it->first, it->second)) {
            ++it;
            continue;
        }
        Report(it->first, it->second, now);
        it = m_records.erase(it);
    }
}

void PeerWarnings::Forget(std::uint64_t peer, double now) {
    ReportAndErase([peer](const Key& key, const Record&) { return key.peer == peer; }, now);
}

void PeerWarnings::DropRefilled(double now) {
    if (m_refillPerSecond <= 0.0) return;
    // A walk over the whole table: a flood of new peers makes one a second.
    if (m_lastRefilledSweep >= 0.0 && now >= m_lastRefilledSweep && now - m_lastRefilledSweep < 1.0) return;
    m_lastRefilledSweep = now;
    // A record with 10 spent, last used at 100 s and refilling 2 a second, is back to zero at 105
    // s. A new record would start the same, so erasing it gives the peer nothing extra.
    ReportAndErase([&](const Key&, const Record& record) {
        return record.spent - (now - record.refilledAt) * m_refillPerSecond <= 0.0;
    }, now);
}

void PeerWarnings::Release(std::uint64_t peer, double now) {
    // The records stay, so an address whose connections come and go spends one
    // allowance, not one per connection; they go only once it has all come
    // back (DropRefilled). What was counted is reported, the first time at
    // once and then once an interval at most, so coming and going makes no
    // report line each time.
    for (auto& [key, record] : m_records)
        if (key.peer == peer && record.dropped > 0 && (!record.reported || now - record.windowStart >= m_interval))
            Report(key, record, now);
}

// Peers come first because their reports may pass counts on to the totals, which are told next.
// The totals themselves stay, with the allowance they have spent.
void PeerWarnings::ForgetAll(double now) {
    for (auto& [key, record] : m_records) Report(key, record, now);
    m_records.clear();
    for (auto& [kind, total] : m_totals) ReportTotal(kind, total, now);
    m_totalsPending = false;
}

}  // namespace zorv::net
