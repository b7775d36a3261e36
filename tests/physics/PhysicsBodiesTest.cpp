// Shapes and bodies: the shape registry, AddBody's rules, height fields,
// forces and impulses, removal.

#include <cfloat>
#include <iterator>
#include <vector>

#include "physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace zorv::test {
namespace {

using physics::kInvalidId;
using physics::PhysicsWorld;
using physics::PhysicsWorldSettings;

// The smallest solid there is. Passing a count of 3 uses only the first three points, which span
// just a flat triangle.
const glm::vec3 kTetra[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(PhysicsShapes, ConvexHullNeedsFourPointsEvenBeforeInitialize) {
    CapturedLog log;
    // Left without Initialize on purpose, to show the order of the checks: the point count is
    // tested first and logged, while a missing world or null points are refused silently.
    PhysicsWorld world;
    EXPECT_EQ(world.RegisterConvexHull(kTetra, 3), kInvalidId);
    EXPECT_EQ(CountLines(log, "RegisterConvexHull: need >= 4 points, got 3"), 1u);
    log.Clear();
    // Four points would be enough, so this refusal comes from the world not being initialised.
    EXPECT_EQ(world.RegisterConvexHull(kTetra, 4), kInvalidId);
    EXPECT_EQ(world.RegisterConvexHull(nullptr, 4), kInvalidId);
    EXPECT_TRUE(log.Lines().empty());
}

using PhysicsBodiesTest = PhysicsFixture;

// Hulls and meshes are numbered separately, so an id means something only together with its shape
// type. Registering equal data twice gives a second id; nothing is merged at this level.
TEST_F(PhysicsBodiesTest, RegistryIdsStartAtZeroPerKind) {
    const glm::vec3 verts[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    const uint32_t tri[3] = {0, 1, 2};
    EXPECT_EQ(world.RegisterConvexHull(kTetra, 4), 0u);
    EXPECT_EQ(world.RegisterTriangleMesh(verts, 4, tri, 3), 0u);
    EXPECT_EQ(world.RegisterConvexHull(kTetra, 4), 1u);
    EXPECT_EQ(world.RegisterTriangleMesh(verts, 4, tri, 3), 1u);
}

TEST_F(PhysicsBodiesTest, TriangleMeshKeepsOnlyTriplesInRange) {
    CapturedLog log;
    const glm::vec3 verts[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    struct Case {
        std::vector<uint32_t> indices;
        bool ok;
    };
    // Vertices 0 to 3 exist. A triple with an index outside that range is dropped by itself,
    // leftover indices that do not fill a triple are ignored, and registration fails only when no
    // triangle remains.
    const Case cases[] = {
        {{0, 1, 2, 0, 2, 9}, true},    // second triple names vertex 9
        {{0, 1, 7}, false},            // nothing valid: silent -1
        {{0, 1, 2, 1, 3, 2, 3}, true},  // the seventh index is ignored
        {{0, 1}, false},
    };
    for (const Case& c : cases) {
        const uint32_t id =
            world.RegisterTriangleMesh(verts, 4, c.indices.data(), static_cast<uint32_t>(c.indices.size()));
        EXPECT_EQ(id != kInvalidId, c.ok);
    }
    // Dropped triples and failed registrations write nothing to the log, so a caller has to check
    // the returned id.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(world.RegisterTriangleMesh(nullptr, 4, cases[0].indices.data(), 6), kInvalidId);
}

TEST_F(PhysicsBodiesTest, AddBodyRefusesBadModelShapes) {
    CapturedLog log;
    const glm::vec3 verts[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    const uint32_t tri[6] = {0, 1, 2, 1, 3, 2};
    const uint32_t mesh = world.RegisterTriangleMesh(verts, 4, tri, 6);
    RigidBodyComponent rb;
    rb.shape.type = shape_type::Exact;
    rb.shape.exactShapeId = mesh;
    rb.motionType = motion_type::Dynamic;
    // The mesh itself is fine; the dynamic motion type is what gets refused. The same component is
    // accepted below once it is kinematic.
    EXPECT_EQ(world.AddBody(rb, {}, kIdentity), kInvalidId);
    EXPECT_EQ(CountLines(log,
                         "AddBody: an exact (triangle mesh) collider must be Static or Kinematic; use a convex hull "
                         "for moving bodies"),
              1u);
    rb.motionType = motion_type::Kinematic;
    EXPECT_NE(world.AddBody(rb, {}, kIdentity), kInvalidId);
    // Only mesh 0 has been registered, so 3 lies past the end of the list.
    rb.shape.exactShapeId = 3;
    EXPECT_EQ(world.AddBody(rb, {}, kIdentity), kInvalidId);
    EXPECT_EQ(CountLines(log, "AddBody: invalid triangle mesh id 3"), 1u);

    world.RegisterConvexHull(kTetra, 4);
    // Four equal points pass the count check and get an id. That they enclose no volume only shows
    // when AddBody builds the hull, so a valid id does not yet promise a usable shape.
    const glm::vec3 same[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const uint32_t flat = world.RegisterConvexHull(same, 4);
    RigidBodyComponent hull;
    hull.shape.type = shape_type::ConvexHull;
    hull.motionType = motion_type::Dynamic;
    hull.shape.convexShapeId = 5;
    EXPECT_EQ(world.AddBody(hull, {}, kIdentity), kInvalidId);
    EXPECT_EQ(CountLines(log, "AddBody: invalid convex hull id 5"), 1u);
    hull.shape.convexShapeId = flat;
    EXPECT_EQ(world.AddBody(hull, {}, kIdentity), kInvalidId);
    const auto lines = log.Lines();
    // Only the start of the message is compared, because the rest is the reason given for the
    // failed hull.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const CapturedLine& l) {
        return l.message.rfind("AddBody: convex hull creation failed: ", 0) == 0 && l.level == 4;
    }));
    // Hull 0 still works after the failures, so a refused body leaves the registry usable.
    hull.shape.convexShapeId = 0;
    EXPECT_NE(world.AddBody(hull, {}, kIdentity), kInvalidId);
}

// The world is never stepped here. The velocity read back is the impulse divided by the mass,
// without gravity, and bodies sharing one spot do not push each other apart.
TEST_F(PhysicsBodiesTest, MassComesFromTheComponentOrTheVolume) {
    struct Case {
        uint8_t motion;
        float mass;
        float expectedVy;  // after an upward impulse of 10
    };
    // 10 / 2 = 5 for the given mass. A mass of 0 means computed from the volume: the cube has edge
    // 1, so it weighs 1000 kg and 10 / 1000 = 0.01. A static body does not move, whatever its mass
    // says.
    const Case cases[] = {
        {motion_type::Dynamic, 2.0f, 5.0f},
        {motion_type::Dynamic, 0.0f, 0.01f},  // 1 m^3 at 1000 kg/m^3
        {motion_type::Static, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const uint32_t id = world.AddBody(BoxBody(c.motion, glm::vec3(0.5f), c.mass), {0, 50, 0}, kIdentity);
        world.AddImpulse(id, {0, 10, 0});
        EXPECT_NEAR(world.GetLinearVelocity(id).y, c.expectedVy, 1e-4f);
    }
}

TEST_F(PhysicsBodiesTest, ShapeOffsetMovesPrimitivesButNotHulls) {
    RigidBodyComponent sphere = SphereBody(motion_type::Static, 0.5f);
    sphere.shape.offset = {0, 1, 0};
    const uint32_t id = world.AddBody(sphere, {0, 5, 0}, kIdentity);
    EXPECT_EQ(Position(id), glm::vec3(0, 5, 0));  // the body origin, not the collider centre
    physics::RaycastRequest ray;
    ray.origin = {0, 20, 0};
    ray.direction = {0, -1, 0};
    ray.maxDistance = 100;
    // The collider centre is at 5 + 1 = 6 and the radius is 0.5, so the ray meets the top at 6.5.
    EXPECT_NEAR(world.Raycast(ray).point.y, 6.5f, 1e-3f);

    const glm::vec3 cube[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    RigidBodyComponent hull;
    hull.shape.type = shape_type::ConvexHull;
    hull.shape.convexShapeId = world.RegisterConvexHull(cube, 8);
    hull.shape.offset = {0, 3, 0};
    const uint32_t hullId = world.AddBody(hull, {10, 0, 0}, kIdentity);
    EXPECT_EQ(Position(hullId), glm::vec3(10, 0, 0));
    ray.origin = {10, 20, 0};
    // With the offset applied the top would be at 3 + 1 = 4. It is found at 1, so a hull stays
    // where its points put it.
    EXPECT_NEAR(world.Raycast(ray).point.y, 1.0f, 0.01f);
}

TEST_F(PhysicsBodiesTest, OffCentreHullKeepsItsOriginAndFallsOntoItsFace) {
    AddGround();
    // A unit cube whose points lie 2 m beside the body origin.
    std::vector<glm::vec3> cube;
    // The lowest three bits of i pick the sign for x, y and z, so i = 0 to 7 visits each corner
    // once.
    for (int i = 0; i < 8; ++i) cube.push_back({2.0f + (i & 1 ? 0.5f : -0.5f), i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    RigidBodyComponent hull;
    hull.motionType = motion_type::Dynamic;
    hull.shape.type = shape_type::ConvexHull;
    hull.shape.convexShapeId = world.RegisterConvexHull(cube.data(), 8);
    const uint32_t id = world.AddBody(hull, {0, 3, 0}, kIdentity);
    StepN(240);
    const glm::vec3 p = Position(id);
    // The body must balance about the hull's own centre, 2 m to the side. Balanced about the body
    // origin, the cube would tip over and the origin would end at another height.
    EXPECT_NEAR(p.y, 0.5f, 0.03f);  // resting on its bottom face, not tipped over
    // The origin is still near x = 0 while the hull lies round x = 2, so the reported position is
    // not moved to the centre of mass.
    EXPECT_NEAR(p.x, 0.0f, 0.1f);
}

TEST_F(PhysicsBodiesTest, StaticBodiesIgnoreTheComponentsSurface) {
    // FirstBounceHeight in the world tests gives the ground restitution 1; here a dead ball
    // must not bounce off a static body whatever that body's component says.
    RigidBodyComponent ground = BoxBody(motion_type::Static, {10, 1, 10});
    // The top of this ground is at y = 0, since its centre is at -1 and its half height is 1.
    ground.restitution = 1.0f;
    world.AddBody(ground, {0, -1, 0}, kIdentity);
    RigidBodyComponent ball = SphereBody(motion_type::Dynamic, 0.5f);
    ball.restitution = 0.0f;
    const uint32_t id = world.AddBody(ball, {0, 3, 0}, kIdentity);
    float maxUp = 0.0f;
    for (int i = 0; i < 120; ++i) {
        world.Step(kStep);
        // The highest upward speed of the whole run is kept, because a bounce could be over by the
        // last step. The limit of 0.3 leaves room for small contact corrections.
        maxUp = std::max(maxUp, world.GetLinearVelocity(id).y);
    }
    EXPECT_LT(maxUp, 0.3f);
}

TEST_F(PhysicsBodiesTest, TriggersStopNothing) {
    AddGround();
    RigidBodyComponent trigger = BoxBody(motion_type::Static, {2, 0.5f, 2}, 1, 0);
    trigger.isTrigger = true;
    // The trigger fills y from 1.5 to 2.5, right in the path of the box. A solid one would hold
    // the box at 3.0 instead of letting it reach the ground.
    world.AddBody(trigger, {0, 2, 0}, kIdentity);
    const uint32_t box = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 4, 0}, kIdentity);
    StepN(180);
    EXPECT_NEAR(Position(box).y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodiesTest, HeightFieldSampleCountsAndHoles) {
    CapturedLog log;
    // Room for 6 x 6 samples, enough for each count tried here; the refused counts are turned down
    // for being below 2 or odd.
    std::vector<float> samples(36, 0.0f);
    for (uint32_t count : {0u, 1u, 5u}) {
        EXPECT_EQ(world.AddHeightField(samples.data(), count, {}, {1, 1, 1}, 5), kInvalidId);
        EXPECT_EQ(CountLines(log, "AddHeightField: sampleCount " + std::to_string(count) + " must be >= 2 and even"),
                  1u);
    }
    // The samples are read as a square grid, so a count of 4 uses the first 16 values.
    EXPECT_NE(world.AddHeightField(samples.data(), 4, {}, {1, 1, 1}, 5), kInvalidId);
    EXPECT_EQ(world.AddHeightField(nullptr, 4, {}, {1, 1, 1}, 5), kInvalidId);

    // A second world is needed because the fixture's world now has a flat field under the same
    // spot, which would catch the ball meant to fall through.
    PhysicsWorld holes;
    ASSERT_TRUE(holes.Initialize(PhysicsWorldSettings{}));
    // 6 x 6 grid, cell size 1, with the four samples round (2.5, 2.5) missing.
    for (uint32_t z = 2; z <= 3; ++z)
        for (uint32_t x = 2; x <= 3; ++x) samples[z * 6 + x] = FLT_MAX;
    // FLT_MAX marks a sample as missing, and each cell touching such a sample is open. Samples 2
    // and 3 on both axes open the area from 1 to 4, so (2.5, 2.5) is over the hole and (4.5, 4.5)
    // over land.
    ASSERT_NE(holes.AddHeightField(samples.data(), 6, {0, 0, 0}, {1, 1, 1}, 5), kInvalidId);
    const uint32_t overHole = holes.AddBody(SphereBody(motion_type::Dynamic, 0.2f), {2.5f, 1, 2.5f}, kIdentity);
    const uint32_t overLand = holes.AddBody(SphereBody(motion_type::Dynamic, 0.2f), {4.5f, 1, 4.5f}, kIdentity);
    for (int i = 0; i < 120; ++i) holes.Step(kStep);
    glm::vec3 p;
    glm::quat q;
    holes.GetBodyTransform(overHole, p, q);
    // Well below the field, so the ball fell through and did not just sink in a little. The other
    // one rests at its radius of 0.2.
    EXPECT_LT(p.y, -2.0f);
    holes.GetBodyTransform(overLand, p, q);
    EXPECT_NEAR(p.y, 0.2f, 0.03f);
}

TEST_F(PhysicsBodiesTest, ForcesImpulsesGravityFactorAndVelocityCap) {
    const uint32_t held = world.AddBody(SphereBody(motion_type::Dynamic, 0.5f, 1.0f), {0, 50, 0}, kIdentity);
    const uint32_t free = world.AddBody(SphereBody(motion_type::Dynamic, 0.5f, 1.0f), {5, 50, 0}, kIdentity);
    RigidBodyComponent floaty = SphereBody(motion_type::Dynamic, 0.5f);
    floaty.gravityFactor = 0.0f;
    const uint32_t floating = world.AddBody(floaty, {10, 50, 0}, kIdentity);
    // With a mass of 1, a force of 9.81 is the body's weight. Forces last for one step and are
    // then cleared, so a lasting push has to be added before each step.
    world.AddForce(held, {0, 9.81f, 0});  // cancels gravity for exactly one step
    world.Step(kStep);
    EXPECT_NEAR(world.GetLinearVelocity(held).y, 0.0f, 1e-3f);
    EXPECT_NEAR(world.GetLinearVelocity(free).y, -9.81f * kStep, 1e-3f);
    EXPECT_NEAR(world.GetLinearVelocity(floating).y, 0.0f, 1e-6f);
    world.Step(kStep);
    EXPECT_NEAR(world.GetLinearVelocity(held).y, -9.81f * kStep, 1e-3f);

    world.SetLinearVelocity(free, {1000, 0, 0});
    // The cap applies as soon as the velocity is set, before any step. It limits the length of the
    // vector, and the impulse below, which would give 500 + 5000, ends at 500 too.
    EXPECT_NEAR(glm::length(world.GetLinearVelocity(free)), 500.0f, 0.01f);
    world.AddImpulse(free, {5000, 0, 0});
    EXPECT_NEAR(glm::length(world.GetLinearVelocity(free)), 500.0f, 0.01f);
}

TEST_F(PhysicsBodiesTest, KinematicBodyGoesWhereItIsPutAndPushes) {
    AddGround();
    const uint32_t pusher = world.AddBody(BoxBody(motion_type::Kinematic, glm::vec3(0.5f)), {-3, 0.5f, 0}, kIdentity);
    const uint32_t box = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 0.5f, 0}, kIdentity);
    for (int i = 0; i < 120; ++i) {
        const glm::vec3 target{-3.0f + 0.05f * static_cast<float>(i), 0.5f, 0.0f};
        // The transform is set before each step, so the pusher moves 0.05 at a time and meets the
        // box on the way. It touches the box once its centre reaches -1, at i = 40, and ends at
        // 2.95.
        world.SetBodyTransform(pusher, target, kIdentity);
        world.Step(kStep);
        // Compared exactly: contact with the box must not hold the pusher back or shift it.
        EXPECT_EQ(Position(pusher), target);
    }
    EXPECT_GT(Position(box).x, 1.0f);
}

TEST_F(PhysicsBodiesTest, RemovedBodyIdGoesStaleAndCapacityIsKept) {
    const uint32_t a = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {1, 2, 3}, kIdentity);
    world.RemoveBody(a);
    EXPECT_EQ(world.GetBodyCount(), 0u);
    // An id without a living body reads as the zero position, so a caller cannot tell it from a
    // body at the origin by position alone.
    EXPECT_EQ(Position(a), glm::vec3(0.0f));
    const uint32_t b = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {4, 5, 6}, kIdentity);
    EXPECT_NE(a, b);  // same slot, new sequence number
    EXPECT_EQ(Position(a), glm::vec3(0.0f));
    EXPECT_EQ(Position(b), glm::vec3(4, 5, 6));
    // If only the slot were compared, this would delete b. The sequence number in the id protects
    // the newer body.
    world.RemoveBody(a);  // stale: nothing happens
    EXPECT_EQ(world.GetBodyCount(), 1u);

    PhysicsWorld small;
    PhysicsWorldSettings settings;
    // The limit is exact: two bodies fit and the third is refused with kInvalidId. Being in the
    // same place does not matter, as this world is never stepped.
    settings.maxBodies = 2;
    ASSERT_TRUE(small.Initialize(settings));
    EXPECT_NE(small.AddBody(BoxBody(0, glm::vec3(1)), {}, kIdentity), kInvalidId);
    EXPECT_NE(small.AddBody(BoxBody(0, glm::vec3(1)), {}, kIdentity), kInvalidId);
    EXPECT_EQ(small.AddBody(BoxBody(0, glm::vec3(1)), {}, kIdentity), kInvalidId);
}

// Bodies of equal primitive shape share one collision shape: each body must
// still collide with its own size, and a shape must outlive the removal of
// the body that first made it and the sweep of shapes no body uses.
TEST_F(PhysicsBodiesTest, EqualPrimitivesShareAShapeThatKeepsEachBodysSize) {
    RigidBodyComponent capsule;
    capsule.shape.type = shape_type::Capsule;
    capsule.shape.capsuleRadius = 0.3f;
    capsule.shape.halfHeight = 0.5f;
    RigidBodyComponent shorter = capsule;
    // A capsule reaches halfHeight plus radius above its centre: 0.5 + 0.3 = 0.8 for the first and
    // 0.2 + 0.3 = 0.5 for this one. Sharing by radius alone would give both the same top.
    shorter.shape.halfHeight = 0.2f;
    struct Case {
        RigidBodyComponent body;
        float top;  // of a static body placed at y = 0
    };
    const Case cases[] = {
        {BoxBody(motion_type::Static, glm::vec3(0.5f)), 0.5f},
        {BoxBody(motion_type::Static, glm::vec3(0.5f)), 0.5f},
        {BoxBody(motion_type::Static, {0.5f, 0.25f, 0.5f}), 0.25f},  // differs only in height
        {SphereBody(motion_type::Static, 0.5f), 0.5f},                // same number as the boxes
        {SphereBody(motion_type::Static, 0.3f), 0.3f},
        {capsule, 0.8f},
        {shorter, 0.5f},
    };
    std::vector<uint32_t> ids;
    // The bodies stand 5 apart along x, so a ray straight down at 5 * i can meet only case i.
    for (size_t i = 0; i < std::size(cases); ++i)
        ids.push_back(world.AddBody(cases[i].body, {5.0f * static_cast<float>(i), 0, 0}, kIdentity));
    auto topAt = [&](size_t i) {
        physics::RaycastRequest ray;
        ray.origin = {5.0f * static_cast<float>(i), 20, 0};
        ray.direction = {0, -1, 0};
        ray.maxDistance = 100;
        const physics::RaycastHit hit = world.Raycast(ray);
        // A miss gives -1, below each expected top, so a missing body fails the comparison and
        // cannot pass for a low one.
        return hit.hit ? hit.point.y : -1.0f;
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(topAt(i), cases[i].top, 1e-3f) << "case " << i;

    world.RemoveBody(ids[0]);  // the box that made the shape the second one uses
    // Each round leaves behind a shape that no body uses, in 300 different sizes from 0.1 to
    // 0.399, so the sweep of unused shapes has work to do. The boxes sit at y = -50, away from the
    // bodies under test.
    for (int i = 0; i < 300; ++i) {  // boxes of sizes no one else has, made and removed
        const float h = 0.1f + 0.001f * static_cast<float>(i);
        world.RemoveBody(world.AddBody(BoxBody(motion_type::Static, {h, h, h}), {0, -50, 0}, kIdentity));
    }
    // The first box is really gone, while the check below shows that its twin kept the shared
    // shape.
    EXPECT_LT(topAt(0), 0.0f);
    for (size_t i = 1; i < std::size(cases); ++i) EXPECT_NEAR(topAt(i), cases[i].top, 1e-3f) << "case " << i;
    // A box of the removed size again, and one falling onto it, land where their sizes say.
    world.AddBody(cases[0].body, {0, 0, 0}, kIdentity);
    const uint32_t falling = world.AddBody(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 3, 0}, kIdentity);
    StepN(240);
    // The lower box has its top at 0.5 and the falling one is 0.5 from centre to face, so it comes
    // to rest at 1.0. A wrong size on either side would show here.
    EXPECT_NEAR(Position(falling).y, 1.0f, 0.03f);
}

}  // namespace
}  // namespace zorv::test
