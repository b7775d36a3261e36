#pragma once
// The polygons standing in each cell of a navigation grid, kept only for the
// cells that hold one: a grid of millions of cells with a few polygons costs
// what its polygons do, not what its cells would.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace zorv::ai {

class NavCellIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The polygons of one cell, in the order they were added.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = uint32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const uint32_t*;
        using reference = uint32_t;

        Iterator() = default;
        Iterator(const std::vector<uint32_t>* next, uint32_t at) : m_next(next), m_at(at) {}
        uint32_t operator*() const { return m_at; }
        Iterator& operator++() {
            m_at = (*m_next)[m_at];
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        const std::vector<uint32_t>* m_next = nullptr;
        uint32_t m_at = kNone;
    };
    struct Range {
        Iterator first;
        Iterator begin() const { return first; }
        Iterator end() const { return {}; }
        bool empty() const { return first == Iterator{}; }
    };

    void Clear();
    // Each polygon is added once, to one cell.
    void Add(uint32_t cell, uint32_t polygon);
    Range PolygonsIn(uint32_t cell) const;
    std::size_t CountIn(uint32_t cell) const;
    // Cells that hold at least one polygon.
    std::size_t OccupiedCells() const { return m_cells.size(); }

private:
    struct Chain {
        uint32_t first;
        uint32_t last;
        uint32_t count;
    };
    std::unordered_map<uint32_t, Chain> m_cells;
    // Per polygon: the next polygon of its cell, or kNone.
    std::vector<uint32_t> m_next;
};

}  // namespace zorv::ai
