/*
 * Splits one piece of a destructible mesh into child pieces and computes bounding spheres.
 * VoronoiFracture assigns the parent's triangles to sites by TriangleCentroid, then adds one piece
 * per non-empty cell, with a sphere built from centroids alone. ComputePieceBounds measures from
 * the vertices and changes nothing; RecomputeBounds writes its results back, then derives the
 * spheres of pieces without triangles from their children. Triangles are never cut, so vertices
 * and indices stay as they are.
 */
#include "physics/VoronoiFracture.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zorv::physics {

// Returns the origin when the triangle's three indices do not all lie inside the index list:
// triangle 4 reads entries 12 to 14, so the list needs at least 15.
glm::vec3 TriangleCentroid(const DestructibleGeometry& g, uint32_t triangle) {
    const size_t base = static_cast<size_t>(triangle) * 3;
    if (base + 2 >= g.indices.size()) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    for (size_t k = 0; k < 3; ++k) {
        const uint32_t v = g.indices[base + k];
        if (v < g.vertices.size()) sum += g.vertices[v];
    }
    return sum / 3.0f;
}

VoronoiResult VoronoiFracture(DestructibleGeometry& g, uint32_t parentId, const std::vector<glm::vec3>& sites,
                              uint32_t firstId, uint32_t& idCounter) {
    // Set ahead of the early return, so a caller that gets no pieces still finds idCounter equal
    // to firstId.
    idCounter = firstId;
    VoronoiResult result;
    const DestructiblePiece* parent = g.GetPiece(parentId);
    if (sites.empty() || !parent || parent->triangles.empty()) return result;

    std::vector<std::vector<uint32_t>> cells(sites.size());
    for (const uint32_t t : parent->triangles) {
        const glm::vec3 c = TriangleCentroid(g, t);
        size_t best = 0;
        float bestDistance = 0.0f;
        for (size_t s = 0; s < sites.size(); ++s) {
            const glm::vec3 d = c - sites[s];
            const float dist = glm::dot(d, d);
            // Squared distances sort like real ones, so no root is needed. The first site seeds
            // the search, and the strict comparison gives a tie to the lower site index.
            if (s == 0 || dist < bestDistance) {
                best = s;
                bestDistance = dist;
            }
        }
        cells[best].push_back(t);
    }
    const uint32_t level = parent->level + 1;
    for (std::vector<uint32_t>& cell : cells) {
        if (cell.empty()) {
            ++result.emptyCells;
            continue;
        }
        DestructiblePiece piece;
        piece.id = idCounter++;
        piece.parentId = parentId;
        piece.level = level;
        glm::vec3 centre(0.0f);
        for (const uint32_t t : cell) centre += TriangleCentroid(g, t);
        centre /= static_cast<float>(cell.size());
        float radius = 0.0f;
        // Reaches the farthest centroid, not the farthest vertex, so a cell of one triangle gets
        // radius 0.
        for (const uint32_t t : cell) radius = std::max(radius, glm::length(TriangleCentroid(g, t) - centre));
        piece.center = centre;
        piece.radius = radius;
        piece.triangles = std::move(cell);
        // The copy must come before the move below, which takes the triangle list out of piece.
        result.newPieces.push_back(piece);
        g.AddPiece(std::move(piece));  // also links it into the parent's children
    }
    return result;
}

PieceBounds ComputePieceBounds(const DestructibleGeometry& g, uint32_t pieceId) {
    PieceBounds b;
    const DestructiblePiece* piece = g.GetPiece(pieceId);
    if (!piece) return b;
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> used;
    for (const uint32_t t : piece->triangles) {
        const size_t base = static_cast<size_t>(t) * 3;
        if (base + 2 >= g.indices.size()) continue;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t v = g.indices[base + k];
            if (v < g.vertices.size() && seen.insert(v).second) used.push_back(v);
        }
    }
    if (used.empty()) return b;
    // Start from a real vertex; the zero defaults would stretch the box to the origin.
    b.min = b.max = g.vertices[used[0]];
    for (const uint32_t v : used) {
        b.min = glm::min(b.min, g.vertices[v]);
        b.max = glm::max(b.max, g.vertices[v]);
    }
    b.center = (b.min + b.max) * 0.5f;
    float farthest = 0.0f;
    for (const uint32_t v : used) {
        const glm::vec3 d = g.vertices[v] - b.center;
        farthest = std::max(farthest, glm::dot(d, d));
    }
    b.radius = std::sqrt(farthest);
    b.valid = true;
    return b;
}

void RecomputeBounds(DestructibleGeometry& g) {
    for (const DestructiblePiece& sorted : g.GetSortedPieces()) {
        if (sorted.triangles.empty()) continue;
        const PieceBounds b = ComputePieceBounds(g, sorted.id);
        if (!b.valid) continue;
        DestructiblePiece* p = g.GetPiece(sorted.id);
        p->center = b.center;
        p->radius = b.radius;
    }
    // Clusters take their bounds from their children, deepest level first.
    for (int64_t level = g.GetMaxLevel(); level >= 0; --level) {
        // Going upwards from the deepest level means a child cluster is finished before its parent
        // reads it. The signed counter can drop below 0 and end the loop.
        for (const uint32_t id : g.GetIdsAtLevel(static_cast<uint32_t>(level))) {
            DestructiblePiece* p = g.GetPiece(id);
            if (!p->triangles.empty() || p->children.empty()) continue;
            glm::vec3 lo(0.0f), hi(0.0f);
            bool any = false;
            for (const uint32_t c : p->children) {
                const DestructiblePiece* child = g.GetPiece(c);
                if (!child || !(child->radius > 0.0f)) continue;
                const glm::vec3 cmin = child->center - glm::vec3(child->radius);
                const glm::vec3 cmax = child->center + glm::vec3(child->radius);
                lo = any ? glm::min(lo, cmin) : cmin;
                hi = any ? glm::max(hi, cmax) : cmax;
                any = true;
            }
            if (!any) continue;
            const glm::vec3 centre = (lo + hi) * 0.5f;
            // Children at x = 0 with radius 1 and x = 10 with radius 3 span -1 to 13, so the
            // centre is 6 and the radius max(6 + 1, 4 + 3) = 7.
            float radius = 0.0f;
            for (const uint32_t c : p->children)
                if (const DestructiblePiece* child = g.GetPiece(c))
                    radius = std::max(radius, glm::length(child->center - centre) + child->radius);
            p->center = centre;
            p->radius = radius;
        }
    }
}

}  // namespace zorv::physics
