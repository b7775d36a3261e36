// Landscape heightmaps (grid, brushes, JSON, mesh, splat map) and the meshlet builder.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "AssetTestSupport.h"
#include "rhi/assets/Heightmap.h"
#include "rhi/assets/MeshletBuilder.h"

namespace zorv::rhi {
namespace {

using nlohmann::json;

// Resize repairs its arguments instead of failing: sides below 2 become 2, since a cell needs two
// samples a side, and the cell sizes 0 and 0.001 are both replaced by 1.
TEST(HeightmapTest, ResizeKeepsTheGridUsableAndBounded) {
    Heightmap h;
    EXPECT_EQ(h.cellsX, 32u);
    // A new heightmap gives layer 0 full weight, so it is painted before any brush is used.
    EXPECT_EQ(h.layers[0][5], 1.0f);
    h.Resize(0, 1, 0, 5);
    EXPECT_EQ(h.cellsX, 2u);
    EXPECT_EQ(h.cellsZ, 2u);
    EXPECT_EQ(h.cellSize, 1.0f);
    EXPECT_EQ(h.heights, std::vector<float>(4, 5.0f));
    h.Resize(3, 3, 0.001f, 0);
    EXPECT_EQ(h.cellsX, 3u);
    EXPECT_EQ(h.cellSize, 1.0f);
    // A side far above the bound is cut, and the sample count is computed without wrapping.
    h.Resize(0xFFFFFFFFu, 3, 1, 0);
    EXPECT_EQ(h.cellsX, kMaxHeightmapSide);
    // 0xFFFFFFFF * 3 would wrap in 32 bits. The side is cut to 4096 first, which leaves 4096 * 3 =
    // 12288 samples.
    EXPECT_EQ(h.heights.size(), static_cast<size_t>(kMaxHeightmapSide) * 3);
    EXPECT_EQ(h.GetHeight(kMaxHeightmapSide, 0), 0.0f);
    // Weights are held to the range 0 to 1, so 1.5 is stored as 1. Asking for a layer that does
    // not exist gives 0.
    h.SetLayerWeight(0, 0, 2, 1.5f);
    EXPECT_EQ(h.GetLayerWeight(0, 0, 2), 1.0f);
    EXPECT_EQ(h.GetLayerWeight(0, 0, 4), 0.0f);
}

TEST(HeightmapTest, DocumentsReadBackAndWrongTypesAreRefused) {
    // Starts false so that the first read has to report its success itself.
    bool ok = false;
    Heightmap d = Heightmap::FromJson(json::object(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(d.cellsX, 32u);
    // The document mixes values that are tolerated: true counts as the height 1, a layer list may
    // be shorter or longer than the 6 cells, and an entry that is no list, such as 7, leaves its
    // layer at the default.
    Heightmap h = Heightmap::FromJson(json{{"cellsX", 3}, {"cellsZ", 2}, {"cellSize", 2.0}, {"heights", {1, 2, true, 0, 0, 0}},
                                           {"layers", {{0.5}, 7, {}, {1, 1, 1, 1, 1, 1, 1, 1}}}},
                                      &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(h.heights, (std::vector<float>{1, 2, 1, 0, 0, 0}));
    EXPECT_EQ(h.layers[0][0], 0.5f);
    EXPECT_EQ(h.layers[0][1], 1.0f);  // the rest keeps the Resize default
    EXPECT_EQ(h.layers[1][0], 0.0f);
    // Eight weights were given for 6 cells; the two beyond the grid are dropped.
    EXPECT_EQ(h.layers[3][5], 1.0f);
    // Writing and reading again must give the same grid, including the defaults that the first
    // read filled in.
    const Heightmap back = Heightmap::FromJson(h.ToJson(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.heights, h.heights);
    EXPECT_EQ(back.layers, h.layers);
    EXPECT_EQ(h.ToJson()["type"], "landscape");
    // Not an object, a height that is text, and a side that is text: unlike the odd layers above,
    // each of these refuses the whole document.
    for (const json& bad : {json::array(), json{{"heights", {"x"}}}, json{{"cellsX", "many"}}}) {
        Heightmap::FromJson(bad, &ok);
        EXPECT_FALSE(ok) << bad.dump();
    }
}

// The grid a document states is checked against the heights it carries before
// anything is allocated: a few bytes naming millions of samples are refused.
TEST(HeightmapTest, AStatedGridMustBeTheGridCarried) {
    struct Case {
        const char* name;
        json document;
        const char* why;  // null: read
    };
    // Sides below 2 are raised before the heights are counted, so a stated 1 x 3 grid needs 2 * 3
    // = 6 heights, not 3. A document that states no sides is held to the default 32 x 32 grid and
    // its 1024 heights.
    const Case cases[] = {
        {"a side beyond the largest", json{{"cellsX", 1e12}, {"cellsZ", -4}}, "\"cellsX\" is above 4096"},
        {"the largest grid, no heights", json{{"cellsX", 4096}, {"cellsZ", 4096}},
         "its grid of 4096 x 4096 cells needs 16777216 heights but \"heights\" holds 0"},
        {"fewer heights than cells", json{{"cellsX", 3}, {"cellsZ", 2}, {"heights", {1, 2, 3}}},
         "its grid of 3 x 2 cells needs 6 heights but \"heights\" holds 3"},
        {"more heights than cells", json{{"cellsX", 2}, {"cellsZ", 2}, {"heights", {1, 2, 3, 4, 5}}},
         "its grid of 2 x 2 cells needs 4 heights but \"heights\" holds 5"},
        {"heights of the default grid", json{{"heights", {1, 2}}}, "its grid of 32 x 32 cells needs 1024 heights"},
        {"a grid of 1 x 3 reads as 2 x 3", json{{"cellsX", 1}, {"cellsZ", 3}, {"heights", {1, 2, 3, 4, 5, 6}}}, nullptr},
    };
    for (const Case& c : cases) {
        bool ok = !c.why;
        std::string why;
        const Heightmap h = Heightmap::FromJson(c.document, &ok, &why);
        EXPECT_EQ(ok, c.why == nullptr) << c.name;
        // Compared as a prefix because some expected texts leave out the end of the message.
        if (c.why) EXPECT_TRUE(why.starts_with(c.why)) << c.name << ": " << why;
        else EXPECT_EQ(h.heights.size(), 6u) << c.name;
    }
}

TEST(HeightmapTest, BrushesAndSampling) {
    Heightmap h;
    h.Resize(5, 5, 1, 0);
    h.SetHeight(4, 0, 8);
    // Positions outside the grid are clamped to its edge, so (-3, -3) reads the corner sample.
    // Between samples the height is interpolated: 3.5 lies halfway between 0 at x = 3 and 8 at x =
    // 4, which gives 4.
    EXPECT_EQ(h.SampleHeight(-3, -3), 0.0f);
    EXPECT_EQ(h.SampleHeight(4, 0), 8.0f);
    EXPECT_EQ(h.SampleHeight(3.5f, 0), 4.0f);
    h.Sculpt(Heightmap::Raise, 2, 2, 0, 10, 1, 0);  // radius 0 changes nothing
    EXPECT_EQ(h.GetHeight(2, 2), 0.0f);
    // The arguments after the mode are centre, radius, strength, time step and the height used by
    // Flatten. At the centre the falloff is 1, so the height rises by 1 * 1 = 1. Sample (3, 2) is
    // one unit away and gets the falloff for that distance, while (0, 0) is about 2.83 away,
    // outside the radius of 2.
    h.Sculpt(Heightmap::Raise, 2, 2, 2, 1, 1, 0);
    EXPECT_FLOAT_EQ(h.GetHeight(2, 2), 1.0f);
    EXPECT_FLOAT_EQ(h.GetHeight(3, 2), Heightmap::BrushFalloff(1, 2));
    EXPECT_EQ(h.GetHeight(0, 0), 0.0f);
    // A strength of 100 would carry the height far past the target if it were not limited; Flatten
    // stops exactly at -1.
    h.Sculpt(Heightmap::Flatten, 2, 2, 2, 100, 1, -1);
    EXPECT_FLOAT_EQ(h.GetHeight(2, 2), -1.0f);
    h.Sculpt(9, 2, 2, 2, 100, 1, 5);  // unknown mode: nothing
    EXPECT_FLOAT_EQ(h.GetHeight(2, 2), -1.0f);

    // Painting adds weight and takes it from the others in proportion.
    Heightmap p;
    p.Resize(3, 3, 1, 0);
    p.PaintLayer(1, 1, 1, 2, 0, 1);  // strength 0: nothing
    EXPECT_EQ(p.GetLayerWeight(1, 1, 1), 0.0f);
    // Layer 0 holds all the weight at first, so it alone pays for the 0.25 that layer 1 gains and
    // drops to 0.75. The sum stays 1.
    p.PaintLayer(1, 1, 1, 2, 0.25f, 1);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(1, 1, 1), 0.25f);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(1, 1, 0), 0.75f);
    // Distance 3 is beyond radius 2, where a brush has no effect.
    EXPECT_EQ(Heightmap::BrushFalloff(3, 2), 0.0f);
}

TEST(HeightmapTest, MeshAndSplatMap) {
    Heightmap h;
    h.Resize(2, 2, 1, 0);
    const MeshData m = h.BuildMesh();
    EXPECT_EQ(m.vertices.size(), 4u);
    // Vertices run row by row, so 0 and 1 form the first row and 2 and 3 the second. The two
    // triangles share the edge between 1 and 2.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    for (const Vertex& v : m.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(m.vertices[3].texCoord, glm::vec2(1, 1));
    h.layers[1][0] = 0.5f;
    h.layers[2][0] = 1.2f;
    // Four bytes per cell, one for each layer in order. 0.5 becomes 127.5 and is rounded to 128.
    // The weight 1.2 was written straight into the array, past the clamp in SetLayerWeight, so the
    // conversion has to limit it to 255 itself.
    const std::vector<uint8_t> splat = h.BuildSplatmapRGBA8();
    ASSERT_EQ(splat.size(), 16u);
    EXPECT_EQ(splat[0], 255);
    EXPECT_EQ(splat[1], 128);
    EXPECT_EQ(splat[2], 255);
    // A slope tilts the normals away from it.
    h.SetHeight(1, 0, 1);
    h.SetHeight(1, 1, 1);
    const MeshData s = h.BuildMesh();
    EXPECT_LT(s.vertices[0].normal.x, 0.0f);
}

TEST(MeshletBuilderTest, ClustersCoverEveryTriangleOnceWithinTheLimits) {
    test::AssetLog log;
    const MeshData grid = MeshData::CreatePlane(10, 10, 10, 10);  // 200 triangles
    // The builder takes plain float arrays with three values per vertex, so positions and normals
    // are copied out of the vertex structs.
    std::vector<float> pos, nrm;
    for (const Vertex& v : grid.vertices) {
        pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
        nrm.insert(nrm.end(), {v.normal.x, v.normal.y, v.normal.z});
    }
    MeshletBuildStats stats;
    // 200 triangles do not fit in one meshlet of at most 124, so the grid has to be split.
    const MeshletData d = BuildMeshlets(stats, pos.data(), nrm.data(), nullptr, static_cast<uint32_t>(grid.vertices.size()),
                                        grid.indices.data(), static_cast<uint32_t>(grid.indices.size()), 64, 124);
    EXPECT_EQ(d.triangleCount, 200u);
    EXPECT_EQ(stats.meshletCount, d.meshlets.size());
    EXPECT_TRUE(d.uvs.empty());
    // A multiset ignores the order of the meshlets but still counts a triangle that is emitted
    // twice. The three indices are not sorted, so a triangle whose corners come out in another
    // order fails as well, which protects the winding.
    std::multiset<std::vector<uint32_t>> seen, expected;
    for (size_t i = 0; i < grid.indices.size(); i += 3) {
        std::vector<uint32_t> t = {grid.indices[i], grid.indices[i + 1], grid.indices[i + 2]};
        expected.insert(t);
    }
    for (const Meshlet& m : d.meshlets) {
        EXPECT_LE(m.vertexCount, 64u);
        EXPECT_LE(m.triangleCount, 124u);
        EXPECT_EQ(m.coneAxis, glm::vec3(0, 1, 0));
        for (uint32_t t = 0; t < m.triangleCount; ++t) {
            std::vector<uint32_t> tri;
            for (int k = 0; k < 3; ++k) {
                // Corners are stored as bytes that index the meshlet's own vertex list, and that
                // list holds the index into the source mesh. triangleOffset counts these bytes,
                // not triangles, hence 3 * t + k. The ASSERT on the local index stops the test
                // before a bad one is used for the second lookup.
                const uint8_t local = d.meshletTriangles[m.triangleOffset + 3 * t + k];
                ASSERT_LT(local, m.vertexCount);
                const uint32_t v = d.meshletVertices[m.vertexOffset + local];
                tri.push_back(v);
                // The sphere and the box hold every vertex.
                EXPECT_LE(glm::distance(grid.vertices[v].position, m.center), m.radius + 1e-4f);
                EXPECT_TRUE(glm::all(glm::lessThanEqual(m.boundsMin, grid.vertices[v].position)));
            }
            seen.insert(tri);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(log.Contains("Meshlet build: 200 tris \u2192 " + std::to_string(stats.meshletCount) + " meshlets"));
}

TEST(MeshletBuilderTest, SmallCasesAndCones) {
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 6, 0, 0, 5, 0, 1};
    const float up[] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    const float opposed[] = {0, 1, 0, 0, -1, 0, 0, 1, 0, 0, -1, 0, 0, 1, 0, 0, -1, 0};
    const uint32_t one[] = {0, 1, 2};
    const uint32_t apart[] = {0, 1, 2, 3, 4, 5, 0};  // a left-over index is ignored
    MeshletBuildStats stats;
    MeshletData d = BuildMeshlets(stats, pos, up, nullptr, 6, one, 3, 64, 124);
    ASSERT_EQ(d.meshlets.size(), 1u);
    // A reference into d, valid until d is assigned the next result below.
    const Meshlet& m = d.meshlets[0];
    // Six vertices are passed in, but the meshlet lists just the three its triangle uses.
    EXPECT_EQ(m.vertexCount, 3u);
    EXPECT_EQ(m.triangleOffset, 0u);
    EXPECT_EQ(d.meshletTriangles, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(m.coneAxis, glm::vec3(0, 1, 0));
    // All normals agree, so the cone is as narrow as it can be and the cutoff is 0. The other end,
    // 1, marks a meshlet without a usable cone.
    EXPECT_EQ(m.coneCutoff, 0.0f);
    EXPECT_GE(m.radius, glm::distance(m.center, glm::vec3(1, 0, 0)) - 1e-5f);

    // Seven indices make 7 / 3 = 2 whole triangles. Without normals there is nothing to build a
    // cone from, so the axis falls back to +z and the cutoff to 1.
    d = BuildMeshlets(stats, pos, nullptr, nullptr, 6, apart, 7, 64, 124);
    EXPECT_EQ(d.triangleCount, 2u);
    EXPECT_EQ(d.meshlets.size(), 2u);  // no shared vertex, no shared meshlet
    EXPECT_TRUE(d.normals.empty());
    EXPECT_EQ(d.meshlets[1].coneAxis, glm::vec3(0, 0, 1));
    EXPECT_EQ(d.meshlets[1].coneCutoff, 1.0f);
    d = BuildMeshlets(stats, pos, opposed, nullptr, 6, one, 3, 64, 124);
    EXPECT_EQ(d.meshlets[0].coneCutoff, 1.0f);  // normals spread too wide for a cone

    d = BuildMeshlets(stats, pos, up, nullptr, 6, nullptr, 0, 64, 124);
    EXPECT_TRUE(d.meshlets.empty());
    EXPECT_EQ(stats.meshletCount, 0u);
    // With no meshlets the average is reported as 0 and not as the result of dividing by zero.
    EXPECT_EQ(stats.averageTriangles, 0.0f);
    // An index past the vertices is skipped rather than read.
    const uint32_t wild[] = {0, 1, 99};
    d = BuildMeshlets(stats, pos, up, nullptr, 6, wild, 3, 64, 124);
    EXPECT_TRUE(d.meshlets.empty());
}

}  // namespace
}  // namespace zorv::rhi
