// The Radiant passes on the device: made at start-up and idle until
// r.radiant.indirect is on; then each frame rebuilds the distance volume
// (distances in metres, whatever the entity's scale; 100 and index 0 where
// nothing is near) and gathers the probes, and a resize remakes the probe
// and upsample images at the new extent with the history started again.

#include "RendererTestSupport.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

#include <glm/gtc/packing.hpp>

namespace zorv::test {
namespace {

class RadiantGIPassTest : public RendererTest {
protected:
    // The volume (64^3 RG16F, shader-read layout between frames) read back as (distance, index) pairs.
    std::vector<glm::vec2> ReadVolume() {
        rhi::GpuImage& volume = renderer->radiant->volume;
        renderer->device->WaitIdle();
        constexpr uint32_t n = rhi::radiant::kVolumeSize;
        rhi::vulkan::StagingBuffer staging;
        if (!rhi::vulkan::CreateStagingBuffer(staging, renderer->vk, uint64_t(n) * n * n * 4,
                                              VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
            return {};
        }
        const VkImage image = volume.image;
        const bool copied = rhi::detail::SubmitOneTime(renderer->vk, [&](VkCommandBuffer cmd) {
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            rhi::vulkan::RecordImageBarrier(cmd,
                                            {image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                             VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_WRITE_BIT,
                                             VK_ACCESS_TRANSFER_READ_BIT, range},
                                            VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            VkBufferImageCopy region{};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {n, n, n};
            vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
            rhi::vulkan::RecordImageBarrier(cmd,
                                            {image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT,
                                             VK_ACCESS_SHADER_READ_BIT, range},
                                            VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
        });
        if (!copied) return {};
        const uint16_t* half = static_cast<const uint16_t*>(staging.mapped);
        std::vector<glm::vec2> out(size_t(n) * n * n);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = glm::vec2(glm::unpackHalf1x16(half[i * 2]), glm::unpackHalf1x16(half[i * 2 + 1]));
        }
        return out;
    }
    static glm::vec2 Voxel(const std::vector<glm::vec2>& v, uint32_t x, uint32_t y, uint32_t z) {
        constexpr uint32_t n = rhi::radiant::kVolumeSize;
        return v[x + n * (y + n * z)];
    }
};

TEST_F(RadiantGIPassTest, IdleUntilIndirectIsOnThenRebuildsTheVolumeInMetres) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::RadiantGIPass& pass = *renderer->radiant;
    ASSERT_TRUE(pass.ready);
    EXPECT_EQ(Log().Count("Radiant global SDF ready (64^3 R16G16_SFLOAT, 1024 KB, world extent \u00b116 m, max 256 entities)"),
              1u);
    EXPECT_EQ(pass.probeGrid, rhi::radiant::ProbeGrid(renderer->renderWidth, renderer->renderHeight));
    EXPECT_EQ(glm::uvec2(pass.upsample.width, pass.upsample.height),
              glm::uvec2(renderer->renderWidth, renderer->renderHeight));

    // Off by default: no pass runs and the lighting keeps the harmonics.
    core::World empty;
    EXPECT_FALSE(pass.Active(*renderer));
    DrawFrame(empty);
    EXPECT_EQ(pass.probeFrame, 0u);

    renderer->settings.radiantIndirectEnabled = true;
    ASSERT_TRUE(pass.Active(*renderer));
    DrawFrame(empty);
    EXPECT_EQ(pass.probeFrame, 1u);
    {
        const std::vector<glm::vec2> v = ReadVolume();
        ASSERT_FALSE(v.empty());
        // Nothing near anywhere: the far value with index 0.
        for (const glm::uvec3 p : {glm::uvec3(0, 0, 0), glm::uvec3(32, 32, 32), glm::uvec3(63, 10, 41)}) {
            EXPECT_EQ(Voxel(v, p.x, p.y, p.z), glm::vec2(100.0f, 0.0f)) << p.x << " " << p.y << " " << p.z;
        }
    }

    // A cube stretched to 4 x 1 x 1 at the origin and a sphere of radius 1 at z = 8.
    core::World world;
    const EntityID slab = AddShape(world, 0, glm::vec3(0.0f), {1, 1, 1, 1});
    world.GetComponent<Transform>(slab).scale = glm::vec3(4.0f, 1.0f, 1.0f);
    AddShape(world, 2, glm::vec3(0.0f, 0.0f, 8.0f), {1, 0, 0, 1}, 2.0f);
    DrawFrame(world);
    EXPECT_EQ(pass.probeFrame, 2u);
    const std::vector<glm::vec2> v = ReadVolume();
    ASSERT_FALSE(v.empty());
    // Voxel (38, 32, 32) is centred at (3.25, 0.25, 0.25): 1.25 m beyond the slab's end
    // (in its local units it would be 0.3125).
    EXPECT_NEAR(Voxel(v, 38, 32, 32).x, 1.25f, 2e-3f);
    EXPECT_EQ(Voxel(v, 38, 32, 32).y, 0.0f);
    // (0.25, 0.25, 8.25) lies inside the sphere, 0.567 m from its surface, nearest to entity 1.
    EXPECT_NEAR(Voxel(v, 32, 32, 48).x, -0.567f, 2e-3f);
    EXPECT_EQ(Voxel(v, 32, 32, 48).y, 1.0f);
    // The volume's corner (-15.75, -15.75, -15.75) to the slab's corner (-2, -0.5, -0.5).
    EXPECT_NEAR(Voxel(v, 0, 0, 0).x, 25.58f, 0.02f);

    // With the rebuild off the volume keeps what it holds; the probes go on.
    renderer->settings.radiantGlobalSDFEnabled = false;
    DrawFrame(empty);
    EXPECT_EQ(pass.probeFrame, 3u);
    EXPECT_NEAR(Voxel(ReadVolume(), 38, 32, 32).x, 1.25f, 2e-3f);
    renderer->settings.radiantGlobalSDFEnabled = true;
    renderer->settings.radiantProbesEnabled = false;
    DrawFrame(world);
    EXPECT_EQ(pass.probeFrame, 3u) << "a switched-off gather leaves the probes stale";
}

TEST_F(RadiantGIPassTest, ResizeRemakesTheExtentImagesAndRestartsTheHistory) {
    ASSERT_TRUE(InitRenderer());
    rhi::RadiantGIPass& pass = *renderer->radiant;
    ASSERT_TRUE(pass.ready);
    renderer->settings.radiantIndirectEnabled = true;
    core::World world;
    AddShape(world, 0, glm::vec3(0.0f, 0.5f, 0.0f), {0, 1, 0, 1});
    DrawFrame(world);
    DrawFrame(world);
    EXPECT_EQ(pass.probeFrame, 2u);
    Log().Clear();
    renderer->Resize(200, 120);
    ASSERT_TRUE(pass.ready);
    EXPECT_EQ(pass.probeFrame, 0u);
    EXPECT_EQ(pass.probeGrid, rhi::radiant::ProbeGrid(renderer->renderWidth, renderer->renderHeight));
    EXPECT_EQ(glm::uvec2(pass.upsample.width, pass.upsample.height),
              glm::uvec2(renderer->renderWidth, renderer->renderHeight));
    EXPECT_EQ(Log().Count("Radiant screen probes ready ("), 1u);
    DrawFrame(world);
    EXPECT_EQ(pass.probeFrame, 1u);
    // Destroy is safe twice (the renderer's own release runs it again) and hands the lighting back.
    renderer->device->WaitIdle();
    pass.Destroy(*renderer);
    pass.Destroy(*renderer);
    EXPECT_FALSE(pass.Active(*renderer));
    DrawFrame(world);
}

}  // namespace
}  // namespace zorv::test
