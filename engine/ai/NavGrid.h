#pragma once
// A flat grid of walkable and blocked cells with an 8-neighbour A* search.
// Cell (0, 0) starts at the world origin; grid y runs along world z. It knows
// nothing of heights: its owner marks the blocked cells.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::ai {

class NavGrid {
public:
    void Init(uint32_t width, uint32_t height, float cellSize);
    void SetWalkable(uint32_t x, uint32_t y, bool walkable);
    bool IsWalkable(uint32_t x, uint32_t y) const;
    glm::vec3 CellCenter(uint32_t x, uint32_t y) const;
    // Positions outside land on the nearest border cell.
    void WorldToCell(const glm::vec3& position, uint32_t& x, uint32_t& y) const;
    // The point's x and z lie on the grid (not a number: outside).
    bool Contains(const glm::vec3& position) const;
    // Cell centres from the start's cell to the goal's; empty when there is no path or
    // either end lies off the grid (a border cell is not a stand-in for a far point).
    std::vector<glm::vec3> FindPath(const glm::vec3& start, const glm::vec3& goal) const;
    static float OctileDistance(uint32_t ax, uint32_t ay, uint32_t bx, uint32_t by);

    uint32_t width = 0;
    uint32_t height = 0;
    float cellSize = 1.0f;
    std::vector<bool> walkable;
};

}  // namespace zorv::ai
