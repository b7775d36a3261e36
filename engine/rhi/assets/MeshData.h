#pragma once
// The engine's one CPU mesh: 100-byte vertices (also the GPU vertex format)
// and a 32-bit triangle list. Triangles run clockwise seen from the side
// their normals face; coordinates are Y-up.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct Vertex {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 texCoord{0.0f, 0.0f};
    glm::vec3 tangent{1.0f, 0.0f, 0.0f};
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::uvec4 boneIndices{0u, 0u, 0u, 0u};
    glm::vec4 boneWeights{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 lightmapUV{0.0f, 0.0f};
};

static_assert(sizeof(Vertex) == 100, "the vertex record is the GPU vertex format");
static_assert(offsetof(Vertex, normal) == 12 && offsetof(Vertex, texCoord) == 24 && offsetof(Vertex, tangent) == 32 &&
              offsetof(Vertex, color) == 44 && offsetof(Vertex, boneIndices) == 60 &&
              offsetof(Vertex, boneWeights) == 76 && offsetof(Vertex, lightmapUV) == 92);

// The GPU vertex input of this record: binding 0, stride 100, locations 0 to 7 at
// offsets 0, 12, 24, 32, 60, 76, 92 and 44 (colour is location 7).
inline constexpr uint32_t kVertexStride = 100;

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    static MeshData CreateCube(float size);
    static MeshData CreatePlane(float width, float depth, uint32_t segmentsX, uint32_t segmentsZ);
    static MeshData CreateSphere(uint32_t segments, uint32_t rings, float radius);
    static MeshData CreateCylinder(float radius, float height, uint32_t segments);
    static MeshData CreateGrass(uint32_t strands, uint32_t segments, uint32_t sides, float spread, float height,
                                float radius, uint32_t clumps, float curl, float leanX, float leanZ,
                                float densityMask);
    static MeshData CreateRock(float radius, uint32_t detail, float roughness, uint32_t seed);
    static MeshData CreateTree(float height, float radius, uint32_t depth, uint32_t seed, bool leavesOnly,
                               float leafSize);

    // Appends a copy of every vertex with its normal negated and every triangle
    // again, reversed, on the copies.
    void MakeDoubleSided();
};

}  // namespace zorv::rhi
