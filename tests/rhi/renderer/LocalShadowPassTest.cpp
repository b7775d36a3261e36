// Spot and point light shadows on a real device: the spot atlas redraws a
// tile only when its light changed, casters darken the ground behind them,
// and a lit floor around a point light stays lit.

#include "RendererTestSupport.h"
#include "rhi/private/renderer/LocalShadowPass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 5.0f, -7.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 1.0f};

EntityID AddSpot(core::World& world, const glm::vec3& position, bool shadows,
                 const glm::vec3& direction = {0.0f, -1.0f, 0.0f}) {
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, Transform{});
    SpotLightComponent spot;
    spot.position = position;
    spot.direction = direction;
    spot.intensity = 300.0f;
    spot.innerConeAngle = 30.0f;
    spot.outerConeAngle = 45.0f;
    spot.range = 20.0f;
    spot.castShadows = shadows;
    world.AddComponent(e, spot);
    return e;
}

EntityID AddPoint(core::World& world, const glm::vec3& position, bool shadows) {
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, Transform{});
    PointLightComponent point;
    point.position = position;
    point.intensity = 200.0f;
    point.radius = 15.0f;
    point.runtimeFlag = shadows;
    world.AddComponent(e, point);
    return e;
}

class LocalShadowTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        renderer->SetLocalShadowResolutions(256, 128);
        ASSERT_TRUE(InitRenderer());
        // Night: no sun and little sky light, only the local lights.
        renderer->settings.sunIntensity = 0.0f;
        renderer->settings.sunDirection = glm::normalize(glm::vec3(0.0f, -0.3f, 1.0f));
        renderer->settings.fogEnabled = false;
    }
    // Mean luma of the ground in front of the target, where a shadow toward the camera falls.
    double Ground(const Image& image) const {
        return image.Luma(kTestWidth / 2 - 12, kTestHeight * 62 / 100, kTestWidth / 2 + 12, kTestHeight * 75 / 100);
    }
};

}  // namespace

TEST_F(LocalShadowTest, AnUnchangedSpotLightKeepsItsTile) {
    EXPECT_TRUE(Log().Contains("Spot shadow atlas created (16 tiles of 256x256), point shadow atlas (24 faces of 128x128)"));
    ASSERT_TRUE(renderer->localShadows->HasSpotAtlas() && renderer->localShadows->HasPointAtlas());
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    const EntityID light = AddSpot(world, {0.0f, 5.0f, 2.0f}, true);
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_EQ(renderer->localShadows->spotTilesDrawn, 1u);
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_EQ(renderer->localShadows->spotTilesDrawn, 0u) << "a static spot light costs nothing after its first frame";

    SpotLightComponent& spot = world.GetComponent<SpotLightComponent>(light);
    spot.color = {1.0f, 0.2f, 0.2f};
    spot.intensity = 90.0f;
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_EQ(renderer->localShadows->spotTilesDrawn, 0u) << "colour and intensity are not part of the tile";
    spot.innerConeAngle = 20.0f;
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_EQ(renderer->localShadows->spotTilesDrawn, 1u);

    // Seventeen casters: sixteen tiles; the last one has no slot and draws none.
    for (int i = 0; i < 16; ++i) AddSpot(world, {float(i) - 8.0f, 6.0f, 4.0f}, true);
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_EQ(renderer->localShadows->spotTilesDrawn, 15u) << "the first light keeps its tile; fifteen new ones draw";
}

TEST_F(LocalShadowTest, CastersDarkenTheGroundBehindThemFromSpotAndPointLights) {
    core::World world;
    // A wide box between the lights (behind it) and the ground toward the camera.
    AddShape(world, 0, {0.0f, 0.75f, 2.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 1.5f);
    struct Case {
        const char* name;
        std::function<EntityID(bool)> add;
    };
    const Case cases[] = {
        {"spot", [&](bool s) { return AddSpot(world, {0.0f, 3.0f, 4.5f}, s, {0.0f, -0.7071f, -0.7071f}); }},
        {"point", [&](bool s) { return AddPoint(world, {0.0f, 1.2f, 3.6f}, s); }},
    };
    for (const Case& c : cases) {
        EntityID light = c.add(false);
        const double open = Ground(Render(world, kEye, kTarget));
        world.DestroyEntity(light);
        light = c.add(true);
        const double shadowed = Ground(Render(world, kEye, kTarget));
        world.DestroyEntity(light);
        EXPECT_GT(open, 20.0) << c.name << ": the ground in front of the box is lit without shadows";
        EXPECT_LT(shadowed, open * 0.6) << c.name;
    }
}

// Around a point light over an open floor nothing casts: shadows on must look
// like shadows off. Comparing the straight-line distance with the depth along
// a cube face's axis shadowed every floor point away from that axis.
TEST_F(LocalShadowTest, AnOpenFloorAroundAPointLightStaysLit) {
    core::World world;
    EntityID light = AddPoint(world, {0.0f, 1.5f, 1.0f}, false);
    const Image open = Render(world, kEye, kTarget);
    world.DestroyEntity(light);
    light = AddPoint(world, {0.0f, 1.5f, 1.0f}, true);
    const Image shadowed = Render(world, kEye, kTarget);
    for (uint32_t y = kTestHeight / 2; y + 10 <= kTestHeight; y += 10) {
        for (uint32_t x = 0; x + 20 <= kTestWidth; x += 20) {
            EXPECT_NEAR(shadowed.Luma(x, y, x + 20, y + 10), open.Luma(x, y, x + 20, y + 10), 2.0) << x << "," << y;
        }
    }
}
