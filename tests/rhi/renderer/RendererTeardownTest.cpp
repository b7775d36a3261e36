// Feature teardown: a resize or a render-scale change rebuilds the targets
// without growing device memory, tracked bytes or descriptor sets; every
// teardown can run twice; shutdown gives back every tracked byte.

#include <functional>
#include <map>

#include <SDL3/SDL.h>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/BloomPass.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/GpuParticlePass.h"
#include "rhi/private/renderer/LocalShadowPass.h"
#include "rhi/private/renderer/MotionVectorPass.h"
#include "rhi/private/renderer/PixelReadback.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/renderer/TemporalAAPass.h"
#include "rhi/private/renderer/TerrainPass.h"
#include "rhi/private/renderer/UIOverlayPass.h"
#include "rhi/private/vulkan/vulkan_memory.h"

namespace zorv::test {
namespace {

using TagMap = std::map<std::string, uint64_t>;

// The live bytes of every renderer tag ("RHI/...").
TagMap RendererTags() {
    // A tag whose memory has all been released may still be listed with 0 bytes or may be missing,
    // so callers compare these maps through ExpectSameTags instead of with ==.
    TagMap out;
    for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats()) {
        // rfind with start position 0 can match only at the front, so a tag that merely contains
        // "RHI/" further on is left out.
        if (s.tag.rfind("RHI/", 0) == 0) out[s.tag] = s.liveBytes;
    }
    return out;
}

// Tags absent on one side count as 0.
void ExpectSameTags(const TagMap& expected, const TagMap& actual, const std::string& when) {
    TagMap all = expected;
    // emplace leaves a key that is already there alone, so this only adds the missing names and
    // the values in the union are never read. With expected {A: 4} and actual {B: 8}, A is checked
    // as 0 against 4 and B as 8 against 0, and both fail.
    for (const auto& [tag, bytes] : actual) all.emplace(tag, 0);
    for (const auto& [tag, unused] : all) {
        const uint64_t want = expected.count(tag) ? expected.at(tag) : 0;
        const uint64_t got = actual.count(tag) ? actual.at(tag) : 0;
        EXPECT_EQ(got, want) << tag << " " << when;
    }
}

void SetWindowSize(platform::Window& window, int width, int height) {
    SDL_SetWindowSize(window.GetSDLWindow(), width, height);
    // SDL may apply a new size asynchronously. The sync waits for the window system, and the pump
    // then takes in the resulting events before the caller asks the window for its pixel size.
    SDL_SyncWindow(window.GetSDLWindow());
    window.PumpEvents();
}

class RendererTeardownTest : public RendererTest {
protected:
    // Every feature with targets or buffers in use: shapes, a skinned cube,
    // GPU particles, the test landscape, bloom and TAA (both on by default).
    void StartEverything() {
        ASSERT_TRUE(InitRenderer());
        core::ConsoleSystem& console = core::ConsoleSystem::Instance();
        console.Execute("r.particles.gpu 256");
        console.Execute("r.terrain.test 1");
        rhi::MeshData cube = rhi::MeshData::CreateCube(1.0f);
        for (rhi::Vertex& v : cube.vertices) {
            // Each vertex hangs with its full weight on bone 0, so the single matrix passed below
            // moves the cube as a whole.
            v.boneIndices = glm::uvec4(0);
            v.boneWeights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        }
        const uint32_t skinned = renderer->RegisterSkinnedMesh(cube, 1);
        ASSERT_NE(skinned, rhi::kInvalidId);
        const glm::mat4 bone = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        renderer->UpdateSkinnedMeshBones(skinned, &bone, 1);
        for (int i = 0; i < 4; ++i) {
            const EntityID e = world.CreateEntity();
            Transform t;
            t.position = glm::vec3(float(i) * 1.5f - 2.0f, 0.5f, 0.0f);
            world.AddComponent(e, t);
            MeshComponent mesh;
            // Entities 0 to 2 use mesh ids 0 to 2 and the last one the skinned cube; they stand at
            // x = -2, -0.5, 1 and 2.5.
            mesh.meshID = i == 3 ? skinned : static_cast<uint32_t>(i);
            world.AddComponent(e, mesh);
        }
    }
    // Render draws two frames and captures the second, so the pixel readback is put to use as
    // well; the picture itself is not needed.
    void RenderOnce() { (void)Render(world, glm::vec3(0.0f, 2.5f, -8.0f), glm::vec3(0.0f, 0.5f, 0.0f)); }

    core::World world;
};

TEST_F(RendererTeardownTest, ResizeAndRenderScaleRebuildWithoutGrowingAnything) {
    // The tracker is shared by the whole process, so shutdown is measured against this snapshot
    // and not against zero.
    const TagMap tagsBeforeInit = RendererTags();
    StartEverything();
    RenderOnce();
    // The baseline is taken after a frame has been drawn, so whatever the renderer creates during
    // its first frames is already counted.
    const TagMap tags = RendererTags();
    const uint64_t gpuBytes = rhi::vulkan::GetTrackedGpuMemoryBytes();
    const uint64_t sets = renderer->descriptorSetsAllocated;
    // A baseline of zero bytes would let the later comparisons pass without proving anything; at()
    // also throws if the tag was never recorded.
    ASSERT_GT(tags.at("RHI/DepthTarget"), 0u);
    ASSERT_GT(tags.at("RHI/Bloom"), 0u);

    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    struct Step {
        const char* what;
        std::function<void()> apply;
        // 0 means the size is not known beforehand, and the loop then takes the size the renderer
        // arrived at.
        uint32_t renderWidth, renderHeight;
    };
    const Step steps[] = {
        {"same-size resize",
         [&] { renderer->Resize(kTestWidth, kTestHeight); }, kTestWidth, kTestHeight},
        {"window resize",
         [&] {
             SetWindowSize(Window(), 240, 160);
             // The window is asked for its size in pixels, which can differ from the 240 x 160
             // requested.
             renderer->Resize(uint32_t(Window().GetPixelWidth()), uint32_t(Window().GetPixelHeight()));
         },
         0, 0},
        {"window back",
         [&] {
             SetWindowSize(Window(), int(kTestWidth), int(kTestHeight));
             renderer->Resize(kTestWidth, kTestHeight);
         },
         kTestWidth, kTestHeight},
        {"half render scale", [&] { console.Execute("r.renderScale 0.5"); }, kTestWidth / 2, kTestHeight / 2},
        {"full render scale", [&] { console.Execute("r.renderScale 1"); }, kTestWidth, kTestHeight},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply();
        RenderOnce();
        const uint32_t w = step.renderWidth ? step.renderWidth : renderer->renderWidth;
        const uint32_t h = step.renderHeight ? step.renderHeight : renderer->renderHeight;
        EXPECT_EQ(renderer->renderWidth, w);
        // The depth target takes 4 bytes a pixel, the HDR target and the visibility buffer 8 each.
        // At 320 x 180 that is 230400 and 460800 bytes, at half scale (160 x 90) 57600 and 115200.
        EXPECT_EQ(RendererTags()["RHI/DepthTarget"], uint64_t(w) * h * 4);
        EXPECT_EQ(RendererTags()["RHI/HDRTarget"], uint64_t(w) * h * 8);
        EXPECT_EQ(RendererTags()["RHI/Visibility"], uint64_t(w) * h * 8);
        EXPECT_TRUE(renderer->overflowPools.empty());
        // Rebuilt targets are written into the sets there were.
        EXPECT_EQ(renderer->descriptorSetsAllocated, sets);
    }
    // Back at the first size: the same bytes everywhere, on the device too.
    ExpectSameTags(tags, RendererTags(), "after the resizes");
    EXPECT_EQ(rhi::vulkan::GetTrackedGpuMemoryBytes(), gpuBytes);

    renderer->Shutdown();
    ExpectSameTags(tagsBeforeInit, RendererTags(), "after shutdown");
    EXPECT_EQ(renderer->descriptorSetsAllocated, 0u);
}

TEST_F(RendererTeardownTest, EveryTeardownTwiceReleasesOnceThenNothing) {
    const TagMap tagsBeforeInit = RendererTags();
    StartEverything();
    RenderOnce();
    rhi::RendererCore& r = *renderer;
    struct Teardown {
        const char* what;
        std::function<void()> run;
    };
    // The entries run in array order on one live renderer, so each teardown also has to cope with
    // the features above it being gone already.
    const Teardown teardowns[] = {
        {"depth target", [&] { r.DestroyDepthTarget(); }},
        {"bloom", [&] { r.bloom->Destroy(r); }},
        {"TAA", [&] { r.taa->Destroy(r); }},
        {"motion vectors", [&] { r.motion->Destroy(r); }},
        {"normal G-buffer", [&] { r.DestroyNormalGBuffer(); }},
        {"visibility buffer", [&] { r.DestroyVisibilityBuffer(); }},
        {"HDR target", [&] { r.DestroyHDRTarget(); }},
        {"GPU particles", [&] { r.gpuParticles->Destroy(r); }},
        {"terrain", [&] { r.terrain->Destroy(r); }},
        {"skinning", [&] { r.skinning->Destroy(r); }},
        {"GPU cull", [&] { r.cull->Destroy(r); }},
        {"local shadows", [&] { r.localShadows->Destroy(r); }},
        {"cascades", [&] { r.shadows->Destroy(r); }},
        {"atmosphere", [&] { r.atmosphere->Destroy(r); }},
        {"pixel readback", [&] { r.pixelReadback->Destroy(); }},
        {"UI", [&] { r.uiOverlay->Destroy(r); }},
    };
    for (const Teardown& t : teardowns) {
        SCOPED_TRACE(t.what);
        const uint64_t gpuBefore = rhi::vulkan::GetTrackedGpuMemoryBytes();
        t.run();
        const TagMap once = RendererTags();
        const uint64_t gpuOnce = rhi::vulkan::GetTrackedGpuMemoryBytes();
        // Equality is allowed because a teardown need not give back device memory of its own.
        EXPECT_LE(gpuOnce, gpuBefore);
        t.run();
        // The state after the first call is the reference: a second call that released something
        // again would lower the counts, and one that created something would raise them.
        ExpectSameTags(once, RendererTags(), "after the second call");
        EXPECT_EQ(rhi::vulkan::GetTrackedGpuMemoryBytes(), gpuOnce);
    }
    // operator[] gives 0 for an absent tag, so a target counts as released whether its tag is
    // listed with 0 bytes or not at all.
    EXPECT_EQ(RendererTags()["RHI/DepthTarget"], 0u);
    EXPECT_EQ(RendererTags()["RHI/HDRTarget"], 0u);
    EXPECT_EQ(RendererTags()["RHI/Bloom"], 0u);
    EXPECT_EQ(RendererTags()["RHI/Visibility"], 0u);
    // The shutdown after them finds nothing twice (the validation layer would say so).
    renderer->Shutdown();
    ExpectSameTags(tagsBeforeInit, RendererTags(), "after shutdown");
}

}  // namespace
}  // namespace zorv::test
