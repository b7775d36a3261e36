// Making a navigation grid: from a triangle soup with agent settings, or flat over a box.

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "ai/NavMesh.h"
#include "core/Log.h"

namespace zorv::ai {

using core::LogLevel;

// Empties the three polygon lists together, since they share polygon indices. cellSize, origin and
// stepHeight keep their values.
void NavMesh::Clear() {
    polygons.clear();
    polygonCells.clear();
    cellPolygons.Clear();
    cols = rows = 0;
    boundsMin = boundsMax = glm::vec3(0.0f);
}

void NavMesh::ResetGrid(float originX, float originZ, uint32_t newCols, uint32_t newRows, float newCellSize,
                        float newStepHeight) {
    Clear();
    origin = {originX, originZ};
    cols = newCols;
    rows = newRows;
    cellSize = newCellSize;
    stepHeight = newStepHeight;
}

// Appends a flat square at height y. A polygon has the same index in polygons, polygonCells and
// cellPolygons, so all three must grow together. col and row are not checked here: the callers
// keep them inside the grid. origin.y holds world z.
void NavMesh::AddCellPolygon(uint32_t col, uint32_t row, float y) {
    const float x0 = cellSize * static_cast<float>(col) + origin.x, x1 = cellSize + x0;
    const float z0 = cellSize * static_cast<float>(row) + origin.y, z1 = cellSize + z0;
    NavPolygon p;
    p.vertices[0] = {x0, y, z0};
    p.vertices[1] = {x1, y, z0};
    p.vertices[2] = {x1, y, z1};
    p.vertices[3] = {x0, y, z1};
    p.centre = {(x1 + x0) * 0.5f, y, (z1 + z0) * 0.5f};
    p.area = cellSize * cellSize;
    const uint32_t index = static_cast<uint32_t>(polygons.size());
    // The first polygon sets the bounds; growing them from the zeros left by Clear would wrongly
    // take in the world origin.
    if (polygons.empty()) {
        boundsMin = {x0, y, z0};
        boundsMax = {x1, y, z1};
    } else {
        boundsMin = glm::min(boundsMin, glm::vec3(x0, y, z0));
        boundsMax = glm::max(boundsMax, glm::vec3(x1, y, z1));
    }
    polygons.push_back(p);
    const uint32_t cell = col + row * cols;
    polygonCells.push_back(cell);
    cellPolygons.Add(cell, index);
}

// Needs every polygon in place, since it links only to what cellPolygons holds now. Slots 0 to 3
// are the cells at -x, +x, -z and +z; slots 4 and 5 stay -1.
void NavMesh::LinkNeighbours() {
    static constexpr int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (size_t i = 0; i < polygons.size(); ++i) {
        const uint32_t cell = polygonCells[i];
        const int64_t col = cell % cols, row = cell / cols;
        const float y = polygons[i].centre.y;
        for (int j = 0; j < 4; ++j) {
            const int64_t c = col + kOffsets[j][0], r = row + kOffsets[j][1];
            if (c < 0 || r < 0 || c >= cols || r >= rows) continue;
            int32_t best = -1;
            // The limit shrinks to the best difference so far, so the nearest height wins and, on
            // a tie, the polygon added last. With a step of 0.4, a floor at 0 beside floors at 0.3
            // and 3 links to 0.3; beside 3 alone it gets -1.
            float bestDiff = stepHeight + 1e-4f;
            for (uint32_t other : cellPolygons.PolygonsIn(static_cast<uint32_t>(r * cols + c))) {
                const float diff = std::fabs(polygons[other].centre.y - y);
                if (diff <= bestDiff) {
                    bestDiff = diff;
                    best = static_cast<int32_t>(other);
                }
            }
            // Each side picks its own nearest, so a link need not be returned: floors at 0 and 0.3
            // beside one at 0.2 both link to it, and it links back to 0.3 only.
            polygons[i].neighbours[j] = best;
        }
    }
}

bool TriangleOverlapsCell(const NavTriangle& t, float minX, float minZ, float maxX, float maxZ, bool inclusive) {
    const float e = inclusive ? -1e-4f : 1e-4f;
    const float tMinX = std::min({t.p0.x, t.p1.x, t.p2.x}), tMaxX = std::max({t.p0.x, t.p1.x, t.p2.x});
    const float tMinZ = std::min({t.p0.z, t.p1.z, t.p2.z}), tMaxZ = std::max({t.p0.z, t.p1.z, t.p2.z});
    if (tMaxX <= minX + e || tMinX >= maxX - e || tMaxZ <= minZ + e || tMinZ >= maxZ - e) return false;
    const glm::vec3* corners[3] = {&t.p0, &t.p1, &t.p2};
    const float square[4][2] = {{minX, minZ}, {maxX, minZ}, {maxX, maxZ}, {minX, maxZ}};
    for (int k = 0; k < 3; ++k) {
        const glm::vec3& a = *corners[k];
        const glm::vec3& b = *corners[(k + 1) % 3];
        // The axis is the edge's normal in XZ and is not normalised, so the margin is scaled by
        // its length to stay a distance.
        const float ax = -(b.z - a.z), az = b.x - a.x;
        // A vertical edge has a zero axis, on which all projections are 0. The floor keeps the
        // margin nonzero: inclusive mode asks whether -1e-10 >= 0, which is false, so that edge
        // cannot separate a wall from its cell.
        const float length = std::max(std::sqrt(ax * ax + az * az), 1e-6f);
        float triMin = 3.4e38f, triMax = -3.4e38f, sqMin = 3.4e38f, sqMax = -3.4e38f;
        for (const glm::vec3* p : corners) {
            const float v = p->x * ax + p->z * az;
            triMin = std::min(triMin, v);
            triMax = std::max(triMax, v);
        }
        for (const auto& s : square) {
            const float v = s[0] * ax + s[1] * az;
            sqMin = std::min(sqMin, v);
            sqMax = std::max(sqMax, v);
        }
        if (sqMin + e * length >= triMax || triMin + e * length >= sqMax) return false;
    }
    return true;
}

void NavMesh::BuildFromTriangles(const glm::vec3* points, uint32_t pointCount, const uint32_t* indices,
                                 uint32_t indexCount, float requestedCell, float agentRadius, float agentHeight) {
    NavMeshBuildSettings settings;
    settings.cellSize = requestedCell;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    BuildFromTriangles(points, pointCount, indices, indexCount, settings);
}

// Works in stages: each triangle leaves floor heights or blocking ranges in the cells it covers,
// the floors of each cell are merged and filtered, edges are eroded by the agent's radius, and
// what is left becomes linked polygons. Bad input returns after Clear, so an old grid does not
// survive.
void NavMesh::BuildFromTriangles(const glm::vec3* points, uint32_t pointCount, const uint32_t* indices,
                                 uint32_t indexCount, const NavMeshBuildSettings& settings) {
    Clear();
    if (!points || !indices || indexCount < 3 || !(settings.cellSize > 0.0f)) return;

    float minX = 3.4e38f, minZ = 3.4e38f, maxX = -3.4e38f, maxZ = -3.4e38f;
    bool any = false;
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= pointCount) continue;
        const glm::vec3& p = points[indices[i]];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        any = true;
    }
    if (!any) return;

    float cs = settings.cellSize;
    const float w = maxX - minX, d = maxZ - minZ;
    const double estimate = std::ceil(static_cast<double>(w / cs + 1.0f)) * std::ceil(static_cast<double>(d / cs + 1.0f));
    if (estimate > kNavMeshBuildCellBudget) {
        // Takes the cell size from the area over the budget, plus 1% for rounding up. 500 x 500 m
        // at 0.5 m needs 1001 x 1001 cells; 1.011 m gives 496 x 496 = 246016, under 250000.
        cs = 1.01f * std::sqrt((d + cs) * (w + cs) / 250000.0f);
        core::Log<"AI">(LogLevel::Warning, "NavMesh: the level needs {:.0f} cells at {} m; using {:.2f} m cells", estimate,
                        settings.cellSize, cs);
    }
    // The extra column takes points lying exactly on the far edge: 10 m at 0.5 m gives 21 columns,
    // and x = maxX falls in column 20.
    const uint32_t nCols = static_cast<uint32_t>(std::ceil(w / cs)) + 1;
    const uint32_t nRows = static_cast<uint32_t>(std::ceil(d / cs)) + 1;
    ResetGrid(minX, minZ, nCols, nRows, cs, settings.maxStepHeight);
    const float cosLimit = std::cos(settings.maxSlopeDegrees * 0.017453292f);
    const float step = settings.maxStepHeight;

    const size_t cellCount = static_cast<size_t>(cols) * rows;
    std::vector<std::vector<float>> surfaces(cellCount);
    std::vector<std::vector<std::pair<float, float>>> blockers(cellCount);

    uint64_t covered = 0;
    for (uint64_t k = 0; 3 * k + 2 < indexCount; ++k) {
        const uint32_t i0 = indices[3 * k], i1 = indices[3 * k + 1], i2 = indices[3 * k + 2];
        if (i0 >= pointCount || i1 >= pointCount || i2 >= pointCount) continue;
        const NavTriangle tri{points[i0], points[i1], points[i2]};
        const glm::vec3 cross = glm::cross(tri.p1 - tri.p0, tri.p2 - tri.p0);
        const float len = glm::length(cross);
        if (len < 1e-12f) continue;
        const glm::vec3 n = cross / len;
        // The sign of n.y matters: a face turned downwards, such as a ceiling, is a blocker
        // however flat it is.
        const bool walkable = n.y >= cosLimit;
        const float lowY = std::min({tri.p0.y, tri.p1.y, tri.p2.y}), highY = std::max({tri.p0.y, tri.p1.y, tri.p2.y});
        const float txMin = std::min({tri.p0.x, tri.p1.x, tri.p2.x}), txMax = std::max({tri.p0.x, tri.p1.x, tri.p2.x});
        const float tzMin = std::min({tri.p0.z, tri.p1.z, tri.p2.z}), tzMax = std::max({tri.p0.z, tri.p1.z, tri.p2.z});
        const int64_t colMin = std::max<int64_t>(0, static_cast<int64_t>(std::floor((txMin - minX) / cs)));
        const int64_t colMax = std::min<int64_t>(cols - 1, std::max<int64_t>(0, static_cast<int64_t>(std::floor((txMax - minX) / cs))));
        const int64_t rowMin = std::max<int64_t>(0, static_cast<int64_t>(std::floor((tzMin - minZ) / cs)));
        const int64_t rowMax = std::min<int64_t>(rows - 1, std::max<int64_t>(0, static_cast<int64_t>(std::floor((tzMax - minZ) / cs))));
        // Many large overlapping triangles would each visit most of the grid.
        covered += static_cast<uint64_t>(colMax - colMin + 1) * static_cast<uint64_t>(rowMax - rowMin + 1);
        if (covered > kNavMeshBuildCoverageBudget) {
            Clear();
            core::Log<"AI">(LogLevel::Warning, "NavMesh: the level's triangles cover more than {} grid cells; nothing built",
                            kNavMeshBuildCoverageBudget);
            return;
        }
        for (int64_t row = rowMin; row <= rowMax; ++row) {
            for (int64_t col = colMin; col <= colMax; ++col) {
                const float x0 = static_cast<float>(col) * cs + minX, z0 = static_cast<float>(row) * cs + minZ;
                const size_t cell = static_cast<size_t>(row) * cols + static_cast<size_t>(col);
                if (walkable) {
                    if (!TriangleOverlapsCell(tri, x0, z0, x0 + cs, z0 + cs, false)) continue;
                    const float xc = x0 + cs * 0.5f, zc = z0 + cs * 0.5f;
                    // Height of the triangle's plane at the cell centre, which may lie outside the
                    // triangle, hence the clamp. A ramp rising 0.5 per metre from x = 0 gives
                    // 0.375 at x = 0.75; if it ends at x = 0.6, the clamp returns 0.3.
                    float h = tri.p0.y - ((zc - tri.p0.z) * n.z + (xc - tri.p0.x) * n.x) / n.y;
                    surfaces[cell].push_back(std::clamp(h, lowY, highY));
                } else if (TriangleOverlapsCell(tri, x0, z0, x0 + cs, z0 + cs, true)) {
                    blockers[cell].emplace_back(lowY, highY);
                }
            }
        }
    }

    // Merge close surfaces, then keep those with head room and no blocker in the body.
    std::vector<std::vector<float>> heights(cellCount);
    for (size_t cell = 0; cell < cellCount; ++cell) {
        std::vector<float>& list = surfaces[cell];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end());
        std::vector<float> merged;
        for (float h : list) {
            // Heights are sorted, and each is compared with the last one kept, so a run of small
            // steps collapses into its top: with a step of 0.4, the heights 0, 0.3 and 0.6 become
            // 0.6.
            if (!merged.empty() && h - merged.back() <= step) merged.back() = h;
            else merged.push_back(h);
        }
        for (size_t i = 0; i < merged.size(); ++i) {
            const float h = merged[i];
            if (i + 1 < merged.size() && merged[i + 1] < h + settings.agentHeight) continue;
            bool blocked = false;
            // A blocker counts only where it reaches above step height and starts below the head.
            // For a floor at 0 with the default settings, a kerb from 0 to 0.3 is stepped over, a
            // wall from 0 to 3 blocks, and a ceiling at 2.5 does not.
            for (const auto& [low, high] : blockers[cell])
                if (high > h + step && h + settings.agentHeight > low) {
                    blocked = true;
                    break;
                }
            if (!blocked) heights[cell].push_back(h);
        }
    }

    // One pass per cell of radius, rounded up: 0.4 / 0.5 gives 1 pass. The 0.01 keeps an exact
    // ratio with a rounding error, such as 2.0000001, from costing a third pass.
    const int passes = static_cast<int>(std::ceil(settings.agentRadius / cs - 0.01f));
    for (int pass = 0; pass < passes; ++pass) {
        // Results go to a second grid, or cells removed in this pass would drag down their
        // neighbours in the same pass.
        std::vector<std::vector<float>> next(cellCount);
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint32_t col = 0; col < cols; ++col) {
                // Border cells lack a neighbour and so are dropped; this also keeps the four
                // indices below inside the grid.
                if (col == 0 || row == 0 || col + 1 >= cols || row + 1 >= rows) continue;
                const size_t cell = static_cast<size_t>(row) * cols + col;
                const size_t around[4] = {cell - 1, cell + 1, cell - cols, cell + cols};
                for (float h : heights[cell]) {
                    bool keep = true;
                    for (size_t other : around) {
                        bool found = false;
                        for (float h2 : heights[other])
                            if (std::fabs(h2 - h) <= step) {
                                found = true;
                                break;
                            }
                        if (!found) {
                            keep = false;
                            break;
                        }
                    }
                    if (keep) next[cell].push_back(h);
                }
            }
        }
        heights = std::move(next);
    }

    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < cols; ++col)
            for (float h : heights[static_cast<size_t>(row) * cols + col]) AddCellPolygon(col, row, h);
    LinkNeighbours();
    core::Log<"AI">(LogLevel::Info, "NavMesh: {} walkable cells from {} triangles ({} x {} grid, {:.2f} m cells)",
                    polygons.size(), indexCount / 3, cols, rows, cs);
}

void NavMesh::BuildGrid(const glm::vec3& min, const glm::vec3& max, float requestedCell) {
    Clear();
    const float w = std::max(0.0f, max.x - min.x), d = std::max(0.0f, max.z - min.z);
    if (!(requestedCell > 0.0f) || w <= 0.0f || d <= 0.0f) {
        core::Log<"AI">(LogLevel::Warning, "NavMesh grid: empty bounds or cell size, nothing built");
        return;
    }
    float cs = requestedCell;
    const double estimate = std::ceil(static_cast<double>(w / cs)) * std::ceil(static_cast<double>(d / cs));
    if (estimate > kNavMeshBuildCellBudget) {
        cs = 1.01f * std::sqrt(w * d / 250000.0f);
        core::Log<"AI">(LogLevel::Warning, "NavMesh grid: {:.0f} x {:.0f} m at {} m cells is {:.0f} cells; using {:.2f} m cells",
                        w, d, requestedCell, estimate, cs);
    }
    // No spare column here, unlike the triangle build: the 1e-4 stops 20.00001 from becoming 21,
    // and max keeps at least one cell for tiny boxes.
    const uint32_t nCols = std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(w / cs - 1e-4f)));
    const uint32_t nRows = std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(d / cs - 1e-4f)));
    // All polygons share min.y, so the step limit is set too high to matter.
    ResetGrid(min.x, min.z, nCols, nRows, cs, 1e9f);
    polygons.reserve(static_cast<size_t>(cols) * rows);
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < cols; ++col) AddCellPolygon(col, row, min.y);
    LinkNeighbours();
    core::Log<"AI">(LogLevel::Info, "NavMesh grid built: {}x{} = {} polygons", cols, rows, polygons.size());
}

}  // namespace zorv::ai
