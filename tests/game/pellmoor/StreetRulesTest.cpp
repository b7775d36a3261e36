// The street rules against hand-worked values: the throw of a hit, the
// distance throttles and the next waypoint.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/StreetRules.h"

namespace zorv::game::test {
namespace {

TEST(StreetRules, AHitThrowsAwayFromTheCarBentAlongItsTravel) {
    const struct {
        const char* name;
        glm::vec3 car, travel, body, expected;
    } cases[] = {
        {"beside the car", {0, 1, 0}, {1, 0, 0}, {0, 0.9f, 2}, glm::normalize(glm::vec3(0.7f, 0, 1))},
        {"straight ahead", {0, 0, 0}, {0, 0, 1}, {0, 5, 3}, {0, 0, 1}},
        {"on the car's centre", {4, 0, 4}, {1, 0, 0}, {4, 0, 4}, {1, 0, 0}},
        {"behind the car", {0, 0, 0}, {1, 0, 0}, {-2, 0, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 n = KnockDirection(c.car, c.travel, c.body);
        EXPECT_NEAR(glm::length(n - c.expected), 0.0f, 1e-5f);
        EXPECT_EQ(n.y, 0.0f);
    }
}

TEST(StreetRules, FarPedestriansThinkAndAnimateLessOften) {
    const struct {
        float distance;
        int think, anim;
    } cases[] = {{0.0f, 1, 1},   {11.99f, 1, 1}, {12.0f, 1, 2},  {24.0f, 1, 4}, {25.0f, 3, 4},
                 {39.99f, 3, 4}, {40.0f, 3, 8},  {45.0f, 6, 8}, {500.0f, 6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(PedThinkInterval(c.distance), c.think);
        EXPECT_EQ(PedAnimInterval(c.distance), c.anim);
    }
}

TEST(StreetRules, TheNextWaypointWalksThePathGridAndFallsBackToTheGoal) {
    ai::NavGrid grid;
    grid.Init(28, 28, 2.0f);
    const glm::vec3 offset{28, 0, 28};
    // Along +x from cell 14 (x = 1): the first centre more than 3 m off is x = 5.
    EXPECT_EQ(NextWaypoint(grid, offset, {0.5f, 0, 0.5f}, {20.5f, 0, 0.5f}), glm::vec3(5, 0.9f, 1));
    // A goal within 3 m: the last point.
    EXPECT_EQ(NextWaypoint(grid, offset, {0.5f, 0, 0.5f}, {2.5f, 0, 0.5f}), glm::vec3(3, 0.9f, 1));
    const struct {
        const char* name;
        glm::vec3 from, goal;
    } direct[] = {
        {"same cell", {0.5f, 0, 0.5f}, {1.2f, 0, 1.5f}},
        {"goal beyond the grid", {0.5f, 0, 0.5f}, {40.0f, 0, 0.5f}},
        {"start beyond the grid", {-35.0f, 0, 0.5f}, {0.5f, 0, 0.5f}},
        {"goal not a number", {0.5f, 0, 0.5f}, {std::nanf(""), 0, 0.5f}},
    };
    for (const auto& c : direct) {
        SCOPED_TRACE(c.name);
        const glm::vec3 w = NextWaypoint(grid, offset, c.from, c.goal);
        if (std::isnan(c.goal.x)) EXPECT_TRUE(std::isnan(w.x));
        else EXPECT_EQ(w, c.goal);
    }
}

}  // namespace
}  // namespace zorv::game::test
