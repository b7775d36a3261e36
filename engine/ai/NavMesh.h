#pragma once
// The navigation grid: square walkable polygons on a regular XZ grid (Y up),
// several heights per cell, four neighbour links each. Built from level
// triangles or over a box, stored under a scene's side document, and queried
// for polygons, line of sight and paths. Main thread only; queries only read.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "ai/NavCellIndex.h"

namespace zorv::ai {

inline constexpr uint32_t kNoPolygon = 0xFFFFFFFFu;
// Cell budgets: a build coarsens its cells beyond the first, a document beyond the second is refused.
inline constexpr double kNavMeshBuildCellBudget = 250000.0;
inline constexpr uint64_t kNavMeshFileCellLimit = 16000000;
// Polygons a document may carry, in all and in one cell: a build's cell budget
// at several floors a cell. Linking compares each polygon with those of the
// cells beside it, so a cell stacked past any level would stall the load.
inline constexpr uint64_t kNavMeshFilePolygonLimit = 1u << 20;
inline constexpr size_t kNavMeshCellPolygonLimit = 64;
// Cells a build's triangles may visit in all (each triangle visits its XZ range).
inline constexpr uint64_t kNavMeshBuildCoverageBudget = 16000000;

struct NavPolygon {
    glm::vec3 vertices[6]{};
    uint32_t vertexCount = 4;
    int32_t neighbours[6] = {-1, -1, -1, -1, -1, -1};
    glm::vec3 centre{0.0f};
    float area = 0.0f;
    uint32_t flags = 1;
};

struct NavMeshBuildSettings {
    float cellSize = 0.5f;
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float maxSlopeDegrees = 45.0f;
    float maxStepHeight = 0.4f;
};

struct NavTriangle {
    glm::vec3 p0, p1, p2;
};

// Separating-axis overlap of a triangle with a cell square in XZ; `inclusive`
// counts touching (within 0.1 mm), otherwise the overlap must exceed 0.1 mm.
bool TriangleOverlapsCell(const NavTriangle& triangle, float minX, float minZ, float maxX, float maxZ, bool inclusive);

class NavMesh {
public:
    std::vector<NavPolygon> polygons;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    float cellSize = 0.3f;
    glm::vec2 origin{0.0f};  // x, z
    uint32_t cols = 0;
    uint32_t rows = 0;
    float stepHeight = 1e9f;
    // The polygons of each cell (row-major index row * cols + col), in creation order.
    NavCellIndex cellPolygons;
    std::vector<uint32_t> polygonCells;

    // ---- Build ----
    void Clear();
    void ResetGrid(float originX, float originZ, uint32_t cols, uint32_t rows, float cellSize, float stepHeight);
    void AddCellPolygon(uint32_t col, uint32_t row, float y);
    void LinkNeighbours();
    void BuildFromTriangles(const glm::vec3* points, uint32_t pointCount, const uint32_t* indices, uint32_t indexCount,
                            const NavMeshBuildSettings& settings);
    void BuildFromTriangles(const glm::vec3* points, uint32_t pointCount, const uint32_t* indices, uint32_t indexCount,
                            float cellSize, float agentRadius, float agentHeight);
    void BuildGrid(const glm::vec3& boundsMin, const glm::vec3& boundsMax, float cellSize);

    // ---- Document ----
    nlohmann::json ToJson() const;
    // False (and an empty grid) for a rejected document.
    bool FromJson(const nlohmann::json& document);

    // ---- Queries ----
    bool WorldToCell(const glm::vec3& point, uint32_t& col, uint32_t& row) const;
    uint32_t FindPolygonAt(const glm::vec3& point, float maxHeightDelta) const;
    uint32_t FindNearestPolygon(const glm::vec3& point) const;
    bool IsNearMesh(const glm::vec3& point, float tolerance) const;
    std::vector<uint32_t> FindPolygonPath(const glm::vec3& start, const glm::vec3& goal) const;
    bool HasLineOfSight(const glm::vec3& from, const glm::vec3& to) const;
    std::vector<glm::vec3> FindPath(const glm::vec3& start, const glm::vec3& goal) const;
};

}  // namespace zorv::ai
