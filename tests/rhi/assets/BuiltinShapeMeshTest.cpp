// The built-in shapes' CPU meshes: which ids have one, that each is the
// renderer's shape, and that an id without one leaves the caller's mesh alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "rhi/assets/BuiltinShapeMesh.h"

namespace zorv::rhi {
namespace {

// Compares the mesh built for each shape id with one made directly by the MeshData factories,
// position by position. Marker supplies a small recognisable mesh to start from, so a test can
// tell a replaced mesh from an untouched one. HalfExtent measures a result where its size matters.
MeshData Marker() {
    MeshData mesh;
    mesh.vertices.resize(3);
    mesh.vertices[1].position = {7.0f, 8.0f, 9.0f};
    mesh.indices = {0, 1, 2};
    return mesh;
}

// Half the extent along each axis, over all vertices.
glm::vec3 HalfExtent(const MeshData& mesh) {
    // The bounds start inverted so that the first vertex sets both. An empty mesh would leave them
    // inverted and give a negative extent.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return (hi - lo) * 0.5f;
}

// The factory arguments in the table are part of what is checked: a different segment count or
// seed changes the vertices and fails the case.
TEST(BuiltinShapeMeshTest, EachShapeIdGivesTheRenderersMeshOrNothing) {
    struct Case {
        uint32_t id;
        const char* name;
        bool built;
        MeshData expected;
    };
    const Case cases[] = {
        {0, "Cube", true, MeshData::CreateCube(1.0f)},
        {1, "Plane", true, MeshData::CreatePlane(1.0f, 1.0f, 1, 1)},
        {2, "Sphere", true, MeshData::CreateSphere(32, 16, 0.5f)},
        {3, "Cylinder", true, MeshData::CreateCylinder(0.5f, 1.0f, 32)},
        {4, "Hair Tuft", false, {}},
        {5, "Grass", false, {}},
        {6, "Rock", true, MeshData::CreateRock(0.5f, 24, 0.35f, 1337)},
        {7, "Tree", true, MeshData::CreateTree(2.6f, 0.13f, 4, 2025, false, 0.34f)},
        {8, "Tree Foliage", false, {}},
        {9, "first runtime slot", false, {}},
        {0xFFFFFFFFu, "invalid id", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh marker for each case, so an id without a mesh must leave exactly this content
        // behind.
        MeshData mesh = Marker();
        ASSERT_EQ(BuildBuiltinShapeMesh(c.id, mesh), c.built);
        // The conditional yields a temporary MeshData, and binding it to a const reference keeps
        // it alive to the end of the loop body.
        const MeshData& want = c.built ? c.expected : Marker();
        // Must stop the test on a mismatch, because std::equal below takes its length from the
        // first range alone.
        ASSERT_EQ(mesh.vertices.size(), want.vertices.size());
        EXPECT_EQ(mesh.indices, want.indices);
        EXPECT_TRUE(std::equal(mesh.vertices.begin(), mesh.vertices.end(), want.vertices.begin(),
                               [](const Vertex& a, const Vertex& b) { return a.position == b.position; }));
        if (c.built) EXPECT_GT(mesh.indices.size(), 0u);
    }
}

TEST(BuiltinShapeMeshTest, TheCubeReplacesWhatTheMeshHeld) {
    MeshData mesh = Marker();
    ASSERT_TRUE(BuildBuiltinShapeMesh(0, mesh));
    const glm::vec3 half = HalfExtent(mesh);
    EXPECT_FLOAT_EQ(half.x, 0.5f);
    EXPECT_FLOAT_EQ(half.y, 0.5f);
    EXPECT_FLOAT_EQ(half.z, 0.5f);
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    // The marker's odd corner would still be here if the builder had added to the mesh instead of
    // replacing it.
    for (const Vertex& v : mesh.vertices) EXPECT_NE(v.position, glm::vec3(7.0f, 8.0f, 9.0f));
}

}  // namespace
}  // namespace zorv::rhi
