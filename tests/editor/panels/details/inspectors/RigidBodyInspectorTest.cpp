// The rigid body inspector: which fields each shape and motion shows, the
// advice lines, fitting to the scale, the asset drop of a physical material,
// and the rebuilt body after an edit, which must not leave the old one behind.

#include <glm/glm.hpp>

#include "editor/panels/details/inspectors/RigidBodyInspector.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "platform/FileSystem.h"
#include "tests/editor/panels/details/inspectors/InspectorFrames.h"
#include "world/Components.h"

namespace zorv::editor::test {
namespace {

namespace ps = physics::physics_system;

// Exercises the rigid body inspector on one entity that has a Transform and a RigidBodyComponent.
// Some tests set the body's fields directly and read the drawn rows; others use the widgets and
// read the fields back. An edit is expected to leave a PhysicsBodyTag on the entity, the request
// for a new body, so tests remove an earlier tag when they need to see a new one. The last test
// adds a real physics world and follows a body through building, editing and rebuilding.
constexpr const char* kNeedsMesh = "Needs a Mesh Asset: the shape is built from the model.";
// Expected only when the exact shape meets dynamic motion; a dynamic convex hull and a static
// exact shape must both do without it.
constexpr const char* kExactDynamic = "Exact colliders cannot be Dynamic (use a convex hull).";
constexpr const char* kFromMaterial = "Friction and bounciness come from the material file.";

class RigidBodyInspector : public InspectorFrames {
protected:
    // The base SetUp has to run first, since it creates the entity that receives the components.
    // No PhysicsBodyTag is added, so one that turns up later comes from an edit.
    void SetUp() override {
        InspectorFrames::SetUp();
        world.AddComponent(entity, Transform{});
        world.AddComponent(entity, RigidBodyComponent{});
        inspector = DrawRigidBodyInspector;
    }
    // Looks the component up on each call, so tests need not hold a reference while components are
    // added or removed.
    RigidBodyComponent& Body() { return world.GetComponent<RigidBodyComponent>(entity); }
};

TEST_F(RigidBodyInspector, EachShapeAndMotionShowsItsFieldsAndAdvice) {
    const struct {
        uint8_t shape, motion;
        // Whether the entity should have a MeshAssetComponent, which silences the advice for
        // shapes built from a model.
        bool meshAsset;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {shape_type::Sphere, motion_type::Static, false, {"Radius", "Center", "Friction", "Bounciness", "Layer"},
         {"Half Extents", "Half Height", "Mass (kg)", kNeedsMesh}},
        {shape_type::Box, motion_type::Dynamic, false, {"Half Extents", "Center", "Mass (kg)"}, {"Radius", kNeedsMesh}},
        {shape_type::Capsule, motion_type::Kinematic, false, {"Radius", "Half Height", "Center"}, {"Mass (kg)"}},
        {shape_type::ConvexHull, motion_type::Dynamic, false, {kNeedsMesh, "Mass (kg)"}, {"Radius", "Center", kExactDynamic}},
        {shape_type::ConvexHull, motion_type::Dynamic, true, {}, {kNeedsMesh}},
        {shape_type::Exact, motion_type::Dynamic, true, {kExactDynamic}, {kNeedsMesh, "Center", "Half Extents"}},
        {shape_type::Exact, motion_type::Static, false, {kNeedsMesh, "Fit to Scale", "Is Trigger"}, {kExactDynamic}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(shape_type::kLabels[c.shape]) + " / " + motion_type::kLabels[c.motion]);
        // Written straight into the component rather than through the combos, so it does not count
        // as an edit and asks for no body.
        Body().shape.type = c.shape;
        Body().motionType = c.motion;
        // The cases share one entity, so the asset is added or removed as needed to match the row,
        // whatever the previous row left.
        if (c.meshAsset && !world.HasComponent<MeshAssetComponent>(entity)) world.AddComponent(entity, MeshAssetComponent{});
        if (!c.meshAsset && world.HasComponent<MeshAssetComponent>(entity)) world.RemoveComponent<MeshAssetComponent>(entity);
        Step();
        for (const std::string& s : c.shown) EXPECT_TRUE(Shows(s)) << s;
        for (const std::string& s : c.hidden) EXPECT_FALSE(Shows(s)) << s;
        if (Shows(kNeedsMesh)) {
            // Pins the green channel of the advice line, so it cannot turn into ordinary text
            // colour unnoticed.
            EXPECT_EQ(FindText(kNeedsMesh)->color.g, 0.6f);
        }
        EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(entity)) << "advice and drawing change nothing";
    }
}

TEST_F(RigidBodyInspector, SwitchingTheShapeClearsTheCachedShapeAndAsksForABody) {
    Body().shape.type = shape_type::Box;
    // Both ids get a value other than kNoHandle32, otherwise the checks after the pick could pass
    // without anything being cleared.
    Body().shape.convexShapeId = 4;
    Body().shape.exactShapeId = 5;
    PickCombo("Shape", "Sphere");
    EXPECT_EQ(Body().shape.type, shape_type::Sphere);
    EXPECT_EQ(Body().shape.convexShapeId, kNoHandle32);
    EXPECT_EQ(Body().shape.exactShapeId, kNoHandle32);
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(entity));
    EXPECT_TRUE(Shows("Radius"));

    PickCombo("Motion", "Dynamic");
    EXPECT_EQ(Body().motionType, motion_type::Dynamic);
    // The mass row depends on the motion just picked, so a frame is drawn with the new value
    // before looking for it.
    Step();
    EXPECT_TRUE(Shows("Mass (kg)"));
}

// Half extents are half the absolute scale, at least 0.01. The sphere radius is the largest of
// them, the capsule radius the larger of x and z, and the half height is half y minus the capsule
// radius, again at least 0.01. Scale 2, 6, 1 gives halves 1, 3, 0.5, so radius 3, capsule radius 1
// and half height 3 - 1 = 2.
TEST_F(RigidBodyInspector, FitToScaleSizesEveryShapeFromTheTransform) {
    const struct {
        // When false the Transform is removed, and the sizes must come out as for a scale of 1.
        bool transform;
        glm::vec3 scale, half;
        float radius, capsuleRadius, halfHeight;
    } cases[] = {{true, {2, 6, 1}, {1, 3, 0.5f}, 3.0f, 1.0f, 2.0f},
                 {true, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 0.5f, 0.5f, 0.01f},
                 {true, {-4, 0, 0.001f}, {2, 0.01f, 0.01f}, 2.0f, 2.0f, 0.01f},
                 {false, {}, {0.5f, 0.5f, 0.5f}, 0.5f, 0.5f, 0.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform ? "scale " + std::to_string(c.scale.x) + "," + std::to_string(c.scale.y) : "no Transform");
        if (c.transform) world.GetComponent<Transform>(entity).scale = c.scale;
        else world.RemoveComponent<Transform>(entity);
        Body().shape.type = shape_type::ConvexHull;  // every size is written whatever the shape
        // Clears the request left by the previous case, so the tag checked below must come from
        // this click.
        if (world.HasComponent<PhysicsBodyTag>(entity)) world.RemoveComponent<PhysicsBodyTag>(entity);
        ClickText("Fit to Scale");
        const CollisionShape& s = Body().shape;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s.half[i], c.half[i]) << i;
        EXPECT_FLOAT_EQ(s.radius, c.radius);
        EXPECT_FLOAT_EQ(s.capsuleRadius, c.capsuleRadius);
        EXPECT_FLOAT_EQ(s.halfHeight, c.halfHeight);
        EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(entity));
        // Puts the Transform back, because a case that sets a scale expects to find one.
        if (!c.transform) world.AddComponent(entity, Transform{});
    }
}

TEST_F(RigidBodyInspector, APhysicalMaterialHidesFrictionAndClearingItShowsTheOldValues) {
    Body().friction[0] = Body().friction[1] = 0.8f;
    Body().restitution = 0.1f;
    Step();
    EXPECT_TRUE(Shows("Friction"));
    EXPECT_TRUE(Shows("0.80"));

    // An absolute path below the current folder, which the drop has to shorten to the part
    // starting at Assets.
    const std::string dropped = platform::NormalizePath(std::filesystem::current_path().string()) + "/Assets/Physics/ice.zorvphysm";
    Drop("Physical Material", "ASSET", dropped);
    EXPECT_STREQ(Body().physicalMaterial, "Assets/Physics/ice.zorvphysm") << "made relative to the current folder";
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(entity)) << "a drop is a change";
    Step();
    EXPECT_TRUE(Shows(kFromMaterial));
    EXPECT_FALSE(Shows("Friction"));
    EXPECT_FALSE(Shows("Bounciness"));

    // Emptied directly in the component; the rows must follow the stored text on the next frame.
    Body().physicalMaterial[0] = '\0';
    Step();
    EXPECT_TRUE(Shows("Friction"));
    EXPECT_TRUE(Shows("Bounciness"));
    // The file's presence only hid the two fields, so the values set at the start are still there.
    EXPECT_EQ(Body().friction[1], 0.8f);
    EXPECT_EQ(Body().restitution, 0.1f);

    // A long drop is cut to the field's 96 bytes, terminator included.
    Drop("Physical Material", "ASSET", "/elsewhere/" + std::string(200, 'm') + ".zorvphysm");
    // The path lies outside the current folder and stays absolute. The 95 characters kept are the
    // 11 of "/elsewhere/" and 84 of the letter m, so the extension is lost.
    EXPECT_EQ(std::string(Body().physicalMaterial), ("/elsewhere/" + std::string(200, 'm')).substr(0, 95));
}

TEST_F(RigidBodyInspector, FrictionWritesBothValuesAndLayersPastTheNamedOnesStayUneditable) {
    Step();
    Drag("Friction", 20.0f);
    EXPECT_NEAR(Body().friction[1], 0.7f, 1e-4f);
    // A single Friction field is drawn, and it has to keep the two stored values equal.
    EXPECT_EQ(Body().friction[0], Body().friction[1]);

    // The friction drag already left a tag; without removing it, the check after the layer pick
    // would prove nothing.
    world.RemoveComponent<PhysicsBodyTag>(entity);
    PickCombo("Layer", "Projectile");
    EXPECT_EQ(Body().layer, physics_layer::Projectile);
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(entity));
    // A number past the named layers. The row disappears, and drawing must not pull the value back
    // into the named range.
    Body().layer = 9;
    Step();
    EXPECT_FALSE(Shows("Layer"));
    EXPECT_EQ(Body().layer, 9);
}

TEST_F(RigidBodyInspector, AnEditOfABuiltBodyDestroysItBeforeAskingForANewOne) {
    physics::PhysicsWorld physicsWorld;
    ASSERT_TRUE(physicsWorld.Initialize(physics::PhysicsWorldSettings{}));
    // Connects the physics systems to this world, so that RunSystems can turn a PhysicsBodyTag
    // into a body.
    ps::Register(world, physicsWorld);
    Body().shape.type = shape_type::Box;
    world.AddComponent(entity, PhysicsBodyTag{});
    world.RunSystems(1.0 / 60.0);
    ASSERT_TRUE(world.HasComponent<physics::PhysicsBodyCreatedTag>(entity));
    // Saved now because the edit resets bodyId, and the old id is still needed to look up its
    // entity.
    const uint32_t oldBody = Body().bodyId;
    ASSERT_NE(oldBody, physics::kInvalidId);
    ASSERT_EQ(physicsWorld.GetBodyCount(), 1u);

    // Changing the scale alone does not touch the collision shape; the click on Fit to Scale
    // carries it over.
    world.GetComponent<Transform>(entity).scale = {4, 2, 2};
    ClickText("Fit to Scale");
    // No systems have run since the click, so the edit itself must have destroyed the body. If
    // that waited, the id would be reset while the old body stayed in the physics world.
    EXPECT_EQ(physicsWorld.GetBodyCount(), 0u) << "the old body goes at once";
    // The lookup from body to entity is cleared too, so the old id no longer leads to this entity.
    EXPECT_EQ(ps::EntityOfBody(oldBody), EntityID{});
    EXPECT_FALSE(world.HasComponent<physics::PhysicsBodyCreatedTag>(entity));
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(entity));
    EXPECT_EQ(Body().bodyId, physics::kInvalidId);

    // This run takes up the request: the tag is used up and the created tag returns.
    world.RunSystems(1.0 / 60.0);
    EXPECT_EQ(physicsWorld.GetBodyCount(), 1u) << "one body, built from the new size";
    EXPECT_TRUE(world.HasComponent<physics::PhysicsBodyCreatedTag>(entity));
    EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(entity));
    EXPECT_EQ(ps::EntityOfBody(Body().bodyId), entity);
    // Half of the new x scale of 4, so the rebuilt body uses the fitted size.
    EXPECT_FLOAT_EQ(Body().shape.half.x, 2.0f);

    // Drawing without an edit leaves the body alone.
    const uint32_t built = Body().bodyId;
    Step();
    Step();
    world.RunSystems(1.0 / 60.0);
    // An unchanged id shows that two plain draws and a systems run did not trigger another
    // rebuild.
    EXPECT_EQ(Body().bodyId, built);
    EXPECT_EQ(physicsWorld.GetBodyCount(), 1u);
}

}  // namespace
}  // namespace zorv::editor::test
