#pragma once
// Decides which streaming cells should be loaded: the square of (2·ring + 1)²
// cells centred on the camera's cell, a state per planned cell and an ordered
// queue of pending load and unload operations (loads first, nearest first).
// Never touches the world or the file system. Main thread only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::app {

enum class CellState : uint8_t {
    None = 0,
    Pending = 1,  // an operation for the cell is queued
    Loaded = 2,   // its load has been handed out
};

struct CellOperation {
    int32_t x = 0;
    int32_t z = 0;
    bool load = true;
    // Loads: squared ground-plane distance from the camera to the cell centre when queued.
    float priority = 0.0f;
};

class StreamingCellGrid {
public:
    static constexpr float kMinCellSize = 0.0001f;

    // ring = max(ring, 0), cellSize = max(cellSize, 0.0001); forgets every state and operation.
    void Configure(float cellSize, int32_t ring);
    void Update(const glm::vec3& camera);
    // Removes up to n operations from the front: loads become Loaded, unloads forget the cell.
    uint32_t PopOperations(uint32_t n);

    CellState GetCellState(int32_t x, int32_t z) const;
    uint32_t CountLoadedCells() const;

    // The camera's cell on one axis: floor(coordinate / cellSize), kept far enough
    // inside the 32-bit range that every cell of the ring has a valid coordinate.
    int32_t CellCoordinate(float coordinate) const;

    float CellSize() const { return m_cellSize; }
    int32_t Ring() const { return m_ring; }
    size_t PendingCount() const { return m_pending.size(); }
    const std::vector<CellOperation>& Pending() const { return m_pending; }

private:
    CellOperation* FindPending(int32_t x, int32_t z);

    float m_cellSize = 100.0f;
    int32_t m_ring = 1;
    std::unordered_map<uint64_t, CellState> m_states;
    std::vector<CellOperation> m_pending;  // front = next to execute
};

}  // namespace zorv::app
