// Vertex layout, the procedural generators and double-siding.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "rhi/assets/MeshData.h"

namespace zorv::rhi {
namespace {

// Every non-degenerate triangle runs clockwise seen from the side its normals face.
void ExpectValidMesh(const MeshData& m, const char* what, bool checkWinding = true) {
    // The loop below reads three indices at a time, so a count that is no multiple of 3 must stop
    // here. ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    size_t wrong = 0, checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size()) << what;
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        // The cross product points away from the side that sees the corners run clockwise. For the
        // flat triangle (0,0,0), (1,0,0), (0,0,1) it is (0,-1,0), so with normals of +y the dot
        // product is negative, as wanted; 0 or more counts as wrong.
        const glm::vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(cr) < 1e-7f) continue;  // pole triangles of spheres have no area
        const glm::vec3 n = a.normal + b.normal + c.normal;
        ++checked;
        if (glm::dot(n, cr) >= 0.0f) ++wrong;
    }
    if (checkWinding) {
        // Without this count, a mesh made only of skipped triangles would pass with nothing
        // checked.
        EXPECT_GT(checked, 0u) << what;
        EXPECT_EQ(wrong, 0u) << what << ": " << wrong << " of " << checked << " triangles wound the wrong way";
    }
    // Generators must leave the skinning and lightmap fields at zero.
    for (const Vertex& v : m.vertices) {
        ASSERT_EQ(v.boneIndices, glm::uvec4(0)) << what;
        ASSERT_EQ(v.boneWeights, glm::vec4(0.0f)) << what;
        ASSERT_EQ(v.lightmapUV, glm::vec2(0.0f)) << what;
    }
}

TEST(MeshDataTest, VertexIsTheHundredByteGpuRecord) {
    // The colour takes bytes 44 to 59 and the bone indices start right after at 60; lightmapUV
    // fills the last 8 bytes, from 92 up to 100. Moving or resizing a field breaks whatever reads
    // the record by fixed offsets.
    EXPECT_EQ(sizeof(Vertex), 100u);
    EXPECT_EQ(offsetof(Vertex, color), 44u);
    EXPECT_EQ(offsetof(Vertex, boneIndices), 60u);
    EXPECT_EQ(offsetof(Vertex, lightmapUV), 92u);
    const Vertex v;
    EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(v.tangent, glm::vec3(1, 0, 0));
    EXPECT_EQ(v.color, glm::vec4(1));
    EXPECT_EQ(kVertexStride, sizeof(Vertex));
}

struct GeneratorCase {
    const char* name;
    // A function rather than a mesh, because the test builds each shape twice to compare the
    // results.
    std::function<MeshData()> make;
    size_t vertices;
    size_t indices;
};

TEST(MeshDataTest, GeneratorsGiveTheirCountsAndWindTrianglesClockwise) {
    // Counts follow from grids whose seam column is stored twice: the sphere has 33 * 17 = 561
    // vertices and 32 * 16 * 6 = 3072 indices. The 3x2 plane has 4 * 3 = 12 and 3 * 2 * 6 = 36. At
    // depth 0 a tree is one tube of 12 vertices and one leaf cluster of 54; at depth 4 it has 648
    // / 12 = 54 tubes and 1674 / 54 = 31 clusters.
    const GeneratorCase cases[] = {
        {"cube", [] { return MeshData::CreateCube(1); }, 24, 36},
        {"plane", [] { return MeshData::CreatePlane(1, 1, 1, 1); }, 4, 6},
        {"plane 3x2", [] { return MeshData::CreatePlane(2, 4, 3, 2); }, 12, 36},
        {"sphere", [] { return MeshData::CreateSphere(32, 16, 0.5f); }, 561, 3072},
        {"cylinder", [] { return MeshData::CreateCylinder(0.5f, 1, 32); }, 134, 384},
        {"grass tuft", [] { return MeshData::CreateGrass(64, 5, 5, 0.7f, 0.9f, 0.02f, 10, 0.12f, 0, 0, 0); }, 2304, 9600},
        {"rock", [] { return MeshData::CreateRock(0.5f, 24, 0.35f, 1337); }, 1225, 6912},
        {"rock low detail", [] { return MeshData::CreateRock(0.5f, 2, 0.35f, 1); }, 45, 192},
        {"tree wood", [] { return MeshData::CreateTree(2.6f, 0.13f, 4, 2025, false, 0.34f); }, 648, 1620},
        {"tree leaves", [] { return MeshData::CreateTree(2.6f, 0.13f, 4, 2025, true, 0.34f); }, 1674, 7440},
        {"tree depth 0", [] { return MeshData::CreateTree(2.6f, 0.13f, 0, 7, false, 0.34f); }, 12, 30},
        {"leaves depth 0", [] { return MeshData::CreateTree(2.6f, 0.13f, 0, 7, true, 0.34f); }, 54, 240},
    };
    for (const GeneratorCase& c : cases) {
        const MeshData m = c.make();
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(m.indices.size(), c.indices) << c.name;
        // Rock normals are rebuilt from displaced faces, which can tilt seam triangles.
        ExpectValidMesh(m, c.name, std::string(c.name).rfind("rock", 0) != 0);
        // Same parameters, same bits.
        const MeshData again = c.make();
        // memcmp below reads the same number of bytes from both meshes, so the sizes have to agree
        // first.
        ASSERT_EQ(again.vertices.size(), m.vertices.size());
        EXPECT_EQ(std::memcmp(again.vertices.data(), m.vertices.data(), m.vertices.size() * sizeof(Vertex)), 0) << c.name;
        EXPECT_EQ(again.indices, m.indices) << c.name;
    }
}

TEST(MeshDataTest, ShapesSitWhereTheirDescriptionPutsThem) {
    const MeshData cube = MeshData::CreateCube(1);
    EXPECT_EQ(cube.vertices[0].position, glm::vec3(0.5f, -0.5f, -0.5f));
    for (const Vertex& v : cube.vertices)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(std::fabs(v.position[k]), 0.5f);

    const MeshData plane = MeshData::CreatePlane(1, 1, 1, 1);
    // Both triangles share the diagonal from vertex 1 to vertex 2.
    EXPECT_EQ(plane.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(plane.vertices[0].position, glm::vec3(-0.5f, 0, -0.5f));
    EXPECT_EQ(plane.vertices[3].position, glm::vec3(0.5f, 0, 0.5f));

    const MeshData sphere = MeshData::CreateSphere(32, 16, 0.5f);
    EXPECT_NEAR(sphere.vertices[0].position.y, 0.5f, 1e-6f);
    EXPECT_EQ(sphere.vertices[0].texCoord, glm::vec2(0, 0));
}

TEST(MeshDataTest, GrassAndRockParametersChangeWhatTheyShould) {
    // No strands, no segments along a strand, or fewer than 3 sides around it give an empty mesh.
    EXPECT_TRUE(MeshData::CreateGrass(0, 5, 5, 1, 1, 0.1f, 1, 0, 0, 0, 0).vertices.empty());
    EXPECT_TRUE(MeshData::CreateGrass(10, 0, 5, 1, 1, 0.1f, 1, 0, 0, 0, 0).vertices.empty());
    EXPECT_TRUE(MeshData::CreateGrass(10, 5, 2, 1, 1, 0.1f, 1, 0, 0, 0, 0).vertices.empty());
    // The density mask drops strands of the patchy field, never adds any.
    const MeshData field = MeshData::CreateGrass(500, 5, 4, 6.0f, 1.4f, 0.03f, 70, 0.06f, 0.55f, 0.25f, 0.8f);
    const MeshData full = MeshData::CreateGrass(500, 5, 4, 6.0f, 1.4f, 0.03f, 70, 0.06f, 0.55f, 0.25f, 0.0f);
    // Each strand has 5 + 1 rings of 4 + 1 vertices, 30 in all, so 500 strands give 15000. The
    // remainder check further down shows that the mask removes whole strands.
    EXPECT_EQ(full.vertices.size(), 500u * 6 * 5);
    EXPECT_LT(field.vertices.size(), full.vertices.size());
    EXPECT_GT(field.vertices.size(), 0u);
    EXPECT_EQ(field.vertices.size() % 30, 0u);

    const MeshData a = MeshData::CreateRock(0.5f, 24, 0.35f, 1337);
    const MeshData b = MeshData::CreateRock(0.5f, 24, 0.35f, 1338);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    // A neighbouring seed moves the vertices but does not change their number.
    EXPECT_NE(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex)), 0);
    for (const Vertex& v : a.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

TEST(MeshDataTest, WoodAndLeavesOfOneTreeShareTheirBranchEnds) {
    // Depth 0: the trunk's end is the leaf cluster's centre.
    const MeshData wood = MeshData::CreateTree(2.0f, 0.1f, 0, 5, false, 0.3f);
    const MeshData leaves = MeshData::CreateTree(2.0f, 0.1f, 0, 5, true, 0.3f);
    glm::vec3 woodTop(0), lo(1e9f), hi(-1e9f);
    // Vertices 6 to 11 are the trunk's upper ring. The average takes five and leaves out 11, which
    // repeats the first to close the seam and would pull the centre towards it.
    for (int k = 6; k < 11; ++k) woodTop += wood.vertices[k].position / 5.0f;
    for (const Vertex& v : leaves.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const glm::vec3 leafCentre = (lo + hi) * 0.5f;
    EXPECT_NEAR(woodTop.y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(woodTop, leafCentre), 0.0f, 1e-3f);
}

TEST(MeshDataTest, MakeDoubleSidedAddsReversedCopies) {
    MeshData empty;
    empty.MakeDoubleSided();
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_TRUE(empty.indices.empty());

    MeshData m = MeshData::CreateCube(2);
    const MeshData before = m;
    m.MakeDoubleSided();
    ASSERT_EQ(m.vertices.size(), 48u);
    ASSERT_EQ(m.indices.size(), 72u);
    // Copies are appended in the original order, so vertex i has its twin at 24 + i.
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(m.vertices[24 + i].position, before.vertices[i].position);
        EXPECT_EQ(m.vertices[24 + i].normal, -before.vertices[i].normal);
        EXPECT_EQ(m.vertices[24 + i].texCoord, before.vertices[i].texCoord);
    }
    // The copied triangle swaps its second and third corner, which reverses the winding to suit
    // the negated normal.
    EXPECT_EQ(m.indices[36], 24 + before.indices[0]);
    EXPECT_EQ(m.indices[37], 24 + before.indices[2]);
    EXPECT_EQ(m.indices[38], 24 + before.indices[1]);
    // The back faces keep the winding rule for their own (negated) normals.
    ExpectValidMesh(m, "double-sided cube");
}

}  // namespace
}  // namespace zorv::rhi
