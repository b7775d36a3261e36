#pragma once
// A destructible object: a triangle mesh whose triangles are owned by a
// hierarchy of pieces. Pieces are subsets of the object's own triangles (no
// new vertices); Voronoi fracture splits a piece into children. Pieces are
// walked by level, then id, wherever order matters.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "physics/DestructionBodies.h"
#include "world/EntityID.h"

namespace zorv::physics {

inline constexpr uint32_t kNoPiece = 0xFFFFFFFFu;

struct DestructiblePiece {
    uint32_t id = 0;
    uint32_t parentId = kNoPiece;
    uint32_t level = 0;
    glm::vec3 center{0.0f};
    float mass = 1.0f;
    float radius = 0.0f;
    float damage = 0.0f;
    float damageThreshold = 1.0f;
    bool anchored = false;
    bool released = false;
    std::vector<uint32_t> children;
    std::vector<uint32_t> triangles;
};

struct DestructibleGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<DestructiblePiece> pieces;
    std::vector<uint32_t> pieceSlots;  // piece id -> index in pieces; kNoPiece = free
    DestructionBodies bodies;
    glm::vec3 center{0.0f};
    std::vector<uint32_t> leafIds;
    std::unordered_map<uint32_t, EntityID> leafEntities;

    uint32_t AddVertex(const glm::vec3& v);
    uint32_t AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    uint32_t TriangleCount() const { return static_cast<uint32_t>(indices.size() / 3); }
    // Inserts or replaces the piece under its id, then links it into its parent's children.
    void AddPiece(DestructiblePiece piece);
    DestructiblePiece* GetPiece(uint32_t id);
    const DestructiblePiece* GetPiece(uint32_t id) const;
    bool RemovePiece(uint32_t id);
    void ClearGeometry();
    uint32_t PieceCount() const { return static_cast<uint32_t>(pieces.size()); }
    std::vector<uint32_t> GetDescendants(uint32_t id) const;  // breadth first
    std::vector<uint32_t> GetLeafIds() const;
    std::vector<uint32_t> GetRootIds() const;
    std::vector<uint32_t> GetIdsAtLevel(uint32_t level) const;
    uint32_t GetMaxLevel() const;
    std::vector<DestructiblePiece> GetSortedPieces() const;
    void ResetDamage();
};

}  // namespace zorv::physics
