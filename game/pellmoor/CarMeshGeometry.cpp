/*
 * Builds solid-coloured meshes out of quads that each own their four vertices, so neighbouring
 * faces share no normals and edges stay hard. Everything passes through AppendFaceQuad, which
 * settles winding and normal from a reference point; the box helpers supply the box's centre for
 * it and AppendOutwardQuad supplies the origin. Callers may therefore list a face's corners in
 * either direction, as long as they go around its rim.
 */
#include "game/pellmoor/CarMeshGeometry.h"

#include <cstdint>

namespace zorv::game {
namespace {

void PushVertex(rhi::MeshData& mesh, const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color) {
    rhi::Vertex v{};
    v.position = position;
    v.normal = normal;
    v.texCoord = {0.0f, 0.0f};
    v.tangent = {1.0f, 0.0f, 0.0f};
    v.color = color;
    v.boneIndices = glm::uvec4(0u);
    v.boneWeights = glm::vec4(0.0f);
    v.lightmapUV = {0.0f, 0.0f};
    mesh.vertices.push_back(v);
}

}  // namespace

void AppendFaceQuad(rhi::MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                    const glm::vec3& d, const glm::vec3& reference, const glm::vec4& color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const glm::vec3 face = (a + b + c + d) * 0.25f;
    glm::vec3 order[4] = {a, b, c, d};
    // The normal must point away from the reference; if not, swapping b and d reverses the rim
    // while a and c stay put. For a box's top face listed as (-,+,-), (+,+,-), (+,+,+), (-,+,+)
    // with half extents of 1, the first cross product is (0, -4, 0) against a face offset of (0,
    // 1, 0). The dot product is -4, so the order becomes a, d, c, b and the normal turns to (0, 4,
    // 0).
    if (glm::dot(face - reference, n) < 0.0f) {
        order[1] = d;
        order[3] = b;
        n = glm::cross(d - a, c - a);
    }
    const float length = glm::length(n);
    // A quad whose first three corners lie on a line has no direction to normalise; it gets an
    // upward normal instead of a division by zero.
    const glm::vec3 normal = length > 1e-8f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // Taken before the vertices are pushed, so the indices refer to this quad's own four, whatever
    // the mesh already holds.
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (const glm::vec3& p : order) PushVertex(mesh, p, normal, color);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

void AppendOutwardQuad(rhi::MeshData& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec3& d, const glm::vec4& color) {
    AppendFaceQuad(mesh, a, b, c, d, glm::vec3(0.0f), color);
}

void AppendBox(rhi::MeshData& mesh, const glm::vec3 (&corners)[8], const glm::vec4& color) {
    // The average of the corners lies inside a convex solid, so each face can be turned away from
    // it. This also holds for tapered shapes such as the car's cabin.
    glm::vec3 reference(0.0f);
    for (const glm::vec3& p : corners) reference += p;
    reference /= 8.0f;
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : kFaces)
        AppendFaceQuad(mesh, corners[f[0]], corners[f[1]], corners[f[2]], corners[f[3]], reference, color);
}

void AppendBoxAt(rhi::MeshData& mesh, const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec4& color) {
    static constexpr float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                                           {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = center + halfExtents * glm::vec3(kSigns[i][0], kSigns[i][1], kSigns[i][2]);
    AppendBox(mesh, corners, color);
}

rhi::MeshData BuildProceduralCar() {
    rhi::MeshData mesh;
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const glm::vec4 glass{0.1f, 0.11f, 0.16f, 1.0f};
    const glm::vec4 tyre{0.03f, 0.03f, 0.04f, 1.0f};
    // The body narrows from 0.9 at the back to 0.8 at the front. The cabin stands on its top at y
    // 0.1, with a roof shorter than its base, which gives the sloping windows.
    const glm::vec3 body[8] = {{-0.9f, -0.45f, -2.0f}, {0.9f, -0.45f, -2.0f}, {0.8f, -0.45f, 2.0f},
                               {-0.8f, -0.45f, 2.0f},  {-0.9f, 0.1f, -2.0f},  {0.9f, 0.1f, -2.0f},
                               {0.8f, 0.1f, 2.0f},     {-0.8f, 0.1f, 2.0f}};
    AppendBox(mesh, body, white);
    const glm::vec3 cabin[8] = {{-0.78f, 0.1f, -1.3f}, {0.78f, 0.1f, -1.3f},   {0.78f, 0.1f, 0.85f},
                                {-0.78f, 0.1f, 0.85f}, {-0.58f, 0.62f, -1.0f}, {0.58f, 0.62f, -1.0f},
                                {0.56f, 0.62f, -0.05f}, {-0.56f, 0.62f, -0.05f}};
    AppendBox(mesh, cabin, glass);
    // Centred at y -0.45, the wheels reach from -0.77 to -0.13 and so stick out below the body,
    // whose underside is at -0.45.
    const glm::vec3 wheelHalf{0.12f, 0.32f, 0.34f};
    for (const glm::vec3& c : {glm::vec3(-0.9f, -0.45f, 1.3f), glm::vec3(0.9f, -0.45f, 1.3f),
                               glm::vec3(-0.9f, -0.45f, -1.3f), glm::vec3(0.9f, -0.45f, -1.3f)})
        AppendBoxAt(mesh, c, wheelHalf, tyre);
    return mesh;
}

rhi::MeshData BuildBuildingMesh() {
    rhi::MeshData mesh;
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const glm::vec4 window{0.16f, 0.2f, 0.28f, 1.0f};
    constexpr int kBands = 14;
    // The four sides as (x, z) corners walked around the box.
    const glm::vec2 ring[5] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    for (int side = 0; side < 4; ++side) {
        const glm::vec2 a = ring[side], b = ring[side + 1];
        for (int i = 0; i < kBands; ++i) {
            // Band 0 runs from -0.5 to about -0.429 and band 13 ends at 0.5. The origin serves as
            // reference for bands at any height, because the side normals are horizontal and the
            // height drops out of the dot product.
            const float y0 = static_cast<float>(i) / kBands - 0.5f, y1 = static_cast<float>(i + 1) / kBands - 0.5f;
            AppendOutwardQuad(mesh, {a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y},
                              i % 2 == 0 ? white : window);
        }
    }
    AppendOutwardQuad(mesh, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, white);
    AppendOutwardQuad(mesh, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f},
                      white);
    return mesh;
}

}  // namespace zorv::game
