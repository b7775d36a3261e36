#pragma once
// Pending mip requests of streamed textures, at most one per texture, and the
// finest mip resident per texture. Main thread only.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zorv::rhi {

inline constexpr uint32_t kNoResidentMip = 0xFFFFFFFFu;

struct MipRequest {
    uint32_t textureId = 0;
    uint32_t mip = 0;  // 0 is full size; a smaller index is a finer level
    float priority = 0.0f;
    uint64_t sequence = 0;  // 0 only for a slot just created
};

class MipRequestQueue {
public:
    // False (and the texture's pending request dropped) when a mip at least as fine is
    // resident; otherwise records the request, merging with a pending one (finer mip,
    // higher priority, first sequence).
    bool Request(uint32_t textureId, uint32_t mip, float priority);
    // Highest priority first, the oldest among equals; requests covered by the resident
    // table by now are skipped.
    std::optional<MipRequest> PopNext();
    uint32_t ResidentMip(uint32_t textureId) const;
    void SetResidentMip(uint32_t textureId, uint32_t mip);
    // The texture has no resident level any more (its GPU texture was released).
    void ClearResidentMip(uint32_t textureId);
    bool Cancel(uint32_t textureId);
    // Drops every pending request; the resident table stays.
    void ClearPending() { m_pending.clear(); }
    void Clear();
    // Copies, oldest request first.
    std::vector<MipRequest> ListPending() const;
    size_t PendingCount() const { return m_pending.size(); }

private:
    std::unordered_map<uint32_t, MipRequest> m_pending;
    std::unordered_map<uint32_t, uint32_t> m_resident;
    uint64_t m_nextSequence = 1;
};

}  // namespace zorv::rhi
