// Read-only queries on the navigation grid: cells, polygons, A*, line of sight, smoothed paths.

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "ai/NavMesh.h"

namespace zorv::ai {

// Columns run along x and rows along z, so origin.y holds the grid's z start. With origin.x = -10
// and cellSize = 0.5, a point at x = -8.7 gives 2.6, hence column 2.
bool NavMesh::WorldToCell(const glm::vec3& point, uint32_t& col, uint32_t& row) const {
    if (cols == 0 || rows == 0) return false;
    const float c = std::floor((point.x - origin.x) / cellSize), r = std::floor((point.z - origin.y) / cellSize);
    // Checked while still floats, because casting a negative, huge or NaN float to uint32_t is
    // undefined. The negated comparisons also turn NaN away.
    if (!(c >= 0.0f) || !(r >= 0.0f) || c >= static_cast<float>(cols) || r >= static_cast<float>(rows)) return false;
    col = static_cast<uint32_t>(c);
    row = static_cast<uint32_t>(r);
    // A count above 2^24 may round up when turned into a float, so the integers are compared once
    // more.
    return col < cols && row < rows;
}

// Picks the polygon of the point's cell whose centre is closest in height, which tells stacked
// floors apart. The limit shrinks with each match: for point.y = 1.2, a limit of 2 and centres at
// 0 and 3, the first sets the limit to 1.2 and the second, 1.8 away, is refused.
uint32_t NavMesh::FindPolygonAt(const glm::vec3& point, float maxHeightDelta) const {
    uint32_t col = 0, row = 0;
    if (!WorldToCell(point, col, row)) return kNoPolygon;
    uint32_t result = kNoPolygon;
    float limit = maxHeightDelta;
    for (uint32_t p : cellPolygons.PolygonsIn(row * cols + col)) {
        const float d = std::fabs(polygons[p].centre.y - point.y);
        if (d <= limit) {
            result = p;
            limit = d;
        }
    }
    return result;
}

// Searches square rings of cells around the point and answers from the first ring that holds a
// polygon. A point off the grid, or with nothing within 8 cells, falls through to the scan over
// the whole list.
uint32_t NavMesh::FindNearestPolygon(const glm::vec3& point) const {
    if (polygons.empty()) return kNoPolygon;
    uint32_t col = 0, row = 0;
    if (cols != 0 && WorldToCell(point, col, row)) {
        for (int r = 0; r <= 8; ++r) {
            float best = 1e30f;
            uint32_t result = kNoPolygon;
            for (int dr = -r; dr <= r; ++dr) {
                for (int dc = -r; dc <= r; ++dc) {
                    // Keeps just the border of the square, since smaller rings have covered its
                    // inside: 1 cell for r = 0, 8 for r = 1, 16 for r = 2.
                    if (std::max(std::abs(dr), std::abs(dc)) != r) continue;
                    // Signed 64-bit, so a step left of column 0 becomes -1 rather than wrapping
                    // round.
                    const int64_t c = static_cast<int64_t>(col) + dc, w = static_cast<int64_t>(row) + dr;
                    if (c < 0 || w < 0 || c >= cols || w >= rows) continue;
                    for (uint32_t p : cellPolygons.PolygonsIn(static_cast<uint32_t>(w * cols + c))) {
                        const float d = glm::length(point - polygons[p].centre);
                        if (d < best) result = p;
                        best = std::min(best, d);
                    }
                }
            }
            if (result != kNoPolygon) return result;
        }
    }
    float best = 3.4028235e38f;
    uint32_t result = kNoPolygon;
    for (uint32_t p = 0; p < polygons.size(); ++p) {
        const float d = glm::length(point - polygons[p].centre);
        if (d < best) {
            best = d;
            result = p;
        }
    }
    return result;
}

bool NavMesh::IsNearMesh(const glm::vec3& point, float tolerance) const {
    const uint32_t p = FindNearestPolygon(point);
    if (p == kNoPolygon) return false;
    // The distance runs to the polygon's centre, not its edge, and cellSize is added on top of the
    // tolerance.
    return glm::length(point - polygons[p].centre) <= tolerance + cellSize;
}

// A* over polygon centres. The straight line to the goal never exceeds the cost of walking there,
// so the goal's first pop ends the search.
std::vector<uint32_t> NavMesh::FindPolygonPath(const glm::vec3& start, const glm::vec3& goal) const {
    const uint32_t a = FindNearestPolygon(start), b = FindNearestPolygon(goal);
    if (a == kNoPolygon || b == kNoPolygon) return {};
    if (a == b) return {a};
    struct Entry {
        uint32_t polygon;
        float g, f;
        bool operator>(const Entry& o) const { return f > o.f; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    std::unordered_map<uint32_t, float> gScore;
    std::unordered_map<uint32_t, uint32_t> cameFrom;
    const glm::vec3 goalCentre = polygons[b].centre;
    gScore[a] = 0.0f;
    open.push({a, 0.0f, glm::length(polygons[a].centre - goalCentre)});
    while (!open.empty()) {
        const uint32_t c = open.top().polygon;
        open.pop();
        if (c == b) {
            std::vector<uint32_t> path;
            // The start costs 0 and cannot be improved on, so it never gets a predecessor and this
            // walk back stops there.
            for (uint32_t at = b; at != a; at = cameFrom[at]) path.push_back(at);
            path.push_back(a);
            std::reverse(path.begin(), path.end());
            return path;
        }
        // A polygon can sit in the queue several times. Reading its best known cost here makes a
        // leftover entry harmless: its neighbours no longer improve.
        const float gc = gScore[c];
        for (int32_t slot : polygons[c].neighbours) {
            if (slot < 0 || static_cast<size_t>(slot) >= polygons.size()) continue;
            const uint32_t n = static_cast<uint32_t>(slot);
            const float t = gc + glm::length(polygons[c].centre - polygons[n].centre);
            auto it = gScore.find(n);
            if (it != gScore.end() && !(t < it->second)) continue;
            gScore[n] = t;
            cameFrom[n] = c;
            open.push({n, t, t + glm::length(polygons[n].centre - goalCentre)});
        }
    }
    return {};
}

// Walks the segment in quarter-cell steps, carrying the height of the polygon last stood on.
// Slopes and stairs therefore pass, while a rise or drop above stepHeight between samples blocks.
// A 3 unit segment with cellSize 0.5 takes 24 samples.
bool NavMesh::HasLineOfSight(const glm::vec3& from, const glm::vec3& to) const {
    uint32_t p = FindPolygonAt(from, stepHeight + 0.5f);
    if (p == kNoPolygon) return false;
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float samples = std::ceil(std::sqrt(dx * dx + dz * dz) / (cellSize * 0.25f));
    // A segment far longer than the grid cannot stay on it; the cap keeps a wild point from looping for ever.
    const uint64_t n = std::max<uint64_t>(1, samples < 1.0e7f ? static_cast<uint64_t>(samples) : 10000000ull);
    for (uint64_t i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const glm::vec3 sample(from.x + dx * t, polygons[p].centre.y, from.z + dz * t);
        p = FindPolygonAt(sample, stepHeight + 1e-4f);
        if (p == kNoPolygon) return false;
    }
    return true;
}

std::vector<glm::vec3> NavMesh::FindPath(const glm::vec3& start, const glm::vec3& goal) const {
    const std::vector<uint32_t> polys = FindPolygonPath(start, goal);
    if (polys.empty()) return {};
    std::vector<glm::vec3> points;
    points.reserve(polys.size() + 2);
    points.push_back(start);
    for (uint32_t p : polys) points.push_back(polygons[p].centre);
    points.push_back(goal);
    // Without a grid no line of sight can be tested, so the unsmoothed centres are returned.
    if (cols == 0) return points;
    std::vector<glm::vec3> result{points[0]};
    size_t c = 0;
    while (c + 1 < points.size()) {
        // The next point is taken even when nothing farther is visible, so the loop always
        // advances. If point 0 of five sees point 3, the result is points 0, 3 and 4.
        size_t next = c + 1;
        for (size_t i = points.size() - 1; i >= c + 2; --i) {
            if (HasLineOfSight(points[c], points[i])) {
                next = i;
                break;
            }
        }
        result.push_back(points[next]);
        c = next;
    }
    return result;
}

}  // namespace zorv::ai
