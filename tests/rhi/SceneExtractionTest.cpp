// Scene extraction: the world becomes the frame view the renderer draws, with
// world placements along the parent chain, the camera entity chosen over the
// free camera (unless the free camera keeps the view) and the DigitalHuman
// faces the point-cloud pass draws.

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "rhi/SceneExtraction.h"
#include "rhi/assets/MeshSections.h"
#include "rhi/assets/RuntimeLODGroup.h"
#include "world/Components.h"
#include "world/DigitalHumanComponents.h"
#include "world/World.h"

namespace zorv::rhi {
namespace {

constexpr float kAspect = 16.0f / 9.0f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " [" << i << "]";
}

void ExpectNear(const glm::mat4& a, const glm::mat4& b, const char* what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

class SceneExtractionTest : public ::testing::Test {
protected:
    EntityID Place(const glm::vec3& position, float yawRadians = 0.0f, float scale = 1.0f) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        t.rotation = glm::angleAxis(yawRadians, glm::vec3(0.0f, 1.0f, 0.0f));
        t.scale = glm::vec3(scale);
        world.AddComponent(e, t);
        return e;
    }
    EntityID Mesh(const glm::vec3& position, uint32_t meshID, float yawRadians = 0.0f, float scale = 1.0f) {
        const EntityID e = Place(position, yawRadians, scale);
        MeshComponent m;
        m.meshID = meshID;
        world.AddComponent(e, m);
        return e;
    }
    const FrameInstance* Instance(EntityID e) const {
        for (const FrameInstance& i : view.instances)
            if (i.entity == e) return &i;
        return nullptr;
    }
    glm::mat4 Local(EntityID e) { return world.GetComponent<Transform>(e).ToMatrix(); }

    core::World world;
    FrameView view;
};

TEST_F(SceneExtractionTest, ChildrenOfMovedParentsAreAtTheirWorldMatrix) {
    const EntityID parent = Mesh({-2.0f, 0.5f, 0.0f}, 0, glm::pi<float>(), 2.0f);
    const EntityID child = Mesh({-4.0f, 0.0f, 0.0f}, 1, 0.5f);
    const EntityID grandchild = Mesh({0.0f, 1.0f, 3.0f}, 2);
    ASSERT_TRUE(world.SetParent(child, parent));
    ASSERT_TRUE(world.SetParent(grandchild, child));

    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.instances.size(), 3u);
    ExpectNear(Instance(parent)->world, Local(parent), "parent");
    ExpectNear(Instance(child)->world, Local(parent) * Local(child), "child");
    ExpectNear(Instance(grandchild)->world, Local(parent) * Local(child) * Local(grandchild), "grandchild");
    // The turned, doubled parent puts the child's (-4, 0, 0) at (6, 0.5, 0), not at its local placement.
    ExpectNear(glm::vec3(Instance(child)->world[3]), {6.0f, 0.5f, 0.0f}, "child position");

    // Moving the parent moves the child on the next extraction; an unparented child is back at its local placement.
    world.GetComponent<Transform>(parent).position = {10.0f, 0.0f, 0.0f};
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ExpectNear(glm::vec3(Instance(child)->world[3]), {18.0f, 0.0f, 0.0f}, "child after the move");
    world.ClearParent(child);
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ExpectNear(Instance(child)->world, Local(child), "unparented child");
}

TEST_F(SceneExtractionTest, InstancesCarryWhatTheRendererNeedsAndHiddenMeshesStayOut) {
    const EntityID shown = Mesh({1.0f, 0.0f, 0.0f}, 4);
    world.AddComponent(shown, LayerComponent{3});
    MaterialParamsComponent material;
    material.baseColor = {0.2f, 0.3f, 0.4f, 1.0f};
    world.AddComponent(shown, material);
    const EntityID hidden = Mesh({2.0f, 0.0f, 0.0f}, 5);
    world.GetComponent<MeshComponent>(hidden).visible = false;
    Place({3.0f, 0.0f, 0.0f});  // no mesh

    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.instances.size(), 1u);
    const FrameInstance& i = view.instances[0];
    EXPECT_EQ(i.entity, shown);
    EXPECT_EQ(i.meshID, 4u);
    EXPECT_EQ(i.layer, 3u);
    ASSERT_NE(view.MaterialOf(i), nullptr);
    EXPECT_EQ(view.MaterialOf(i)->baseColor, material.baseColor);

    // The lists are rebuilt, not appended to.
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    EXPECT_EQ(view.instances.size(), 1u);
    EXPECT_EQ(view.materials.size(), 1u);
}

// Entities spread over archetypes (with and without material, layer, level of
// detail, parent) come out in the order Each gives, each with its own material.
TEST_F(SceneExtractionTest, EveryInstanceNamesItsOwnMaterialAcrossArchetypes) {
    std::vector<EntityID> made;
    for (uint32_t i = 0; i < 12; ++i) {
        const EntityID e = Mesh({float(i), 0.0f, 0.0f}, i);
        if (i % 2 == 0) {
            MaterialParamsComponent m;
            m.baseColor = {float(i), 0.0f, 0.0f, 1.0f};
            world.AddComponent(e, m);
        }
        if (i % 3 == 0) world.AddComponent(e, LayerComponent{i});
        if (i % 4 == 0) {
            RuntimeLODGroup lod;
            lod.boundingRadius = float(i);
            world.AddComponent(e, lod);
        }
        if (i == 5) world.GetComponent<MeshComponent>(e).visible = false;
        if (i == 7) ASSERT_TRUE(world.SetParent(e, made[1]));
        made.push_back(e);
    }
    std::vector<EntityID> order;
    world.Each<Transform, MeshComponent>([&](EntityID e, Transform&, MeshComponent& m) {
        if (m.visible) order.push_back(e);
    });

    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.instances.size(), order.size());
    EXPECT_EQ(view.materials.size(), 6u);
    EXPECT_EQ(view.lodGroups.size(), 3u);
    for (size_t k = 0; k < order.size(); ++k) {
        const FrameInstance& instance = view.instances[k];
        ASSERT_EQ(instance.entity, order[k]);
        const uint32_t i = instance.meshID;
        const MaterialParamsComponent* material = view.MaterialOf(instance);
        ASSERT_EQ(material != nullptr, i % 2 == 0) << i;
        if (material) EXPECT_EQ(material->baseColor.x, float(i));
        EXPECT_EQ(instance.layer, i % 3 == 0 ? i : 0u);
        const RuntimeLODGroup* lod = view.LodOf(instance);
        ASSERT_EQ(lod != nullptr, i % 4 == 0) << i;
        if (lod) EXPECT_EQ(lod->boundingRadius, float(i));
    }
    ExpectNear(glm::vec3(Instance(made[7])->world[3]), {8.0f, 0.0f, 0.0f}, "child of the second entity");
}

// A model drawn in sections becomes one instance per section, each with its own
// texture and its own mesh at every LOD level; a mesh changed since (not the one
// the sections stand for) draws alone.
TEST_F(SceneExtractionTest, AModelInSectionsDrawsEachSectionWithItsTextureAtEveryLevel) {
    const EntityID model = Mesh({1.0f, 2.0f, 3.0f}, 20);
    MaterialParamsComponent material;
    material.baseColor = {0.5f, 0.5f, 0.5f, 1.0f};
    material.baseColorTexture = 7;
    world.AddComponent(model, material);
    RuntimeLODGroup lod;
    lod.levelCount = 2;
    lod.levels[0] = {20, 0.3f};
    lod.levels[1] = {21, 0.0f};
    world.AddComponent(model, lod);
    MeshSections sections;
    sections.wholeMeshID = 20;
    sections.count = 3;
    sections.sections[0] = {7, {30, 31, kInvalidId, kInvalidId}};
    sections.sections[1] = {8, {32, 33, kInvalidId, kInvalidId}};
    sections.sections[2] = {kNoTexture, {34, 35, kInvalidId, kInvalidId}};
    world.AddComponent(model, sections);
    const EntityID plain = Mesh({0.0f, 0.0f, 0.0f}, 3);

    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.instances.size(), 4u);
    const struct { uint32_t mesh, lodMesh, texture; } want[] = {{30, 31, 7}, {32, 33, 8}, {34, 35, kNoTexture}};
    std::vector<const FrameInstance*> parts;
    for (const FrameInstance& i : view.instances)
        if (i.entity == model) parts.push_back(&i);
    ASSERT_EQ(parts.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(parts[k]->meshID, want[k].mesh);
        ExpectNear(parts[k]->world, Local(model), "section placement");
        ASSERT_NE(view.MaterialOf(*parts[k]), nullptr);
        EXPECT_EQ(view.MaterialOf(*parts[k])->baseColorTexture, want[k].texture);
        EXPECT_EQ(view.MaterialOf(*parts[k])->baseColor, material.baseColor);
        ASSERT_NE(view.LodOf(*parts[k]), nullptr);
        EXPECT_EQ(view.LodOf(*parts[k])->levels[0].meshID, want[k].mesh);
        EXPECT_EQ(view.LodOf(*parts[k])->levels[1].meshID, want[k].lodMesh);
        EXPECT_FLOAT_EQ(view.LodOf(*parts[k])->levels[0].screenSize, 0.3f);
    }
    EXPECT_EQ(Instance(plain)->meshID, 3u);
    EXPECT_EQ(view.MaterialOf(*Instance(plain)), nullptr);

    // A material file put on the entity covers the whole model; another mesh is drawn as it is.
    world.AddComponent(model, MaterialComponent{});
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.instances.size(), 2u);
    EXPECT_EQ(Instance(model)->meshID, 20u);
    EXPECT_EQ(view.MaterialOf(*Instance(model))->baseColorTexture, 7u);
    world.RemoveComponent<MaterialComponent>(model);
    world.GetComponent<MeshComponent>(model).meshID = 5;
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.instances.size(), 2u);
    EXPECT_EQ(Instance(model)->meshID, 5u);
    EXPECT_EQ(view.MaterialOf(*Instance(model))->baseColorTexture, 7u);
}

TEST_F(SceneExtractionTest, DigitalHumanFacesAreCarriedAtTheirWorldMatrixWithTheirCloud) {
    const EntityID parent = Place({0.0f, 2.0f, 0.0f}, glm::half_pi<float>());
    const EntityID face = Place({1.0f, 0.0f, 0.0f});
    world.AddComponent(face, DigitalHumanComponent{});
    world.AddComponent(face, DigitalHumanMeshComponent{7, 400, 3});
    ASSERT_TRUE(world.SetParent(face, parent));
    // A DigitalHuman without its cloud, and a cloud on an entity that is no DigitalHuman, carry nothing.
    world.AddComponent(Place({5.0f, 0.0f, 0.0f}), DigitalHumanComponent{});
    world.AddComponent(Place({6.0f, 0.0f, 0.0f}), DigitalHumanMeshComponent{8, 10, 0});
    FrameView view;
    view.pointClouds.push_back({});  // a stale entry from the last frame goes
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.pointClouds.size(), 1u);
    const FramePointCloud& cloud = view.pointClouds[0];
    EXPECT_EQ(cloud.entity, face);
    EXPECT_EQ(cloud.meshID, 7u);
    EXPECT_EQ(cloud.vertexCount, 400u);
    ExpectNear(glm::vec3(cloud.world[3]), {0.0f, 2.0f, -1.0f}, "face position under the turned parent");
    EXPECT_TRUE(view.instances.empty());
}

TEST_F(SceneExtractionTest, TheActiveCameraEntityWinsOverTheFreeCameraUnlessItKeepsTheView) {
    FreeCamera free;
    ExtractFrameView(world, free, kAspect, view);
    EXPECT_FALSE(view.camera.entity.IsValid());
    ExpectNear(view.camera.position, {0.0f, 10.0f, -15.0f}, "free camera");
    ExpectNear(view.camera.viewProjection, MakeFreeFrameCamera(free, kAspect).viewProjection, "free view");

    // An inactive camera does not count.
    const EntityID off = Place({5.0f, 5.0f, 5.0f});
    CameraComponent inactive;
    inactive.active = false;
    world.AddComponent(off, inactive);
    ExtractFrameView(world, free, kAspect, view);
    EXPECT_FALSE(view.camera.entity.IsValid());

    // A camera child of a moved parent looks from its world position along its world rotation.
    const EntityID rig = Place({0.0f, 2.0f, 0.0f}, glm::half_pi<float>());
    const EntityID eye = Place({0.0f, 1.0f, -3.0f});
    ASSERT_TRUE(world.SetParent(eye, rig));
    CameraComponent camera;
    camera.fov = 75.0f;
    world.AddComponent(eye, camera);
    ExtractFrameView(world, free, kAspect, view);
    EXPECT_EQ(view.camera.entity, eye);
    EXPECT_FLOAT_EQ(view.camera.fovDegrees, 75.0f);
    // The rig's quarter turn about y takes (0, 1, -3) to (-3, 3, 0) and the view direction +z to +x.
    ExpectNear(view.camera.position, {-3.0f, 3.0f, 0.0f}, "camera position");
    const glm::vec4 ahead = view.camera.view * glm::vec4(7.0f, 3.0f, 0.0f, 1.0f);
    ExpectNear(glm::vec3(ahead), {0.0f, 0.0f, 10.0f}, "a point ten ahead");
    ExpectNear(view.camera.viewProjection, view.camera.projection * view.camera.view, "view projection");

    // Of two active cameras the one with the lower entity index is used.
    const EntityID later = Place({9.0f, 9.0f, 9.0f});
    world.AddComponent(later, CameraComponent{});
    ExtractFrameView(world, free, kAspect, view);
    EXPECT_EQ(view.camera.entity, eye);

    // A free camera that keeps the view (the editor's, while the level is edited) passes over them all.
    FreeCamera editing;
    editing.position = {1.0f, 2.0f, 3.0f};
    editing.keepsView = true;
    ExtractFrameView(world, editing, kAspect, view);
    EXPECT_FALSE(view.camera.entity.IsValid());
    ExpectNear(view.camera.viewProjection, MakeFreeFrameCamera(editing, kAspect).viewProjection, "the editor's view");
}

TEST_F(SceneExtractionTest, LightsAreMovedToTheirEntitysWorldPlacement) {
    const EntityID parent = Place({4.0f, 0.0f, 0.0f}, glm::half_pi<float>());
    const EntityID pointEntity = Place({0.0f, 2.0f, 1.0f});
    ASSERT_TRUE(world.SetParent(pointEntity, parent));
    PointLightComponent point;
    point.position = {0.0f, 0.5f, 0.0f};  // an offset from the entity
    world.AddComponent(pointEntity, point);
    const EntityID spotEntity = Place({0.0f, 3.0f, 0.0f}, glm::half_pi<float>());
    SpotLightComponent spot;
    spot.direction = {0.0f, 0.0f, 1.0f};
    world.AddComponent(spotEntity, spot);
    const EntityID areaEntity = Place({1.0f, 1.0f, 1.0f});
    ASSERT_TRUE(world.SetParent(areaEntity, parent));
    world.AddComponent(areaEntity, AreaLightComponent{});

    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.pointLights.size(), 1u);
    ASSERT_EQ(view.spotLights.size(), 1u);
    ASSERT_EQ(view.areaLights.size(), 1u);
    // The parent's quarter turn takes the child's (0, 2, 1) to (1, 2, 0), then (4, 0, 0) is added.
    ExpectNear(view.pointLights[0].position, {5.0f, 2.5f, 0.0f}, "point light");
    ExpectNear(view.spotLights[0].position, {0.0f, 3.0f, 0.0f}, "spot light");
    ExpectNear(view.spotLights[0].direction, {1.0f, 0.0f, 0.0f}, "spot direction");
    ExpectNear(view.areaLights[0].position, {5.0f, 1.0f, -1.0f}, "area light");
    ExpectNear(view.areaLights[0].forward, {1.0f, 0.0f, 0.0f}, "area forward");
}

// Lights with a Transform come first, placed by it whatever its scale; lights
// without one follow as they are (an area light at the origin on the world
// axes); a removed light is gone from the next frame.
TEST_F(SceneExtractionTest, LightsWithoutATransformFollowThosePlacedByOne) {
    const EntityID bare = world.CreateEntity();
    PointLightComponent barePoint;
    barePoint.position = {7.0f, 1.0f, 0.0f};
    world.AddComponent(bare, barePoint);
    const EntityID placed = Place({10.0f, 0.0f, 0.0f}, 1.0f, 3.0f);
    PointLightComponent point;
    point.position = {0.0f, 2.0f, 0.0f};
    world.AddComponent(placed, point);
    const EntityID turned = Place({0.0f, 0.0f, 0.0f}, glm::half_pi<float>());
    SpotLightComponent spot;
    spot.direction = {0.0f, 0.0f, -1.0f};
    world.AddComponent(turned, spot);
    const EntityID bareSpot = world.CreateEntity();
    SpotLightComponent fixed;
    fixed.position = {1.0f, 2.0f, 3.0f};
    fixed.direction = {0.0f, -1.0f, 0.0f};
    world.AddComponent(bareSpot, fixed);
    const EntityID bareArea = world.CreateEntity();
    AreaLightComponent area;
    area.width = 2.5f;
    world.AddComponent(bareArea, area);

    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.pointLights.size(), 2u);
    ExpectNear(view.pointLights[0].position, {10.0f, 2.0f, 0.0f}, "placed point light");
    ExpectNear(view.pointLights[1].position, {7.0f, 1.0f, 0.0f}, "point light without a transform");
    ASSERT_EQ(view.spotLights.size(), 2u);
    ExpectNear(view.spotLights[0].direction, {-1.0f, 0.0f, 0.0f}, "turned spot");
    ExpectNear(view.spotLights[1].position, {1.0f, 2.0f, 3.0f}, "spot without a transform");
    ExpectNear(view.spotLights[1].direction, {0.0f, -1.0f, 0.0f}, "spot without a transform");
    ASSERT_EQ(view.areaLights.size(), 1u);
    EXPECT_FLOAT_EQ(view.areaLights[0].light.width, 2.5f);
    ExpectNear(view.areaLights[0].position, {0.0f, 0.0f, 0.0f}, "area at the origin");
    ExpectNear(view.areaLights[0].right, {1.0f, 0.0f, 0.0f}, "area right");
    ExpectNear(view.areaLights[0].up, {0.0f, 1.0f, 0.0f}, "area up");
    ExpectNear(view.areaLights[0].forward, {0.0f, 0.0f, 1.0f}, "area forward");

    world.RemoveComponent<PointLightComponent>(bare);
    ExtractFrameView(world, FreeCamera{}, kAspect, view);
    ASSERT_EQ(view.pointLights.size(), 1u);
    ExpectNear(view.pointLights[0].position, {10.0f, 2.0f, 0.0f}, "the placed light stays");
}

TEST_F(SceneExtractionTest, TheLastDirectionalLightSetsTheSunOverTheWeather) {
    RendererSettings sun;
    sun.sunDirection = {0.0f, 1.0f, 0.0f};
    sun.sunColor = {0.5f, 0.5f, 0.5f};
    sun.sunIntensity = 2.0f;
    sun.sunCastsShadows = false;
    // None: the weather's sun stays, casting shadows.
    CollectDirectionalLights(world, sun);
    ExpectNear(sun.sunDirection, {0.0f, 1.0f, 0.0f}, "weather sun");
    EXPECT_FLOAT_EQ(sun.sunIntensity, 2.0f);
    EXPECT_TRUE(sun.sunCastsShadows);

    // The one with a transform is visited after the one without, and wins, rotated.
    const EntityID turned = Place({5.0f, 5.0f, 5.0f}, glm::half_pi<float>());
    DirectionalLightComponent placed;
    placed.direction = {0.0f, 0.0f, 1.0f};
    placed.color = {1.0f, 0.0f, 0.0f};
    placed.intensity = 4.0f;
    placed.castShadows = false;
    world.AddComponent(turned, placed);
    const EntityID bare = world.CreateEntity();
    DirectionalLightComponent first;
    first.direction = {0.0f, 1.0f, 0.0f};
    first.intensity = 9.0f;
    world.AddComponent(bare, first);
    CollectDirectionalLights(world, sun);
    ExpectNear(sun.sunDirection, {1.0f, 0.0f, 0.0f}, "rotated sun");
    ExpectNear(sun.sunColor, {1.0f, 0.0f, 0.0f}, "sun colour");
    EXPECT_FLOAT_EQ(sun.sunIntensity, 4.0f);
    EXPECT_FALSE(sun.sunCastsShadows);

    // A sun pinned by hand is not moved.
    sun.sunPinned = true;
    sun.sunDirection = {0.0f, 0.5f, 0.5f};
    CollectDirectionalLights(world, sun);
    ExpectNear(sun.sunDirection, {0.0f, 0.5f, 0.5f}, "pinned sun");
}

}  // namespace
}  // namespace zorv::rhi
