/*
 * Tracks resident textures in order of use and names the ones to drop when a byte budget is
 * exceeded. The list runs from the latest used at the front to the oldest at the back, and an
 * index maps each id to its list node. List, index and byte sum must change together, because
 * eviction relies on all three agreeing.
 */
#include "rhi/assets/TextureResidencyLru.h"

namespace zorv::rhi {

// Room is made before the new entry joins, so an entry larger than the whole budget empties the
// list and still goes in. A budget of zero means no limit.
std::vector<uint32_t> TextureResidencyLru::Insert(uint32_t textureId, uint64_t bytes) {
    (void)Remove(textureId);
    std::vector<uint32_t> evicted;
    if (m_budgetBytes != 0) {
        while (m_residentBytes + bytes > m_budgetBytes && !m_order.empty()) {
            const ResidencyEntry oldest = m_order.back();
            m_residentBytes -= oldest.bytes;
            m_index.erase(oldest.textureId);
            m_order.pop_back();
            evicted.push_back(oldest.textureId);
        }
    }
    m_order.push_front(ResidencyEntry{textureId, bytes});
    m_index[textureId] = m_order.begin();
    m_residentBytes += bytes;
    return evicted;
}

void TextureResidencyLru::MarkUsed(uint32_t textureId) {
    auto it = m_index.find(textureId);
    if (it == m_index.end()) return;
    // Splicing relinks the node without copying it, so iterators held in the index stay valid.
    m_order.splice(m_order.begin(), m_order, it->second);
    it->second = m_order.begin();
}

bool TextureResidencyLru::Remove(uint32_t textureId) {
    auto it = m_index.find(textureId);
    if (it == m_index.end()) return false;
    m_residentBytes -= it->second->bytes;
    m_order.erase(it->second);
    m_index.erase(it);
    return true;
}

std::optional<ResidencyEntry> TextureResidencyLru::Find(uint32_t textureId) const {
    auto it = m_index.find(textureId);
    if (it == m_index.end()) return std::nullopt;
    return *it->second;
}

std::vector<uint32_t> TextureResidencyLru::ListOldestFirst() const {
    std::vector<uint32_t> out;
    out.reserve(m_order.size());
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) out.push_back(it->textureId);
    return out;
}

void TextureResidencyLru::Clear() {
    m_order.clear();
    m_index.clear();
    m_residentBytes = 0;
}

}  // namespace zorv::rhi
