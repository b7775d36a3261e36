/*
 * Keeps byte totals per tag and for the whole process, fed by two routes: single allocations
 * recorded by address, and plain byte counts added to a tag. Both routes update the same tag table
 * and process total under one mutex, so a tag fed by both shows their sum. Only the address route
 * leaves records, and the leak report lists those alone.
 */
#include "core/MemoryTracker.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::core {

MemoryTracker& MemoryTracker::Instance() {
    static MemoryTracker tracker;
    return tracker;
}

// The caller must hold m_mutex, as for the other two helpers. The key string is built only when a
// tag is first seen.
void MemoryTracker::AddToTagTotals(std::string_view tag, uint64_t bytes) {
    auto it = m_tags.find(tag);
    if (it == m_tags.end()) it = m_tags.emplace(std::string(tag), TagStats{}).first;
    TagStats& stats = it->second;
    stats.liveBytes += bytes;
    stats.allocationCount += 1;
    stats.peakBytes = std::max(stats.peakBytes, stats.liveBytes);
}

void MemoryTracker::SubtractFromTagTotals(std::string_view tag, uint64_t bytes) {
    auto it = m_tags.find(tag);
    if (it == m_tags.end()) return;
    TagStats& stats = it->second;
    // Clamped, since the counters are unsigned: taking 100 from 60 live bytes leaves 0 instead of
    // wrapping to a huge value.
    stats.liveBytes = stats.liveBytes < bytes ? 0 : stats.liveBytes - bytes;
    stats.freeCount += 1;
}

void MemoryTracker::AddToTotalLocked(uint64_t bytes) {
    // A separate load and store lose no update because the writers hold m_mutex.
    uint64_t total = m_totalLive.load(std::memory_order_relaxed) + bytes;
    m_totalLive.store(total, std::memory_order_relaxed);
    if (total > m_peakTotal.load(std::memory_order_relaxed)) m_peakTotal.store(total, std::memory_order_relaxed);
}

void MemoryTracker::AddTaggedBytes(std::string_view tag, uint64_t bytes) {
    // Zero bytes create no tag entry and count as no allocation, while TrackAllocation does record
    // a size of zero.
    if (bytes == 0) return;
    std::lock_guard lock(m_mutex);
    AddToTagTotals(tag, bytes);
    AddToTotalLocked(bytes);
}

void MemoryTracker::RemoveTaggedBytes(std::string_view tag, uint64_t bytes) {
    if (bytes == 0) return;
    std::lock_guard lock(m_mutex);
    SubtractFromTagTotals(tag, bytes);
    uint64_t total = m_totalLive.load(std::memory_order_relaxed);
    m_totalLive.store(total < bytes ? 0 : total - bytes, std::memory_order_relaxed);
}

void MemoryTracker::TrackAllocation(const void* address, uint64_t size, std::string_view tag, const char* file,
                                    int32_t line) {
    if (!address) return;
    std::lock_guard lock(m_mutex);
    // Overwriting a record keeps its old size in the totals, as the account of allocations says.
    AllocationRecord& record = m_allocations[address];
    record.size = size;
    record.tag.assign(tag);
    record.file = file;
    record.line = line;
    AddToTagTotals(tag, size);
    AddToTotalLocked(size);
}

void MemoryTracker::UntrackAllocation(const void* address) {
    if (!address) return;
    std::lock_guard lock(m_mutex);
    auto it = m_allocations.find(address);
    if (it == m_allocations.end()) return;
    const uint64_t size = it->second.size;
    uint64_t total = m_totalLive.load(std::memory_order_relaxed);
    m_totalLive.store(total < size ? 0 : total - size, std::memory_order_relaxed);
    // The record supplies the size and tag, so it is erased only after its tag has been used.
    SubtractFromTagTotals(it->second.tag, size);
    m_allocations.erase(it);
}

std::vector<MemoryTagStats> MemoryTracker::GetTagStats() {
    std::vector<MemoryTagStats> result;
    {
        std::lock_guard lock(m_mutex);
        result.reserve(m_tags.size());
        for (const auto& [tag, s] : m_tags) result.push_back({tag, s.liveBytes, s.peakBytes, s.allocationCount, s.freeCount});
    }
    // Sorted by name because the hash map has no stable order; the copy lets this run after the
    // lock is released.
    std::sort(result.begin(), result.end(),
              [](const MemoryTagStats& a, const MemoryTagStats& b) { return a.tag < b.tag; });
    return result;
}

bool MemoryTracker::ReportLeaks() {
    // Held through the logging below, so a log receiver must not call a locking method of the
    // tracker on this thread. PeakBytes and TotalLiveBytes read atomics and take no lock.
    std::lock_guard lock(m_mutex);
    if (m_allocations.empty()) {
        Log<"Memory">(LogLevel::Info, "No memory leaks detected. Peak usage: {} bytes", PeakBytes());
        return false;
    }
    Log<"Memory">(LogLevel::Warning, "=== MEMORY LEAK REPORT ===");
    Log<"Memory">(LogLevel::Warning, "{} unfreed allocation(s), {} bytes total", m_allocations.size(),
                  TotalLiveBytes());
    for (const auto& [address, record] : m_allocations) {
        Log<"Memory">(LogLevel::Warning, "  Leak: {} bytes [{}] at {}:{} (ptr: {:#x})", record.size, record.tag,
                      record.file ? record.file : "", record.line, reinterpret_cast<uintptr_t>(address));
    }
    Log<"Memory">(LogLevel::Warning, "=== END LEAK REPORT ===");
    return true;
}

}  // namespace zorv::core
