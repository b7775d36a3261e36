// The effects' draws on a device: billboard sprites land where their centre
// projects, each batch draws its own vertices (two instances in one frame are
// both seen), batches beyond the frame's buffer are dropped whole, mesh
// particles and decal boxes draw through the scene pipeline (ids past the
// mesh table skipped), effect lights join the frame's point lights.

#include "RendererTestSupport.h"
#include "rhi/EffectsDrawList.h"
#include "rhi/private/renderer/EffectsPass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 2.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 2.0f, 0.0f};

struct Pixel {
    uint32_t x = 0, y = 0;
};

class RendererEffectsTest : public RendererTest {
protected:
    // Where a world point lands on the captured frame.
    Pixel Project(const glm::vec3& p) const {
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const glm::vec4 clip = TestViewProjection(kEye, kTarget, aspect) * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<uint32_t>((ndc.x * 0.5f + 0.5f) * float(renderer->displayWidth)),
                static_cast<uint32_t>((ndc.y * 0.5f + 0.5f) * float(renderer->displayHeight))};
    }
    // Red gained around a pixel between two frames.
    static double RedGain(const Image& before, const Image& after, Pixel at) {
        return after.Mean(at.x - 2, at.y - 2, at.x + 3, at.y + 3, 0) - before.Mean(at.x - 2, at.y - 2, at.x + 3, at.y + 3, 0);
    }
    static void AddBatch(rhi::EffectsDrawList& list, const glm::vec3& center, const glm::vec4& color) {
        list.BeginSpriteBatch();
        ASSERT_TRUE(list.AddSprite(center, color, 0.3f));
        list.EndSpriteBatch();
    }
};

TEST_F(RendererEffectsTest, SpritesLandWhereTheirCentresProjectEachBatchFromItsOwnVertices) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->effects->IsReady());
    EXPECT_TRUE(Log().Contains("Particle pipeline created"));
    renderer->settings.taaEnabled = false;
    renderer->settings.bloomEnabled = false;  // no glow beyond the quad
    core::World world;
    const Image empty = Render(world, kEye, kTarget, 2);

    const glm::vec3 left{-1.5f, 2.0f, 0.0f}, right{1.5f, 2.0f, 0.0f}, above{0.0f, 3.0f, 0.0f};
    const glm::vec4 red{4.0f, 0.0f, 0.0f, 1.0f};
    // Two batches, as two VFX instances give: both must be seen, not the last one twice.
    AddBatch(renderer->effectDraws, left, red);
    AddBatch(renderer->effectDraws, right, red);
    const Image two = Render(world, kEye, kTarget, 2);
    EXPECT_EQ(renderer->effects->lastSpriteBatches, 2u);
    EXPECT_EQ(renderer->effects->lastSpriteVertices, 12u);
    EXPECT_GT(RedGain(empty, two, Project(left)), 40.0);
    EXPECT_GT(RedGain(empty, two, Project(right)), 40.0);
    EXPECT_LT(std::abs(RedGain(empty, two, Project(above))), 3.0);
    // Additive: nothing got darker.
    size_t darker = 0;
    for (size_t i = 0; i < empty.rgba.size(); i += 4) {
        if (two.rgba[i] + two.rgba[i + 1] + two.rgba[i + 2] + 6 < empty.rgba[i] + empty.rgba[i + 1] + empty.rgba[i + 2]) {
            ++darker;
        }
    }
    EXPECT_EQ(darker, 0u);

    // A soft disc, not the whole quad: its corners stay transparent. Pixels gaining
    // red inside the quad's square are fewer than the square holds, more than a third.
    const Pixel lo = Project(left + glm::vec3(-0.3f, 0.3f, 0.0f)), hi = Project(left + glm::vec3(0.3f, -0.3f, 0.0f));
    size_t lit = 0, square = 0;
    for (uint32_t y = lo.y; y < hi.y; ++y)
        for (uint32_t x = lo.x; x < hi.x; ++x) {
            ++square;
            if (int(two.At(x, y)[0]) > int(empty.At(x, y)[0]) + 30) ++lit;
        }
    ASSERT_GT(square, 50u);
    EXPECT_LT(lit, square * 85 / 100);
    EXPECT_GT(lit, square / 3);

    renderer->effectDraws.Clear();
    const Image cleared = Render(world, kEye, kTarget, 2);
    EXPECT_TRUE(cleared.rgba == empty.rgba);
    renderer->Shutdown();
}

TEST_F(RendererEffectsTest, BatchesBeyondTheFrameBufferAreDroppedWhole) {
    ASSERT_TRUE(InitRenderer());
    rhi::EffectsDrawList& list = renderer->effectDraws;
    // Four full batches behind the camera (nothing to shade); the buffer holds four.
    for (int b = 0; b < 4; ++b) {
        list.BeginSpriteBatch();
        while (list.AddSprite({0.0f, 2.0f, -20.0f}, glm::vec4(1.0f), 0.01f)) {
        }
    }
    // AddSprite keeps the list within the buffer; a fifth full batch written
    // into the list directly is still dropped whole by the renderer.
    list.BeginSpriteBatch();
    list.spriteBatches.back() = 65532;
    list.spriteVertices.insert(list.spriteVertices.end(), 65532, list.spriteVertices.front());
    core::World world;
    (void)Render(world, kEye, kTarget, 2);
    EXPECT_EQ(renderer->effects->lastSpriteBatches, 4u);
    EXPECT_EQ(renderer->effects->lastSpriteVertices, 4u * 65532u);
    EXPECT_EQ(Log().Count("Particle sprites: 4 of 5 batches drawn"), 1u);
    list.Clear();
    renderer->Shutdown();
    // Teardown twice is harmless.
    renderer->effects->Destroy();
    EXPECT_FALSE(renderer->effects->IsReady());
}

TEST_F(RendererEffectsTest, MeshParticlesDecalsAndLightsReachTheFrame) {
    ASSERT_TRUE(InitRenderer());
    renderer->settings.taaEnabled = false;
    core::World world;
    const Image empty = Render(world, kEye, kTarget, 2);
    rhi::EffectsDrawList& list = renderer->effectDraws;
    const glm::vec3 cube{-1.5f, 2.0f, 0.0f}, decal{1.5f, 2.0f, 0.0f};
    list.meshes.push_back({0, glm::translate(glm::mat4(1.0f), cube) * glm::scale(glm::mat4(1.0f), glm::vec3(0.6f)),
                           {1.0f, 0.0f, 0.0f, 1.0f}});
    list.meshes.push_back({rhi::kMeshSlotCount, glm::mat4(1.0f), glm::vec4(1.0f)});  // past the table: skipped
    // A decal box standing up facing the camera.
    list.decals.push_back({glm::translate(glm::mat4(1.0f), decal) * glm::scale(glm::mat4(1.0f), glm::vec3(0.8f, 0.8f, 0.1f)),
                           {0.0f, 1.0f, 0.0f, 1.0f}});
    PointLightComponent light;
    light.position = {0.0f, 1.0f, -1.0f};
    list.lights.push_back(light);
    core::World lit;
    PointLightComponent worldLight;
    const EntityID e = lit.CreateEntity();
    lit.AddComponent(e, Transform{});
    lit.AddComponent(e, worldLight);
    const Image drawn = Render(lit, kEye, kTarget, 2);
    // The world's light first, then the effect's.
    ASSERT_EQ(renderer->pointLights.size(), 2u);
    EXPECT_EQ(renderer->pointLights[1].position, light.position);
    const uint8_t* c = drawn.At(Project(cube).x, Project(cube).y);
    EXPECT_GT(int(c[0]), int(c[1]) + 40) << "the red mesh particle";
    const uint8_t* d = drawn.At(Project(decal).x, Project(decal).y);
    EXPECT_GT(int(d[1]), int(d[0]) + 40) << "the green decal";
    const uint8_t* before = empty.At(Project(decal).x, Project(decal).y);
    EXPECT_NE(std::vector<uint8_t>(d, d + 3), std::vector<uint8_t>(before, before + 3));
    list.Clear();
    renderer->Shutdown();
}

}  // namespace
