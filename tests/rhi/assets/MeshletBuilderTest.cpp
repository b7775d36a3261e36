// The meshlet builder over the built-in shapes and a range of limits: each
// triangle lands in exactly one meshlet, no meshlet passes its limits or
// repeats a vertex, and each meshlet's sphere and box hold its vertices.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/MeshletBuilder.h"

namespace zorv::rhi {
namespace {

struct Case {
    const char* name;
    MeshData (*make)();
    uint32_t maxVertices;
    uint32_t maxTriangles;
};

MeshData Sphere() { return MeshData::CreateSphere(32, 16, 0.5f); }
MeshData Cylinder() { return MeshData::CreateCylinder(0.5f, 1.0f, 32); }
MeshData Cube() { return MeshData::CreateCube(1.0f); }
MeshData Grid() { return MeshData::CreatePlane(10.0f, 10.0f, 24, 24); }
MeshData Rock() { return MeshData::CreateRock(0.8f, 12, 0.35f, 1337); }

using Tri = std::array<uint32_t, 3>;

// Corners rotated so the smallest vertex number comes first: the same triangle whatever corner a meshlet starts at.
Tri Canonical(uint32_t a, uint32_t b, uint32_t c) {
    if (b < a && b < c) return {b, c, a};
    if (c < a && c < b) return {c, a, b};
    return {a, b, c};
}

TEST(MeshletBuilderLimitsTest, EveryTriangleOnceWithinTheLimitsAndInsideItsBounds) {
    const Case cases[] = {
        {"sphere 64/124", Sphere, 64, 124}, {"sphere 16/8", Sphere, 16, 8},   {"sphere 3/1", Sphere, 3, 1},
        {"cylinder 64/124", Cylinder, 64, 124}, {"cube 8/4", Cube, 8, 4}, {"grid 64/124", Grid, 64, 124},
        {"grid 32/200", Grid, 32, 200},     {"rock 64/124", Rock, 64, 124}, {"rock 256/512", Rock, 256, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AssetLog log;
        const MeshData mesh = c.make();
        const uint32_t V = static_cast<uint32_t>(mesh.vertices.size());
        std::vector<glm::vec3> pos(V), nrm(V);
        for (uint32_t i = 0; i < V; ++i) {
            pos[i] = mesh.vertices[i].position;
            nrm[i] = mesh.vertices[i].normal;
        }
        MeshletBuildStats stats;
        const MeshletData d = BuildMeshlets(stats, &pos[0].x, &nrm[0].x, nullptr, V, mesh.indices.data(),
                                            static_cast<uint32_t>(mesh.indices.size()), c.maxVertices, c.maxTriangles);
        std::map<Tri, int> expected, seen;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            ++expected[Canonical(mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2])];
        uint32_t triangleTotal = 0;
        for (const Meshlet& m : d.meshlets) {
            ASSERT_GT(m.triangleCount, 0u);
            EXPECT_LE(m.vertexCount, c.maxVertices);
            EXPECT_LE(m.triangleCount, c.maxTriangles);
            ASSERT_LE(m.vertexOffset + m.vertexCount, d.meshletVertices.size());
            ASSERT_LE(m.triangleOffset + 3 * m.triangleCount, d.meshletTriangles.size());
            std::set<uint32_t> unique;
            for (uint32_t i = 0; i < m.vertexCount; ++i) {
                const uint32_t v = d.meshletVertices[m.vertexOffset + i];
                EXPECT_TRUE(unique.insert(v).second) << "vertex " << v << " twice in one meshlet";
                const glm::vec3& p = mesh.vertices[v].position;
                EXPECT_LE(glm::distance(p, m.center), m.radius * 1.0001f + 1e-5f);
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, m.boundsMin)) && glm::all(glm::lessThanEqual(p, m.boundsMax)));
            }
            std::set<uint32_t> referenced;
            for (uint32_t t = 0; t < m.triangleCount; ++t) {
                uint32_t v[3];
                for (int k = 0; k < 3; ++k) {
                    const uint8_t local = d.meshletTriangles[m.triangleOffset + 3 * t + k];
                    ASSERT_LT(local, m.vertexCount);
                    v[k] = d.meshletVertices[m.vertexOffset + local];
                    referenced.insert(local);
                }
                ++seen[Canonical(v[0], v[1], v[2])];
            }
            // No vertex is carried that no triangle of the meshlet uses.
            EXPECT_EQ(referenced.size(), m.vertexCount);
            triangleTotal += m.triangleCount;
        }
        EXPECT_EQ(triangleTotal, mesh.indices.size() / 3);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(stats.meshletCount, d.meshlets.size());
        // Limits that hold a whole triangle never split the mesh into more meshlets than triangles.
        EXPECT_LE(d.meshlets.size(), mesh.indices.size() / 3);
        EXPECT_TRUE(log.Contains("Meshlet build: " + std::to_string(mesh.indices.size() / 3) + " tris"));
    }
}

// Triangles that all share one vertex (a fan of millions, a model collapsed
// to a point) are each built once, at a cost of the lists they are on, and those
// naming one vertex twice cover nothing and are left out.
TEST(MeshletBuilderLimitsTest, AVertexSharedByAMillionTrianglesIsWalkedOnce) {
    struct Shape {
        const char* name;
        uint32_t vertices;
        std::vector<uint32_t> indices;
        uint32_t drawn;
    };
    constexpr uint32_t kFan = 1000000;
    Shape fan{"fan", kFan + 2, {}, kFan};
    for (uint32_t i = 0; i < kFan; ++i) fan.indices.insert(fan.indices.end(), {0, i + 1, i + 2});
    Shape point{"one vertex", 1, std::vector<uint32_t>(3 * kFan, 0), 0};
    Shape repeated{"one triangle", 3, {}, kFan};
    for (uint32_t i = 0; i < kFan; ++i) repeated.indices.insert(repeated.indices.end(), {0, 1, 2});
    for (const Shape* shape : {&fan, &point, &repeated}) {
        SCOPED_TRACE(shape->name);
        test::AssetLog log;
        std::vector<glm::vec3> pos(shape->vertices, glm::vec3(0.0f));
        for (uint32_t v = 0; v < shape->vertices; ++v) pos[v] = glm::vec3(float(v % 7), float(v % 5), float(v % 3));
        MeshletBuildStats stats;
        const MeshletData d = BuildMeshlets(stats, &pos[0].x, nullptr, nullptr, shape->vertices, shape->indices.data(),
                                            static_cast<uint32_t>(shape->indices.size()), 64, 124);
        uint32_t total = 0;
        for (const Meshlet& m : d.meshlets) {
            EXPECT_LE(m.vertexCount, 64u);
            EXPECT_LE(m.triangleCount, 124u);
            total += m.triangleCount;
        }
        EXPECT_EQ(total, shape->drawn);
        EXPECT_EQ(d.meshletTriangles.size(), 3ull * shape->drawn);
        // Full meshlets: a shared vertex does not leave them one triangle each.
        if (shape->drawn) EXPECT_LE(d.meshlets.size(), shape->drawn / 60 + 1);
    }
}

}  // namespace
}  // namespace zorv::rhi
