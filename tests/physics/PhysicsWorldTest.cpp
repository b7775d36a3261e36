// Physics world: lifecycle, layers, stepping outcomes and the ray cast.

#include <cfenv>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::kInvalidId;
using physics::PhysicsWorld;
using physics::PhysicsWorldSettings;
using physics::RaycastRequest;

TEST(PhysicsWorldLifecycle, NeverInitialisedWorldDoesNothing) {
    PhysicsWorld world;
    EXPECT_FALSE(world.IsInitialized());
    world.Step(kStep);
    world.SetBodyTransform(0, {1, 2, 3}, kIdentity);
    glm::vec3 p{7.0f};
    glm::quat q{0.0f, 1.0f, 0.0f, 0.0f};
    world.GetBodyTransform(0, p, q);
    EXPECT_EQ(p, glm::vec3(7.0f));  // outputs untouched before Initialize
    EXPECT_EQ(world.GetLinearVelocity(0), glm::vec3(0.0f));
    const physics::RaycastHit hit = world.Raycast(RaycastRequest{});
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(hit.normal, glm::vec3(0, 1, 0));
    EXPECT_TRUE(world.ShouldLayersCollide(4, 4));
    EXPECT_EQ(world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {}, kIdentity), kInvalidId);
    EXPECT_EQ(world.CreateCharacter(0.3f, 0.9f, {}, 1), kInvalidId);
    EXPECT_EQ(world.CreateConstraint(physics::ConstraintDesc{}), kInvalidId);
    EXPECT_EQ(world.CreateWheeledVehicle(physics::VehicleDescription{}, 0), kInvalidId);
}

TEST(PhysicsWorldLifecycle, SecondInitializeKeepsSettingsAndRestartBuildsEmptyWorld) {
    CapturedLog log;
    PhysicsWorld world;
    ASSERT_TRUE(world.Initialize(PhysicsWorldSettings{}));
    PhysicsWorldSettings other;
    other.gravity = {0, -1, 0};
    EXPECT_TRUE(world.Initialize(other));
    EXPECT_EQ(world.GetSettings().gravity, glm::vec3(0, -9.81f, 0));
    EXPECT_EQ(CountLines(log, "Physics world initialized (max bodies: 10240)"), 1u);

    world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {}, kIdentity);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    world.Shutdown();
    EXPECT_FALSE(world.IsInitialized());
    EXPECT_EQ(CountLines(log, "Physics world shut down"), 1u);
    ASSERT_TRUE(world.Initialize(PhysicsWorldSettings{}));
    EXPECT_EQ(world.GetBodyCount(), 0u);
    EXPECT_EQ(CountLines(log, "Physics world initialized (max bodies: 10240)"), 2u);
}

TEST(PhysicsWorldLayers, MatrixDefaultsAndChanges) {
    PhysicsWorld world;
    ASSERT_TRUE(world.Initialize(PhysicsWorldSettings{}));
    EXPECT_FALSE(world.ShouldLayersCollide(4, 4));
    EXPECT_TRUE(world.ShouldLayersCollide(4, 0));
    EXPECT_TRUE(world.ShouldLayersCollide(9, 9));

    world.SetLayerCollision(2, 3, false);
    EXPECT_FALSE(world.ShouldLayersCollide(2, 3));
    EXPECT_FALSE(world.ShouldLayersCollide(3, 2));
    world.SetLayerCollision(4, 4, true);
    EXPECT_TRUE(world.ShouldLayersCollide(4, 4));
    // Out-of-range layers change nothing; layers 8 and above always collide.
    world.SetLayerCollision(8, 0, false);
    world.SetLayerCollision(-1, 0, false);
    EXPECT_TRUE(world.ShouldLayersCollide(0, 0));
    EXPECT_TRUE(world.ShouldLayersCollide(8, 0));
    EXPECT_TRUE(world.ShouldLayersCollide(0, 200));
}

using PhysicsStepTest = PhysicsFixture;

TEST_F(PhysicsStepTest, BoxFallsAndRestsOnTheGround) {
    AddGround();
    const uint32_t box = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 3, 0}, kIdentity);
    ASSERT_NE(box, kInvalidId);
    StepN(20);
    EXPECT_LT(Position(box).y, 3.0f);  // falling
    StepN(280);
    const glm::vec3 p = Position(box);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 0.01f);
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    EXPECT_LT(glm::length(world.GetLinearVelocity(box)), 0.05f);
}

// The ECS copies a body's pose out only while it can have moved: every step
// while it is awake, once more after it falls asleep, and again once it is placed.
TEST_F(PhysicsStepTest, AMovedPoseIsReadUntilTheBodySleepsAndAgainOnceItIsPlaced) {
    AddGround();
    const uint32_t box = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 3, 0}, kIdentity);
    ASSERT_NE(box, kInvalidId);
    glm::vec3 p(0.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    int step = 0, readsAsleep = 0;
    for (; step < 900 && readsAsleep < 3; ++step) {
        StepN(1);
        const bool read = world.ReadMovedBodyTransform(box, p, q);
        if (readsAsleep > 0 || !read) ++readsAsleep;
        else EXPECT_EQ(p, Position(box)) << "an awake body is read every step, at step " << step;
    }
    ASSERT_LT(step, 900) << "the box never fell asleep";
    EXPECT_NEAR(p.y, 0.5f, 0.02f) << "the last read is the resting pose";
    EXPECT_FALSE(world.ReadMovedBodyTransform(box, p, q));
    world.SetBodyTransform(box, {2, 0.5f, 0}, kIdentity);
    ASSERT_TRUE(world.ReadMovedBodyTransform(box, p, q));
    EXPECT_EQ(p, glm::vec3(2, 0.5f, 0));
    EXPECT_FALSE(world.ReadMovedBodyTransform(kInvalidId, p, q));
}

// More boxes rest on the ground than the contact pools start with: the
// contacts past them come from the heap, and every box still lands.
TEST_F(PhysicsStepTest, MoreContactsThanThePoolsStartWithStillHold) {
    AddGround(30.0f);
    constexpr int kBoxes = 1200;  // a 40 by 30 grid, 1.5 m apart
    std::vector<uint32_t> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        const glm::vec3 at{-29.0f + 1.5f * static_cast<float>(i % 40), 0.6f, -22.0f + 1.5f * static_cast<float>(i / 40)};
        boxes.push_back(world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), at, kIdentity));
        ASSERT_NE(boxes.back(), kInvalidId);
    }
    StepN(120);
    int resting = 0;
    for (uint32_t box : boxes) resting += std::abs(Position(box).y - 0.5f) < 0.05f ? 1 : 0;
    EXPECT_EQ(resting, kBoxes);
}

// Contacts past the first pool come from chunks up to the world's capacity and
// from the heap past it. Removed boxes give theirs back to where they came
// from, new boxes take them again, and every box lands each time.
TEST(PhysicsContactMemory, ContactsPastThePoolAreGivenBackAndTakenAgain) {
    constexpr int kBoxes = 1200;  // a 40 by 30 grid, 1.5 m apart
    // Chunks only; the pool, one short chunk, then the heap; the pool, then the heap.
    for (const uint32_t capacity : {10240u, 1100u, 64u}) {
        SCOPED_TRACE(capacity);
        PhysicsWorldSettings settings;
        settings.maxContactConstraints = capacity;
        settings.maxBodyPairs = capacity;
        PhysicsWorld world;
        ASSERT_TRUE(world.Initialize(settings));
        world.AddBody(BoxBody(motion_type::Static, {30.0f, 1.0f, 30.0f}, 1.0f, 5), {0.0f, -1.0f, 0.0f}, kIdentity);
        std::vector<uint32_t> boxes(kBoxes, kInvalidId);
        auto drop = [&](int i) {
            const glm::vec3 at{-29.0f + 1.5f * static_cast<float>(i % 40), 0.6f,
                               -22.0f + 1.5f * static_cast<float>(i / 40)};
            boxes[i] = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), at, kIdentity);
        };
        auto resting = [&] {
            int n = 0;
            for (const uint32_t box : boxes) {
                glm::vec3 p;
                glm::quat q;
                world.GetBodyTransform(box, p, q);
                n += box != kInvalidId && std::abs(p.y - 0.5f) < 0.05f ? 1 : 0;
            }
            return n;
        };
        for (int i = 0; i < kBoxes; ++i) drop(i);
        for (int s = 0; s < 120; ++s) world.Step(kStep);
        EXPECT_EQ(resting(), kBoxes);
        // Every other box, so the freed contacts are spread over pool, chunks and heap.
        for (int i = 0; i < kBoxes; i += 2) world.RemoveBody(boxes[i]);
        for (int s = 0; s < 5; ++s) world.Step(kStep);
        for (int i = 0; i < kBoxes; i += 2) drop(i);
        for (int s = 0; s < 120; ++s) world.Step(kStep);
        EXPECT_EQ(resting(), kBoxes);
    }
}

// Drops a ball whose bottom starts 5 m above the ground and returns the height its
// bottom reaches after the first bounce.
float FirstBounceHeight(PhysicsWorld& world, float restitution) {
    RigidBodyComponent ground = BoxBody(motion_type::Static, {50, 1, 50});
    ground.restitution = 1.0f;  // ignored: static bodies get 0
    world.AddBody(ground, {0, -1, 0}, kIdentity);
    RigidBodyComponent ball = SphereBody(motion_type::Dynamic, 0.5f);
    ball.restitution = restitution;
    ball.linearDamping = 0.0f;
    const uint32_t id = world.AddBody(ball, {0, 5.5f, 0}, kIdentity);
    bool bounced = false;
    float peak = 0.0f;
    for (int i = 0; i < 600; ++i) {
        const float before = world.GetLinearVelocity(id).y;
        world.Step(kStep);
        const float after = world.GetLinearVelocity(id).y;
        glm::vec3 p;
        glm::quat q;
        world.GetBodyTransform(id, p, q);
        if (!bounced && before < 0.0f && after > 0.0f) bounced = true;
        if (bounced) {
            peak = std::max(peak, p.y - 0.5f);
            if (after < 0.0f) break;
        }
    }
    return peak;
}

TEST(PhysicsBounce, BounceHeightFollowsRestitution) {
    // Ideally the ball leaves the ground at e times its impact speed. Bullet's contact margin
    // takes up to about 1 m/s off every impact, so allow that much below the ideal.
    const float impactSpeed = std::sqrt(2.0f * 9.81f * 5.0f);
    float previous = -1.0f;
    for (float e : {0.0f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        SCOPED_TRACE(e);
        PhysicsWorld world;
        ASSERT_TRUE(world.Initialize(PhysicsWorldSettings{}));
        const float height = FirstBounceHeight(world, e);
        const float bounceSpeed = std::sqrt(2.0f * 9.81f * height);
        EXPECT_LT(bounceSpeed, e * impactSpeed + 0.2f);
        EXPECT_GT(bounceSpeed, e * impactSpeed - 1.0f);
        if (e == 0.0f) {
            EXPECT_LT(height, 0.05f);
        }
        EXPECT_GT(height, previous);
        previous = height;
    }
}

TEST(PhysicsLayers, BodiesOnLayersThatMustNotCollidePassThrough) {
    struct Case {
        uint8_t boxLayer, groundLayer;
        bool disable23;
        bool rests;
    };
    const Case cases[] = {
        {4, 4, false, false},  // Trigger with Trigger
        {4, 0, false, true},   {2, 3, true, false}, {3, 2, true, false}, {2, 2, true, true},
        {9, 4, false, true},   // layers 8 and above collide with everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.boxLayer) << " on " << int(c.groundLayer));
        PhysicsWorld world;
        ASSERT_TRUE(world.Initialize(PhysicsWorldSettings{}));
        if (c.disable23) world.SetLayerCollision(2, 3, false);
        world.AddBody(BoxBody(motion_type::Static, {10, 1, 10}, 1, c.groundLayer), {0, -1, 0}, kIdentity);
        const uint32_t box =
            world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f), 1, c.boxLayer), {0, 2, 0}, kIdentity);
        for (int i = 0; i < 120; ++i) world.Step(kStep);
        glm::vec3 p;
        glm::quat q;
        world.GetBodyTransform(box, p, q);
        if (c.rests)
            EXPECT_NEAR(p.y, 0.5f, 0.05f);
        else
            EXPECT_LT(p.y, -2.0f);
    }
}

TEST_F(PhysicsStepTest, DisablingALayerPairStopsBodiesAlreadyInContact) {
    world.AddBody(BoxBody(motion_type::Static, {10, 1, 10}, 1, 3), {0, -1, 0}, kIdentity);
    const uint32_t box = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f), 1, 2), {0, 1, 0}, kIdentity);
    StepN(90);
    ASSERT_NEAR(Position(box).y, 0.5f, 0.05f);
    world.SetLayerCollision(2, 3, false);
    world.AddImpulse(box, {0, -0.1f, 0});  // wake it
    StepN(60);
    EXPECT_LT(Position(box).y, -1.0f);
}

TEST_F(PhysicsStepTest, RayHitsTheRightBodyWithAWorldSpaceNormal) {
    // Top face of this box at y = 1.
    const uint32_t low = world.AddBody(BoxBody(motion_type::Static, {1, 1, 1}, 1, 5), {0, 0, 0}, kIdentity);
    ASSERT_NE(low, kInvalidId);
    RaycastRequest down;
    down.origin = {0, 10, 0};
    down.direction = {0, -2, 0};
    down.maxDistance = 100;
    physics::RaycastHit hit = world.Raycast(down);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    down.layerMask = static_cast<uint16_t>(~(1u << 5));
    EXPECT_FALSE(world.Raycast(down).hit);
    down.layerMask = 0xFFFF;

    // A trigger and a body on layer 16 on the way are passed through.
    RigidBodyComponent trigger = BoxBody(motion_type::Static, {1, 0.5f, 1}, 1, 0);
    trigger.isTrigger = true;
    world.AddBody(trigger, {0, 5, 0}, kIdentity);
    world.AddBody(BoxBody(motion_type::Static, {1, 0.2f, 1}, 1, 16), {0, 7, 0}, kIdentity);
    hit = world.Raycast(down);
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);

    // A box turned 30 degrees about z: the face it shows the ray has a tilted world normal.
    const glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    world.AddBody(BoxBody(motion_type::Static, {1, 1, 1}, 1, 0), {10, 0, 0}, tilt);
    RaycastRequest side = down;
    side.origin = {10, 10, 0};
    hit = world.Raycast(side);
    ASSERT_TRUE(hit.hit);
    const glm::vec3 expected = tilt * glm::vec3(0, 1, 0);
    EXPECT_NEAR(hit.normal.x, expected.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, expected.y, 1e-3f);
    EXPECT_GT(hit.point.y, 1.0f);  // the tilted box reaches higher than its unturned top
}

TEST_F(PhysicsStepTest, GravityChangeTakesEffectAndReadsBack) {
    const uint32_t a = world.AddBody(SphereBody(motion_type::Dynamic, 0.5f), {0, 100, 0}, kIdentity);
    world.SetGravity({0, -20, 0});
    EXPECT_EQ(world.GetSettings().gravity, glm::vec3(0, -20, 0));
    StepN(60);
    EXPECT_NEAR(world.GetLinearVelocity(a).y, -20.0f, 0.5f);
}

TEST_F(PhysicsStepTest, StepLeavesFloatingPointExceptionsMasked) {
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    world.Step(kStep);
    EXPECT_EQ(fegetexcept() & FE_ALL_EXCEPT, 0);
}

}  // namespace
}  // namespace zorv::test
