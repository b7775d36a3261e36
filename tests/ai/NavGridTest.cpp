// The walkability grid's 8-neighbour A*.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/NavGrid.h"

namespace zorv::ai {
namespace {

// With 2 m cells the centre of cell 0 is at 1 and of cell 3 at 7. The path lists both end cells,
// so three diagonal steps give four points.
TEST(NavGrid, DiagonalPathOnAnOpenGrid) {
    NavGrid grid;
    grid.Init(28, 28, 2.0f);
    const std::vector<glm::vec3> path = grid.FindPath(grid.CellCenter(0, 0), grid.CellCenter(3, 3));
    EXPECT_EQ(path, (std::vector<glm::vec3>{{1, 0, 1}, {3, 0, 3}, {5, 0, 5}, {7, 0, 7}}));
    // Both ends fall in one cell, which gives a single point; their heights play no part.
    EXPECT_EQ(grid.FindPath({0.2f, 5, 0.3f}, {1.9f, -4, 1.1f}), (std::vector<glm::vec3>{{1, 0, 1}}));
    uint32_t x = 9, y = 9;
    // WorldToCell clamps to the grid: -5 becomes column 0 and 100 becomes row 27, the last of 28.
    grid.WorldToCell({-5, 0, 100}, x, y);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 27u);
}

// Because WorldToCell clamps, an outside end could pass for an edge cell; FindPath has to refuse
// it instead. The upper edges are exclusive, so x = 8 is already outside.
TEST(NavGrid, AnEndOffTheGridGivesNoPath) {
    NavGrid grid;
    grid.Init(4, 3, 2.0f);  // x in [0, 8), z in [0, 6)
    const glm::vec3 inside{1.0f, 0.0f, 1.0f};
    const struct {
        const char* name;
        glm::vec3 outside;
    } cases[] = {
        {"left", {-0.01f, 0, 1}},   {"far x edge", {8.0f, 0, 1}},      {"far z edge", {1, 0, 6.0f}},
        {"behind", {1, 0, -3.0f}},  {"far away", {1e9f, 0, 1e9f}},     {"not a number", {std::nanf(""), 0, 1}},
        {"infinite", {1, 0, std::numeric_limits<float>::infinity()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(grid.Contains(c.outside));
        EXPECT_TRUE(grid.FindPath(inside, c.outside).empty());
        EXPECT_TRUE(grid.FindPath(c.outside, inside).empty());
    }
    EXPECT_TRUE(grid.Contains({7.99f, 0, 5.99f}));
    EXPECT_TRUE(grid.Contains({0.0f, -50, 0.0f}));  // height is not the grid's business
    // From cell (0, 0) to (3, 2) takes two diagonal steps and one straight, so four cells.
    EXPECT_EQ(grid.FindPath(inside, {7.5f, 0, 5.5f}).size(), 4u);
}

TEST(NavGrid, BlockedCellsAndCorners) {
    NavGrid grid;
    grid.Init(5, 5, 1.0f);
    // These two cells flank the diagonal from (0, 0) to (1, 1), and a diagonal step between them
    // is still allowed.
    grid.SetWalkable(1, 0, false);
    grid.SetWalkable(0, 1, false);
    EXPECT_EQ(grid.FindPath({0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}).size(), 2u);  // squeezes past the corner
    grid.SetWalkable(4, 4, false);
    EXPECT_TRUE(grid.FindPath({2.5f, 0, 2.5f}, {4.5f, 0, 4.5f}).empty());
    grid.SetWalkable(4, 4, true);
    // With (4, 4) open again, its only three neighbours are blocked, so the goal is walkable but
    // can't be reached.
    grid.SetWalkable(3, 3, false);
    grid.SetWalkable(3, 4, false);
    grid.SetWalkable(4, 3, false);
    EXPECT_TRUE(grid.FindPath({2.5f, 0, 2.5f}, {4.5f, 0, 4.5f}).empty());  // enclosed
    EXPECT_FALSE(grid.IsWalkable(9, 0));
    grid.SetWalkable(9, 0, true);  // ignored
    NavGrid empty;
    EXPECT_TRUE(empty.FindPath({0, 0, 0}, {1, 0, 1}).empty());
    // Three across and one up is one diagonal step and two straight ones.
    EXPECT_FLOAT_EQ(NavGrid::OctileDistance(0, 0, 3, 1), 2.0f + 1.4142135f);
}

TEST(NavGrid, PathGoesRoundAWall) {
    NavGrid grid;
    grid.Init(6, 6, 1.0f);
    // Leaves row 5 as the only gap in column 3.
    for (uint32_t y = 0; y < 5; ++y) grid.SetWalkable(3, y, false);
    const std::vector<glm::vec3> path = grid.FindPath({0.5f, 0, 0.5f}, {5.5f, 0, 0.5f});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), glm::vec3(0.5f, 0, 0.5f));
    EXPECT_EQ(path.back(), glm::vec3(5.5f, 0, 0.5f));
    bool usedGap = false;
    for (const glm::vec3& p : path) {
        uint32_t x, y;
        grid.WorldToCell(p, x, y);
        EXPECT_TRUE(grid.IsWalkable(x, y));
        // Reaching the far side proves little unless the path goes through that gap.
        usedGap |= x == 3 && y == 5;
    }
    EXPECT_TRUE(usedGap);
}

}  // namespace
}  // namespace zorv::ai
