// Shadow casters drawn as instances on a real device: the casters of one mesh
// cost one draw per cascade however many there are, interleaved meshes are all
// drawn, and a caster whose matrix lies past the buffers' first capacity still
// lands in the map after they grew. Frames without casters keep the cleared
// cascades, yet wipe a caster that left and draw one that came back. A caster
// in any of the four cascades shadows the ground of its slice.

#include "RendererTestSupport.h"
#include "rhi/private/renderer/ShadowCasterCulling.h"
#include "rhi/private/renderer/ShadowCasterInstances.h"
#include "rhi/private/renderer/ShadowPass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 4.0f, -7.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 1.0f};

class ShadowCasterInstancesTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(InitRenderer());
        renderer->settings.taaEnabled = false;
        renderer->settings.fogEnabled = false;
        renderer->settings.sunDirection = glm::normalize(glm::vec3(0.0f, 0.8f, 1.0f));  // behind the casters
    }
    // Draws recorded by one frame with the sun's shadows on, less those of the same frame with them off.
    uint32_t ShadowDraws(core::World& world) {
        renderer->settings.sunCastsShadows = false;
        (void)Render(world, kEye, kTarget, 1);
        const uint32_t without = renderer->drawCalls;
        renderer->settings.sunCastsShadows = true;
        (void)Render(world, kEye, kTarget, 1);
        return renderer->drawCalls - without;
    }
    // Pixels the sun's shadows darken by more than a fifth.
    size_t ShadowedPixels(core::World& world, const glm::vec3& eye = kEye, const glm::vec3& target = kTarget) {
        renderer->settings.sunCastsShadows = false;
        const Image open = Render(world, eye, target, 2);
        renderer->settings.sunCastsShadows = true;
        const Image shadowed = Render(world, eye, target, 2);
        size_t count = 0;
        for (uint32_t y = 0; y < open.height; ++y) {
            for (uint32_t x = 0; x < open.width; ++x) {
                const double a = open.At(x, y)[0] + open.At(x, y)[1] + open.At(x, y)[2];
                const double b = shadowed.At(x, y)[0] + shadowed.At(x, y)[1] + shadowed.At(x, y)[2];
                if (a > 30.0 && b < a * 0.8) ++count;
            }
        }
        return count;
    }
};

}  // namespace

TEST_F(ShadowCasterInstancesTest, CastersOfAMeshCostOneDrawPerCascade) {
    struct Case {
        const char* name;
        std::vector<uint32_t> meshes;  // cycled through, caster after caster
    };
    const Case cases[] = {{"one mesh", {0}}, {"two meshes interleaved", {0, 2}}};
    for (const Case& c : cases) {
        core::World world;
        // 600 casters on the ground in front of the camera.
        for (int i = 0; i < 600; ++i) {
            const glm::vec3 at(float(i % 30) * 0.4f - 6.0f, 0.3f, float(i / 30) * 0.4f);
            AddShape(world, c.meshes[size_t(i) % c.meshes.size()], at, {0.8f, 0.8f, 0.8f, 1.0f}, 0.25f);
        }
        const uint32_t draws = ShadowDraws(world);
        const uint32_t cascades = renderer->shadows->activeCount;
        ASSERT_GT(cascades, 0u) << c.name;
        EXPECT_GE(draws, 1u) << c.name;
        EXPECT_LE(draws, cascades * c.meshes.size()) << c.name << ": a draw per caster and cascade";
        EXPECT_EQ(renderer->shadowCasters->CasterCount(), 600u) << c.name;
        // Each cascade draws every caster its side planes keep, of either mesh.
        const float aspect = float(renderer->displayWidth) / float(renderer->displayHeight);
        const rhi::FrameView view = TestFrameView(world, kEye, kTarget, aspect);
        uint32_t kept = 0;
        for (uint32_t i = 0; i < cascades; ++i) {
            const std::array<glm::vec4, 6> planes = rhi::CasterClipPlanes(renderer->shadows->matrices[i]);
            rhi::CasterBoxColumns boxes;
            boxes.Resize(view.instances.size());
            for (size_t k = 0; k < view.instances.size(); ++k) {
                boxes.Set(k, rhi::CasterBoxInWorld(view.instances[k].world, glm::vec3(-0.5f), glm::vec3(0.5f)));
            }
            std::vector<uint32_t> inside(view.instances.size());
            kept += rhi::KeepBoxesInsidePlanes(boxes, planes, 4, inside.data());
        }
        EXPECT_GE(kept, 600u) << c.name << ": every caster is in some cascade";
        EXPECT_EQ(renderer->shadowCasters->CastersDrawn(), kept) << c.name;
    }
}

// The caster drawn is the last one in mesh order; everything before it lies
// far beside every map. It is drawn only through the grown matrix buffer.
TEST_F(ShadowCasterInstancesTest, ACasterPastTheFirstCapacityLandsInTheMapAfterGrowth) {
    core::World world;
    AddShape(world, 2, {0.0f, 1.0f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 1.5f);
    const size_t alone = ShadowedPixels(world);
    ASSERT_GT(alone, 150u) << "the sphere shadows the ground in front of it";
    const uint32_t before = renderer->shadowCasters->WorldCapacity(renderer->frameIndex);

    for (uint32_t i = 0; i < before + 500; ++i) {
        AddShape(world, 0, {5000.0f + float(i % 100), 0.5f, float(i / 100)}, {1.0f, 1.0f, 1.0f, 1.0f});
    }
    const size_t crowded = ShadowedPixels(world);
    for (uint32_t slot = 0; slot < rhi::kFramesInFlight; ++slot) {
        EXPECT_GE(renderer->shadowCasters->WorldCapacity(slot), before + 501) << "frame slot " << slot;
    }
    EXPECT_EQ(renderer->shadowCasters->CasterCount(), before + 501);
    EXPECT_NEAR(double(crowded), double(alone), double(alone) * 0.02) << "the sphere's shadow is all there";
}

// Frames without casters keep the cascades' clear instead of clearing them
// again: the first such frame must still wipe what the last caster drew, and
// a caster that comes back after frames that kept them is drawn.
TEST_F(ShadowCasterInstancesTest, TheCascadesLoseACasterThatLeavesAndShowOneThatComesBack) {
    core::World world;
    const EntityID sphere = AddShape(world, 2, {0.0f, 1.0f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 1.5f);
    const size_t shadowed = ShadowedPixels(world);
    ASSERT_GT(shadowed, 150u) << "the sphere shadows the ground in front of it";

    world.DestroyEntity(sphere);
    EXPECT_LT(ShadowedPixels(world), 20u) << "the cascades kept the shadow of a caster that left";
    EXPECT_EQ(renderer->shadowCasters->CasterCount(), 0u);
    EXPECT_LT(ShadowedPixels(world), 20u) << "frames that kept the cleared cascades";

    AddShape(world, 2, {0.0f, 1.0f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 1.5f);
    EXPECT_NEAR(double(ShadowedPixels(world)), double(shadowed), double(shadowed) * 0.02)
        << "a caster after frames without any is drawn into the cascades";
}

// Each cascade's slice shows the shadow of a caster inside it: the filter
// takes the taps of the fragment's own map, whichever of the four it is. The
// view is scaled with the distance, so every case looks alike on screen.
TEST_F(ShadowCasterInstancesTest, ACasterInEachCascadeShadowsTheGroundBesideIt) {
    renderer->settings.sunDirection = glm::normalize(glm::vec3(0.0f, 1.0f, 0.5f));
    core::World fit;
    (void)Render(fit, kEye, kTarget, 1);
    const uint32_t cascades = renderer->shadows->activeCount;
    ASSERT_EQ(cascades, 4u);
    const glm::vec4 ends = renderer->shadows->selection;
    for (uint32_t i = 0; i < cascades; ++i) {
        // The last slice reaches past the camera's far plane.
        const float from = i == 0 ? 0.0f : ends[int(i) - 1];
        const float to = std::min(ends[int(i)], 0.95f * rhi::kCameraFar);
        // The caster's view depth is about 1.044 times its distance along the ground.
        const float distance = 0.5f * (from + to) / 1.044f;
        core::World world;
        AddShape(world, 1, {0.0f, 0.0f, distance}, {0.7f, 0.7f, 0.7f, 1.0f}, distance);
        const float size = 0.08f * distance;
        AddShape(world, 2, {0.0f, size, distance}, {0.8f, 0.8f, 0.8f, 1.0f}, size);
        const glm::vec3 eye(0.0f, 0.3f * distance, 0.0f), target(0.0f, 0.0f, distance);
        EXPECT_GT(ShadowedPixels(world, eye, target), 20u) << "cascade " << i << " at " << distance << " m";
    }
}
