// The street rules against hand-worked values: the throw of a hit, the
// reach of a moving car, the distance throttles, the pavement walk and the
// kerb that stops a pushed walker.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/pellmoor/StreetRules.h"

namespace zorv::game::test {
namespace {

// Checks the street rules as pure functions, each against a table of hand-worked inputs and
// results. The tables share one layout: pavement middle lines at 4.1, 13.9 and 22.1 on both signs
// of x and z, walked at height 0.9. Points are first snapped to that grid, then waypoints are
// chosen along it, and a last rule holds a walker's body inside the pavement's width.
// PavementDistance serves as an independent check on those results, including for input that is
// not a finite number.
TEST(StreetRules, AHitThrowsAwayFromTheCarBentAlongItsTravel) {
    // The expected throw is the flat unit vector from car to body plus 0.7 of the travel
    // direction, normalised again. Beside the car that gives (0, 0, 1) + 0.7·(1, 0, 0). Behind it,
    // -1 + 0.7 = -0.3 still points backwards, so the throw does not drag a body into the car. With
    // body and car at one point there is no away direction, and the travel direction stands in.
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
        // Exact zero, although car and body differ in height in the first two cases: height must
        // be dropped, not merely made small.
        EXPECT_EQ(n.y, 0.0f);
    }
}

TEST(StreetRules, FarPedestriansThinkAndAnimateLessOften) {
    // Each band includes its lower edge. Thinking changes at 25 and 45 m, animation at 12, 24 and
    // 40 m, so at 24 m a walker still thinks every time but animates at interval 4.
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

TEST(StreetRules, ACarReachesBodiesAheadAndCloseBesideButNotOnThePavement) {
    // The reach is longer along the travel than across it: 3.3 m ahead counts, while 2.5 m to the
    // side does not, even when the body is also 1.5 m ahead. The car sits at height 1.1 and the
    // bodies at 0.9, so a small height difference must not matter.
    const struct {
        const char* name;
        glm::vec3 body;
        bool reached;
    } cases[] = {
        {"3.3 m ahead", {0, 0.9f, 3.3f}, true},     {"3.4 m ahead", {0, 0.9f, 3.4f}, false},
        {"1.6 m beside", {1.6f, 0.9f, 0}, true},    {"on the pavement beside", {2.5f, 0.9f, 0}, false},
        {"ahead on the pavement", {2.5f, 0.9f, 1.5f}, false}, {"behind", {0, 0.9f, -3.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CarReaches({0, 1.1f, 0}, {0, 0, 1}, c.body), c.reached);
    }
}

TEST(StreetRules, PointsSnapToThePavementBesideTheNearestRoad) {
    // Only the coordinate nearest to a pavement line moves. From (9, 0.5), x is 4.9 from its
    // closest lines but z is 3.6 from 4.1, so z snaps. Outside the grid both coordinates clamp to
    // the corner at 22.1, and a NaN in x sends the whole point to the corner at -22.1, dropping
    // the valid z.
    const struct {
        const char* name;
        glm::vec3 p, expected;
    } cases[] = {
        {"on a road's middle", {9.0f, 0, 0.5f}, {9.0f, 0.9f, 4.1f}},
        {"inside a block", {-9.0f, 0, 12.0f}, {-9.0f, 0.9f, 13.9f}},
        {"outside the city", {40.0f, 0, 30.0f}, {22.1f, 0.9f, 22.1f}},
        {"on the pavement", {-13.9f, 0, -7.0f}, {-13.9f, 0.9f, -7.0f}},
        {"not a number", {std::nanf(""), 0, 1.0f}, {-22.1f, 0.9f, -22.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 q = NearestPavementPoint(c.p);
        EXPECT_NEAR(glm::length(q - c.expected), 0.0f, 1e-4f);
        EXPECT_NEAR(PavementDistance(q), 0.0f, 1e-4f);
    }
}

TEST(StreetRules, WalkersFollowThePavementsCornerByCornerToTheirGoal) {
    // A waypoint is the end of one straight leg, not the goal itself. From (4.5, 13.9) towards
    // (20, 22.1) the leg stops at x 13.9, the first crossing line on the way.
    const struct {
        const char* name;
        glm::vec3 from, goal, expected;
    } cases[] = {
        {"off the pavement: back onto it first", {9.0f, 0, 1.0f}, {-20.0f, 0, 22.1f}, {9.0f, 0.9f, 4.1f}},
        {"goal along the same pavement", {4.1f, 0, 8.0f}, {4.1f, 0, -20.0f}, {4.1f, 0.9f, -20.0f}},
        {"goal round a corner", {4.1f, 0, 8.0f}, {20.0f, 0, 13.9f}, {4.1f, 0.9f, 13.9f}},
        {"at a corner: along the crossing pavement", {4.5f, 0, 13.9f}, {20.0f, 0, 22.1f}, {13.9f, 0.9f, 13.9f}},
        {"goal off the pavement is walked to its pavement", {-4.1f, 0, 0.0f}, {-4.5f, 0, 9.0f}, {-4.1f, 0.9f, 9.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(glm::length(NextPavementWaypoint(c.from, c.goal) - c.expected), 0.0f, 1e-4f);
    }
    // Walked step by step the waypoints reach the goal along pavements only.
    glm::vec3 at{-22.1f, 0.9f, -18.0f};
    const glm::vec3 goal{17.0f, 0.9f, 4.1f};
    int legs = 0;
    // The cap ends a walk that circles without arriving. The counter then stands at 21, so the
    // check on the number of legs fails instead of the test hanging.
    while (glm::length(at - goal) > 1e-3f && legs++ < 20) {
        const glm::vec3 next = NextPavementWaypoint(at, goal);
        // Samples each leg at steps of a twentieth, since two waypoints on pavements could still
        // be joined by a line across a block.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) EXPECT_LT(PavementDistance(at + (next - at) * t), 1e-3f);
        at = next;
    }
    EXPECT_LE(legs, 8);
}

TEST(StreetRules, AWalkerPushedOffThePavementStopsAtItsKerb) {
    // The body's centre may stray from the middle line by the half width less the radius: 0.9 -
    // 0.4 = 0.5, hence 4.1 + 0.5 = 4.6. A radius of 2 would make that negative, so it bottoms out
    // at 0 and the walker stands on the middle line, as it does for a NaN radius. Past the city's
    // corner the 0.5 is measured along the diagonal from the corner, not per axis.
    const struct {
        const char* name;
        glm::vec3 p;
        float radius;
        glm::vec3 expected;
    } cases[] = {
        {"wholly on the pavement", {4.5f, 0.9f, 8.0f}, 0.4f, {4.5f, 0.9f, 8.0f}},
        {"its body over the kerb", {5.0f, 0.9f, 8.0f}, 0.4f, {4.6f, 0.9f, 8.0f}},
        {"a step into the road", {6.5f, 0.9f, 8.0f}, 0.4f, {4.6f, 0.9f, 8.0f}},
        {"a point walker on the kerb itself", {6.5f, 0.9f, 8.0f}, 0.0f, {5.0f, 0.9f, 8.0f}},
        {"wider than the pavement: on its middle", {6.5f, 0.9f, 8.0f}, 2.0f, {4.1f, 0.9f, 8.0f}},
        {"on a road's middle, its height kept", {9.0f, 0.3f, 0.5f}, 0.4f, {9.0f, 0.3f, 3.6f}},
        {"beyond the city's corner", {40.0f, 0.9f, 30.0f}, 0.4f,
         glm::vec3(22.1f, 0.9f, 22.1f) + 0.5f * glm::normalize(glm::vec3(17.9f, 0.0f, 7.9f))},
        {"not a number", {std::nanf(""), 0.9f, 1.0f}, 0.4f, {-22.1f, 0.9f, -22.1f}},
        {"infinitely far", {INFINITY, 0.9f, 1.0f}, 0.4f, {-22.1f, 0.9f, -22.1f}},
        {"a radius not a number", {6.5f, 0.9f, 8.0f}, std::nanf(""), {4.1f, 0.9f, 8.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 q = KeepOnPavement(c.p, c.radius);
        EXPECT_NEAR(glm::length(q - c.expected), 0.0f, 1e-4f);
        EXPECT_LE(PavementDistance(q), kPavementHalfWidth + 1e-4f);
    }
}

}  // namespace
}  // namespace zorv::game::test
