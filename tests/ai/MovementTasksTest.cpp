// Move To and Random Point on an agent's Transform, with and without a grid.

#include <gtest/gtest.h>

#include <cmath>

#include "ai/Blackboard.h"
#include "ai/MovementTasks.h"
#include "ai/NavMesh.h"
#include "world/World.h"

namespace zorv::ai {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own world, an empty
// blackboard and an agent with a default Transform.
class Movement : public ::testing::Test {
protected:
    void SetUp() override {
        agent = world.CreateEntity();
        world.AddComponent<Transform>(agent, Transform{});
        context.blackboard = &bb;
        context.entity = agent;
        context.world = &world;
        context.deltaTime = 0.1f;
    }
    // Looks the component up on each call, so no reference is held while tests add or remove
    // components.
    Transform& T() { return world.GetComponent<Transform>(agent); }

    core::World world;
    EntityID agent;
    Blackboard bb;
    BehaviorTreeContext context;
};

// The target is 5 m higher, yet the walk is purely horizontal and the agent's height stays at 0.
TEST_F(Movement, WithoutAGridWalksStraightAndFacesTheTarget) {
    bb.SetVec3("t", {10, 5, 0});
    auto move = MakeMoveToNode("t", 3.0f, 0.5f);
    int ticks = 0;
    BTStatus status;
    while ((status = move->Tick(context)) == BTStatus::Running) {
        ++ticks;
        // Ends the test if the node never arrives.
        ASSERT_LT(ticks, 100);
        if (ticks == 1) {
            EXPECT_NEAR(T().position.x, 0.3f, 1e-5f);
            EXPECT_EQ(T().position.y, 0.0f);
            // 0.7853982 is a quarter of pi, half of the 90 degree turn about Y that leads from +Z
            // to +X; a quaternion holds the sine and cosine of the half angle.
            EXPECT_NEAR(T().rotation.y, std::sin(0.7853982f), 1e-5f);
            EXPECT_NEAR(T().rotation.w, std::cos(0.7853982f), 1e-5f);
        }
    }
    EXPECT_EQ(status, BTStatus::Success);
    EXPECT_EQ(ticks, 32);  // 9.5 / 0.3 rounded up: the reaching tick still runs
    EXPECT_EQ(T().position.y, 0.0f);
}

TEST_F(Movement, TargetsAndFailures) {
    auto move = MakeMoveToNode("t", 3.0f, 0.5f);
    EXPECT_EQ(move->Tick(context), BTStatus::Failure);  // no key
    // Only 0.4 m away on the ground, inside the 0.5 m radius, although 30 m above.
    bb.SetVec3("t", {0.4f, 30.0f, 0.0f});
    EXPECT_EQ(move->Tick(context), BTStatus::Success);  // reached horizontally

    const EntityID other = world.CreateEntity();
    world.AddComponent<Transform>(other, Transform{{2, 0, 0}});
    // The same key may hold an entity, whose Transform then gives the goal. Once that entity is
    // destroyed its id is still on the blackboard, and the move has to fail.
    bb.Set("t", other);
    EXPECT_EQ(move->Tick(context), BTStatus::Running);
    world.DestroyEntity(other);
    EXPECT_EQ(move->Tick(context), BTStatus::Failure);

    // Works on a copy so that the fixture's context keeps its world for the last check, which then
    // fails for the missing Transform alone.
    BehaviorTreeContext noWorld = context;
    noWorld.world = nullptr;
    bb.SetVec3("t", {5, 0, 0});
    EXPECT_EQ(move->Tick(noWorld), BTStatus::Failure);
    world.RemoveComponent<Transform>(agent);
    EXPECT_EQ(move->Tick(context), BTStatus::Failure);
}

// One tick could cover 10 * 0.1 = 1 m but the goal is 0.6 m away, so the step is cut to land on
// it. The moving tick still returns Running; the next one finds the goal reached.
TEST_F(Movement, AShortStepStopsExactlyOnTheGoal) {
    bb.SetVec3("t", {0.6f, 0, 0});
    auto move = MakeMoveToNode("t", 10.0f, 0.5f);
    EXPECT_EQ(move->Tick(context), BTStatus::Running);
    EXPECT_FLOAT_EQ(T().position.x, 0.6f);
    EXPECT_EQ(move->Tick(context), BTStatus::Success);
}

TEST_F(Movement, FollowsGridPathsAroundAWallAndSnapsToTheFloor) {
    // 6 x 6 grid of 1 m cells at height 2, column 3 blocked except the last row.
    NavMesh mesh;
    mesh.ResetGrid(0, 0, 6, 6, 1.0f, 0.4f);
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t c = 0; c < 6; ++c)
            if (c != 3 || r == 5) mesh.AddCellPolygon(c, r, 2.0f);
    // Paths run from neighbour to neighbour, so linking has to come after the last polygon is
    // added.
    mesh.LinkNeighbours();
    context.navMesh = &mesh;
    T().position = {0.5f, 2.0f, 0.5f};
    bb.SetVec3("t", {5.5f, 2.0f, 0.5f});
    auto move = MakeMoveToNode("t", 2.0f, 0.3f);
    BTStatus status = BTStatus::Running;
    float deepest = 0.0f;
    // At 0.2 m a tick, 400 ticks allow 80 m of walking, far more than the detour takes.
    for (int i = 0; i < 400 && status == BTStatus::Running; ++i) {
        status = move->Tick(context);
        // Remembers the largest z reached, to prove the route taken and not just the arrival.
        deepest = std::max(deepest, T().position.z);
        // Never inside the wall's cells.
        uint32_t col, row;
        if (mesh.WorldToCell(T().position, col, row)) EXPECT_FALSE(col == 3 && row < 5) << i;
        EXPECT_FLOAT_EQ(T().position.y, 2.0f);
    }
    EXPECT_EQ(status, BTStatus::Success);
    // The open last row covers z from 5 to 6.
    EXPECT_GT(deepest, 5.0f);  // it went round through the last row

    // A goal on an island fails and plans again next time.
    NavMesh islands;
    // Five columns with floor only in the first and last: nothing links them, so no path exists.
    islands.ResetGrid(0, 0, 5, 1, 1.0f, 0.4f);
    islands.AddCellPolygon(0, 0, 0.0f);
    islands.AddCellPolygon(4, 0, 0.0f);
    islands.LinkNeighbours();
    context.navMesh = &islands;
    T().position = {0.5f, 0, 0.5f};
    bb.SetVec3("t", {4.5f, 0, 0.5f});
    // The node is the one that has just finished the walk above, so a leftover route from the
    // first grid would show here as Running.
    EXPECT_EQ(move->Tick(context), BTStatus::Failure);
    EXPECT_EQ(move->Tick(context), BTStatus::Failure);
}

// Returning true tells the move to leave the height alone.
bool NeverSnap(core::World*, EntityID) { return true; }

TEST_F(Movement, SkipGroundSnapLeavesTheHeight) {
    NavMesh mesh;
    mesh.BuildGrid({0, 1, 0}, {10, 1, 10}, 1.0f);
    context.navMesh = &mesh;
    context.skipGroundSnap = &NeverSnap;
    // The agent stands 4 m above the grid's floor at height 1, so a snap would be plain to see.
    T().position = {0.5f, 5.0f, 0.5f};
    bb.SetVec3("t", {8.5f, 1.0f, 0.5f});
    auto move = MakeMoveToNode("t", 2.0f, 0.3f);
    EXPECT_EQ(move->Tick(context), BTStatus::Running);
    EXPECT_EQ(T().position.y, 5.0f);
}

// With radius zero the point must be the agent's own position, height included.
TEST_F(Movement, RandomPointStaysInsideItsDisc) {
    T().position = {3, 1, -2};
    auto zero = MakeRandomPointNode("p", 0.0f);
    EXPECT_EQ(zero->Tick(context), BTStatus::Success);
    EXPECT_EQ(bb.GetVec3("p"), glm::vec3(3, 1, -2));
    auto five = MakeRandomPointNode("p", 5.0f);
    // The points are random, so one draw proves little; 200 draws make a point outside the disc
    // likely to be noticed.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(five->Tick(context), BTStatus::Success);
        const glm::vec3 p = *bb.GetVec3("p");
        // The disc is centred on the agent at x 3, z -2, hence the plus sign; the small margin
        // covers rounding.
        EXPECT_LE(std::hypot(p.x - 3.0f, p.z + 2.0f), 5.0f + 1e-4f);
        EXPECT_EQ(p.y, 1.0f);
    }
    BehaviorTreeContext noBoard = context;
    noBoard.blackboard = nullptr;
    EXPECT_EQ(five->Tick(noBoard), BTStatus::Failure);
}

}  // namespace
}  // namespace zorv::ai
