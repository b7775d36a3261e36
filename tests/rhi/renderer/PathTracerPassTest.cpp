// The path tracer on the device: ready on a device with ray-tracing
// pipelines, tracing one sample a frame while r.pt is on and the frame has
// instances, restarting when the camera moves or the target is remade, and
// inert (the raster frame drawn) on a device without the hardware.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::test {
namespace {

// Shared by the four tests below; its DrawFrame hides any inherited one of that name and takes an
// eye position, which lets a test move the camera between frames.
class PathTracerPassTest : public RendererTest {
protected:
    void DrawFrame(core::World& world, const glm::vec3& eye = glm::vec3(0.0f, 2.0f, -6.0f)) {
        // The height is raised to at least 1 so that a zero-height display can't cause a division
        // by zero.
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, eye, glm::vec3(0.0f), aspect);
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
    }
    // Returns the console's reply, so a test can check the text a command prints as well as the
    // state it leaves.
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }
};

TEST_F(PathTracerPassTest, AccumulatesWhileOnAndRestartsOnCameraAndTargetChanges) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    renderer->settings.taaEnabled = false;
    rhi::PathTracerPass& pt = *renderer->pathTracer;
    // Worked out apart from pt.ready, so that readiness can be checked against it in both
    // directions.
    const bool hardware = renderer->vk->caps.rayTracing && rhi::RayTracingScene::DeviceSupports(*renderer);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1, 1, 1, 1});

    if (!hardware) {
        EXPECT_FALSE(pt.ready);
        EXPECT_EQ(Log().Count("Path tracer: hardware not available \u2014 inert"), 1u);
        EXPECT_EQ(Run("r.pt 1"), "r.pt = 1");  // stored, but nothing changes on screen
        DrawFrame(world);
        EXPECT_FALSE(pt.WillTrace(*renderer));
        EXPECT_EQ(pt.framesTraced, 0u);
        // The caps-gated switch falls back and turns the stored request off.
        EXPECT_EQ(Run("r.primary.mode 1"),
                  "r.primary.mode = 0 (raster) (requested path-traced; fell back to raster - RT caps unavailable)");
        EXPECT_FALSE(pt.enabled);
        return;
    }

    ASSERT_TRUE(pt.ready);
    EXPECT_EQ(Log().Count("Path tracer ready ("), 1u);
    EXPECT_EQ(pt.accumWidth, renderer->renderWidth);
    EXPECT_EQ(pt.accumHeight, renderer->renderHeight);
    EXPECT_GT(pt.sbt.bytes, 0u);
    // Off by default: frames are rasterised.
    DrawFrame(world);
    EXPECT_EQ(pt.framesTraced, 0u);

    // This command and r.pt drive the same switch: tracing is turned on here and turned off by
    // r.pt 0 at the end.
    EXPECT_EQ(Run("r.primary.mode 1"), "r.primary.mode = 1 (path-traced)");
    struct Step {
        const char* what;
        bool instances;
        glm::vec3 eye;
        // The value of sampleCount after the frame, not the amount the frame added.
        uint32_t samplesAfter;
    };
    const glm::vec3 eye(0.0f, 2.0f, -6.0f);
    // The order matters, as each row builds on the count left by the row before. The frame without
    // instances leaves the count at 1 instead of clearing it, so the last row reaches 2.
    const Step steps[] = {
        {"first traced frame", true, eye, 1},
        {"still camera accumulates", true, eye, 2},
        {"still camera accumulates", true, eye, 3},
        {"camera moved: restart", true, eye + glm::vec3(0.01f, 0.0f, 0.0f), 1},
        {"no instances: nothing traced", false, eye + glm::vec3(0.01f, 0.0f, 0.0f), 1},
        {"accumulation resumes", true, eye + glm::vec3(0.01f, 0.0f, 0.0f), 2},
    };
    core::World empty;
    for (const Step& s : steps) {
        DrawFrame(s.instances ? world : empty, s.eye);
        EXPECT_EQ(pt.sampleCount, s.samplesAfter) << s.what;
    }
    const uint64_t traced = pt.framesTraced;
    // Five of the six rows have instances. Restarts don't reset this counter, so it reads 5 while
    // sampleCount stands at 2.
    EXPECT_EQ(traced, 5u);

    // A setting that changes the picture restarts; a resize remakes the target and restarts too.
    EXPECT_EQ(Run("r.pt.bounces 2"), "r.pt.bounces = 2");
    // Checked before another frame is drawn: the command itself clears the count.
    EXPECT_EQ(pt.sampleCount, 0u);
    // Keeps the last row's camera, so that a camera move can't be what restarts the accumulation.
    DrawFrame(world, steps[5].eye);
    EXPECT_EQ(pt.sampleCount, 1u);
    renderer->Resize(200, 120);
    EXPECT_EQ(pt.accumWidth, renderer->renderWidth);
    EXPECT_EQ(pt.accumHeight, renderer->renderHeight);
    EXPECT_EQ(pt.sampleCount, 0u);
    EXPECT_TRUE(pt.ready);
    DrawFrame(world, steps[5].eye);
    // One frame after the bounce change and one after the resize: 5 + 2 = 7.
    EXPECT_EQ(pt.framesTraced, traced + 2);

    EXPECT_EQ(Run("r.pt 0"), "r.pt = 0");
    DrawFrame(world, steps[5].eye);
    EXPECT_EQ(pt.framesTraced, traced + 2);
}

TEST_F(PathTracerPassTest, TheSkyTableIsRebuiltEachTracedFrameWhileEnvironmentSamplingIsOn) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::PathTracerPass& pt = *renderer->pathTracer;
    if (!pt.ready) {
        EXPECT_FALSE(pt.envIsReady);
        GTEST_SKIP() << "no ray-tracing pipelines: the path tracer is inert";
    }
    ASSERT_TRUE(pt.envIsReady);
    EXPECT_EQ(Log().Count("Path-tracer env-IS ready (64x32 luminance CDF)"), 1u);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1, 1, 1, 1});
    Run("r.pt 1");
    struct Step {
        const char* line;
        uint64_t builds;  // added by the frame
    };
    // Without an argument the command leaves the setting alone: the first row shows that it starts
    // off, the third that it stays on after being set.
    const Step steps[] = {{"r.pt.envis", 0}, {"r.pt.envis 1", 1}, {"r.pt.envis", 1}, {"r.pt.envis 0", 0}};
    for (const Step& s : steps) {
        Run(s.line);
        // Read after the command has run, so the difference counts the frame's builds alone.
        const uint64_t before = pt.envCdfBuilds;
        DrawFrame(world);
        EXPECT_EQ(pt.envCdfBuilds - before, s.builds) << s.line;
    }
    // Not traced, not rebuilt.
    Run("r.pt.envis 1");
    // Environment sampling stays on here, which shows that the rebuild also depends on the frame
    // being traced.
    Run("r.pt 0");
    const uint64_t before = pt.envCdfBuilds;
    DrawFrame(world);
    EXPECT_EQ(pt.envCdfBuilds, before);
}

TEST_F(PathTracerPassTest, TheDenoiserRunsAfterTheTraceWhileOnWithoutRestartingAccumulation) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::PathTracerPass& pt = *renderer->pathTracer;
    if (!pt.ready) GTEST_SKIP() << "no ray-tracing pipelines: the path tracer is inert";
    ASSERT_TRUE(pt.denoiseReady);
    EXPECT_EQ(Log().Count("Path-tracer denoiser ready (3 a-trous passes)"), 1u);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1, 1, 1, 1});
    Run("r.pt 1");
    DrawFrame(world);
    EXPECT_EQ(pt.denoisedFrames, 0u);
    const uint32_t samples = pt.sampleCount;
    EXPECT_EQ(Run("r.pt.denoise 1"), "r.pt.denoise = 1");
    EXPECT_EQ(Run("r.pt.denoise.variance 2"), "r.pt.denoise.variance = 2");
    // Unlike r.pt.bounces, the denoiser settings leave the accumulated samples in place.
    EXPECT_EQ(pt.sampleCount, samples);
    DrawFrame(world);
    DrawFrame(world);
    EXPECT_EQ(pt.denoisedFrames, 2u);
    EXPECT_EQ(pt.sampleCount, samples + 2);
    // The ping images follow a resize.
    renderer->Resize(200, 120);
    ASSERT_TRUE(pt.denoiseReady);
    DrawFrame(world);
    // The resize doesn't reset this counter, so one more frame takes it from 2 to 3.
    EXPECT_EQ(pt.denoisedFrames, 3u);
    Run("r.pt.denoise 0");
    DrawFrame(world);
    EXPECT_EQ(pt.denoisedFrames, 3u);
}

TEST_F(PathTracerPassTest, ShutdownReleasesEverythingAndCanRunTwice) {
    ASSERT_TRUE(InitRenderer());
    // The reference is read after Shutdown, which relies on the pass object outliving the release
    // of its device resources.
    rhi::PathTracerPass& pt = *renderer->pathTracer;
    // Set directly, without a console command or a readiness check, so the test runs with or
    // without the hardware.
    pt.enabled = true;
    renderer->Shutdown();
    EXPECT_FALSE(pt.ready);
    EXPECT_FALSE(pt.envIsReady);
    EXPECT_FALSE(pt.denoiseReady);
    EXPECT_EQ(pt.accumWidth, 0u);
    EXPECT_EQ(pt.sbt.bytes, 0u);
    EXPECT_TRUE(pt.enabled) << "the switch survives the teardown";
    // Shutdown has already left the pass torn down, so this call must cope with having nothing
    // left to release.
    pt.Destroy(*renderer);
    EXPECT_FALSE(pt.ready);
}

}  // namespace
}  // namespace zorv::test
