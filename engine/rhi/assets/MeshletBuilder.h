#pragma once
// Cuts a triangle list into meshlets of bounded vertex and triangle counts, each
// with local one-byte triangle indices, a bounding sphere, a box and a normal cone.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace zorv::rhi {

struct Meshlet {
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleOffset = 0;  // bytes into meshletTriangles
    uint32_t triangleCount = 0;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    glm::vec3 coneAxis{0.0f, 0.0f, 1.0f};
    float coneCutoff = 1.0f;
};

struct MeshletData {
    std::vector<Meshlet> meshlets;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> meshletVertices;
    std::vector<uint8_t> meshletTriangles;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
};

struct MeshletBuildStats {
    uint32_t meshletCount = 0;
    float averageTriangles = 0.0f;
};

// The renderer passes 64 vertices and 124 triangles. Triangles with an index at or
// past the vertex count are skipped; the vertex limit is kept within [3, 256].
MeshletData BuildMeshlets(MeshletBuildStats& stats, const float* positions, const float* normals, const float* uvs,
                          uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount, uint32_t maxVertices,
                          uint32_t maxTriangles);

}  // namespace zorv::rhi
