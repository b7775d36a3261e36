// The Radiant surface cache on the device: made at start-up and cleared to
// opaque black, baked once by the first frame and again only after a
// refresh; the cards hold the light on a white surface, so a cube's card
// facing the sun is brighter than the one facing away, and a texel whose ray
// misses the shape stays empty (alpha 0).

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/RadiantSurfaceCache.h"
#include "tests/rhi/RadiantCardMath.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

#include <glm/gtc/packing.hpp>

namespace zorv::test {
namespace {

using namespace rhi::radiant;

class RadiantSurfaceCacheTest : public RendererTest {
protected:
    void DrawFrame() {
        core::World world;
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, glm::vec3(0.0f, 2.0f, -6.0f), glm::vec3(0.0f), aspect);
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
    }
    // All 54 cards (RGBA16F, shader-read layout between frames) as floats, layer after layer.
    std::vector<glm::vec4> ReadAtlas() {
        rhi::GpuImage& atlas = renderer->surfaceCache->atlas;
        renderer->device->WaitIdle();
        constexpr uint32_t n = kCardSize;
        rhi::vulkan::StagingBuffer staging;
        if (!rhi::vulkan::CreateStagingBuffer(staging, renderer->vk, kSurfaceCacheBytes,
                                              VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
            return {};
        }
        const VkImage image = atlas.image;
        const bool copied = rhi::detail::SubmitOneTime(renderer->vk, [&](VkCommandBuffer cmd) {
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, kCardLayers};
            rhi::vulkan::RecordImageBarrier(cmd,
                                            {image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                             VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_WRITE_BIT,
                                             VK_ACCESS_TRANSFER_READ_BIT, range},
                                            VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            VkBufferImageCopy region{};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, kCardLayers};
            region.imageExtent = {n, n, 1};
            vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
            rhi::vulkan::RecordImageBarrier(cmd,
                                            {image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT,
                                             VK_ACCESS_SHADER_READ_BIT, range},
                                            VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
        });
        if (!copied) return {};
        const uint16_t* half = static_cast<const uint16_t*>(staging.mapped);
        std::vector<glm::vec4> out(size_t(n) * n * kCardLayers);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = glm::vec4(glm::unpackHalf1x16(half[i * 4]), glm::unpackHalf1x16(half[i * 4 + 1]),
                               glm::unpackHalf1x16(half[i * 4 + 2]), glm::unpackHalf1x16(half[i * 4 + 3]));
        }
        return out;
    }
    static glm::vec4 Texel(const std::vector<glm::vec4>& atlas, uint32_t mesh, uint32_t face, uint32_t i,
                           uint32_t j) {
        return atlas[(size_t(CardLayer(mesh, face)) * kCardSize + j) * kCardSize + i];
    }
    static float Luma(glm::vec4 c) { return c.r + c.g + c.b; }
};

TEST_F(RadiantSurfaceCacheTest, FirstFrameBakesOnceAndARefreshBakesAgain) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::RadiantSurfaceCache& cache = *renderer->surfaceCache;
    ASSERT_TRUE(cache.Ready());
    EXPECT_EQ(Log().Count("Radiant surface cache ready (64x64 x 54 layers RGBA16F, 1728 KB)"), 1u);
    EXPECT_EQ(Log().Count("Radiant surface cache bake pipeline ready"), 1u);
    EXPECT_EQ(cache.atlas.trackedBytes, 1769472u);
    // Before any frame: cleared to opaque black.
    {
        const std::vector<glm::vec4> atlas = ReadAtlas();
        ASSERT_FALSE(atlas.empty());
        EXPECT_EQ(Texel(atlas, 0, 2, 32, 32), glm::vec4(0, 0, 0, 1));
    }
    // The sun high in +y, a little towards +x: the cube's +y card faces it, its -y card does not.
    renderer->settings.sunDirection = glm::vec3(0.3f, 1.0f, 0.2f);
    renderer->settings.sunColor = glm::vec3(1.0f);
    renderer->settings.sunIntensity = 3.0f;
    EXPECT_TRUE(renderer->settings.surfaceCacheBakeRequested);
    DrawFrame();
    EXPECT_EQ(cache.bakes, 1u);
    EXPECT_FALSE(renderer->settings.surfaceCacheBakeRequested);
    DrawFrame();
    EXPECT_EQ(cache.bakes, 1u) << "no bake without a request";

    const std::vector<glm::vec4> atlas = ReadAtlas();
    ASSERT_FALSE(atlas.empty());
    // Texel 32 is centred at 0.0234 on both card axes: on the unit cube's face.
    ASSERT_LT(std::abs(CardTexelCoordinate(32)), 0.5f);
    const glm::vec4 top = Texel(atlas, 0, 2, 32, 32);
    const glm::vec4 bottom = Texel(atlas, 0, 3, 32, 32);
    EXPECT_EQ(top.a, 1.0f);
    EXPECT_EQ(bottom.a, 1.0f);
    // The sun's share: 3 x N.L / pi on each channel, N.L = 1 / |(0.3, 1, 0.2)|.
    EXPECT_GT(Luma(top) - Luma(bottom), 3.0f * 3.0f * 0.5f / 3.14159f);
    // White surfaces: the entity's colour comes at the lookup, so the plane's card
    // (another mesh, the same upward normal) holds the cube's light.
    const glm::vec4 plane = Texel(atlas, 1, 2, 32, 32);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(plane[c], top[c], 0.02f * top[c] + 1e-3f) << c;
    // Texel 0 lies at -1.477, off the unit cube: its ray misses and the texel stays empty.
    ASSERT_GT(std::abs(CardTexelCoordinate(0)), 0.5f);
    EXPECT_EQ(Texel(atlas, 0, 2, 0, 0), glm::vec4(0.0f));
    // The sphere's card corner misses too; slots without a shape bake empty.
    EXPECT_EQ(Texel(atlas, 2, 4, 2, 2), glm::vec4(0.0f));
    EXPECT_EQ(Texel(atlas, 5, 2, 32, 32), glm::vec4(0.0f));

    // A refresh after moving the sun below the cube swaps which card is lit.
    renderer->settings.sunDirection = glm::vec3(0.3f, -1.0f, 0.2f);
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("r.surfacecache.refresh"), "r.surfacecache.refresh queued");
    DrawFrame();
    EXPECT_EQ(cache.bakes, 2u);
    const std::vector<glm::vec4> after = ReadAtlas();
    ASSERT_FALSE(after.empty());
    EXPECT_GT(Luma(Texel(after, 0, 3, 32, 32)), Luma(Texel(after, 0, 2, 32, 32)));
    // The render tests' history reset asks for a bake as well.
    renderer->ResetTemporalHistory();
    EXPECT_TRUE(renderer->settings.surfaceCacheBakeRequested);
    DrawFrame();
    EXPECT_EQ(cache.bakes, 3u);
}

}  // namespace
}  // namespace zorv::test
