// The probe volume on the device: set up after GI (whose layouts and hit
// shading it traces through), off by default; while on it takes the GI slot
// from the per-pixel trace, one run a frame while the frame has instances,
// and the lighting reads the raw GI image it writes (never the filtered one);
// a resize keeps the fixed-size atlases. Without the hardware nothing starts.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/DDGIPass.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

#include <glm/gtc/packing.hpp>

namespace zorv::test {
namespace {

class DDGIPassTest : public RendererTest {
protected:
    // The probe offsets image (256 x 1 RGBA16F, general layout) read back to the host.
    std::vector<glm::vec3> ReadOffsets() {
        rhi::DDGIPass& pass = *renderer->ddgi;
        renderer->device->WaitIdle();
        rhi::vulkan::StagingBuffer staging;
        const uint64_t bytes = uint64_t(pass.probeOffsets.width) * 8;
        if (!rhi::vulkan::CreateStagingBuffer(staging, renderer->vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return {};
        const VkImage image = pass.probeOffsets.image;
        const uint32_t width = pass.probeOffsets.width;
        const bool copied = rhi::detail::SubmitOneTime(renderer->vk, [&](VkCommandBuffer cmd) {
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            rhi::vulkan::RecordImageBarrier(cmd,
                                            {image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                             VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, range},
                                            VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            VkBufferImageCopy region{};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {width, 1, 1};
            vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &region);
            rhi::vulkan::RecordImageBarrier(cmd,
                                            {image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                                             VK_ACCESS_TRANSFER_READ_BIT,
                                             VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, range},
                                            VK_PIPELINE_STAGE_TRANSFER_BIT,
                                            VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT |
                                                VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR);
        });
        if (!copied) return {};
        const uint16_t* half = static_cast<const uint16_t*>(staging.mapped);
        std::vector<glm::vec3> out(width);
        for (uint32_t i = 0; i < width; ++i) {
            out[i] = glm::vec3(glm::unpackHalf1x16(half[i * 4]), glm::unpackHalf1x16(half[i * 4 + 1]),
                               glm::unpackHalf1x16(half[i * 4 + 2]));
        }
        return out;
    }
};

TEST_F(DDGIPassTest, TakesTheGISlotWhileOnAndTheLightingReadsItsImage) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::DDGIPass& pass = *renderer->ddgi;
    rhi::RTGIPass& gi = *renderer->rtgi;
    const bool hardware = renderer->vk->caps.rayTracing && rhi::RayTracingScene::DeviceSupports(*renderer);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {0, 1, 0, 1});
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();

    if (!hardware) {
        EXPECT_FALSE(pass.ready);
        EXPECT_FALSE(Log().Contains("DDGI ready ("));
        EXPECT_FALSE(Log().Contains("DDGI: RT GI not ready"));
        EXPECT_EQ(console.Execute("r.ddgi 1"), "r.ddgi = 1");
        DrawFrame(world);
        EXPECT_FALSE(pass.Active(*renderer));
        EXPECT_EQ(pass.frameIndex, 0u);
        return;
    }

    ASSERT_TRUE(pass.ready);
    EXPECT_EQ(Log().Count("DDGI ready (256 probes, 64 rays/probe, 320x80 atlas)"), 1u);
    EXPECT_FALSE(pass.Active(*renderer));
    const std::pair<const rhi::GpuImage*, glm::uvec2> images[] = {
        {&pass.rayData, {64, 256}},   {&pass.irradiance, {320, 80}}, {&pass.distance, {576, 144}},
        {&pass.probeOffsets, {256, 1}}, {&pass.radiance, {320, 80}}};
    for (const auto& [image, extent] : images) {
        EXPECT_NE(image->image, VK_NULL_HANDLE);
        EXPECT_EQ(glm::uvec2(image->width, image->height), extent);
    }

    struct Step {
        const char* what;
        const char* ddgi;  // the r.ddgi argument typed before the frame, or nothing
        bool rtgi, instances, glossy, relocate;
        bool active, filtered;
        uint32_t probeRuns, giTraces;
    };
    const Step steps[] = {
        {"off: per-pixel GI runs", nullptr, true, true, false, true, false, true, 0, 1},
        {"on: the probes replace it", "1", true, true, false, true, true, false, 1, 0},
        {"on without per-pixel GI", nullptr, false, true, false, true, true, false, 1, 0},
        {"glossy", nullptr, false, true, true, true, true, false, 1, 0},
        {"relocation off", nullptr, false, true, false, false, true, false, 1, 0},
        {"no instances", nullptr, false, false, false, true, true, false, 0, 0},
        {"off again: the filter is back", "0", true, true, false, true, false, true, 0, 1},
    };
    core::World empty;
    for (const Step& s : steps) {
        renderer->settings.rtgiEnabled = s.rtgi;
        renderer->settings.ddgiGlossy = s.glossy;
        renderer->settings.ddgiRelocate = s.relocate;
        if (s.ddgi) console.Execute(std::string("r.ddgi ") + s.ddgi);
        EXPECT_EQ(pass.Active(*renderer), s.active) << s.what;
        EXPECT_EQ(gi.lightingReadsFiltered, s.filtered) << s.what;
        EXPECT_EQ(pass.WritesGlossy(*renderer), s.glossy && s.active) << s.what;
        const uint32_t runs = pass.frameIndex, traces = gi.trace.frameCounter;
        DrawFrame(s.instances ? world : empty);
        EXPECT_EQ(pass.frameIndex - runs, s.probeRuns) << s.what;
        EXPECT_EQ(gi.trace.frameCounter - traces, s.giTraces) << s.what;
    }
    // With RT reflections running the glossy output is theirs.
    renderer->settings.ddgiGlossy = true;
    console.Execute("r.ddgi 1");
    renderer->settings.rtReflectionsEnabled = true;
    EXPECT_EQ(renderer->rtReflections->Active(*renderer), renderer->rtReflections->reflection.ready);
    EXPECT_NE(pass.WritesGlossy(*renderer), renderer->rtReflections->reflection.ready);
    renderer->settings.rtReflectionsEnabled = false;
    renderer->settings.ddgiGlossy = false;
    console.Execute("r.ddgi 0");

    // The atlases keep their size through a resize; the apply pass writes the new GI image.
    console.Execute("r.ddgi 1");
    renderer->Resize(200, 120);
    EXPECT_EQ(pass.irradiance.width, 320u);
    EXPECT_EQ(gi.image.width, renderer->renderWidth);
    const uint32_t before = pass.frameIndex;
    DrawFrame(world);
    EXPECT_EQ(pass.frameIndex, before + 1);
    console.Execute("r.ddgi 0");
}

TEST_F(DDGIPassTest, AProbeInsideASolidStepsOutAndRelocationOffLeavesTheOffsets) {
    ASSERT_TRUE(InitRenderer());
    rhi::DDGIPass& pass = *renderer->ddgi;
    if (!pass.ready) GTEST_SKIP() << "no ray-tracing pipelines on this device";
    core::World world;
    // A 2 m cube around probe 0, whose rays all meet its inside (back faces); probe 8 sits a
    // third of a metre above its top, inside the wall margin; probe 255 is in open air.
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1, 1, 1, 1}, 2.0f);
    renderer->settings.ddgiOrigin = glm::vec3(0.0f, 0.5f, 0.0f);
    renderer->settings.ddgiEnabled = true;
    const float maxOffset = 0.45f * std::min({renderer->settings.ddgiSpacing.x, renderer->settings.ddgiSpacing.y,
                                              renderer->settings.ddgiSpacing.z});
    ASSERT_EQ(ReadOffsets(), std::vector<glm::vec3>(256, glm::vec3(0.0f)));
    DrawFrame(world);
    const std::vector<glm::vec3> first = ReadOffsets();
    ASSERT_EQ(first.size(), 256u);
    // Half of the largest step in the first frame, then bounded by the largest offset.
    EXPECT_NEAR(glm::length(first[0]), 0.5f * maxOffset, 2e-3f);
    const float margin = 0.3f * maxOffset / 0.45f, gap = renderer->settings.ddgiSpacing.y - 1.0f;
    EXPECT_GT(first[8].y, 0.1f * (margin - gap)) << "pushed up, away from the top face";
    EXPECT_LE(glm::length(first[8]), 0.5f * (margin - gap) + 2e-3f);
    // Each frame's rays turn, so the escape direction wanders, but the offset stays bounded.
    std::vector<glm::vec3> moved;
    for (int i = 0; i < 4; ++i) {
        DrawFrame(world);
        moved = ReadOffsets();
        EXPECT_GT(glm::length(moved[0]), 0.0f);
        EXPECT_LE(glm::length(moved[0]), maxOffset + 2e-3f);
    }
    EXPECT_EQ(moved[255], glm::vec3(0.0f));

    renderer->settings.ddgiRelocate = false;
    for (int i = 0; i < 3; ++i) DrawFrame(world);
    EXPECT_EQ(ReadOffsets(), moved);
    renderer->settings.ddgiEnabled = false;
}

TEST_F(DDGIPassTest, ShutdownReleasesEverythingAndCanRunTwice) {
    ASSERT_TRUE(InitRenderer());
    rhi::DDGIPass& pass = *renderer->ddgi;
    renderer->Shutdown();
    EXPECT_FALSE(pass.ready);
    EXPECT_EQ(pass.probeTrace.pipeline, VK_NULL_HANDLE);
    EXPECT_EQ(pass.irradiance.image, VK_NULL_HANDLE);
    EXPECT_EQ(pass.pool, VK_NULL_HANDLE);
    EXPECT_EQ(pass.frameIndex, 0u);
    pass.Destroy(*renderer);
    EXPECT_EQ(pass.sampler, VK_NULL_HANDLE);
}

}  // namespace
}  // namespace zorv::test
