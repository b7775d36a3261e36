// The physics ECS systems: body requests, rebuilds, removal, pose sync, the
// collider shape provider, materials and contact events between entities.

#include <glm/gtc/quaternion.hpp>

#include "core/EventBus.h"
#include "physics/ContactEvent.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "physics/PhysicsSystems.h"
#include "tests/core/TempFolder.h"
#include "tests/physics/PhysicsTestSupport.h"
#include "world/World.h"

namespace zorv::test {
namespace {

using physics::kInvalidId;
using physics::PhysicsBodyCreatedTag;
namespace ps = physics::physics_system;

// Shared setup for the tests below, which spawn entities, run passes and read the components back.
// Register ties the ECS to the base fixture's world. The base member world is destroyed after ecs,
// so it outlives the ECS that refers to it.
struct PhysicsSystemsTest : PhysicsFixture {
    void SetUp() override {
        // The base call must come first, because it initialises world before Register hands it to
        // the systems.
        PhysicsFixture::SetUp();
        ps::SetColliderShapeProvider(nullptr);
        ps::Register(ecs, world);
    }
    // The provider is not held by the fixture, and one test installs a lambda that captures its
    // locals by reference. Clearing it here keeps that lambda from being called after those locals
    // are gone.
    void TearDown() override { ps::SetColliderShapeProvider(nullptr); }
    EntityID Spawn(const RigidBodyComponent& body, glm::vec3 at, glm::quat rotation = kIdentity,
                   glm::vec3 scale = glm::vec3(1)) {
        const EntityID e = ecs.CreateEntity();
        Transform t;
        t.position = at;
        t.rotation = rotation;
        t.scale = scale;
        ecs.AddComponent(e, t);
        ecs.AddComponent(e, body);
        // This tag is the request for a body. The next pass uses it up and leaves
        // PhysicsBodyCreatedTag in its place.
        ecs.AddComponent(e, PhysicsBodyTag{});
        return e;
    }
    // One pass runs both systems once, so it builds the requested bodies and also advances the
    // simulation by kStep. Run(240) is therefore four simulated seconds.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) ecs.RunSystems(kStep);
    }
    RigidBodyComponent& Body(EntityID e) { return ecs.GetComponent<RigidBodyComponent>(e); }
    Transform& Pose(EntityID e) { return ecs.GetComponent<Transform>(e); }
    core::World ecs;
};

TEST(PhysicsSystemsRegister, AddsBothSystemsInOrder) {
    CapturedLog log;
    physics::PhysicsWorld pw;
    core::World ecs;
    ps::Register(ecs, pw);
    const auto& systems = ecs.GetSystems();
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].name, "PhysicsAddBodies");
    EXPECT_EQ(systems[0].phase, 1);
    // The add system, at -10, comes ahead of the step at 0. This order lets a body requested
    // before a pass be simulated within that same pass.
    EXPECT_EQ(systems[0].priority, -10);
    EXPECT_EQ(systems[1].name, "PhysicsStep");
    EXPECT_EQ(systems[1].priority, 0);
    EXPECT_EQ(CountLines(log, "Physics system registered with ECS world"), 1u);
    ecs.RunSystems(kStep);  // uninitialised physics world: both do nothing
}

TEST_F(PhysicsSystemsTest, DynamicEntityFallsTumblesAndKeepsItsScale) {
    Spawn(BoxBody(motion_type::Static, {20, 1, 20}, 1, 5), {0, -1, 0});
    const glm::quat tilt = glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 0, 1)));
    const EntityID box = Spawn(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 3, 0}, tilt, glm::vec3(2));
    Run(1);
    EXPECT_TRUE(ecs.HasComponent<PhysicsBodyCreatedTag>(box));
    EXPECT_FALSE(ecs.HasComponent<PhysicsBodyTag>(box));
    EXPECT_LT(Pose(box).position.y, 3.0f);  // simulated in the step that created it
    Run(240);
    // The ground's top is at -1 + 1 = 0 and the cube's half size is 0.5, so it rests at 0.5. The
    // entity's scale of 2 does not enlarge the collider; if it did, the centre would rest at 1.
    EXPECT_NEAR(Pose(box).position.y, 0.5f, 0.05f);
    // Landing on an edge turned it flat.
    const glm::vec3 up = Pose(box).rotation * glm::vec3(0, 1, 0);
    // The cube may settle on any of its faces, so whichever component of the turned up axis is
    // largest must be close to 1.
    EXPECT_GT(std::max({std::abs(up.x), std::abs(up.y), std::abs(up.z)}), 0.99f);
    // The absolute value is needed because q and -q describe the same rotation.
    EXPECT_LT(std::abs(glm::dot(Pose(box).rotation, tilt)), 0.99f);
    EXPECT_EQ(Pose(box).scale, glm::vec3(2));
}

TEST_F(PhysicsSystemsTest, KinematicEntityCarriesItsBody) {
    const EntityID platform = Spawn(BoxBody(motion_type::Kinematic, {1, 0.1f, 1}), {0, 0, 0});
    Run(1);
    const uint32_t id = Body(platform).bodyId;
    ASSERT_NE(id, kInvalidId);
    for (int i = 0; i < 30; ++i) {
        // For a kinematic body the entity's Transform is the source and the body follows it, the
        // reverse of a dynamic one.
        Pose(platform).position.x += 0.1f;
        Run(1);
        glm::vec3 p;
        glm::quat q;
        world.GetBodyTransform(id, p, q);
        // The tolerance is far below the 0.1 moved per pass, so a push that arrived one pass late
        // would fail here.
        EXPECT_NEAR(glm::length(p - Pose(platform).position), 0.0f, 1e-5f);
    }
}

// A kinematic entity that appears after steps without one, or a component
// turned kinematic, has its pose pushed to its body.
TEST_F(PhysicsSystemsTest, KinematicEntitiesArrivingLaterArePushed) {
    const EntityID ground = Spawn(BoxBody(motion_type::Static, {20, 1, 20}, 1, 5), {0, -1, 0});
    Spawn(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {5, 0.5f, 5});
    Run(5);
    auto bodyAt = [&](EntityID e) {
        glm::vec3 p;
        glm::quat q;
        world.GetBodyTransform(Body(e).bodyId, p, q);
        return p;
    };
    const EntityID platform = Spawn(BoxBody(motion_type::Kinematic, {1, 0.1f, 1}), {0, 3, 0});
    Run(1);
    // The first pass creates the body at the entity's pose, so only a move made afterwards shows
    // that the pose is pushed.
    Pose(platform).position.x += 1.0f;
    Run(1);
    EXPECT_NEAR(glm::length(bodyAt(platform) - Pose(platform).position), 0.0f, 1e-5f);
    // With the platform gone there is again no kinematic entity, so the ground's change below has
    // to be noticed afresh.
    ecs.DestroyEntity(platform);
    Run(3);
    // The push follows the component's motion type, not the body's.
    Body(ground).motionType = motion_type::Kinematic;
    // No new PhysicsBodyTag is added, so the ground keeps the body it was created with.
    Pose(ground).position.y = -2.0f;
    Run(1);
    EXPECT_NEAR(bodyAt(ground).y, -2.0f, 1e-5f);
}

TEST_F(PhysicsSystemsTest, ModelColliderNeedsAProviderAndWaitsForANewRequest) {
    CapturedLog log;
    RigidBodyComponent hull = BoxBody(motion_type::Dynamic, glm::vec3(0.5f));
    hull.shape.type = shape_type::ConvexHull;
    const EntityID e = Spawn(hull, {0, 5, 0});
    Run(1);
    EXPECT_EQ(Body(e).bodyId, kInvalidId);
    // A failed request is used up just like a successful one. This tag therefore does not prove
    // that a body exists; bodyId must be checked as well.
    EXPECT_TRUE(ecs.HasComponent<PhysicsBodyCreatedTag>(e));
    EXPECT_FALSE(ecs.HasComponent<PhysicsBodyTag>(e));
    EXPECT_EQ(CountLines(log, "Entity " + std::to_string(e.index) +
                                  ": its collider needs a model (Mesh Asset) for its shape; no body"),
              1u);
    Run(5);  // not retried
    EXPECT_EQ(CountLines(log, "Entity " + std::to_string(e.index) +
                                  ": its collider needs a model (Mesh Asset) for its shape; no body"),
              1u);

    int calls = 0;
    // The provider receives the component by reference, stores the shape id in it and returns
    // whether there is a usable shape.
    ps::SetColliderShapeProvider([&](core::World&, EntityID, RigidBodyComponent& rb) {
        ++calls;
        const glm::vec3 cube[8] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f},
                                   {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {-.5f, .5f, .5f},  {.5f, .5f, .5f}};
        rb.shape.convexShapeId = world.RegisterConvexHull(cube, 8);
        return rb.shape.convexShapeId != kInvalidId;
    });
    // The first request was used up when it failed, so the entity needs a new tag before its body
    // is tried again.
    ecs.AddComponent(e, PhysicsBodyTag{});
    Run(1);
    EXPECT_NE(Body(e).bodyId, kInvalidId);
    EXPECT_EQ(calls, 1);
    // With a shape id already set the provider is not asked again.
    ecs.AddComponent(e, PhysicsBodyTag{});
    Run(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(Body(e).bodyId, kInvalidId);
}

TEST_F(PhysicsSystemsTest, NewRequestRebuildsAndGoneEntitiesLoseTheirBodies) {
    RigidBodyComponent moving = BoxBody(motion_type::Dynamic, glm::vec3(0.5f));
    moving.initialVelocity = {0, 0, 5};
    // Without gravity the body keeps its starting velocity, so the checks below can compare
    // against 5 directly.
    moving.gravityFactor = 0.0f;
    const EntityID e = Spawn(moving, {0, 5, 0});
    Run(1);
    const uint32_t first = Body(e).bodyId;
    EXPECT_NEAR(world.GetLinearVelocity(first).z, 5.0f, 0.01f);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    // The old body is stopped first, so a speed of 5 after the rebuild can only come from the
    // component's initialVelocity.
    world.SetLinearVelocity(first, {0, 0, 0});

    ecs.AddComponent(e, PhysicsBodyTag{});
    Run(1);
    const uint32_t second = Body(e).bodyId;
    EXPECT_NE(second, first);
    // The rebuild replaces the old body instead of adding one, so the count stays at 1.
    EXPECT_EQ(world.GetBodyCount(), 1u);
    EXPECT_NEAR(world.GetLinearVelocity(second).z, 5.0f, 0.01f);  // the field is not cleared
    EXPECT_EQ(Position(first), glm::vec3(0.0f));                    // old id is stale

    // A copy that still names the first entity's body gets a body of its own.
    const EntityID copy = Spawn(Body(e), {3, 5, 0});
    Run(1);
    // The copy's request must not be taken for a rebuild of the body its copied id names, or the
    // first entity would lose its body.
    EXPECT_NE(Body(copy).bodyId, Body(e).bodyId);
    EXPECT_EQ(world.GetBodyCount(), 2u);
    EXPECT_EQ(ps::EntityOfBody(Body(e).bodyId), e);

    // Neither removing the component nor destroying the entity calls physics here; the body is
    // gone after the next pass.
    ecs.RemoveComponent<RigidBodyComponent>(copy);
    Run(1);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    ecs.DestroyEntity(e);
    Run(1);
    EXPECT_EQ(world.GetBodyCount(), 0u);
}

// A body stays while its owner's component names it, whatever else names it.
TEST_F(PhysicsSystemsTest, ABodyGoesWhenItsOwnersComponentStopsNamingIt) {
    const EntityID a = Spawn(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 5, 0});
    const EntityID b = Spawn(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {3, 5, 0});
    const EntityID c = Spawn(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {6, 5, 0});
    Run(1);
    // The ids are saved first because the components are overwritten below, while the lookups
    // still need the old values.
    const uint32_t bodyA = Body(a).bodyId, bodyB = Body(b).bodyId, bodyC = Body(c).bodyId;
    ASSERT_EQ(world.GetBodyCount(), 3u);

    Body(b).bodyId = bodyA;  // b now names a's body as well: b's own body is stale
    Run(1);
    EXPECT_EQ(world.GetBodyCount(), 2u);
    EXPECT_EQ(ps::EntityOfBody(bodyA), a);
    // An id whose body is gone maps to a default EntityID.
    EXPECT_EQ(ps::EntityOfBody(bodyB), EntityID{});
    EXPECT_EQ(ps::EntityOfBody(bodyC), c);

    Body(c).bodyId = kInvalidId;
    Run(1);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    EXPECT_EQ(ps::EntityOfBody(bodyC), EntityID{});
    EXPECT_EQ(ps::EntityOfBody(bodyA), a);
    Run(5);  // nothing changes: nothing more goes
    EXPECT_EQ(world.GetBodyCount(), 1u);
    // The remaining body is still simulated and its pose still reaches the Transform.
    EXPECT_LT(Pose(a).position.y, 5.0f);
}

TEST_F(PhysicsSystemsTest, DestroyBodyRemovesOnlyTheEntitysOwnBodyAndClearsItsMarks) {
    const EntityID owner = Spawn(BoxBody(motion_type::Dynamic, glm::vec3(0.5f)), {0, 5, 0});
    Run(1);
    const uint32_t body = Body(owner).bodyId;
    // An entity whose copied id names the owner's body takes nothing from it.
    const EntityID copy = ecs.CreateEntity();
    ecs.AddComponent(copy, Transform{});
    ecs.AddComponent(copy, Body(owner));
    ecs.AddComponent(copy, PhysicsBodyCreatedTag{});
    // The copy's id and tag are cleared in any case, but the body is removed only when the entity
    // asking is its owner.
    ps::DestroyBody(ecs, copy);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    EXPECT_EQ(ps::EntityOfBody(body), owner);
    EXPECT_EQ(Body(copy).bodyId, kInvalidId);
    EXPECT_FALSE(ecs.HasComponent<PhysicsBodyCreatedTag>(copy));

    ps::DestroyBody(ecs, owner);
    // The body goes at once, without waiting for a pass.
    EXPECT_EQ(world.GetBodyCount(), 0u);
    EXPECT_EQ(ps::EntityOfBody(body), EntityID{});
    EXPECT_EQ(Body(owner).bodyId, kInvalidId);
    EXPECT_FALSE(ecs.HasComponent<PhysicsBodyCreatedTag>(owner));
    ps::DestroyBody(ecs, owner);  // nothing left to destroy
    // An explicit destroy does not bar the entity from physics: a new tag gives it a body again.
    ecs.AddComponent(owner, PhysicsBodyTag{});
    Run(1);
    EXPECT_EQ(world.GetBodyCount(), 1u);
    EXPECT_EQ(ps::EntityOfBody(Body(owner).bodyId), owner);
    // An entity without a body, and a dead one, are left alone.
    const EntityID bare = ecs.CreateEntity();
    ps::DestroyBody(ecs, bare);
    ecs.DestroyEntity(bare);
    ps::DestroyBody(ecs, bare);
    EXPECT_EQ(world.GetBodyCount(), 1u);
}

TEST_F(PhysicsSystemsTest, PhysicalMaterialFileSetsFrictionAndRestitution) {
    TempFolder folder("physm_ecs");
    const std::string path = folder / "bouncy.zorvphysm";
    WriteTextFile(path, R"({"friction": 0.9, "restitution": 0.7})");
    RigidBodyComponent rb = SphereBody(motion_type::Dynamic, 0.5f);
    // The path goes into a fixed-size array inside the component, and snprintf cuts it off at the
    // array's size instead of writing past it.
    std::snprintf(rb.physicalMaterial, sizeof(rb.physicalMaterial), "%s", path.c_str());
    const EntityID e = Spawn(rb, {0, 5, 0});
    Run(1);
    EXPECT_NE(Body(e).bodyId, kInvalidId);
    // The values are read from the component, so creating the body also writes the file's values
    // back into it.
    EXPECT_FLOAT_EQ(Body(e).friction[1], 0.9f);
    EXPECT_FLOAT_EQ(Body(e).restitution, 0.7f);
    // The registry is a single shared instance, so the entry for this temporary file is dropped
    // before the next test.
    physics::PhysicalMaterialRegistry::Instance().Forget(path);
}

TEST_F(PhysicsSystemsTest, ContactEventsNameBothEntities) {
    // The bus is shared too. Events still queued from earlier tests are delivered now, before this
    // test subscribes.
    core::EventBus::Instance().Dispatch();
    std::vector<physics::ContactEvent> events;
    const uint64_t sub = core::EventBus::Instance().Subscribe<physics::ContactEvent>(
        [&](const physics::ContactEvent& c) { events.push_back(c); });
    const EntityID ground = Spawn(BoxBody(motion_type::Static, {20, 1, 20}, 1, 5), {0, -1, 0});
    RigidBodyComponent dead = BoxBody(motion_type::Dynamic, glm::vec3(0.5f));
    // Without bounce the box touches down once and stays, which is why exactly one event is
    // expected.
    dead.restitution = 0.0f;
    const EntityID box = Spawn(dead, {0, 1.5f, 0});
    // The box's bottom starts 1 m above the ground and takes about 0.45 s, or 27 steps, to land,
    // well within 60.
    Run(60);
    core::EventBus::Instance().Dispatch();
    // The handler refers to the local events vector, so it is removed before the ASSERT below can
    // leave the function.
    core::EventBus::Instance().Unsubscribe(sub);
    ASSERT_EQ(events.size(), 1u);
    // Either body may be named first in the event, so both orders are accepted.
    const bool order = events[0].entityA == box;
    EXPECT_EQ(order ? events[0].entityB : events[0].entityA, ground);
    EXPECT_EQ(order ? events[0].entityA : events[0].entityB, box);
}

}  // namespace
}  // namespace zorv::test
