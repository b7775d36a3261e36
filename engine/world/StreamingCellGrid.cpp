/*
 * Turns the camera position into a queue of cell loads and unloads. Update compares the wanted
 * square with m_states and queues the differences; PopOperations takes work from the front and
 * commits its outcome to m_states. The two containers must change together: a Pending cell has
 * exactly one entry in m_pending, which is flipped between load and unload rather than duplicated.
 */
#include "world/StreamingCellGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "world/StreamingCell.h"

namespace zorv::app {

void StreamingCellGrid::Configure(float cellSize, int32_t ring) {
    m_ring = std::max(ring, 0);
    m_cellSize = cellSize >= kMinCellSize ? cellSize : kMinCellSize;  // also catches NaN
    // Keys are cell indices, which name different ground once the cell size changes, so neither
    // container can outlive it.
    m_states.clear();
    m_pending.clear();
}

int32_t StreamingCellGrid::CellCoordinate(float coordinate) const {
    // floor, not truncation, keeps the cells on both sides of zero equally wide: with a cell size
    // of 100, coordinate -50 gives cell -1 and 50 gives cell 0.
    const double cell = std::floor(static_cast<double>(coordinate) / static_cast<double>(m_cellSize));
    if (std::isnan(cell)) return 0;
    // Casting an out-of-range double to int32_t is undefined, so the clamp comes first. The margin
    // of m_ring keeps cx + dx and cz + dz in Update from overflowing.
    const double lo = static_cast<double>(std::numeric_limits<int32_t>::min()) + m_ring;
    const double hi = static_cast<double>(std::numeric_limits<int32_t>::max()) - m_ring;
    return static_cast<int32_t>(std::clamp(cell, lo, hi));
}

// The pointer is good only until m_pending next grows, is sorted or is erased from.
CellOperation* StreamingCellGrid::FindPending(int32_t x, int32_t z) {
    for (CellOperation& op : m_pending)
        if (op.x == x && op.z == z) return &op;
    return nullptr;
}

void StreamingCellGrid::Update(const glm::vec3& camera) {
    const int32_t cx = CellCoordinate(camera.x);
    const int32_t cz = CellCoordinate(camera.z);
    const size_t side = static_cast<size_t>(m_ring) * 2 + 1;
    std::unordered_set<uint64_t> wanted;
    wanted.reserve(side * side);

    for (int32_t dz = -m_ring; dz <= m_ring; ++dz) {
        for (int32_t dx = -m_ring; dx <= m_ring; ++dx) {
            const int32_t x = cx + dx;
            const int32_t z = cz + dz;
            const uint64_t key = CellKey(x, z);
            wanted.insert(key);
            auto state = m_states.find(key);
            if (state != m_states.end() && state->second == CellState::Loaded) continue;
            if (CellOperation* op = FindPending(x, z)) {
                op->load = true;  // a queued unload of a cell wanted again; its priority stays
                continue;
            }
            // Measured to the cell's centre: cell 2 of size 100 is centred on 250, so a camera at
            // 50 gives ex = 200.
            const float ex = (static_cast<float>(x) + 0.5f) * m_cellSize - camera.x;
            const float ez = (static_cast<float>(z) + 0.5f) * m_cellSize - camera.z;
            float priority = ex * ex + ez * ez;
            if (std::isnan(priority)) priority = FLT_MAX;  // keeps the sort order strict
            m_pending.push_back(CellOperation{x, z, true, priority});
            m_states[key] = CellState::Pending;
        }
    }

    // This walk changes values but adds no keys, so its iterators stay valid. A load not yet
    // popped becomes an unload, and popping that just erases the state.
    for (auto& [key, state] : m_states) {
        if (state == CellState::None || wanted.count(key)) continue;
        const int32_t x = CellKeyX(key);
        const int32_t z = CellKeyZ(key);
        if (CellOperation* op = FindPending(x, z))
            op->load = false;
        else
            m_pending.push_back(CellOperation{x, z, false, 0.0f});
        state = CellState::Pending;
    }

    std::stable_sort(m_pending.begin(), m_pending.end(), [](const CellOperation& a, const CellOperation& b) {
        if (a.load != b.load) return a.load;
        return a.priority < b.priority;
    });
}

uint32_t StreamingCellGrid::PopOperations(uint32_t n) {
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(n, m_pending.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const CellOperation& op = m_pending[i];
        const uint64_t key = CellKey(op.x, op.z);
        if (op.load)
            m_states[key] = CellState::Loaded;
        else
            m_states.erase(key);
    }
    // Erased only after the loop, because op refers into this vector.
    m_pending.erase(m_pending.begin(), m_pending.begin() + count);
    return count;
}

CellState StreamingCellGrid::GetCellState(int32_t x, int32_t z) const {
    auto it = m_states.find(CellKey(x, z));
    return it == m_states.end() ? CellState::None : it->second;
}

uint32_t StreamingCellGrid::CountLoadedCells() const {
    uint32_t n = 0;
    for (const auto& [key, state] : m_states) n += state == CellState::Loaded;
    return n;
}

}  // namespace zorv::app
