#pragma once
// What has been uploaded of streamed textures, by texture, in the order of
// upload (most recent first), under a byte budget (0 = unlimited). Keeps
// byte counts only; the caller releases what Insert evicts. Main thread only.

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zorv::rhi {

struct ResidencyEntry {
    uint32_t textureId = 0;
    uint64_t bytes = 0;
};

class TextureResidencyLru {
public:
    // Inserts or replaces the texture's entry as the newest, first evicting the oldest
    // entries while the budget would be exceeded; returns the evicted ids, oldest first.
    // An entry larger than the whole budget empties the list and still goes in.
    std::vector<uint32_t> Insert(uint32_t textureId, uint64_t bytes);
    void MarkUsed(uint32_t textureId);
    bool Remove(uint32_t textureId);
    bool Contains(uint32_t textureId) const { return m_index.count(textureId) != 0; }
    std::optional<ResidencyEntry> Find(uint32_t textureId) const;
    std::vector<uint32_t> ListOldestFirst() const;
    void Clear();

    // Takes effect at the next Insert.
    void SetBudgetBytes(uint64_t bytes) { m_budgetBytes = bytes; }
    uint64_t BudgetBytes() const { return m_budgetBytes; }
    uint64_t ResidentBytes() const { return m_residentBytes; }
    size_t Size() const { return m_order.size(); }

private:
    uint64_t m_budgetBytes = 0;
    uint64_t m_residentBytes = 0;
    std::list<ResidencyEntry> m_order;  // newest first
    std::unordered_map<uint32_t, std::list<ResidencyEntry>::iterator> m_index;
};

}  // namespace zorv::rhi
