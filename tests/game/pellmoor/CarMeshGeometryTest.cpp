// The city game's solids: winding, normals and vertex fields of the quads,
// boxes and cubes, and the procedural car built from them.

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/CarMeshGeometry.h"

namespace zorv::game::test {
namespace {

// The cross product of two edges points to the side from which the triangle runs
// counter-clockwise. Its length is twice the area, so callers that need a direction normalise it.
// The argument is a position in the index list, not a vertex number.
glm::vec3 TriangleCross(const rhi::MeshData& m, size_t firstIndex) {
    const glm::vec3 p = m.vertices[m.indices[firstIndex]].position;
    const glm::vec3 q = m.vertices[m.indices[firstIndex + 1]].position;
    const glm::vec3 r = m.vertices[m.indices[firstIndex + 2]].position;
    return glm::cross(q - p, r - p);
}

// Every triangle of the solid held by vertices [first, first + count) faces away from the solid's centre,
// and each vertex carries its face's unit normal.
void ExpectOutwardSolid(const rhi::MeshData& m, size_t firstVertex, size_t vertexCount) {
    // The mean of the vertices lies inside a convex solid, which makes it a fair point to look
    // outward from. A shape with hollows could fail the test below with correct winding.
    glm::vec3 center(0.0f);
    for (size_t v = firstVertex; v < firstVertex + vertexCount; ++v) center += m.vertices[v].position;
    center /= static_cast<float>(vertexCount);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // A triangle is assigned to its solid by its first index alone, which works as long as
        // solids share no vertices. This lets one mesh hold several solids and have them checked
        // one by one.
        if (m.indices[i] < firstVertex || m.indices[i] >= firstVertex + vertexCount) continue;
        const glm::vec3 n = TriangleCross(m, i);
        const glm::vec3 tri = (m.vertices[m.indices[i]].position + m.vertices[m.indices[i + 1]].position +
                               m.vertices[m.indices[i + 2]].position) / 3.0f;
        EXPECT_GT(glm::dot(n, tri - center), 0.0f) << "triangle " << i / 3;
        for (int k = 0; k < 3; ++k) {
            const rhi::Vertex& v = m.vertices[m.indices[i + k]];
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
            // The cabin's tapered sides are not quite planar: the quad's second triangle leans a little.
            EXPECT_GT(glm::dot(v.normal, glm::normalize(n)), 0.99f) << "triangle " << i / 3;
        }
    }
}

// In the order a, b, c the corners wind towards -Y: (1,0,0) x (1,0,1) = (0,-1,0). With the
// reference above that order already faces away; with the reference below the quad has to be
// turned over. The index pattern is the same in both cases, so the turn must come from the order
// in which the corners are stored.
TEST(CarMeshGeometry, FaceQuadWindsAwayFromTheReferenceWhicheverSideItIsOn) {
    const glm::vec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 0, 1}, d{0, 0, 1};
    const glm::vec4 red{1, 0, 0, 1};
    struct Case {
        const char* name;
        glm::vec3 reference;
        glm::vec3 normal;
    };
    for (const Case& k : {Case{"reference below", {0.5f, -1, 0.5f}, {0, 1, 0}},
                          Case{"reference above", {0.5f, 1, 0.5f}, {0, -1, 0}}}) {
        SCOPED_TRACE(k.name);
        rhi::MeshData m;
        m.vertices.resize(3);  // indices start after what is already there
        AppendFaceQuad(m, a, b, c, d, k.reference, red);
        ASSERT_EQ(m.vertices.size(), 7u);
        // Three vertices are already there, so the usual 0,1,2 and 0,2,3 become 3,4,5 and 3,5,6.
        ASSERT_EQ(m.indices, (std::vector<uint32_t>{3, 4, 5, 3, 5, 6}));
        for (size_t t = 0; t < 6; t += 3) EXPECT_GT(glm::dot(TriangleCross(m, t), k.normal), 0.0f);
        for (size_t v = 3; v < 7; ++v) {
            EXPECT_EQ(m.vertices[v].normal, k.normal);
            EXPECT_EQ(m.vertices[v].color, red);
            EXPECT_EQ(m.vertices[v].texCoord, glm::vec2(0.0f));
            EXPECT_EQ(m.vertices[v].tangent, glm::vec3(1, 0, 0));
            EXPECT_EQ(m.vertices[v].boneWeights, glm::vec4(0.0f));
        }
    }
    // A quad with no area still gets a unit normal.
    rhi::MeshData flat;
    // All four corners coincide, so the cross product is zero and normalising it would give no
    // usable direction. The expected +Y is also the direction away from this reference.
    AppendFaceQuad(flat, a, a, a, a, glm::vec3(0, -1, 0), red);
    EXPECT_EQ(flat.vertices[0].normal, glm::vec3(0, 1, 0));
    // Outward quads face away from the origin.
    rhi::MeshData out;
    // Raised to y = 2 the quad lies above the origin, so outward is up, although its corners in
    // the order given wind downwards.
    AppendOutwardQuad(out, a + glm::vec3(0, 2, 0), b + glm::vec3(0, 2, 0), c + glm::vec3(0, 2, 0),
                      d + glm::vec3(0, 2, 0), red);
    EXPECT_EQ(out.vertices[0].normal, glm::vec3(0, 1, 0));
}

TEST(CarMeshGeometry, BoxesCoverTheirExtentsFacingOut) {
    const glm::vec3 center{1.0f, 2.0f, -3.0f}, half{0.5f, 0.25f, 2.0f};
    const glm::vec4 blue{0, 0, 1, 1};
    rhi::MeshData box;
    AppendBoxAt(box, center, half, blue);
    for (const rhi::MeshData* m : {&box}) {
        // Six faces with four vertices each, not eight shared corners, because every face needs
        // its own normal; two triangles a face give the 36 indices.
        ASSERT_EQ(m->vertices.size(), 24u);
        ASSERT_EQ(m->indices.size(), 36u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const rhi::Vertex& v : m->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_EQ(v.color, blue);
        }
        // For this box the limits are x 0.5 to 1.5, y 1.75 to 2.25 and z -5 to -1.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], center[axis] - half[axis], 1e-5f);
            EXPECT_NEAR(hi[axis], center[axis] + half[axis], 1e-5f);
        }
    }
    ExpectOutwardSolid(box, 0, 24);
}

TEST(CarMeshGeometry, TheProceduralCarIsSixOutwardSolidsFacingForward) {
    const rhi::MeshData car = BuildProceduralCar();
    // Six solids of 24 vertices and 36 indices each, the same layout as a single box.
    ASSERT_EQ(car.vertices.size(), 144u);
    ASSERT_EQ(car.indices.size(), 216u);
    const std::array<glm::vec4, 6> colors = {glm::vec4(1, 1, 1, 1),           glm::vec4(0.1f, 0.11f, 0.16f, 1),
                                             glm::vec4(0.03f, 0.03f, 0.04f, 1), glm::vec4(0.03f, 0.03f, 0.04f, 1),
                                             glm::vec4(0.03f, 0.03f, 0.04f, 1), glm::vec4(0.03f, 0.03f, 0.04f, 1)};
    // Solids are told apart by their place in the buffer: vertices 0 to 23 are the white one, 24
    // to 47 the dark blue-grey one, and the remaining four share one near-black colour. Reordering
    // them in the builder breaks this check.
    for (size_t solid = 0; solid < 6; ++solid) {
        SCOPED_TRACE(solid);
        ExpectOutwardSolid(car, solid * 24, 24);
        for (size_t v = solid * 24; v < solid * 24 + 24; ++v) EXPECT_EQ(car.vertices[v].color, colors[solid]);
    }
    for (uint32_t i : car.indices) ASSERT_LT(i, car.vertices.size());
    // 4 m long along Z, the cabin on top, wheels below the body's floor.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const rhi::Vertex& v : car.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    EXPECT_FLOAT_EQ(hi.z - lo.z, 4.0f);
    EXPECT_FLOAT_EQ(hi.y, 0.62f);
    // The origin is not at mid-height: the car reaches 0.62 above it and 0.77 below.
    EXPECT_FLOAT_EQ(lo.y, -0.77f);
    EXPECT_FLOAT_EQ(hi.x, 1.02f);
}

TEST(CarMeshGeometry, TheBuildingIsAClosedUnitBoxOfAlternatingBands) {
    const rhi::MeshData building = BuildBuildingMesh();
    // Four sides of 14 bands, a top and a bottom.
    ASSERT_EQ(building.vertices.size(), (4u * 14u + 2u) * 4u);
    // The stacked bands form one convex box, so the whole mesh can be checked as a single solid.
    ExpectOutwardSolid(building, 0, building.vertices.size());
    const glm::vec4 white{1, 1, 1, 1}, window{0.16f, 0.2f, 0.28f, 1};
    for (size_t band = 0; band < 14; ++band) {
        // The first 14 quads are one side from the bottom up, each starting with a lower corner:
        // band 0 at -0.5, band 7 at 0, band 13 at about 0.43.
        EXPECT_EQ(building.vertices[band * 4].color, band % 2 == 0 ? white : window) << band;
        EXPECT_NEAR(building.vertices[band * 4].position.y, static_cast<float>(band) / 14.0f - 0.5f, 1e-6f);
    }
    for (const rhi::Vertex& v : building.vertices) {
        EXPECT_LE(std::abs(v.position.x), 0.5f);
        // Only y gets a tolerance, because band heights come from divisions by 14 that floats
        // can't hold exactly.
        EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-6f);
        EXPECT_LE(std::abs(v.position.z), 0.5f);
    }
}

}  // namespace
}  // namespace zorv::game::test
