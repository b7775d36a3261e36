// Voronoi fracture of destructible geometry, piece storage and bounds.

#include "physics/DestructibleGeometry.h"
#include "physics/VoronoiFracture.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::DestructibleGeometry;
using physics::DestructiblePiece;
using physics::kNoPiece;

// A row of n small triangles along x, triangle t centred at (t + 0.5, 0, 0), owned by root 0.
DestructibleGeometry Strip(uint32_t n) {
    DestructibleGeometry g;
    DestructiblePiece root;
    root.id = 0;
    root.anchored = true;
    for (uint32_t t = 0; t < n; ++t) {
        const float x = static_cast<float>(t);
        // Each triangle gets its own three vertices. Their x values t, t + 1.5 and t average to t
        // + 0.5, and the y values -0.5, -0.5 and 1 average to 0.
        const uint32_t a = g.AddVertex({x, -0.5f, 0}), b = g.AddVertex({x + 1.5f, -0.5f, 0}),
                       c = g.AddVertex({x, 1.0f, 0});
        root.triangles.push_back(g.AddTriangle(a, b, c));
    }
    g.AddPiece(root);
    return g;
}

TEST(VoronoiFracture, NothingToSplitGivesAnEmptyResult) {
    DestructibleGeometry g = Strip(4);
    // The counter is an output: it receives the next free id, here the unchanged start id 7, even
    // when nothing is split. Starting at 99 shows that it was really written.
    uint32_t counter = 99;
    EXPECT_TRUE(physics::VoronoiFracture(g, 0, {}, 7, counter).newPieces.empty());
    EXPECT_EQ(counter, 7u);
    EXPECT_TRUE(physics::VoronoiFracture(g, 42, {{0, 0, 0}}, 7, counter).newPieces.empty());
    DestructiblePiece bare;
    bare.id = 3;
    g.AddPiece(bare);
    EXPECT_TRUE(physics::VoronoiFracture(g, 3, {{0, 0, 0}}, 7, counter).newPieces.empty());
    EXPECT_EQ(g.PieceCount(), 2u);
}

TEST(VoronoiFracture, TrianglesGoToTheNearestSiteAndIdsSkipEmptyCells) {
    DestructibleGeometry g = Strip(4);
    // Centroids at x = 0.5, 1.5, 2.5, 3.5 (y 0). Sites 0 and 2 are far away.
    const std::vector<glm::vec3> sites = {{0, 50, 0}, {1, 0, 0}, {0, -50, 0}, {3.5f, 0, 0}};
    uint32_t counter = 0;
    // The new pieces are both returned and stored in g under the root, which the checks at the end
    // read back.
    const physics::VoronoiResult r = physics::VoronoiFracture(g, 0, sites, 10, counter);
    // The triangles at 0.5 and 1.5 are nearest to site 1. The one at 2.5 is 1.5 from site 1 and
    // 1.0 from site 3, so it joins the one at 3.5. Ids are given in site order to cells that own
    // triangles, which leaves 12 as the next free id.
    ASSERT_EQ(r.newPieces.size(), 2u);
    EXPECT_EQ(r.emptyCells, 2u);
    EXPECT_EQ(counter, 12u);
    EXPECT_EQ(r.newPieces[0].id, 10u);  // site 1
    EXPECT_EQ(r.newPieces[1].id, 11u);  // site 3
    EXPECT_EQ(r.newPieces[0].triangles, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(r.newPieces[1].triangles, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(r.newPieces[0].level, 1u);
    EXPECT_EQ(r.newPieces[0].parentId, 0u);
    const glm::vec3 c0 = physics::TriangleCentroid(g, 0), c1 = physics::TriangleCentroid(g, 1);
    // The centre is the mean of the triangle centroids, x = 1 here, and the radius reaches to the
    // farthest centroid, 0.5, not to the vertices.
    EXPECT_EQ(r.newPieces[0].center, (c0 + c1) * 0.5f);
    EXPECT_FLOAT_EQ(r.newPieces[0].radius, glm::length(c0 - (c0 + c1) * 0.5f));
    // The parent keeps its triangles and lists each child once, even when stored twice.
    g.AddPiece(*g.GetPiece(10));
    EXPECT_EQ(g.GetPiece(0)->triangles.size(), 4u);
    EXPECT_EQ(g.GetPiece(0)->children, (std::vector<uint32_t>{10, 11}));
}

TEST(VoronoiFracture, TiesGoToTheLowerSiteAndOneSiteTakesAll) {
    // Triangle 0 is equally far from sites 2 and 5; triangle 1 is nearer site 5.
    DestructibleGeometry g = Strip(2);
    const glm::vec3 c = physics::TriangleCentroid(g, 0);
    // The four sites left at this spot are far away from the strip and end up as the four empty
    // cells.
    std::vector<glm::vec3> sites(6, c + glm::vec3(0, 0, 50));
    sites[2] = c + glm::vec3(-1, 0, 0);
    // Both sites are 1 away from centroid 0. Centroid 1 lies one unit further along x, so it is 2
    // from site 2 and about 1.41 from this one.
    sites[5] = c + glm::vec3(0, 1, 0);
    uint32_t counter = 0;
    physics::VoronoiResult r = physics::VoronoiFracture(g, 0, sites, 1, counter);
    ASSERT_EQ(r.newPieces.size(), 2u);
    EXPECT_EQ(r.newPieces[0].triangles, (std::vector<uint32_t>{0}));  // site 2
    EXPECT_EQ(r.newPieces[1].triangles, (std::vector<uint32_t>{1}));  // site 5
    EXPECT_EQ(r.emptyCells, 4u);

    DestructibleGeometry all = Strip(5);
    // The centroids run from x = 0.5 to 4.5, so site 1 at x = 2 is nearest to each of them.
    r = physics::VoronoiFracture(all, 0, {{100, 0, 0}, {2, 0, 0}, {-100, 0, 0}}, 1, counter);
    ASSERT_EQ(r.newPieces.size(), 1u);
    EXPECT_EQ(r.newPieces[0].triangles.size(), 5u);
    EXPECT_EQ(r.emptyCells, 2u);
}

TEST(DestructibleGeometryStore, RemovalQueriesAndOrder) {
    DestructibleGeometry g = Strip(6);
    uint32_t counter = 0;
    // Ids 1, 2 and 3 get two triangles each: 1.5 and 3.5 lie midway between two sites and go to
    // the lower one. Piece 2 therefore holds the triangles at 2.5 and 3.5, one for each site of
    // the next split, which yields ids 4 and 5.
    physics::VoronoiFracture(g, 0, {{0.5f, 0, 0}, {2.5f, 0, 0}, {4.5f, 0, 0}}, 1, counter);
    // Grandchildren of piece 2.
    physics::VoronoiFracture(g, 2, {{2, 0, 0}, {3.5f, 0, 0}}, counter, counter);
    EXPECT_EQ(g.GetMaxLevel(), 2u);
    EXPECT_EQ(g.GetRootIds(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(g.GetIdsAtLevel(1), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(g.GetLeafIds(), (std::vector<uint32_t>{1, 3, 4, 5}));
    EXPECT_EQ(g.GetDescendants(0), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(g.GetDescendants(77).empty());
    const auto sorted = g.GetSortedPieces();
    ASSERT_EQ(sorted.size(), 6u);
    EXPECT_EQ(sorted[0].id, 0u);
    EXPECT_EQ(sorted[1].id, 1u);
    EXPECT_EQ(sorted[4].id, 4u);

    // Removing a middle piece moves the last one into its place; every other id is still found.
    EXPECT_TRUE(g.RemovePiece(2));
    EXPECT_FALSE(g.RemovePiece(2));
    EXPECT_EQ(g.GetPiece(2), nullptr);
    for (uint32_t id : {0u, 1u, 3u, 4u, 5u}) {
        ASSERT_NE(g.GetPiece(id), nullptr);
        EXPECT_EQ(g.GetPiece(id)->id, id);
    }
    EXPECT_EQ(g.GetPiece(4)->parentId, 2u);  // children keep naming the removed parent
    // Piece 0 drops the removed child from its list and does not take over pieces 4 and 5.
    EXPECT_EQ(g.GetPiece(0)->children, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(g.GetPiece(1000), nullptr);

    g.GetPiece(1)->damage = 3;
    g.GetPiece(1)->released = true;
    g.ResetDamage();
    EXPECT_EQ(g.GetPiece(1)->damage, 0.0f);
    EXPECT_FALSE(g.GetPiece(1)->released);
    g.ClearGeometry();
    EXPECT_EQ(g.PieceCount(), 0u);
    EXPECT_TRUE(g.vertices.empty());
}

TEST(DestructibleBounds, MeshPiecesFromVerticesClustersFromChildren) {
    DestructibleGeometry g;
    DestructiblePiece mesh;
    mesh.id = 1;
    mesh.parentId = 0;
    mesh.level = 1;
    const uint32_t a = g.AddVertex({0, 0, 0}), b = g.AddVertex({2, 0, 0}), c = g.AddVertex({0, 2, 0});
    mesh.triangles.push_back(g.AddTriangle(a, b, c));
    mesh.triangles.push_back(g.AddTriangle(a, b, 99));  // a corner beyond the vertices is skipped
    DestructiblePiece cluster;
    cluster.id = 0;
    cluster.center = {9, 9, 9};
    cluster.radius = 7;
    g.AddPiece(cluster);
    g.AddPiece(mesh);
    const physics::PieceBounds bounds = physics::ComputePieceBounds(g, 1);
    ASSERT_TRUE(bounds.valid);
    EXPECT_EQ(bounds.min, glm::vec3(0, 0, 0));
    EXPECT_EQ(bounds.max, glm::vec3(2, 2, 0));
    // The centre is the middle of the box; the mean of the three corners would be (2/3, 2/3, 0).
    EXPECT_EQ(bounds.center, glm::vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(bounds.radius, std::sqrt(2.0f));
    // The cluster has no triangles of its own, and this function does not fall back to its
    // children.
    EXPECT_FALSE(physics::ComputePieceBounds(g, 0).valid);

    // The cluster was added before its child, yet its result depends on the child's new bounds, so
    // children have to be worked out before their parents whatever the storage order.
    physics::RecomputeBounds(g);
    EXPECT_EQ(g.GetPiece(1)->center, glm::vec3(1, 1, 0));
    EXPECT_EQ(g.GetPiece(0)->center, glm::vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(g.GetPiece(0)->radius, std::sqrt(2.0f));

    // A cluster whose children all have radius 0 keeps its bounds.
    DestructibleGeometry flat;
    DestructiblePiece parent;
    parent.id = 0;
    parent.center = {5, 5, 5};
    parent.radius = 3;
    DestructiblePiece child;
    child.id = 1;
    child.parentId = 0;
    child.level = 1;
    flat.AddPiece(parent);
    flat.AddPiece(child);
    // The child has no triangles, so its radius stays 0 and it gives the parent nothing to
    // enclose.
    physics::RecomputeBounds(flat);
    EXPECT_EQ(flat.GetPiece(0)->center, glm::vec3(5, 5, 5));
    EXPECT_EQ(flat.GetPiece(0)->radius, 3.0f);
}

}  // namespace
}  // namespace zorv::test
