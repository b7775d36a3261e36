#include "net/PeerWarnings.h"

#include <algorithm>
#include <functional>

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::net {

using core::Log;
using core::LogLevel;

std::size_t PeerWarnings::KeyHash::operator()(const Key& key) const {
    return std::hash<std::uint64_t>{}(key.peer) * 31u ^ std::hash<std::string_view>{}(key.kind);
}

PeerWarnings::Record* PeerWarnings::Find(std::uint64_t peer, std::string_view kind) {
    auto found = m_records.find(Key{peer, kind});
    return found == m_records.end() ? nullptr : &found->second;
}

PeerWarnings::Record* PeerWarnings::Add(std::uint64_t peer, std::string_view kind, std::string name) {
    Record& record = m_records[Key{peer, kind}];
    record.peerName = std::move(name);
    return &record;
}

bool PeerWarnings::Count(std::string_view kind, Record& record, double now) {
    if (m_refillPerSecond > 0.0 && now > record.refilledAt)
        record.spent = std::max(0.0, record.spent - (now - record.refilledAt) * m_refillPerSecond);
    record.refilledAt = now;
    if (record.spent + 1.0 <= static_cast<double>(m_burst)) {
        record.spent += 1.0;
        return true;
    }
    if (!record.counting) {
        record.counting = true;
        record.windowStart = now;
        Log<"Network">(LogLevel::Warning,
                       "Further '{}' {} from {} are only counted; a line every {:.0f} s says how many", kind, m_noun,
                       core::LoggedName(record.peerName), m_interval);
    }
    ++record.dropped;
    ++m_droppedTotal;
    // A clock that went back (a new session) starts the window again.
    if (now < record.windowStart) record.windowStart = now;
    if (now - record.windowStart >= m_interval) Report(kind, record, now);
    return false;
}

void PeerWarnings::Report(std::string_view kind, Record& record, double now) {
    if (record.dropped > 0)
        Log<"Network">(LogLevel::Warning, "{} more '{}' {} from {} dropped in the last {:.0f} s", record.dropped, kind,
                       m_noun, core::LoggedName(record.peerName),
                       now > record.windowStart ? now - record.windowStart : 0.0);
    record.dropped = 0;
    record.windowStart = now;
    record.reported = true;
}

void PeerWarnings::ReportAndErase(const std::function<bool(const Key&, const Record&)>& erase, double now) {
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (!erase(it->first, it->second)) {
            ++it;
            continue;
        }
        Report(it->first.kind, it->second, now);
        it = m_records.erase(it);
    }
}

void PeerWarnings::Forget(std::uint64_t peer, double now) {
    ReportAndErase([peer](const Key& key, const Record&) { return key.peer == peer; }, now);
}

void PeerWarnings::DropRefilled(double now) {
    if (m_refillPerSecond <= 0.0) return;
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
            Report(key.kind, record, now);
}

void PeerWarnings::ForgetAll(double now) {
    for (auto& [key, record] : m_records) Report(key.kind, record, now);
    m_records.clear();
}

}  // namespace zorv::net
