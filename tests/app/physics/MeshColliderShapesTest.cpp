/*
 * Turns a model file into collision shapes and checks when a shape is shared, refused or used to
 * create a body. The fixture writes a small cube model to disk and starts a physics world. Each
 * test then makes entities with a transform, a model path and a rigid body, and Build writes the
 * resulting shape handle into that body. Shapes are cached across entities, so the cache size
 * shows how many were really made.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/physics/MeshColliderShapes.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace {

using zorv::EntityID;
using zorv::RigidBodyComponent;

// OBJ text with its corners at -1 and 1 on each axis. Face indices count from 1, not 0.
constexpr const char* kCube = R"(v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
f 1 2 3
f 1 3 4
f 5 6 7
f 5 7 8
f 1 2 6
f 1 6 5
f 4 3 7
f 4 7 8
)";

class MeshColliderShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a physics
        // world that did not start.
        ASSERT_TRUE(physics.Initialize(zorv::physics::PhysicsWorldSettings{}));
        zorv::test::WriteTextFile(dir / "cube.obj", kCube);
    }
    void TearDown() override { physics.Shutdown(); }

    EntityID Entity(const std::string& model, float scale, uint8_t shape) {
        const EntityID e = world.CreateEntity();
        zorv::Transform t;
        t.scale = glm::vec3(scale);
        world.AddComponent(e, t);
        zorv::MeshAssetComponent mesh;
        zorv::core::CopyText(mesh.path, model);
        world.AddComponent(e, mesh);
        RigidBodyComponent body;
        body.shape.type = shape;
        world.AddComponent(e, body);
        return e;
    }
    // Looked up again at each use, so no test keeps a reference while components are being added.
    RigidBodyComponent& Body(EntityID e) { return world.GetComponent<RigidBodyComponent>(e); }

    zorv::test::TempFolder dir;
    zorv::physics::PhysicsWorld physics;
    zorv::core::World world;
    // Built from physics, so it is declared after it: members are constructed in this order and
    // destroyed in reverse.
    zorv::app::MeshColliderShapes shapes{physics};
};

TEST_F(MeshColliderShapesTest, OneShapePerModelKindAndScale) {
    const std::string cube = dir / "cube.obj";
    const EntityID a = Entity(cube, 1.0f, zorv::shape_type::ConvexHull);
    const EntityID b = Entity(cube, 1.0f, zorv::shape_type::ConvexHull);
    const EntityID c = Entity(cube, 2.0f, zorv::shape_type::ConvexHull);
    const EntityID d = Entity(cube, 1.0f, zorv::shape_type::Exact);
    for (EntityID e : {a, b, c, d}) ASSERT_TRUE(shapes.Build(world, e, Body(e)));
    EXPECT_NE(Body(a).shape.convexShapeId, zorv::kNoHandle32);
    EXPECT_EQ(Body(a).shape.convexShapeId, Body(b).shape.convexShapeId);
    EXPECT_NE(Body(a).shape.convexShapeId, Body(c).shape.convexShapeId);
    EXPECT_NE(Body(d).shape.exactShapeId, zorv::kNoHandle32);
    // Four builds leave three shapes: a and b share one, c differs by scale and d by kind.
    EXPECT_EQ(shapes.CachedShapes(), 3u);
}

TEST_F(MeshColliderShapesTest, NoModelNoShape) {
    const EntityID missing = Entity(dir / "nope.obj", 1.0f, zorv::shape_type::ConvexHull);
    // A model that cannot be loaded gives no handle and leaves nothing in the cache.
    EXPECT_FALSE(shapes.Build(world, missing, Body(missing)));
    EXPECT_EQ(Body(missing).shape.convexShapeId, zorv::kNoHandle32);
    // The model exists this time, but a box is not made from a mesh, so Build declines it.
    const EntityID box = Entity(dir / "cube.obj", 1.0f, zorv::shape_type::Box);
    EXPECT_FALSE(shapes.Build(world, box, Body(box)));
    EXPECT_EQ(shapes.CachedShapes(), 0u);
}

// Installed as the provider, a convex-hull body gets created by the physics systems.
TEST_F(MeshColliderShapesTest, ProviderLetsTheSystemsCreateTheBody) {
    zorv::physics::physics_system::Register(world, physics);
    // The provider is set through a free function and captures this fixture, so it has to be
    // cleared before the test ends.
    zorv::physics::physics_system::SetColliderShapeProvider(
        [this](zorv::core::World& w, EntityID e, RigidBodyComponent& body) { return shapes.Build(w, e, body); });
    const EntityID e = Entity(dir / "cube.obj", 1.0f, zorv::shape_type::ConvexHull);
    Body(e).motionType = zorv::motion_type::Dynamic;
    world.AddComponent(e, zorv::PhysicsBodyTag{});
    // One step is enough for the systems to ask the provider for the hull and create the body.
    world.RunSystems(1.0 / 60.0);
    zorv::physics::physics_system::SetColliderShapeProvider({});
    EXPECT_NE(Body(e).bodyId, zorv::kNoHandle32);
}

}  // namespace
