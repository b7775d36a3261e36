/*
 * Keeps at most one pending mip request per texture and hands them out by priority, then by age.
 * Request merges repeats into the waiting entry, and PopNext checks the resident mip again because
 * SetResidentMip leaves pending requests alone.
 */
#include "rhi/assets/MipRequestQueue.h"

#include <algorithm>

namespace zorv::rhi {

bool MipRequestQueue::Request(uint32_t textureId, uint32_t mip, float priority) {
    const uint32_t resident = ResidentMip(textureId);
    // Lower mip numbers are finer, so a resident mip 2 covers a request for 3 but not for 1. The
    // sentinel for nothing resident is tested first so that it is never compared as a mip.
    if (resident != kNoResidentMip && resident <= mip) {
        (void)Cancel(textureId);
        return false;
    }
    MipRequest& r = m_pending[textureId];
    // Issued sequences start at 1, so 0 marks an entry that the lookup has just created.
    if (r.sequence == 0) {
        r = MipRequest{textureId, mip, priority, m_nextSequence++};
        return true;
    }
    // Keeps the finest mip and highest priority asked for: mip 3 at priority 1 merged with mip 5
    // at priority 2 waits as mip 3 at 2. The sequence is untouched, so a repeat does not lose its
    // place.
    r.mip = std::min(r.mip, mip);
    r.priority = std::max(r.priority, priority);
    return true;
}

std::optional<MipRequest> MipRequestQueue::PopNext() {
    while (!m_pending.empty()) {
        auto best = m_pending.begin();
        for (auto it = std::next(m_pending.begin()); it != m_pending.end(); ++it) {
            const MipRequest& a = it->second;
            const MipRequest& b = best->second;
            if (a.priority > b.priority || (a.priority == b.priority && a.sequence < b.sequence)) best = it;
        }
        const MipRequest r = best->second;
        m_pending.erase(best);
        const uint32_t resident = ResidentMip(r.textureId);
        if (resident != kNoResidentMip && resident <= r.mip) continue;  // covered while it waited
        return r;
    }
    return std::nullopt;
}

uint32_t MipRequestQueue::ResidentMip(uint32_t textureId) const {
    auto it = m_resident.find(textureId);
    return it == m_resident.end() ? kNoResidentMip : it->second;
}

void MipRequestQueue::SetResidentMip(uint32_t textureId, uint32_t mip) { m_resident[textureId] = mip; }

void MipRequestQueue::ClearResidentMip(uint32_t textureId) { m_resident.erase(textureId); }

bool MipRequestQueue::Cancel(uint32_t textureId) { return m_pending.erase(textureId) != 0; }

void MipRequestQueue::Clear() {
    m_pending.clear();
    m_resident.clear();
    m_nextSequence = 1;
}

std::vector<MipRequest> MipRequestQueue::ListPending() const {
    std::vector<MipRequest> out;
    out.reserve(m_pending.size());
    for (const auto& [id, r] : m_pending) out.push_back(r);
    // Order of arrival, which is not the order PopNext serves when priorities differ.
    std::sort(out.begin(), out.end(), [](const MipRequest& a, const MipRequest& b) { return a.sequence < b.sequence; });
    return out;
}

}  // namespace zorv::rhi
