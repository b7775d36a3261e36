// The ray-traced AO and sun-shadow masks on the device: set up when the device
// has ray-tracing pipelines, traced once per frame while switched on and while
// the frame has instances, emptied when AO is switched off (the scene always
// multiplies by it), remade at the new size on a resize. Without the hardware
// nothing is made and frames draw the raster lighting.

#include "RendererTestSupport.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::test {
namespace {

class RTVisibilityPassTest : public RendererTest {};

TEST_F(RTVisibilityPassTest, MasksTraceWhileOnAndOnlyWithInstances) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::RTVisibilityPass& pass = *renderer->rtVisibility;
    const bool hardware = renderer->vk->caps.rayTracing && rhi::RayTracingScene::DeviceSupports(*renderer);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1, 1, 1, 1});

    if (!hardware) {
        EXPECT_FALSE(pass.ao.ready);
        EXPECT_FALSE(pass.shadows.ready);
        EXPECT_TRUE(Log().Contains("RT AO: hardware not available \u2014 composite binding stub only"));
        EXPECT_TRUE(Log().Contains("RT shadows: hardware not available \u2014 env-set stub only"));
        EXPECT_EQ(pass.ao.image.image, VK_NULL_HANDLE);
        DrawFrame(world);
        EXPECT_EQ(pass.ao.frameCounter, 0u);
        EXPECT_FALSE(pass.ShadowsActive(*renderer));
        return;
    }

    ASSERT_TRUE(pass.ao.ready);
    ASSERT_TRUE(pass.shadows.ready);
    EXPECT_EQ(Log().Count("RT AO ready ("), 1u);
    EXPECT_EQ(Log().Count("RT shadows ready ("), 1u);
    EXPECT_EQ(pass.ao.image.width, renderer->renderWidth);
    EXPECT_EQ(pass.ao.image.height, renderer->renderHeight);
    // Off by default: the raster lighting stays until a command switches them on.
    EXPECT_FALSE(pass.ShadowsActive(*renderer));
    DrawFrame(world);
    EXPECT_EQ(pass.ao.frameCounter, 0u);
    EXPECT_EQ(pass.shadows.frameCounter, 0u);

    struct Step {
        const char* what;
        bool ao, shadows, instances;
        uint32_t aoTraces, shadowTraces;  // added by the frame
    };
    const Step steps[] = {
        {"both on", true, true, true, 1, 1},
        {"AO off", false, true, true, 0, 1},
        {"shadows off", true, false, true, 1, 0},
        {"no instances", true, true, false, 0, 0},
        {"both off", false, false, true, 0, 0},
    };
    core::World empty;
    for (const Step& s : steps) {
        renderer->settings.rtaoEnabled = s.ao;
        renderer->settings.rtShadowsEnabled = s.shadows;
        const uint32_t ao0 = pass.ao.frameCounter, sh0 = pass.shadows.frameCounter;
        DrawFrame(s.instances ? world : empty);
        EXPECT_EQ(pass.ao.frameCounter - ao0, s.aoTraces) << s.what;
        EXPECT_EQ(pass.shadows.frameCounter - sh0, s.shadowTraces) << s.what;
        EXPECT_EQ(pass.ShadowsActive(*renderer), s.shadows) << s.what;
        // Switched off, the occlusion mask reads "nothing occluded" again.
        if (!s.ao) EXPECT_TRUE(pass.ao.maskClean) << s.what;
        if (s.aoTraces > 0) EXPECT_FALSE(pass.ao.maskClean) << s.what;
    }

    // A resize remakes both masks at the new render size; the pipelines stay.
    const VkPipeline pipeline = pass.ao.pipeline;
    renderer->Resize(200, 120);
    EXPECT_EQ(pass.ao.image.width, renderer->renderWidth);
    EXPECT_EQ(pass.shadows.image.height, renderer->renderHeight);
    EXPECT_EQ(pass.ao.pipeline, pipeline);
    renderer->settings.rtaoEnabled = renderer->settings.rtShadowsEnabled = true;
    const uint32_t before = pass.shadows.frameCounter;
    DrawFrame(world);
    EXPECT_EQ(pass.shadows.frameCounter, before + 1);
}

TEST_F(RTVisibilityPassTest, ShutdownReleasesBothMasksAndCanRunTwice) {
    ASSERT_TRUE(InitRenderer());
    rhi::RTVisibilityPass& pass = *renderer->rtVisibility;
    renderer->Shutdown();
    for (const rhi::RTMaskFeature* f : {&pass.ao, &pass.shadows}) {
        EXPECT_FALSE(f->ready);
        EXPECT_EQ(f->pipeline, VK_NULL_HANDLE);
        EXPECT_EQ(f->image.image, VK_NULL_HANDLE);
        EXPECT_EQ(f->sbt.buffer, nullptr);
    }
    pass.Destroy(*renderer);
    EXPECT_FALSE(pass.ao.ready);
}

}  // namespace
}  // namespace zorv::test
