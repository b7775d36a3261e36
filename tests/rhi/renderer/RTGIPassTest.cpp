// The ray-traced GI pass on the device: set up after the reflections (whose
// layouts and hit-shader sets it shares) with its a-trous filter; one trace a
// frame while on and while the frame has instances, the three filter passes
// only while the lighting reads the filtered image; the denoiser switch moves
// the lighting's input between the filtered and the raw image only on a
// change; a resize remakes the images. Without the hardware nothing traces.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::test {
namespace {

class RTGIPassTest : public RendererTest {};

TEST_F(RTGIPassTest, TracesAndFiltersWhileOnAndTheSwitchMovesTheLightingInput) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::RTGIPass& pass = *renderer->rtgi;
    const bool hardware = renderer->vk->caps.rayTracing && rhi::RayTracingScene::DeviceSupports(*renderer);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {0, 1, 0, 1});
    EXPECT_NE(pass.image.image, VK_NULL_HANDLE);
    EXPECT_EQ(pass.image.width, renderer->renderWidth);

    if (!hardware) {
        EXPECT_TRUE(Log().Contains("RT GI: hardware not available \u2014 env-set stub only"));
        EXPECT_FALSE(pass.trace.ready);
        EXPECT_FALSE(pass.denoiserReady);
        renderer->settings.rtgiEnabled = true;
        DrawFrame(world);
        EXPECT_EQ(pass.trace.frameCounter, 0u);
        EXPECT_FALSE(pass.Active(*renderer));
        return;
    }

    ASSERT_TRUE(pass.trace.ready);
    ASSERT_TRUE(pass.denoiserReady);
    EXPECT_EQ(Log().Count("RT GI ready ("), 1u);
    EXPECT_EQ(Log().Count("RT GI denoiser ready (3 a-trous passes)"), 1u);
    // Off by default; the filter is on, so the lighting reads the filtered image.
    EXPECT_FALSE(pass.Active(*renderer));
    EXPECT_TRUE(pass.lightingReadsFiltered);

    struct Step {
        const char* what;
        bool gi, instances;
        const char* denoise;  // the command's argument, or nothing
        bool filtered;        // where the lighting reads from afterwards
        uint32_t traces, filters;
    };
    const Step steps[] = {
        {"off", false, true, nullptr, true, 0, 0},
        {"on, filtered", true, true, nullptr, true, 1, 1},
        {"filter off: raw image", true, true, "0", false, 1, 0},
        {"filter off again", true, true, "0", false, 1, 0},
        {"filter on: any text but 0", true, true, "on", true, 1, 1},
        {"no instances", true, false, nullptr, true, 0, 0},
    };
    core::World empty;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const Step& s : steps) {
        renderer->settings.rtgiEnabled = s.gi;
        if (s.denoise) console.Execute(std::string("r.rt.gi.denoise ") + s.denoise);
        EXPECT_EQ(pass.lightingReadsFiltered, s.filtered) << s.what;
        const uint32_t traces = pass.trace.frameCounter, filters = pass.denoiseRuns;
        DrawFrame(s.instances ? world : empty);
        EXPECT_EQ(pass.trace.frameCounter - traces, s.traces) << s.what;
        EXPECT_EQ(pass.denoiseRuns - filters, s.filters) << s.what;
        EXPECT_EQ(pass.Active(*renderer), s.gi) << s.what;
    }

    // A resize remakes the GI image and the filter pair at the new size.
    renderer->Resize(200, 120);
    EXPECT_EQ(pass.image.width, renderer->renderWidth);
    EXPECT_EQ(pass.pingPong[0].width, renderer->renderWidth);
    EXPECT_EQ(pass.pingPong[1].height, renderer->renderHeight);
    const uint32_t before = pass.denoiseRuns;
    DrawFrame(world);
    EXPECT_EQ(pass.denoiseRuns, before + 1);
}

TEST_F(RTGIPassTest, ShutdownReleasesEverythingAndCanRunTwice) {
    ASSERT_TRUE(InitRenderer());
    rhi::RTGIPass& pass = *renderer->rtgi;
    renderer->Shutdown();
    EXPECT_FALSE(pass.trace.ready);
    EXPECT_FALSE(pass.denoiserReady);
    EXPECT_EQ(pass.trace.pipeline, VK_NULL_HANDLE);
    EXPECT_EQ(pass.image.image, VK_NULL_HANDLE);
    EXPECT_EQ(pass.pingPong[0].image, VK_NULL_HANDLE);
    EXPECT_EQ(pass.pool, VK_NULL_HANDLE);
    pass.Destroy(*renderer);
    EXPECT_EQ(pass.sampler, VK_NULL_HANDLE);
}

}  // namespace
}  // namespace zorv::test
