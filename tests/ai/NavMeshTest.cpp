// The navigation grid: build from triangles (slopes, floors, blockers, erosion,
// the cell budget), flat grids, A*, line of sight and smoothed paths.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ai/NavMesh.h"
#include "../core/CapturedLog.h"

namespace zorv::ai {
namespace {

// Checks the navigation grid by giving it small synthetic levels and comparing cells, links and
// query results with numbers worked out by hand. The build tests collect quads in a triangle soup,
// hand it to BuildFromTriangles and read the result cell by cell. The query tests skip triangles:
// they place polygons straight into chosen cells, link them, then ask for nearest polygons, sight
// lines and paths. Each test owns its mesh, and warnings are read through a log capture that has
// to exist before the call expected to log.
struct Soup {
    std::vector<glm::vec3> points;
    std::vector<uint32_t> indices;

    // Two triangles wound so their normal points up (or down when `flipped`).
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, bool flipped = false) {
        // Taken before the insert, so the six new indices point at this quad's own four corners
        // however many quads came earlier.
        const uint32_t base = static_cast<uint32_t>(points.size());
        points.insert(points.end(), {a, b, c, d});
        // For a floor this order is a, d, c and a, c, b. The first edge runs along +z and the
        // second has a +x part, so their cross product points to +y.
        if (!flipped) indices.insert(indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
        else indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void Floor(float x0, float z0, float x1, float z1, float y, bool flipped = false) {
        Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, flipped);
    }
    // A vertical wall along x at z, from y0 to y1.
    void WallX(float x0, float x1, float z, float y0, float y1) {
        Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
    }
    void Build(NavMesh& mesh, const NavMeshBuildSettings& settings = {}) const {
        mesh.BuildFromTriangles(points.data(), static_cast<uint32_t>(points.size()), indices.data(),
                                static_cast<uint32_t>(indices.size()), settings);
    }
};

// The polygons of a cell, in the order the grid lists them.
std::vector<uint32_t> CellList(const NavMesh& m, uint32_t col, uint32_t row) {
    // Cells are numbered row by row, so column 5 of row 2 in a 21-column grid is cell 2 * 21 + 5 =
    // 47.
    const NavCellIndex::Range list = m.cellPolygons.PolygonsIn(row * m.cols + col);
    return {list.begin(), list.end()};
}

size_t PolygonsInCell(const NavMesh& m, uint32_t col, uint32_t row) { return CellList(m, col, row).size(); }

// The 10 m quad fills 20 x 20 cells of 0.5 m, and erosion takes one ring off each side: 18 x 18 =
// 324 polygons, in columns and rows 1 to 18. The grid itself is 21 wide, one more than the 20
// cells the quad fills.
TEST(NavMeshBuild, FlatQuadGivesAnErodedBlockWithLinks) {
    Soup soup;
    soup.Floor(0, 0, 10, 10, 0);
    NavMesh mesh;
    soup.Build(mesh);
    EXPECT_EQ(mesh.cols, 21u);
    EXPECT_EQ(mesh.rows, 21u);
    ASSERT_EQ(mesh.polygons.size(), 324u);
    int corners = 0, edges = 0, inner = 0;
    for (const NavPolygon& p : mesh.polygons) {
        EXPECT_EQ(p.centre.y, 0.0f);
        int links = 0;
        // A negative neighbour means no link, so the sum tells corner, edge and inner cells apart.
        // The fifth slot stays -1 because a square cell has only four sides.
        for (int j = 0; j < 4; ++j) links += p.neighbours[j] >= 0;
        EXPECT_EQ(p.neighbours[4], -1);
        corners += links == 2;
        edges += links == 3;
        inner += links == 4;
    }
    EXPECT_EQ(corners, 4);
    // Each side of the 18-cell block has 16 cells between its corners. 4 + 64 + 256 gives back all
    // 324.
    EXPECT_EQ(edges, 4 * 16);
    EXPECT_EQ(inner, 16 * 16);
    EXPECT_EQ(PolygonsInCell(mesh, 0, 5), 0u);
    EXPECT_EQ(PolygonsInCell(mesh, 19, 5), 0u);
    EXPECT_EQ(PolygonsInCell(mesh, 18, 18), 1u);
}

struct ErosionCase {
    float radius;
    size_t polygons;  // 10 x 10 quad at 0.5 m: 20 x 20 heights before erosion
};

class NavMeshErosion : public ::testing::TestWithParam<ErosionCase> {};

TEST_P(NavMeshErosion, RingsFollowTheAgentRadius) {
    Soup soup;
    soup.Floor(0, 0, 10, 10, 0);
    NavMeshBuildSettings settings;
    settings.agentRadius = GetParam().radius;
    NavMesh mesh;
    soup.Build(mesh, settings);
    EXPECT_EQ(mesh.polygons.size(), GetParam().polygons) << GetParam().radius;
}

// The radius is rounded up to whole cells: 0.4 and 0.5 both cost one ring (18 x 18 = 324), while
// 0.51 already costs two (16 x 16 = 256). Zero keeps all 20 x 20.
INSTANTIATE_TEST_SUITE_P(Radii, NavMeshErosion,
                         ::testing::Values(ErosionCase{0.0f, 400}, ErosionCase{0.4f, 324}, ErosionCase{0.5f, 324},
                                           ErosionCase{0.51f, 256}));

// The grid is still sized from the triangles' bounds, so it has 21 columns although no cell in it
// is walkable.
TEST(NavMeshBuild, DownwardTriangleBlocksInsteadOfWalking) {
    Soup soup;
    soup.Floor(0, 0, 10, 10, 0, true);
    NavMesh mesh;
    soup.Build(mesh);
    EXPECT_TRUE(mesh.polygons.empty());
    EXPECT_EQ(mesh.cols, 21u);
}

struct FloorsCase {
    const char* name;
    std::vector<float> heights;
    // Listed from the lowest up, since the test compares them by position with the cell's own
    // list.
    std::vector<float> expected;  // heights left in a middle cell
};

class NavMeshFloors : public ::testing::TestWithParam<FloorsCase> {};

TEST_P(NavMeshFloors, MergeAndClearance) {
    Soup soup;
    for (float y : GetParam().heights) soup.Floor(0, 0, 10, 10, y);
    NavMeshBuildSettings settings;
    // Without erosion, only merging and headroom decide what is left in the cell.
    settings.agentRadius = 0.0f;
    NavMesh mesh;
    soup.Build(mesh, settings);
    const std::vector<uint32_t> list = CellList(mesh, 5, 5);
    ASSERT_EQ(list.size(), GetParam().expected.size()) << GetParam().name;
    for (size_t i = 0; i < list.size(); ++i) EXPECT_FLOAT_EQ(mesh.polygons[list[i]].centre.y, GetParam().expected[i]);
}

// Neighbouring heights 0.3 apart collapse into one floor, even though the lowest and highest
// differ by 0.6. A gap of 1.0 is too low to stand in, so only the upper floor survives, and a gap
// of 3.0 keeps both. The names become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cells, NavMeshFloors,
                         ::testing::Values(FloorsCase{"steps_merge_to_highest", {0.0f, 0.3f, 0.6f}, {0.6f}},
                                           FloorsCase{"low_ceiling_drops_lower", {0.0f, 1.0f}, {1.0f}},
                                           FloorsCase{"two_storeys", {0.0f, 3.0f}, {0.0f, 3.0f}}),
                         [](const auto& info) { return info.param.name; });

struct WallCase {
    const char* name;
    float y0, y1;
    bool blocks;
};

class NavMeshWalls : public ::testing::TestWithParam<WallCase> {};

TEST_P(NavMeshWalls, BlockersInTheBodyRemoveFloor) {
    Soup soup;
    soup.Floor(0, 0, 10, 10, 0);
    // At 0.5 m per cell, row 10 spans z from 5.0 to 5.5, so the wall runs through its middle and
    // not along a cell border, where two rows could claim it.
    soup.WallX(0, 10, 5.25f, GetParam().y0, GetParam().y1);
    NavMeshBuildSettings settings;
    settings.agentRadius = 0.0f;
    NavMesh mesh;
    soup.Build(mesh, settings);
    EXPECT_EQ(PolygonsInCell(mesh, 5, 10), GetParam().blocks ? 0u : 1u) << GetParam().name;
    // Row 5 lies well away from the wall and must keep its floor in each case, which shows that
    // blocking stays local.
    EXPECT_EQ(PolygonsInCell(mesh, 5, 5), 1u);
}

INSTANTIATE_TEST_SUITE_P(Walls, NavMeshWalls,
                         ::testing::Values(WallCase{"wall", 0.0f, 3.0f, true}, WallCase{"kerb", 0.0f, 0.4f, false},
                                           WallCase{"overhang", 1.8f, 4.0f, false}),
                         [](const auto& info) { return info.param.name; });

// 1000 m at 0.5 m gives 2001 cells a side, 2001 * 2001 = 4004001 in all, so the cell size is
// raised until the grid is 496 x 496.
TEST(NavMeshBuild, CellBudgetCoarsensHugeLevelsWithOneWarning) {
    test::CapturedLog log;
    Soup soup;
    soup.Floor(0, 0, 1000, 1000, 0);
    NavMesh mesh;
    soup.Build(mesh);
    EXPECT_NEAR(mesh.cellSize, 2.0210f, 1e-3f);
    EXPECT_EQ(mesh.cols, 496u);
    EXPECT_EQ(mesh.rows, 496u);
    EXPECT_EQ(log.Count("NavMesh: the level needs 4004001 cells at 0.5 m; using 2.02 m cells"), 1u);

    // A flat grid has no extra column: 1000 / 2.02 is about 495.05, rounded up to 496. That is why
    // its cell size differs slightly from the triangle build's while the column count agrees. Here
    // each cell gets a polygon.
    mesh.BuildGrid({0, 0, 0}, {1000, 0, 1000}, 0.5f);
    EXPECT_NEAR(mesh.cellSize, 2.02f, 1e-4f);
    EXPECT_EQ(mesh.cols, 496u);
    EXPECT_EQ(mesh.polygons.size(), 496u * 496u);
}

// Each of these triangles spans the whole 496 x 496 grid: forty floors of two
// would visit about 19.7 million cells, beyond the build's coverage budget.
TEST(NavMeshBuild, TrianglesCoveringTooManyCellsBuildNothingWithOneWarning) {
    test::CapturedLog log;
    Soup soup;
    for (int i = 0; i < 40; ++i) soup.Floor(0, 0, 1000, 1000, 3.0f * static_cast<float>(i));
    NavMesh mesh;
    soup.Build(mesh);
    EXPECT_TRUE(mesh.polygons.empty());
    // Giving up resets the grid's size too, unlike a build that finds no walkable floor, which
    // keeps its columns.
    EXPECT_EQ(mesh.cols, 0u);
    EXPECT_EQ(log.Count("NavMesh: the level's triangles cover more than 16000000 grid cells; nothing built"), 1u);
    EXPECT_EQ(log.Count("walkable cells from"), 0u);
}

TEST(NavMeshBuild, BadInputLeavesAnEmptyGrid) {
    Soup soup;
    soup.Floor(0, 0, 10, 10, 0);
    NavMesh mesh;
    soup.Build(mesh);
    // The mesh must hold polygons first, otherwise the empty result below would not show that a
    // rejected build discards the old grid.
    ASSERT_FALSE(mesh.polygons.empty());
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.0f;
    soup.Build(mesh, zeroCell);
    EXPECT_TRUE(mesh.polygons.empty());
    // An index equal to the point count skips only its triangle; a trailing pair is ignored.
    std::vector<uint32_t> indices = soup.indices;
    // The soup has four points, so index 4 is the first invalid one. It spoils the first triangle
    // only, and the second still covers half of the quad, hence a count between 0 and 400.
    indices[0] = static_cast<uint32_t>(soup.points.size());
    indices.push_back(0);
    NavMeshBuildSettings settings;
    settings.agentRadius = 0.0f;
    mesh.BuildFromTriangles(soup.points.data(), 4, indices.data(), 7, settings);
    EXPECT_GT(mesh.polygons.size(), 0u);
    EXPECT_LT(mesh.polygons.size(), 400u);
    mesh.BuildFromTriangles(nullptr, 0, nullptr, 0, settings);
    EXPECT_TRUE(mesh.polygons.empty());

    test::CapturedLog log;
    // The bounds have no width along x, so there is no area to divide into cells.
    mesh.BuildGrid({0, 0, 0}, {0, 0, 10}, 1.0f);
    EXPECT_TRUE(mesh.polygons.empty());
    EXPECT_TRUE(log.Has("NavMesh grid: empty bounds or cell size, nothing built"));
}

TEST(NavMeshBuild, FlatGridLinksEveryNeighbourAndClearKeepsSettings) {
    NavMesh mesh;
    // 96 / 2 = 48 cells a side, 2304 in all. Polygon 0 is the first corner: slot 0 has nothing
    // beyond the border, slot 1 is the next column and slot 3 the next row, 48 polygons on.
    mesh.BuildGrid({0, 1, 0}, {96, 1, 96}, 2.0f);
    ASSERT_EQ(mesh.polygons.size(), 2304u);
    EXPECT_EQ(mesh.polygons[0].neighbours[0], -1);
    EXPECT_EQ(mesh.polygons[0].neighbours[1], 1);
    EXPECT_EQ(mesh.polygons[0].neighbours[3], 48);
    EXPECT_EQ(mesh.polygons[0].centre, glm::vec3(1, 1, 1));
    mesh.Clear();
    EXPECT_TRUE(mesh.polygons.empty());
    EXPECT_EQ(mesh.cellSize, 2.0f);
    // The flat grid's huge step height survives Clear along with the cell size; only the polygons
    // go.
    EXPECT_EQ(mesh.stepHeight, 1e9f);
}

TEST(TriangleOverlapsCell, ToleranceSeparatesTouchingFromOverlapping) {
    // A right triangle in the xz plane with legs of length 1, so its long side is the line x + z =
    // 1. The last argument of the calls decides whether mere touching counts.
    const NavTriangle t{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    EXPECT_TRUE(TriangleOverlapsCell(t, 0, 0, 0.5f, 0.5f, false));
    EXPECT_FALSE(TriangleOverlapsCell(t, 1, 0, 2, 1, false));   // touches at a corner only
    EXPECT_TRUE(TriangleOverlapsCell(t, 1, 0, 2, 1, true));
    // The cell's nearest corner gives 0.6 + 0.6 = 1.2, past the line x + z = 1, so even the
    // tolerant test rejects it.
    EXPECT_FALSE(TriangleOverlapsCell(t, 0.6f, 0.6f, 1, 1, true));  // beyond the hypotenuse
}

// A grid with polygons at given cells and heights, linked.
NavMesh Grid(uint32_t cols, uint32_t rows, float cell, float step, const std::vector<std::array<float, 3>>& polys) {
    // Each entry is column, row, height. Polygons are numbered in list order, which the tests rely
    // on when they expect index 0 or 1. Linking comes last because it needs all the polygons in
    // place.
    NavMesh m;
    m.ResetGrid(0, 0, cols, rows, cell, step);
    for (const auto& p : polys) m.AddCellPolygon(static_cast<uint32_t>(p[0]), static_cast<uint32_t>(p[1]), p[2]);
    m.LinkNeighbours();
    return m;
}

TEST(NavMeshQueries, PolygonAtPrefersNearestHeightAndTheLaterOnATie) {
    NavMesh m = Grid(2, 2, 1.0f, 0.4f, {{0, 0, 0.0f}, {0, 0, 3.0f}});
    // At 1.4 the floors at 0 and 3 are 1.4 and 1.6 away, so the lower wins; at 1.5 they tie and
    // the later one is taken. With a limit of 1.0 neither is in reach.
    EXPECT_EQ(m.FindPolygonAt({0.5f, 1.4f, 0.5f}, 2.0f), 0u);
    EXPECT_EQ(m.FindPolygonAt({0.5f, 1.5f, 0.5f}, 2.0f), 1u);
    EXPECT_EQ(m.FindPolygonAt({0.5f, 1.5f, 0.5f}, 1.0f), kNoPolygon);
    // Half a cell left of the grid must not be rounded towards zero into column 0. The next query
    // is inside the grid, but its cell is empty.
    EXPECT_EQ(m.FindPolygonAt({-0.5f, 0.0f, 0.5f}, 2.0f), kNoPolygon);
    EXPECT_EQ(m.FindPolygonAt({1.5f, 0.0f, 1.5f}, 2.0f), kNoPolygon);
}

TEST(NavMeshQueries, NearestPolygonFallsBackToTheFullScan) {
    NavMesh m = Grid(20, 1, 1.0f, 0.4f, {{9, 0, 0.0f}, {19, 0, 0.0f}});
    EXPECT_EQ(m.FindNearestPolygon({0.5f, 0, 0.5f}), 0u);     // 9 cells away: beyond the rings
    EXPECT_EQ(m.FindNearestPolygon({18.2f, 0, 0.5f}), 1u);
    EXPECT_EQ(m.FindNearestPolygon({100.0f, 0, 0.5f}), 1u);   // outside the grid
    // A zero radius still accepts a point half a metre above the polygon it stands over. The
    // second point is 4 m short of that polygon's edge at x = 9.
    EXPECT_TRUE(m.IsNearMesh({9.5f, 0.5f, 0.5f}, 0.0f));
    EXPECT_FALSE(m.IsNearMesh({5.0f, 0.0f, 0.5f}, 0.5f));
    NavMesh empty;
    EXPECT_EQ(empty.FindNearestPolygon({0, 0, 0}), kNoPolygon);
}

TEST(NavMeshQueries, AStarWalksAroundAWallAndFailsBetweenIslands) {
    // 5 x 5 open grid with a wall in column 2 except at row 4.
    std::vector<std::array<float, 3>> polys;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (c != 2 || r == 4) polys.push_back({float(c), float(r), 0.0f});
    NavMesh m = Grid(5, 5, 1.0f, 0.4f, polys);
    // Links run only along the four sides, so the way round takes 4 steps down, 4 across and 4 up.
    // With the starting polygon that makes 13.
    const std::vector<uint32_t> path = m.FindPolygonPath({0.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.size(), 13u);  // down to row 4, across, back up
    EXPECT_EQ(path.front(), m.FindNearestPolygon({0.5f, 0, 0.5f}));
    // Both points lie in the same cell, so the path is that one polygon and not an empty list,
    // which stands for failure.
    EXPECT_EQ(m.FindPolygonPath({0.5f, 0, 0.5f}, {0.6f, 0, 0.6f}).size(), 1u);

    // Both ends have a polygon, but nothing links them. The result is empty, not a partial path
    // towards the goal.
    NavMesh islands = Grid(5, 1, 1.0f, 0.4f, {{0, 0, 0.0f}, {4, 0, 0.0f}});
    EXPECT_TRUE(islands.FindPolygonPath({0.5f, 0, 0.5f}, {4.5f, 0, 0.5f}).empty());
    EXPECT_TRUE(islands.FindPath({0.5f, 0, 0.5f}, {4.5f, 0, 0.5f}).empty());

    // A step above stepHeight cuts the link.
    NavMesh step = Grid(2, 1, 1.0f, 0.4f, {{0, 0, 0.0f}, {1, 0, 1.0f}});
    EXPECT_TRUE(step.FindPolygonPath({0.5f, 0, 0.5f}, {1.5f, 1, 0.5f}).empty());
}

TEST(NavMeshQueries, LineOfSightFollowsTheSurface) {
    NavMesh m = Grid(4, 1, 1.0f, 0.4f, {{0, 0, 0.0f}, {1, 0, 0.3f}, {2, 0, 0.6f}, {3, 0, 1.5f}});
    // The climb is checked cell by cell: 0.3 and 0.3 each stay under the 0.4 step, although the
    // total is 0.6. The target's height of 99 plays no part.
    EXPECT_TRUE(m.HasLineOfSight({0.5f, 0, 0.5f}, {2.5f, 99, 0.5f}));
    EXPECT_FALSE(m.HasLineOfSight({0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}));   // a step of 0.9
    EXPECT_FALSE(m.HasLineOfSight({0.5f, 0, 0.5f}, {5.5f, 0, 0.5f}));   // off the grid
    EXPECT_FALSE(m.HasLineOfSight({0.5f, 5, 0.5f}, {0.5f, 5, 0.5f}));   // far above: no start polygon
    // A start 0.8 above the floor still finds its polygon, while 5 above does not.
    EXPECT_TRUE(m.HasLineOfSight({0.5f, 0.8f, 0.5f}, {0.6f, 0, 0.5f}));
}

TEST(NavMeshQueries, PathIsStraightInTheOpenAndBendsAroundWalls) {
    NavMesh open;
    open.BuildGrid({0, 0, 0}, {10, 0, 10}, 1.0f);
    // The polygon path has to zigzag between side neighbours, and smoothing reduces it to the two
    // query points because nothing blocks the direct line.
    const std::vector<glm::vec3> straight = open.FindPath({0.5f, 0, 0.5f}, {9.5f, 0, 7.5f});
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight.front(), glm::vec3(0.5f, 0, 0.5f));
    EXPECT_EQ(straight.back(), glm::vec3(9.5f, 0, 7.5f));

    std::vector<std::array<float, 3>> polys;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (c != 2 || r == 4) polys.push_back({float(c), float(r), 0.0f});
    NavMesh walled = Grid(5, 5, 1.0f, 0.4f, polys);
    const std::vector<glm::vec3> bent = walled.FindPath({0.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    // Only a lower bound, since the number of corners kept depends on the smoothing. What must
    // hold is that each leg has a clear line of sight, so walking straight from point to point
    // never crosses the wall.
    ASSERT_GE(bent.size(), 3u);
    EXPECT_EQ(bent.front(), glm::vec3(0.5f, 0, 0.5f));
    EXPECT_EQ(bent.back(), glm::vec3(4.5f, 0, 0.5f));
    for (size_t i = 0; i + 1 < bent.size(); ++i) EXPECT_TRUE(walled.HasLineOfSight(bent[i], bent[i + 1])) << i;
}

}  // namespace
}  // namespace zorv::ai
