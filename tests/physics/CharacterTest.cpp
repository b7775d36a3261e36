// Characters: slots, landing, stairs, walls, layers and pushing.

#include "physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::kInvalidId;

// Moves characters through a physics world and checks where floors, steps, walls and layers let
// them go. A character moves only when its own update is called, while rigid bodies move only when
// the world is stepped, so a test that needs both must do both. Walk sets the velocity and updates
// the character once per step. Expected positions come from the radius and half height: the centre
// stands 0.3 + 0.6 = 0.9 above the floor and stops 0.3 short of a wall.
constexpr float kRadius = 0.3f, kHalfHeight = 0.6f;
constexpr float kStandHeight = kRadius + kHalfHeight;  // centre above the floor
const glm::vec3 kGravity{0, -9.81f, 0};

struct CharacterTest : PhysicsFixture {
    // Game-style update: horizontal input, vertical speed kept by the game.
    void Walk(uint32_t id, glm::vec3 horizontal, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The velocity is read back on each pass so that the vertical speed builds up during a
            // fall and keeps what the last update made of it, such as the stop on landing. Only x
            // and z are overwritten.
            glm::vec3 v = world.GetCharacterVelocity(id);
            v.x = horizontal.x;
            v.z = horizontal.z;
            v.y += kGravity.y * kStep;
            world.SetCharacterVelocity(id, v);
            world.UpdateCharacter(id, kStep, kGravity);
        }
    }
    // The box reaches half to each side of its centre, so a centre y equal to half.y puts its
    // bottom on the floor.
    uint32_t Wall(glm::vec3 centre, glm::vec3 half, uint8_t layer = 0) {
        return world.AddBody(BoxBody(motion_type::Static, half, 1, layer), centre, kIdentity);
    }
};

TEST_F(CharacterTest, SlotsAreReusedAndBadIdsAnswerDefaults) {
    CapturedLog log;
    EXPECT_EQ(world.CreateCharacter(0.3f, 0.9f, {0, 5, 0}, 1), 0u);
    EXPECT_EQ(CountLines(log, "Character 0 created (r=0.30, halfHeight=0.90)"), 1u);
    EXPECT_EQ(world.CreateCharacter(0.3f, 0.9f, {3, 5, 0}, 1), 1u);
    world.RemoveCharacter(0);
    EXPECT_EQ(world.GetCharacterPosition(0), glm::vec3(0.0f));
    // The freed slot 0 is handed out again before a new one is opened, and character 1 keeps its
    // id and position.
    EXPECT_EQ(world.CreateCharacter(0.3f, 0.9f, {6, 5, 0}, 1), 0u);
    EXPECT_EQ(world.GetCharacterPosition(0), glm::vec3(6, 5, 0));
    EXPECT_EQ(world.GetCharacterPosition(1), glm::vec3(3, 5, 0));
    // An unknown id answers with a straight up normal, not a zero vector.
    EXPECT_EQ(world.GetCharacterGroundNormal(9), glm::vec3(0, 1, 0));
    EXPECT_FALSE(world.IsCharacterGrounded(9));
    world.UpdateCharacter(9, kStep, kGravity);  // ignored
}

TEST_F(CharacterTest, FallsOntoTheFloorAndReportsGround) {
    AddGround();
    const uint32_t id = world.CreateCharacter(kRadius, kHalfHeight, {0, 2, 0}, 1);
    EXPECT_FALSE(world.IsCharacterGrounded(id));
    // Stepping the world alone never moves a character.
    StepN(30);
    EXPECT_EQ(world.GetCharacterPosition(id), glm::vec3(0, 2, 0));
    // The drop is 2 - 0.9 = 1.1 m, about half a second of free fall, so the character has time to
    // land and settle.
    Walk(id, {0, 0, 0}, 90);
    EXPECT_TRUE(world.IsCharacterGrounded(id));
    const glm::vec3 n = world.GetCharacterGroundNormal(id);
    EXPECT_NEAR(n.y, 1.0f, 1e-3f);
    EXPECT_NEAR(world.GetCharacterPosition(id).y, kStandHeight, 0.03f);
    EXPECT_NEAR(world.GetCharacterVelocity(id).y, 0.0f, 0.2f);
}

TEST_F(CharacterTest, WalksUpAStepAndStopsAtAWall) {
    AddGround();
    Wall({6, 0.15f, 0}, {3, 0.15f, 3});  // a 0.3 m step from x = 3 on
    // The wall spans x 6.5 to 7.5 and stands within the step, which spans 3 to 9, so the character
    // meets it only after climbing.
    Wall({7, 1.5f, 0}, {0.5f, 1.5f, 3});  // a wall whose face is at x = 6.5
    const uint32_t id = world.CreateCharacter(kRadius, kHalfHeight, {0, kStandHeight + 0.05f, 0}, 1);
    Walk(id, {0, 0, 0}, 20);
    float highest = 0.0f;
    // Walking one step at a time lets the checks see each position, so a brief dip into the wall
    // or a hop up it cannot go unnoticed.
    for (int i = 0; i < 240; ++i) {
        Walk(id, {3, 0, 0}, 1);
        const glm::vec3 p = world.GetCharacterPosition(id);
        EXPECT_LT(p.x, 6.5f - kRadius + 0.01f);  // never inside the wall
        highest = std::max(highest, p.y);
    }
    const glm::vec3 p = world.GetCharacterPosition(id);
    EXPECT_NEAR(p.y, 0.3f + kStandHeight, 0.04f);  // up on the step
    EXPECT_NEAR(p.x, 6.5f - kRadius, 0.05f);         // against the wall
    EXPECT_LT(highest, 0.3f + kStandHeight + 0.45f);  // no climbing the wall
    EXPECT_TRUE(world.IsCharacterGrounded(id));
}

TEST_F(CharacterTest, ATallStepIsAWall) {
    AddGround();
    Wall({6, 0.3f, 0}, {3, 0.3f, 3});  // 0.6 m: above the 0.4 m stair step
    const uint32_t id = world.CreateCharacter(kRadius, kHalfHeight, {0, kStandHeight + 0.05f, 0}, 1);
    // At 3 m/s this would cover about 9 m, yet the character must stay at x = 3 - 0.3 = 2.7 and at
    // floor height.
    Walk(id, {3, 0, 0}, 180);
    const glm::vec3 p = world.GetCharacterPosition(id);
    EXPECT_NEAR(p.x, 3.0f - kRadius, 0.05f);
    EXPECT_NEAR(p.y, kStandHeight, 0.04f);
}

TEST_F(CharacterTest, OnlyTeleportsPassWallsAndTriggerLayersPassEachOther) {
    AddGround();
    // The wall is 0.4 m thick, less than the runner covers in one step, so the path between two
    // positions has to count.
    Wall({3, 1.5f, 0}, {0.2f, 1.5f, 5});
    Wall({-3, 1.5f, 0}, {0.2f, 1.5f, 5}, 4);  // a Trigger-layer wall
    const uint32_t runner = world.CreateCharacter(kRadius, kHalfHeight, {0, kStandHeight + 0.02f, 0}, 1);
    Walk(runner, {60, 0, 0}, 60);  // one metre per step and more
    EXPECT_LT(world.GetCharacterPosition(runner).x, 2.8f - kRadius + 0.01f);
    world.SetCharacterPosition(runner, {5, kStandHeight + 0.02f, 0});
    EXPECT_EQ(world.GetCharacterPosition(runner), glm::vec3(5, kStandHeight + 0.02f, 0));

    const uint32_t ghost = world.CreateCharacter(kRadius, kHalfHeight, {0, kStandHeight + 0.02f, 2}, 4);
    // Unhindered, this walk covers about 6 m. The ghost shares layer 4 with the left wall and
    // passes it; the solid character on layer 1 must stop near -2.8 + 0.3 = -2.5.
    Walk(ghost, {-3, 0, 0}, 120);
    EXPECT_LT(world.GetCharacterPosition(ghost).x, -4.0f);
    const uint32_t solid = world.CreateCharacter(kRadius, kHalfHeight, {0, kStandHeight + 0.02f, -2}, 1);
    Walk(solid, {-3, 0, 0}, 120);
    EXPECT_GT(world.GetCharacterPosition(solid).x, -2.8f + kRadius - 0.01f);
}

TEST_F(CharacterTest, PushesDynamicBodiesAndIsSeenByRays) {
    AddGround();
    RigidBodyComponent crate = BoxBody(motion_type::Dynamic, glm::vec3(0.4f), 10.0f, 0);
    crate.friction[0] = crate.friction[1] = 0.2f;
    const uint32_t box = world.AddBody(crate, {2, 0.4f, 0}, kIdentity);
    const uint32_t id = world.CreateCharacter(kRadius, kHalfHeight, {0, kStandHeight + 0.02f, 0}, 1);
    // The walk pushes the crate and the world step moves it, so the two alternate.
    for (int i = 0; i < 120; ++i) {
        Walk(id, {2, 0, 0}, 1);
        world.Step(kStep);
    }
    EXPECT_GT(Position(box).x, 2.5f);

    physics::RaycastRequest ray;
    // The ray starts above the character's current x, because the highest point, 0.9 above the
    // centre, lies on its vertical axis.
    ray.origin = {world.GetCharacterPosition(id).x, 5, 0};
    ray.direction = {0, -1, 0};
    ray.maxDistance = 10;
    const physics::RaycastHit hit = world.Raycast(ray);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.y, world.GetCharacterPosition(id).y + kHalfHeight + kRadius, 0.02f);
}

}  // namespace
}  // namespace zorv::test
