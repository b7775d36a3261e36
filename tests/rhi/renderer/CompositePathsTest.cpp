// The composite pipeline is specialised on the effects the settings turn on:
// which paths a frame's parameters take, that a variant draws what the
// pipeline with every path draws, and that toggling settings builds a bounded
// number of variants.

#include <cmath>
#include <cstdint>
#include <string>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

constexpr uint32_t kEveryCurve = rhi::kCompositePathTonemapReinhard | rhi::kCompositePathTonemapAgx |
                                 rhi::kCompositePathTonemapNeutral | rhi::kCompositePathTonemapLinear;

TEST(CompositePaths, FollowTheTestsTheShaderMakes) {
    struct Case {
        const char* name;
        void (*set)(rhi::CompositePC&);
        uint32_t wanted;
    };
    const Case cases[] = {
        {"nothing on", [](rhi::CompositePC&) {}, 0u},
        {"fxaa", [](rhi::CompositePC& pc) { pc.fxaaEnabled = 1.0f; }, rhi::kCompositePathFxaa},
        // The upscaling path is the alternative to FXAA, not a second pass after it.
        {"reduced scale without fxaa", [](rhi::CompositePC& pc) { pc.renderScale = 0.5f; }, rhi::kCompositePathEasu},
        {"reduced scale with fxaa",
         [](rhi::CompositePC& pc) {
             pc.renderScale = 0.5f;
             pc.fxaaEnabled = 1.0f;
         },
         rhi::kCompositePathFxaa},
        // God rays are part of the fog.
        {"god rays without fog", [](rhi::CompositePC& pc) { pc.fogGodRayIntensity = 1.0f; }, 0u},
        {"god rays with fog",
         [](rhi::CompositePC& pc) {
             pc.fogEnabled = 1.0f;
             pc.fogGodRayIntensity = 1.0f;
         },
         rhi::kCompositePathFog | rhi::kCompositePathGodRays},
        {"faint god rays", [](rhi::CompositePC& pc) {
             pc.fogEnabled = 1.0f;
             pc.fogGodRayIntensity = 0.0005f;
         },
         rhi::kCompositePathFog},
        {"lens flare", [](rhi::CompositePC& pc) { pc.lensFlareIntensity = 0.01f; }, rhi::kCompositePathLensFlare},
        {"distance view", [](rhi::CompositePC& pc) { pc.radiantSDFVizMesh = 7.0f; }, rhi::kCompositePathSdfViews},
        {"ssao, ssr, dof and the AO view",
         [](rhi::CompositePC& pc) {
             pc.ssaoEnabled = pc.ssrEnabled = pc.dofEnabled = pc.rtAOVizEnabled = 1.0f;
         },
         rhi::kCompositePathSsao | rhi::kCompositePathSsr | rhi::kCompositePathDof | rhi::kCompositePathRtAOView},
        {"exposure", [](rhi::CompositePC& pc) { pc.exposureStops = -0.5f; }, rhi::kCompositePathExposure},
        {"vignette", [](rhi::CompositePC& pc) { pc.vignetteIntensity = 0.4f; }, rhi::kCompositePathVignette},
        {"saturation", [](rhi::CompositePC& pc) { pc.colorSaturation = 1.2f; }, rhi::kCompositePathGrade},
        {"contrast", [](rhi::CompositePC& pc) { pc.colorContrast = 0.9f; }, rhi::kCompositePathGrade},
        {"encoding in the shader", [](rhi::CompositePC& pc) { pc.radiantCameraPos.w = 1.0f; },
         rhi::kCompositePathEncode},
        {"dither", [](rhi::CompositePC& pc) { pc.ditherStrength = 1.0f / 255.0f; }, rhi::kCompositePathDither},
        // The shader takes int() of the selector: ACES for 0 and every value past 4.
        {"aces", [](rhi::CompositePC& pc) { pc.tonemapMode = 0.0f; }, 0u},
        {"reinhard", [](rhi::CompositePC& pc) { pc.tonemapMode = 1.0f; }, rhi::kCompositePathTonemapReinhard},
        {"reinhard by truncation", [](rhi::CompositePC& pc) { pc.tonemapMode = 1.7f; },
         rhi::kCompositePathTonemapReinhard},
        {"agx", [](rhi::CompositePC& pc) { pc.tonemapMode = 2.0f; }, rhi::kCompositePathTonemapAgx},
        {"pbr neutral", [](rhi::CompositePC& pc) { pc.tonemapMode = 3.0f; }, rhi::kCompositePathTonemapNeutral},
        {"linear", [](rhi::CompositePC& pc) { pc.tonemapMode = 4.0f; }, rhi::kCompositePathTonemapLinear},
        {"a curve past the last", [](rhi::CompositePC& pc) { pc.tonemapMode = 7.0f; }, 0u},
        {"a negative fraction truncated to aces", [](rhi::CompositePC& pc) { pc.tonemapMode = -0.5f; }, 0u},
        // int() of these is undefined: every curve stays.
        {"a selector beyond int", [](rhi::CompositePC& pc) { pc.tonemapMode = 1e30f; }, kEveryCurve},
        {"a selector that is no number", [](rhi::CompositePC& pc) { pc.tonemapMode = std::nanf(""); }, kEveryCurve},
    };
    for (const Case& c : cases) {
        rhi::CompositePC pc;
        pc.ssaoEnabled = pc.ssrEnabled = pc.fogEnabled = pc.aerialEnabled = pc.fxaaEnabled = 0.0f;
        pc.fogGodRayIntensity = pc.lensFlareIntensity = 0.0f;
        pc.renderScale = 1.0f;
        c.set(pc);
        EXPECT_EQ(rhi::CompositePaths(pc), c.wanted) << c.name;
    }
}

const glm::vec3 kEye{0.0f, 2.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};

class CompositeVariantsTest : public RendererTest {
protected:
    bool Start() {
        if (!InitRenderer()) return false;
        // Frames compared with each other must not blend their predecessors in.
        renderer->settings.taaEnabled = false;
        AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 0.3f, 1.0f});
        AddShape(world, 1, {0.0f, 0.0f, 0.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 12.0f);
        return true;
    }
    core::World world;
};

TEST_F(CompositeVariantsTest, AVariantDrawsWhatTheFullPipelineDrawsAndTogglingKeepsThemBounded) {
    ASSERT_TRUE(Start());
    const Image first = Render(world, kEye, kTarget);
    ASSERT_FALSE(first.rgba.empty());

    // Focus far behind the cube: depth of field blurs it, and turned off again
    // the first pipeline draws the first picture.
    renderer->settings.dofFocus = 60.0f;
    renderer->settings.dofRange = 1.0f;
    renderer->settings.dofEnabled = true;
    const Image blurred = Render(world, kEye, kTarget);
    EXPECT_GT(MeanDifference(first, blurred), 0.05);
    renderer->settings.dofEnabled = false;
    EXPECT_EQ(MeanDifference(first, Render(world, kEye, kTarget)), 0.0);

    // Mixes of five effects: past the bound one pipeline with every path
    // draws each new mix, and it draws what the mix's own variant draws.
    auto setMix = [this](uint32_t mix) {
        renderer->settings.dofEnabled = mix & 1u;
        renderer->settings.motionBlurEnabled = mix & 2u;
        renderer->settings.chromaticAberrationEnabled = mix & 4u;
        renderer->settings.contactShadowsEnabled = mix & 8u;
        renderer->settings.ssaoEnabled = mix & 16u;
    };
    for (uint32_t mix = 0; mix < 31; ++mix) {
        setMix(mix);
        Render(world, kEye, kTarget, 1);
    }
    setMix(31);
    const Image byEveryPath = Render(world, kEye, kTarget);
    EXPECT_LE(renderer->composite->variants.size(), rhi::kMaxCompositeVariants + 1);
    size_t withEveryPath = 0;
    for (const auto& [paths, pipeline] : renderer->composite->variants) {
        withEveryPath += paths == rhi::kCompositeAllPaths;
        EXPECT_NE(pipeline, nullptr);
    }
    EXPECT_EQ(withEveryPath, 1u);

    // Made again, the pipeline is the variant of the settings of the moment.
    renderer->device->WaitIdle();
    ASSERT_TRUE(renderer->composite->CreatePipeline(*renderer));
    EXPECT_TRUE(renderer->composite->variants.empty());
    EXPECT_NE(renderer->composite->pipelinePaths, rhi::kCompositeAllPaths);
    const Image byVariant = Render(world, kEye, kTarget);
    // The two pipelines may round differently in the last bit.
    EXPECT_LT(MeanDifference(byEveryPath, byVariant), 0.02);
    EXPECT_GT(MeanDifference(first, byVariant), 0.05);
}

// Each tone curve, the grading with exposure, and the picture without vignette
// and dither: the variant built for them draws what the pipeline with every
// path draws, and the setting shows.
TEST_F(CompositeVariantsTest, TheCurvesAndTheGradingDrawAsWithEveryPath) {
    ASSERT_TRUE(Start());
    const Image aces = Render(world, kEye, kTarget);
    ASSERT_FALSE(aces.rgba.empty());
    struct Case {
        const char* name;
        void (*set)(rhi::RendererSettings&);
    };
    const Case cases[] = {
        {"reinhard", [](rhi::RendererSettings& s) { s.tonemapMode = 1.0f; }},
        {"agx", [](rhi::RendererSettings& s) { s.tonemapMode = 2.0f; }},
        {"pbr neutral", [](rhi::RendererSettings& s) { s.tonemapMode = 3.0f; }},
        {"linear", [](rhi::RendererSettings& s) { s.tonemapMode = 4.0f; }},
        {"grading and exposure",
         [](rhi::RendererSettings& s) {
             s.gradeSaturation = 1.4f;
             s.gradeContrast = 1.2f;
             s.exposure = 0.7f;
         }},
        {"no vignette and no dither",
         [](rhi::RendererSettings& s) {
             s.vignette = 0.0f;
             s.dither = 0.0f;
         }},
    };
    const rhi::RendererSettings defaults = renderer->settings;
    for (const Case& c : cases) {
        // Filled to the bound with variants of no real effect set, the pass
        // draws the case's settings with the pipeline of every path.
        renderer->settings = defaults;
        renderer->device->WaitIdle();
        ASSERT_TRUE(renderer->composite->CreatePipeline(*renderer)) << c.name;
        for (uint32_t i = 0; i < rhi::kMaxCompositeVariants; ++i) {
            renderer->composite->variants.emplace_back(0x80000000u | i, nullptr);
        }
        c.set(renderer->settings);
        const Image byEveryPath = Render(world, kEye, kTarget);
        ASSERT_EQ(renderer->composite->variants.back().first, rhi::kCompositeAllPaths) << c.name;
        // Made again, the pipeline is the variant of these settings.
        renderer->device->WaitIdle();
        ASSERT_TRUE(renderer->composite->CreatePipeline(*renderer)) << c.name;
        const Image byVariant = Render(world, kEye, kTarget);
        EXPECT_LT(MeanDifference(byEveryPath, byVariant), 0.02) << c.name;
        EXPECT_GT(MeanDifference(aces, byVariant), 0.05) << c.name;
    }
    renderer->settings = defaults;
}

}  // namespace

// The lens streak left out where the streak tiles bound every tap at or below
// its cut draws the very picture the streak computed for every pixel draws
// (the tiles' stand-in skips nothing): with a bright spot in the middle, at the
// image's left edge, at half the render size (the taps then fall between
// texels, reaching the rows above and below), from the upscaler's output, and
// without one. Where the spot is, the streak shows.
class LensStreakSkipTest : public RendererTest {};

TEST_F(LensStreakSkipTest, SkippingTheStreakWhereItAddsNothingLeavesThePictureUnchanged) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_NE(renderer->composite->streakTiles.shared.pipeline, nullptr);
    renderer->settings.taaEnabled = false;
    // Bloom would soften the lit box's edge: the taps then reach only values just past the cut.
    renderer->settings.bloomEnabled = false;
    renderer->settings.lensFlare = 0.45f;
    renderer->settings.sunDirection = glm::vec3(0.0f, -0.3f, 1.0f);
    renderer->settings.sunIntensity = 0.0f;
    struct Case {
        const char* name;
        float lampIntensity;
        glm::vec3 spot;
        const char* renderScale;
        // Off, the composite reads the HDR target itself at every render scale.
        bool upscale = false;
    };
    const Case cases[] = {
        {"bright spot in the middle", 80.0f, {0.0f, 0.5f, 0.0f}, "1"},
        {"bright spot at the left edge", 80.0f, {-5.6f, 0.5f, 0.0f}, "1"},
        // A row of the half-size image is about 0.11 m there: the box's lit
        // edge meets a boundary between rows of tiles at one of these heights.
        {"bright spot at half the render size", 80.0f, {0.3f, 0.70f, 0.0f}, "0.5"},
        {"bright spot one row higher at half the render size", 80.0f, {0.3f, 0.81f, 0.0f}, "0.5"},
        {"bright spot two rows higher at half the render size", 80.0f, {0.3f, 0.92f, 0.0f}, "0.5"},
        {"bright spot three rows higher at half the render size", 80.0f, {0.3f, 1.03f, 0.0f}, "0.5"},
        {"bright spot through the upscaler", 80.0f, {0.3f, 0.92f, 0.0f}, "0.5", true},
        {"no bright spot", 0.0f, {0.0f, 0.5f, 0.0f}, "1"},
    };
    for (const Case& c : cases) {
        core::World world;
        AddLitSpot(world, c.spot, c.lampIntensity);

        renderer->settings.upscaleEnabled = c.upscale;
        core::ConsoleSystem::Instance().Execute(std::string("r.renderScale ") + c.renderScale);
        ASSERT_TRUE(renderer->composite->streakTiles.CreateTargets(*renderer)) << c.name;
        (void)Render(world, kEye, kTarget, 4);  // the sky tables settle first
        auto capture = [&] { return RenderAfterHistoryReset(world, kEye, kTarget); };
        ExpectSkipLeavesThePicture(c.name, c.lampIntensity > 0.0f, capture, [&] { renderer->composite->streakTiles.DestroyTargets(*renderer); },
                                   [&](bool on) { renderer->settings.lensFlare = on ? 0.45f : 0.0f; });
    }
    core::ConsoleSystem::Instance().Execute("r.renderScale 1");
}
