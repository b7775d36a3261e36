// Marching cubes on the CPU: the shared tables, single-cell cases, the
// degenerate inputs, and a sphere's surface (on the radius, normals
// outward, closed).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/FluidGrid.h"
#include "rhi/FluidSurfaceMesh.h"
#include "rhi/private/renderer/MarchingCubesTables.h"

namespace {

using namespace zorv::rhi;

// Collects the edge numbers of one case up to the first negative entry. The bound of 16 keeps the
// scan inside the row even if no end marker is there.
std::vector<int> Row(uint32_t c) {
    std::vector<int> out;
    for (int i = 0; i < 16 && kMarchingCubesTriangles[c][i] >= 0; ++i) out.push_back(kMarchingCubesTriangles[c][i]);
    return out;
}

TEST(FluidSurfaceMesh, TablesAreTheStandardOnes) {
    EXPECT_TRUE(Row(0).empty());
    EXPECT_TRUE(Row(255).empty());
    EXPECT_EQ(Row(1), (std::vector<int>{0, 8, 3}));
    EXPECT_EQ(Row(2), (std::vector<int>{0, 1, 9}));
    EXPECT_EQ(Row(3), (std::vector<int>{1, 8, 3, 9, 8, 1}));
    EXPECT_EQ(Row(254), (std::vector<int>{0, 3, 8}));
    EXPECT_EQ(kMarchingCubesEdges[0], 0x000);
    EXPECT_EQ(kMarchingCubesEdges[1], 0x109);
    EXPECT_EQ(kMarchingCubesEdges[2], 0x203);
    EXPECT_EQ(kMarchingCubesEdges[3], 0x30A);
    // Checks the two tables against each other: the edges a row uses must be exactly the bits set
    // for that case. Row 1 uses 0, 8 and 3, so 1 + 256 + 8 = 0x109. Repeated edges, as in row 3,
    // set the same bit once.
    for (uint32_t c = 0; c < 256; ++c) {
        const std::vector<int> row = Row(c);
        ASSERT_EQ(row.size() % 3, 0u) << c;
        // Five triangles at most, which leaves room for the end marker in a row of 16.
        ASSERT_LE(row.size(), 15u) << c;
        uint32_t mask = 0;
        for (int e : row) mask |= 1u << e;
        EXPECT_EQ(mask, kMarchingCubesEdges[c]) << "case " << c;
    }
}

TEST(FluidSurfaceMesh, OneCornerInsideGivesOneTriangleOnItsThreeEdges) {
    std::vector<float> f(8, 0.0f);
    f[0] = 1.0f;  // point (0,0,0)
    const FluidSurfaceMesh m = MarchingCubes(f, 2, 2, 2, 0.5f, 2.0f);
    ASSERT_EQ(m.positions.size(), 3u);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2}));
    // Edges 0, 8 and 3, each crossed halfway, scaled by the cell size.
    EXPECT_EQ(m.positions[0], glm::vec3(1.0f, 0.0f, 0.0f));
    // Edge 8 runs along z and edge 3 along y, so the second vertex is on z and the third on y.
    // Swapping them would reverse the triangle's winding.
    EXPECT_EQ(m.positions[1], glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m.positions[2], glm::vec3(0.0f, 1.0f, 0.0f));
    for (const glm::vec3& n : m.normals) {
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        // Out of the inside corner.
        EXPECT_GT(n.x + n.y + n.z, 0.0f);
    }
}

TEST(FluidSurfaceMesh, DegenerateInputsGiveNoTriangles) {
    const std::vector<float> all(8, 1.0f), none(8, 0.0f), shortField(7, 1.0f);
    EXPECT_TRUE(MarchingCubes(all, 2, 2, 2, 0.5f, 1.0f).positions.empty());
    EXPECT_TRUE(MarchingCubes(none, 2, 2, 2, 0.5f, 1.0f).positions.empty());
    std::vector<float> one(8, 0.0f);
    one[0] = 1.0f;
    // Seven values for eight points: a field that is too short must be refused before the last
    // corner is read.
    EXPECT_TRUE(MarchingCubes(std::span<const float>(one).first(7), 2, 2, 2, 0.5f, 1.0f).positions.empty());
    // The eight values do match 1 x 2 x 4 points, so the length check alone would let this
    // through; it is the axis without a cell that rules it out.
    EXPECT_TRUE(MarchingCubes(one, 1, 2, 4, 0.5f, 1.0f).positions.empty());
    // In 32 bits this product wraps to 2, and a field of eight values would then seem long enough
    // for a huge grid.
    EXPECT_TRUE(MarchingCubes(one, 0xFFFFFFFFu, 0xFFFFFFFFu, 2, 0.5f, 1.0f).positions.empty());
    EXPECT_TRUE(ExtractSurfaceMesh(FluidGrid(1, 8, 8, 1.0f), 0.5f).positions.empty());
}

TEST(FluidSurfaceMesh, NearlyEqualCornersMeetHalfwayAndFlatFieldsPointUp) {
    // Corner 0 just above the level, corner 1 within 1e-6 of it: the edge-0 vertex sits at the middle.
    std::vector<float> f(8, -1.0f);
    // Plain interpolation would put the vertex at corner 1, x = 1, because that corner is exactly
    // at the level. The corners differ by about 5e-7, too little to divide by reliably, so the
    // midpoint x = 0.5 is expected instead.
    f[0] = 0.5000005f;
    f[1] = 0.5f;
    const FluidSurfaceMesh m = MarchingCubes(f, 2, 2, 2, 0.5f, 1.0f);
    ASSERT_FALSE(m.positions.empty());
    bool sawMiddle = false;
    for (const glm::vec3& p : m.positions) sawMiddle |= (p == glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_TRUE(sawMiddle);
    // Along x the field runs 1, 0, 1, 0 and is constant in y and z: the gradients at x = 1 and
    // x = 2 vanish, so the vertices of the middle cell point up.
    std::vector<float> g(16);
    for (uint32_t i = 0; i < 16; ++i) g[i] = (i % 4) % 2 == 0 ? 1.0f : 0.0f;
    // At x = 1 the central difference compares the values at x = 0 and x = 2, both 1, and gives
    // zero. At x = 0 only the forward step from 1 to 0 is available, which gives -1.
    EXPECT_EQ(FieldGradient(g, 4, 2, 2, 1, 0, 0), glm::vec3(0.0f));
    EXPECT_EQ(FieldGradient(g, 4, 2, 2, 0, 1, 1), glm::vec3(-1.0f, 0.0f, 0.0f));  // one-sided at the first index
    const FluidSurfaceMesh c = MarchingCubes(g, 4, 2, 2, 0.5f, 1.0f);
    size_t middle = 0;
    for (size_t i = 0; i < c.positions.size(); ++i) {
        // The middle cell runs from x = 1 to x = 2 with corner values 0 and 1, so its vertices sit
        // at exactly 1.5. The comparison can be exact because these numbers have no rounding error
        // in a float.
        if (c.positions[i].x != 1.5f) continue;
        ++middle;
        EXPECT_EQ(c.normals[i], glm::vec3(0.0f, 1.0f, 0.0f));
    }
    EXPECT_EQ(middle, 6u);  // the middle cell's two triangles
}

// A sphere's density: 1 at the centre falling linearly through 0.5 at the radius.
std::vector<float> SphereField(uint32_t n, float radius, glm::vec3 centre) {
    std::vector<float> f(uint64_t(n) * n * n);
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                const float d = glm::length(glm::vec3(float(x), float(y), float(z)) - centre);
                f[x + n * (y + n * z)] = 1.0f - 0.5f * d / radius;
            }
    return f;
}

TEST(FluidSurfaceMesh, ASphereDensityGivesAClosedSurfaceOnItsRadius) {
    constexpr uint32_t n = 20;
    constexpr float cellSize = 0.25f;
    const glm::vec3 centre(9.3f, 9.6f, 9.1f);
    // Around this centre the sphere spans about 3.1 to 15.6 on the axes, well inside points 0 to
    // 19. If it reached the border, the surface would be cut open there and the closed-edge check
    // would fail.
    const float radius = 6.0f;
    const std::vector<float> f = SphereField(n, radius, centre);
    const FluidSurfaceMesh m = MarchingCubes(f, n, n, n, 0.5f, cellSize);
    ASSERT_GT(m.positions.size(), 300u);
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.positions.size(), m.indices.size());
    // Neighbouring cells interpolate a shared edge from opposite ends: equal to within rounding.
    std::map<std::tuple<long, long, long>, uint32_t> ids;
    // Gives vertices that round to the same 1e-4 position one shared number. The mesh repeats a
    // vertex for each triangle, so without this no two triangles would appear to share an edge.
    // For a known position emplace keeps the old number.
    auto id = [&](const glm::vec3& p) {
        const auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        return ids.emplace(key, uint32_t(ids.size())).first->second;
    };
    std::map<std::pair<uint32_t, uint32_t>, int> edgeUses;
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const glm::vec3 fromCentre = m.positions[i] - centre * cellSize;
        EXPECT_NEAR(glm::length(fromCentre), radius * cellSize, 0.03f);
        // A dot product above 0.95 allows about 18 degrees between the normal and the true outward
        // direction, and it also fails if the normals point inward.
        EXPECT_GT(glm::dot(m.normals[i], glm::normalize(fromCentre)), 0.95f);
        EXPECT_EQ(m.indices[i], i);
    }
    for (size_t t = 0; t < m.positions.size(); t += 3) {
        const uint32_t a = id(m.positions[t]), b = id(m.positions[t + 1]), c = id(m.positions[t + 2]);
        // Sorting the ends makes the edge key independent of direction, since two neighbouring
        // triangles run along their common edge in opposite ways.
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edgeUses[{std::min(p, q), std::max(p, q)}];
    }
    size_t open = 0;
    // Counts edges used once, which border a hole, and also those used three or more times.
    for (const auto& [edge, uses] : edgeUses) open += uses != 2;
    EXPECT_EQ(open, 0u) << "edges not shared by exactly two triangles";
}

TEST(FluidSurfaceMesh, AGridsDensityIsExtractedAtItsCellSize) {
    // With a cell size of 0.5, the surface around the filled points should lie between 1.25 and
    // 3.25 on each axis.
    FluidGrid g(10, 10, 10, 0.5f);
    for (uint32_t z = 3; z <= 6; ++z)
        for (uint32_t y = 3; y <= 6; ++y)
            for (uint32_t x = 3; x <= 6; ++x) g.AddDensity(x, y, z, 1.0f);
    const FluidSurfaceMesh m = ExtractSurfaceMesh(g, 0.5f);
    ASSERT_FALSE(m.positions.empty());
    for (const glm::vec3& p : m.positions) {
        // The cube 3..6 points, crossed halfway beyond: 2.5..6.5 grid steps.
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(p[k], 2.5f * 0.5f - 1e-5f);
            EXPECT_LE(p[k], 6.5f * 0.5f + 1e-5f);
        }
    }
    const std::vector<float> copy(g.Density().begin(), g.Density().end());
    // Running the plain function on a copy of the densities must give identical positions, which
    // ties the grid version to the grid's own dimensions, storage order and cell size.
    EXPECT_EQ(MarchingCubes(copy, 10, 10, 10, 0.5f, 0.5f).positions, m.positions);
}

}  // namespace
