// The ray-traced reflections and refraction on the device: both set up when
// the device has ray-tracing pipelines (refraction only after reflections),
// one trace a frame while switched on and while the frame has instances, with
// refraction taking the reflection trace's place; the hit shader's geometry
// sets follow the uploaded meshes; a resize remakes the image. Without the
// hardware the image stays black, nothing traces and the scene keeps the sky
// reflection.

#include "RendererTestSupport.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/RTReflectionPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::test {
namespace {

class RTReflectionPassTest : public RendererTest {};

TEST_F(RTReflectionPassTest, OneTraceAFrameAndRefractionReplacesReflection) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::RTReflectionPass& pass = *renderer->rtReflections;
    const bool hardware = renderer->vk->caps.rayTracing && rhi::RayTracingScene::DeviceSupports(*renderer);
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {1, 0, 0, 1});
    // The image exists either way: the lighting set always has something black to read.
    EXPECT_NE(pass.image.image, VK_NULL_HANDLE);
    EXPECT_EQ(pass.image.width, renderer->renderWidth);

    if (!hardware) {
        EXPECT_TRUE(Log().Contains("RT reflections: hardware not available \u2014 env-set stub only"));
        EXPECT_FALSE(pass.reflection.ready);
        EXPECT_FALSE(pass.refraction.ready);
        renderer->settings.rtReflectionsEnabled = renderer->settings.rtRefractionEnabled = true;
        DrawFrame(world);
        EXPECT_EQ(pass.reflection.frameCounter + pass.refraction.frameCounter, 0u);
        EXPECT_FALSE(pass.Active(*renderer));
        return;
    }

    ASSERT_TRUE(pass.reflection.ready);
    ASSERT_TRUE(pass.refraction.ready);
    EXPECT_EQ(Log().Count("RT reflections ready ("), 1u);
    EXPECT_EQ(Log().Count("RT refraction ready (SBT "), 1u);
    // Off by default so the raster pictures hold.
    EXPECT_FALSE(pass.Active(*renderer));

    struct Step {
        const char* what;
        bool reflections, refraction, instances;
        uint32_t reflectionTraces, refractionTraces;
    };
    const Step steps[] = {
        {"both off", false, false, true, 0, 0},
        {"reflections", true, false, true, 1, 0},
        {"refraction replaces reflection", true, true, true, 0, 1},
        {"refraction alone", false, true, true, 0, 1},
        {"no instances", true, true, false, 0, 0},
        {"reflections again", true, false, true, 1, 0},
    };
    core::World empty;
    for (const Step& s : steps) {
        renderer->settings.rtReflectionsEnabled = s.reflections;
        renderer->settings.rtRefractionEnabled = s.refraction;
        const uint32_t refl0 = pass.reflection.frameCounter, refr0 = pass.refraction.frameCounter;
        DrawFrame(s.instances ? world : empty);
        EXPECT_EQ(pass.reflection.frameCounter - refl0, s.reflectionTraces) << s.what;
        EXPECT_EQ(pass.refraction.frameCounter - refr0, s.refractionTraces) << s.what;
        EXPECT_EQ(pass.Active(*renderer), s.reflections || s.refraction) << s.what;
    }

    // A newly uploaded mesh reaches each frame slot's geometry set before that slot traces.
    renderer->settings.rtReflectionsEnabled = true;
    renderer->settings.rtRefractionEnabled = false;
    const uint64_t generation = renderer->rayTracing->meshGeneration;
    ASSERT_TRUE(renderer->UploadMesh(40, rhi::MeshData::CreateSphere(8, 6, 0.5f)));
    EXPECT_GT(renderer->rayTracing->meshGeneration, generation);
    AddShape(world, 40, {1.5f, 0.5f, 0.0f}, {0, 1, 0, 1});
    for (uint32_t i = 0; i < rhi::kFramesInFlight; ++i) DrawFrame(world);
    for (uint64_t written : pass.shared.geometryWritten) EXPECT_EQ(written, renderer->rayTracing->meshGeneration);

    // A resize remakes the image at the new render size; the pipelines stay and keep tracing.
    const VkPipeline pipeline = pass.reflection.pipeline;
    renderer->Resize(200, 120);
    EXPECT_EQ(pass.image.width, renderer->renderWidth);
    EXPECT_EQ(pass.image.height, renderer->renderHeight);
    EXPECT_EQ(pass.reflection.pipeline, pipeline);
    const uint32_t before = pass.reflection.frameCounter;
    DrawFrame(world);
    EXPECT_EQ(pass.reflection.frameCounter, before + 1);
}

TEST_F(RTReflectionPassTest, ShutdownReleasesEverythingAndCanRunTwice) {
    ASSERT_TRUE(InitRenderer());
    rhi::RTReflectionPass& pass = *renderer->rtReflections;
    renderer->Shutdown();
    for (const rhi::RTShadePipeline* p : {&pass.reflection, &pass.refraction}) {
        EXPECT_FALSE(p->ready);
        EXPECT_EQ(p->pipeline, VK_NULL_HANDLE);
        EXPECT_EQ(p->sbt.buffer, nullptr);
    }
    EXPECT_EQ(pass.image.image, VK_NULL_HANDLE);
    EXPECT_EQ(pass.pool, VK_NULL_HANDLE);
    EXPECT_EQ(pass.pipelineLayout, VK_NULL_HANDLE);
    pass.Destroy(*renderer);
    EXPECT_EQ(pass.sampler, VK_NULL_HANDLE);
}

}  // namespace
}  // namespace zorv::test
