#pragma once
// Splitting a destructible piece by Voronoi sites (each triangle goes to the
// site nearest its centroid) and keeping piece bounds up to date.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "physics/DestructibleGeometry.h"

namespace zorv::physics {

struct VoronoiResult {
    std::vector<DestructiblePiece> newPieces;  // copies, in creation order
    uint32_t emptyCells = 0;                   // sites that received no triangle
};

struct PieceBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    bool valid = false;
};

// Children get ids from firstId on, in site order, skipping empty cells; idCounter ends one past the last.
VoronoiResult VoronoiFracture(DestructibleGeometry& geometry, uint32_t parentId, const std::vector<glm::vec3>& sites,
                              uint32_t firstId, uint32_t& idCounter);
PieceBounds ComputePieceBounds(const DestructibleGeometry& geometry, uint32_t pieceId);
void RecomputeBounds(DestructibleGeometry& geometry);
glm::vec3 TriangleCentroid(const DestructibleGeometry& geometry, uint32_t triangle);

}  // namespace zorv::physics
