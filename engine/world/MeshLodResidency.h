#pragma once
// Distance-based level of detail and a byte-budgeted record of which
// (mesh, level) pairs are resident. Keeps byte counts only: it loads and frees
// nothing itself. Main thread only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zorv::app {

struct LodStreamingSettings {
    float nearDistance = 10.0f;
    float farDistance = 400.0f;
    uint64_t budgetBytes = 268435456;  // 0 = unlimited
};

// 0 up to near, levelCount - 1 from far, log2-spaced in between. A distance
// that is not a number counts as far.
uint32_t ComputeLodLevel(float distance, uint32_t levelCount, const LodStreamingSettings& settings);

enum class LodResidencyState : uint8_t {
    Requested = 1,
    Resident = 2,
};

struct LodResidencyEntry {
    int32_t meshId = 0;
    int32_t level = 0;
    uint64_t bytes = 0;
    uint8_t state = 0;
    uint64_t lastUse = 0;
};

struct LodRequest {
    int32_t meshId = 0;
    int32_t level = 0;
    uint64_t bytes = 0;
    float priority = 0.0f;
};

class MeshLodResidency {
public:
    static constexpr uint64_t Key(int32_t meshId, int32_t level) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(meshId)) << 32) | static_cast<uint32_t>(level);
    }

    // Copies the settings and forgets every entry and request.
    void Configure(const LodStreamingSettings& settings);
    // Queues a pair once: nothing happens while it is requested or resident.
    void Request(int32_t meshId, int32_t level, uint64_t bytes, float priority);
    // Makes up to maxCount requests resident (highest priority first); returns how many were taken.
    uint32_t ProcessRequests(uint32_t maxCount);
    // Evicts the least recently made resident entries other than the kept one until
    // neededBytes more fit. Requested entries are never evicted.
    void EvictUntilFits(uint64_t neededBytes, int32_t keepMeshId, int32_t keepLevel);
    bool Release(int32_t meshId, int32_t level);
    uint8_t GetState(int32_t meshId, int32_t level) const;
    uint32_t CountResident() const;

    const LodStreamingSettings& Settings() const { return m_settings; }
    uint64_t UsedBytes() const { return m_usedBytes; }
    uint64_t NextUse() const { return m_nextUse; }
    const std::vector<LodRequest>& Requests() const { return m_requests; }
    const LodResidencyEntry* Find(int32_t meshId, int32_t level) const;
    size_t EntryCount() const { return m_entries.size(); }

private:
    LodStreamingSettings m_settings;
    std::unordered_map<uint64_t, LodResidencyEntry> m_entries;
    std::vector<LodRequest> m_requests;  // descending priority, ties in arrival order
    uint64_t m_usedBytes = 0;
    uint64_t m_nextUse = 1;
};

}  // namespace zorv::app
