// The upscaler, the BRDF table and the motion vectors on a real device: what
// each writes is read back and compared with the same result worked out on
// the CPU, with zero validation messages.

#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/packing.hpp>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/BrdfLutPass.h"
#include "rhi/private/renderer/MotionVectorPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_memory.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 2.5f, -8.0f};
const glm::vec3 kTarget{0.0f, 0.5f, 0.0f};

void FillShapes(core::World& world) {
    AddShape(world, 0, {-2.0f, 0.5f, 0.0f}, {0.85f, 0.25f, 0.2f, 1.0f});
    AddShape(world, 2, {0.0f, 0.5f, 0.0f}, {0.2f, 0.7f, 0.3f, 1.0f});
    AddShape(world, 3, {2.0f, 0.5f, 0.0f}, {0.25f, 0.35f, 0.9f, 1.0f});
}

// The table's integral worked out independently on the CPU, in double precision.
glm::dvec2 ReferenceBrdf(double NoV, double roughness) {
    const glm::dvec3 V(std::sqrt(1.0 - NoV * NoV), 0.0, NoV);
    double A = 0.0, B = 0.0;
    const double a = roughness * roughness, k = roughness * roughness / 2.0;
    auto g1 = [k](double x) { return x / (x * (1.0 - k) + k); };
    for (uint32_t i = 0; i < 1024; ++i) {
        uint32_t bits = i;
        bits = (bits << 16u) | (bits >> 16u);
        bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
        bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
        bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
        bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
        const double u = i / 1024.0, v = bits * 2.3283064365386963e-10;
        const double phi = 2.0 * 3.14159265358979 * u;
        const double cosT = std::sqrt((1.0 - v) / (1.0 + (a * a - 1.0) * v));
        const double sinT = std::sqrt(std::max(0.0, 1.0 - cosT * cosT));
        // Tangent frame of N = +z: tangent -y, bitangent +x.
        const glm::dvec3 H(std::sin(phi) * sinT, -std::cos(phi) * sinT, cosT);
        const glm::dvec3 L = glm::normalize(2.0 * glm::dot(V, H) * H - V);
        const double NoL = std::max(L.z, 0.0), NoH = std::max(H.z, 0.0), VoH = std::max(glm::dot(V, H), 0.0);
        if (NoL <= 0.0) continue;
        const double gVis = g1(NoV) * g1(NoL) * VoH / std::max(NoH * NoV, 1e-4);
        const double fc = std::pow(1.0 - VoH, 5.0);
        A += (1.0 - fc) * gVis;
        B += fc * gVis;
    }
    return {A / 1024.0, B / 1024.0};
}

// Where a world point lands in a target, in texture units.
glm::vec2 ProjectUV(const glm::mat4& viewProj, const glm::vec3& p) {
    const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
    return glm::vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f;
}

}  // namespace

// Below a render scale of 1 the upscaler writes a display-size image that the
// composition shows: its first frame after a reset is the spatial result
// alone (the same picture the composition's own upsample gives), later frames
// blend the history and the two targets alternate; at scale 1 or switched
// off it does not run. Its targets follow the display size with the same sets.
TEST_F(RendererTest, TheUpscalerRebuildsTheDisplaySizeFromTheRenderSize) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    rhi::UpscalePass& up = *renderer->upscale;
    EXPECT_EQ(Log().Count("Upscale targets ready (320x180 R16G16B16A16_SFLOAT, ping-pong)"), 1u);
    EXPECT_EQ(up.targets[0].width, kTestWidth);
    EXPECT_EQ(up.targets[1].height, kTestHeight);
    core::World world;
    FillShapes(world);
    renderer->settings.groundPlaneEnabled = true;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.Execute("r.taa 0");
    console.Execute("r.fxaa 0");

    (void)Render(world, kEye, kTarget, 2);
    EXPECT_FALSE(up.IsActive(*renderer)) << "scale 1 draws at display size";
    EXPECT_FALSE(renderer->motion->recordedThisFrame) << "no consumer of the motion vectors";

    const std::array<VkDescriptorSet, 2> sets = up.sets, compositeSets = up.compositeSets;
    EXPECT_EQ(console.Execute("r.renderScale 0.5"), "r.renderScale = 0.500000");
    EXPECT_EQ(renderer->renderWidth, kTestWidth / 2);
    EXPECT_EQ(up.targets[0].width, kTestWidth) << "the output stays at display size";
    EXPECT_TRUE(up.historyResetRequested);
    EXPECT_EQ(up.sets, sets);
    EXPECT_EQ(up.compositeSets, compositeSets);
    ASSERT_TRUE(up.IsActive(*renderer));

    const uint64_t memoryBefore = rhi::vulkan::GetTrackedGpuMemoryBytes();
    const uint32_t sideBefore = up.index;
    const Image spatial = Render(world, kEye, kTarget, 1);
    EXPECT_TRUE(up.lastFirstFrame);
    EXPECT_FALSE(up.historyResetRequested);
    EXPECT_TRUE(renderer->motion->recordedThisFrame) << "the upscaler reads the motion vectors";
    EXPECT_EQ(up.index, 1 - sideBefore);
    const Image blended = Render(world, kEye, kTarget, 6);
    EXPECT_FALSE(up.lastFirstFrame);

    EXPECT_EQ(console.Execute("r.upscale 0"), "r.upscale = 0");
    EXPECT_FALSE(up.IsActive(*renderer));
    const Image composed = Render(world, kEye, kTarget, 2);
    EXPECT_TRUE(up.historyResetRequested) << "switching it changes what the history means";
    // Same spatial filter in both: nearly the same picture. A still camera keeps it there.
    EXPECT_LT(MeanDifference(spatial, composed), 1.0);
    EXPECT_LT(MeanDifference(blended, composed), 1.5);
    // The picture is the scene, not a blank or stale target: the shapes stand out of the ground.
    EXPECT_GT(spatial.DistinctColours(), 20u);
    EXPECT_EQ(console.Execute("r.upscale 1"), "r.upscale = 1");
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_TRUE(up.lastFirstFrame);

    // Resizes and scale changes keep memory and the descriptor pools flat.
    for (int i = 0; i < 8; ++i) {
        console.Execute(i % 2 == 0 ? "r.renderScale 1" : "r.renderScale 0.5");
        (void)Render(world, kEye, kTarget, 1);
    }
    console.Execute("r.renderScale 0.25");
    EXPECT_EQ(renderer->renderWidth, kTestWidth / 4);
    (void)Render(world, kEye, kTarget, 1);
    console.Execute("r.renderScale 1");
    console.Execute("r.renderScale 0.5");
    (void)Render(world, kEye, kTarget, 1);
    EXPECT_EQ(rhi::vulkan::GetTrackedGpuMemoryBytes(), memoryBefore);
    EXPECT_TRUE(renderer->overflowPools.empty());
    EXPECT_EQ(up.sets, sets);
    console.Execute("r.renderScale 1");
    console.Execute("r.taa 1");
    console.Execute("r.fxaa 1");
}

// The table is computed at start-up and matches the integral at texel centres.
TEST_F(RendererTest, TheBrdfTableHoldsTheSplitSumIntegral) {
    Log().Clear();
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(Log().Count("BRDF integration LUT ready (512x512 RG16F)"), 1u);
    EXPECT_EQ(Log().Count("BRDF integration LUT: not part of this build yet"), 0u);
    rhi::BrdfLutPass& lut = *renderer->brdfLut;
    ASSERT_TRUE(lut.IsReady());
    std::vector<uint16_t> rg;
    ASSERT_TRUE(lut.ReadBack(*renderer, rg));
    ASSERT_EQ(rg.size(), size_t(rhi::kBrdfLutSize) * rhi::kBrdfLutSize * 2);
    auto at = [&](uint32_t x, uint32_t y) {
        const size_t i = (size_t(y) * rhi::kBrdfLutSize + x) * 2;
        return glm::vec2(glm::unpackHalf1x16(rg[i]), glm::unpackHalf1x16(rg[i + 1]));
    };
    // Corners (first column is N.V = 1/1024, never 0), the middle and points between.
    const std::array<std::array<uint32_t, 2>, 8> texels{
        {{0, 0}, {511, 0}, {0, 511}, {511, 511}, {255, 255}, {50, 400}, {400, 50}, {128, 300}}};
    for (const auto& t : texels) {
        const glm::dvec2 want = ReferenceBrdf((t[0] + 0.5) / 512.0, (t[1] + 0.5) / 512.0);
        const glm::vec2 got = at(t[0], t[1]);
        EXPECT_NEAR(got.x, want.x, 0.004 + 0.002 * want.x) << "scale at " << t[0] << "," << t[1];
        EXPECT_NEAR(got.y, want.y, 0.004 + 0.002 * want.y) << "bias at " << t[0] << "," << t[1];
    }
    // Every texel of a row, so each column gets its own N.V wherever the work is split.
    for (uint32_t x = 0; x < rhi::kBrdfLutSize; ++x) {
        const glm::dvec2 want = ReferenceBrdf((x + 0.5) / 512.0, (300 + 0.5) / 512.0);
        const glm::vec2 got = at(x, 300);
        ASSERT_NEAR(got.x, want.x, 0.004 + 0.002 * want.x) << "scale at " << x << ",300";
        ASSERT_NEAR(got.y, want.y, 0.004 + 0.002 * want.y) << "bias at " << x << ",300";
    }
    // A smooth surface seen head-on reflects nearly all of F0; a rough one at
    // grazing angles little; no texel reflects more than comes in.
    EXPECT_GT(at(511, 0).x, 0.9f);
    EXPECT_LT(at(511, 511).x + at(511, 511).y, 1.05f);
    float largest = 0.0f;
    for (uint32_t y = 0; y < rhi::kBrdfLutSize; y += 7) {
        for (uint32_t x = 0; x < rhi::kBrdfLutSize; x += 7) largest = std::max(largest, at(x, y).x + at(x, y).y);
    }
    EXPECT_LT(largest, 1.05f);
}

// A sideways camera step moves every ground pixel's motion vector by the
// difference of where that ground point lands in the two frames.
TEST_F(RendererTest, MotionVectorsMatchTheCameraStepAtAGroundPixel) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    renderer->settings.groundPlaneEnabled = true;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The motion vectors are read without jitter: TAA off, the upscaler their consumer.
    console.Execute("r.taa 0");
    console.Execute("r.renderScale 0.5");
    const float aspect = float(kTestWidth) / float(kTestHeight);
    const glm::vec3 step{0.4f, 0.0f, 0.2f};
    (void)Render(world, kEye, kTarget, 2);
    (void)Render(world, kEye + step, kTarget + step, 1);
    ASSERT_TRUE(renderer->motion->recordedThisFrame);
    const rhi::GpuImage& target = renderer->motion->target;
    const std::vector<uint16_t> mv = ReadHalfImage(*renderer, target, 2);
    ASSERT_EQ(mv.size(), size_t(target.width) * target.height * 2);

    const glm::mat4 before = TestViewProjection(kEye, kTarget, aspect);
    const glm::mat4 now = TestViewProjection(kEye + step, kTarget + step, aspect);
    const glm::mat4 inverseNow = glm::inverse(now);
    struct Probe {
        float u, v;
    };
    // Below the horizon, where only the ground is.
    for (const Probe p : {Probe{0.5f, 0.85f}, Probe{0.2f, 0.8f}, Probe{0.8f, 0.95f}}) {
        const uint32_t x = uint32_t(p.u * target.width), y = uint32_t(p.v * target.height);
        const glm::vec2 uv((x + 0.5f) / target.width, (y + 0.5f) / target.height);
        // The ground point under the pixel: the pixel's ray meets y = 0.
        glm::vec4 nearP = inverseNow * glm::vec4(uv * 2.0f - 1.0f, 0.0f, 1.0f);
        glm::vec4 farP = inverseNow * glm::vec4(uv * 2.0f - 1.0f, 1.0f, 1.0f);
        const glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
        ASSERT_LT(b.y, a.y);
        const glm::vec3 ground = a + (b - a) * (a.y / (a.y - b.y));
        const glm::vec2 want = ProjectUV(now, ground) - ProjectUV(before, ground);
        const size_t i = (size_t(y) * target.width + x) * 2;
        const glm::vec2 got(glm::unpackHalf1x16(mv[i]), glm::unpackHalf1x16(mv[i + 1]));
        ASSERT_GT(glm::length(want), 0.005f);
        EXPECT_NEAR(got.x, want.x, 0.02f * glm::length(want) + 0.0005f) << "at " << x << "," << y;
        EXPECT_NEAR(got.y, want.y, 0.02f * glm::length(want) + 0.0005f) << "at " << x << "," << y;
    }
    console.Execute("r.renderScale 1");
    console.Execute("r.taa 1");
}
