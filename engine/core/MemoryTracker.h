#pragma once
// Process-wide account of tracked allocations and per-tag byte totals.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::core {

struct MemoryTagStats {
    std::string tag;
    uint64_t liveBytes = 0;
    uint64_t peakBytes = 0;
    uint64_t allocationCount = 0;
    uint64_t freeCount = 0;
};

class MemoryTracker {
public:
    static MemoryTracker& Instance();

    void AddTaggedBytes(std::string_view tag, uint64_t bytes);
    void RemoveTaggedBytes(std::string_view tag, uint64_t bytes);

    // `file` must outlive the process (normally __FILE__); it is not copied.
    void TrackAllocation(const void* address, uint64_t size, std::string_view tag, const char* file, int32_t line);
    void UntrackAllocation(const void* address);

    std::vector<MemoryTagStats> GetTagStats();

    // Lock-free reads, for display only.
    uint64_t TotalLiveBytes() const { return m_totalLive.load(std::memory_order_relaxed); }
    uint64_t PeakBytes() const { return m_peakTotal.load(std::memory_order_relaxed); }

    // Logs every allocation still tracked; true when there is at least one.
    bool ReportLeaks();

private:
    struct AllocationRecord {
        uint64_t size = 0;
        std::string tag;
        const char* file = nullptr;
        int32_t line = 0;
    };
    struct TagStats {
        uint64_t liveBytes = 0;
        uint64_t peakBytes = 0;
        uint64_t allocationCount = 0;
        uint64_t freeCount = 0;
    };
    // Transparent lookup so a string_view finds a tag without building a string.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void AddToTagTotals(std::string_view tag, uint64_t bytes);
    void SubtractFromTagTotals(std::string_view tag, uint64_t bytes);
    void AddToTotalLocked(uint64_t bytes);

    std::mutex m_mutex;
    std::unordered_map<const void*, AllocationRecord> m_allocations;
    std::unordered_map<std::string, TagStats, TagHash, std::equal_to<>> m_tags;
    // Atomics only so the lock-free readers see whole values; writes happen under the mutex.
    std::atomic<uint64_t> m_totalLive{0};
    std::atomic<uint64_t> m_peakTotal{0};
};

}  // namespace zorv::core

// Instrumentation hooks: one tracked allocation with its source position, or
// bytes added to a tag's running total. The packaged runtime builds them out.
#if defined(ZORV_RUNTIME)
#define ZORV_TRACK_ALLOC(ptr, size, tag) ((void)0)
#define ZORV_TRACK_FREE(ptr) ((void)0)
#define ZORV_TRACK_CATEGORY_ALLOC(tag, bytes) ((void)0)
#define ZORV_TRACK_CATEGORY_FREE(tag, bytes) ((void)0)
#else
#define ZORV_TRACK_ALLOC(ptr, size, tag) \
    ::zorv::core::MemoryTracker::Instance().TrackAllocation((ptr), (size), (tag), __FILE__, __LINE__)
#define ZORV_TRACK_FREE(ptr) ::zorv::core::MemoryTracker::Instance().UntrackAllocation((ptr))
#define ZORV_TRACK_CATEGORY_ALLOC(tag, bytes) ::zorv::core::MemoryTracker::Instance().AddTaggedBytes((tag), (bytes))
#define ZORV_TRACK_CATEGORY_FREE(tag, bytes) ::zorv::core::MemoryTracker::Instance().RemoveTaggedBytes((tag), (bytes))
#endif
