/*
 * Keeps one walkable flag per cell in a row-major array and searches it for paths. Init sizes the
 * array and has to come before SetWalkable, which ignores cells outside the grid. FindPath turns
 * both world points into cells, runs A* with OctileDistance as the estimate, and turns the cells
 * found back into centres at height 0.
 */
#include "ai/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace zorv::ai {

void NavGrid::Init(uint32_t w, uint32_t h, float cell) {
    width = w;
    height = h;
    cellSize = cell;
    walkable.assign(static_cast<size_t>(w) * h, true);
}

void NavGrid::SetWalkable(uint32_t x, uint32_t y, bool value) {
    if (x < width && y < height) walkable[x + static_cast<size_t>(y) * width] = value;
}

bool NavGrid::IsWalkable(uint32_t x, uint32_t y) const {
    return x < width && y < height && walkable[x + static_cast<size_t>(y) * width];
}

glm::vec3 NavGrid::CellCenter(uint32_t x, uint32_t y) const {
    return {static_cast<float>(x) * cellSize + cellSize * 0.5f, 0.0f, static_cast<float>(y) * cellSize + cellSize * 0.5f};
}

void NavGrid::WorldToCell(const glm::vec3& position, uint32_t& x, uint32_t& y) const {
    auto axis = [this](float v, uint32_t count) -> uint32_t {
        const float c = std::floor(v / cellSize);
        if (!(c > 0.0f) || count == 0) return 0;  // NaN and negatives go to the first cell
        // Compared as a float before the cast, since casting a value too large for uint32_t is
        // undefined. With 10 cells of 0.5, position 7.3 gives c = 14 and lands on cell 9.
        return c >= static_cast<float>(count - 1) ? count - 1 : static_cast<uint32_t>(c);
    };
    x = axis(position.x, width);
    y = axis(position.z, height);
}

bool NavGrid::Contains(const glm::vec3& position) const {
    const float w = static_cast<float>(width) * cellSize, h = static_cast<float>(height) * cellSize;
    return position.x >= 0.0f && position.x < w && position.z >= 0.0f && position.z < h;
}

// Length of the shortest 8-way route when nothing is blocked: from (0, 0) to (5, 2) it is 3
// straight steps plus 2 diagonal ones, 5.83. It does not overestimate, so FindPath can close a
// cell for good.
float NavGrid::OctileDistance(uint32_t ax, uint32_t ay, uint32_t bx, uint32_t by) {
    const float dx = static_cast<float>(ax > bx ? ax - bx : bx - ax);
    const float dy = static_cast<float>(ay > by ? ay - by : by - ay);
    return std::max(dx, dy) - std::min(dx, dy) + std::min(dx, dy) * 1.4142135f;
}

std::vector<glm::vec3> NavGrid::FindPath(const glm::vec3& start, const glm::vec3& goal) const {
    if (width == 0 || height == 0 || !Contains(start) || !Contains(goal)) return {};
    uint32_t sx, sy, gx, gy;
    WorldToCell(start, sx, sy);
    if (!IsWalkable(sx, sy)) return {};
    WorldToCell(goal, gx, gy);
    if (!IsWalkable(gx, gy)) return {};
    if (sx == gx && sy == gy) return {CellCenter(gx, gy)};

    const size_t cells = static_cast<size_t>(width) * height;
    std::vector<float> g(cells, 3.4028235e38f);
    std::vector<int64_t> cameFrom(cells, -1);
    std::vector<bool> closed(cells, false);
    struct Entry {
        int32_t x, y;
        float f;
        bool operator>(const Entry& o) const { return f > o.f; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const size_t goalIndex = gx + static_cast<size_t>(gy) * width;
    g[sx + static_cast<size_t>(sy) * width] = 0.0f;
    open.push({static_cast<int32_t>(sx), static_cast<int32_t>(sy), OctileDistance(sx, sy, gx, gy)});
    static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr float kCost[8] = {1.4142135f, 1.0f, 1.4142135f, 1.0f, 1.0f, 1.4142135f, 1.0f, 1.4142135f};
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        const size_t idx = static_cast<size_t>(e.x) + static_cast<size_t>(e.y) * width;
        // Tested on leaving the queue, not on entering, because only then is the goal's cost
        // final.
        if (idx == goalIndex) {
            std::vector<glm::vec3> path;
            // The start keeps -1, as no step can improve on its cost of 0, and that ends the walk
            // back.
            for (int64_t at = static_cast<int64_t>(idx); at != -1; at = cameFrom[static_cast<size_t>(at)])
                path.push_back(CellCenter(static_cast<uint32_t>(at % width), static_cast<uint32_t>(at / width)));
            std::reverse(path.begin(), path.end());
            return path;
        }
        // A cell is pushed again whenever its cost drops; the costlier entries surface later and
        // are dropped here.
        if (closed[idx]) continue;
        closed[idx] = true;
        for (int k = 0; k < 8; ++k) {
            // Signed, so that stepping left of column 0 gives -1 and not a huge index.
            const int64_t nx = e.x + kDx[k], ny = e.y + kDy[k];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const size_t n = static_cast<size_t>(nx) + static_cast<size_t>(ny) * width;
            if (!walkable[n] || closed[n]) continue;
            const float t = g[idx] + kCost[k];
            if (g[n] > t) {
                g[n] = t;
                cameFrom[n] = static_cast<int64_t>(idx);
                open.push({static_cast<int32_t>(nx), static_cast<int32_t>(ny),
                           t + OctileDistance(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny), gx, gy)});
            }
        }
    }
    return {};
}

}  // namespace zorv::ai
