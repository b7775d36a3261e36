// The bloom's tent up-samples left out where their tiles mark every texel they
// read as zero draw the very picture the up-samples drawn everywhere draw (the
// tiles' stand-in skips nothing): with a bright spot in the middle, at the
// image's left edge, in the top right corner, at half the render size (levels
// of odd sizes, tiles cut short at the edges), and without one. Where the spot
// is, the bloom shows.

#include <string>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/BloomPass.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 2.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};

class BloomSkipTest : public RendererTest {};

TEST_F(BloomSkipTest, SkippingTheUpSamplesWhereTheyAddNothingLeavesThePictureUnchanged) {
    ASSERT_TRUE(InitRenderer());
    rhi::BloomPass& bloom = *renderer->bloom;
    ASSERT_NE(bloom.tiles.shared.pipeline, nullptr);
    renderer->settings.taaEnabled = false;
    renderer->settings.lensFlare = 0.0f;
    renderer->settings.bloomEnabled = true;
    renderer->settings.sunDirection = glm::vec3(0.0f, -0.3f, 1.0f);
    renderer->settings.sunIntensity = 0.0f;
    struct Case {
        const char* name;
        float lampIntensity;
        glm::vec3 spot;
        const char* renderScale;
    };
    const Case cases[] = {
        {"bright spot in the middle", 80.0f, {0.0f, 0.5f, 0.0f}, "1"},
        {"bright spot at the left edge", 80.0f, {-5.6f, 0.5f, 0.0f}, "1"},
        {"bright spot in the top right corner", 80.0f, {5.4f, 3.3f, 0.0f}, "1"},
        {"bright spot at half the render size", 80.0f, {0.3f, 0.7f, 0.0f}, "0.5"},
        {"bright spot at a third of the render size", 80.0f, {-0.4f, 0.9f, 0.0f}, "0.33"},
        {"no bright spot", 0.0f, {0.0f, 0.5f, 0.0f}, "1"},
    };
    for (const Case& c : cases) {
        core::World world;
        AddLitSpot(world, c.spot, c.lampIntensity);

        core::ConsoleSystem::Instance().Execute(std::string("r.renderScale ") + c.renderScale);
        ASSERT_TRUE(bloom.tiles.CreateTargets(*renderer, renderer->hdrTarget, bloom.mips)) << c.name;
        ASSERT_TRUE(bloom.tiles.CanRecord(0) && bloom.tiles.CanRecord(1) && bloom.tiles.CanRecord(2)) << c.name;
        (void)Render(world, kEye, kTarget, 4);  // the sky tables settle first
        auto capture = [&] { return RenderAfterHistoryReset(world, kEye, kTarget); };
        const Image skipping = capture();
        renderer->device->WaitIdle();
        bloom.tiles.DestroyTargets(*renderer);
        const Image everywhere = capture();
        ASSERT_FALSE(skipping.rgba.empty()) << c.name;
        EXPECT_EQ(DifferingBytes(skipping, everywhere), 0u) << c.name;
        EXPECT_EQ(skipping.rgba.size(), everywhere.rgba.size()) << c.name;

        renderer->settings.bloomEnabled = false;
        const double glow = MeanDifference(everywhere, capture());
        renderer->settings.bloomEnabled = true;
        if (c.lampIntensity > 0.0f) {
            EXPECT_GT(glow, 0.05) << c.name;
        } else {
            EXPECT_LT(glow, 0.01) << c.name;
        }
        renderer->device->WaitIdle();
    }
    core::ConsoleSystem::Instance().Execute("r.renderScale 1");
}

}  // namespace
