/*
 * Threads the polygons of a cell into a linked list through one array indexed by polygon, so
 * appending at the tail recorded in m_cells needs no walk and keeps insertion order.
 */
#include "ai/NavCellIndex.h"

namespace zorv::ai {

void NavCellIndex::Clear() {
    m_cells.clear();
    m_next.clear();
}

void NavCellIndex::Add(uint32_t cell, uint32_t polygon) {
    if (polygon >= m_next.size()) m_next.resize(static_cast<std::size_t>(polygon) + 1, kNone);
    m_next[polygon] = kNone;
    const auto [it, added] = m_cells.try_emplace(cell, Chain{polygon, polygon, 1});
    if (added) return;
    // Must read the old tail before the next line replaces it.
    m_next[it->second.last] = polygon;
    it->second.last = polygon;
    ++it->second.count;
}

NavCellIndex::Range NavCellIndex::PolygonsIn(uint32_t cell) const {
    const auto it = m_cells.find(cell);
    if (it == m_cells.end()) return {};
    return {Iterator(&m_next, it->second.first)};
}

std::size_t NavCellIndex::CountIn(uint32_t cell) const {
    const auto it = m_cells.find(cell);
    return it == m_cells.end() ? 0 : it->second.count;
}

}  // namespace zorv::ai
