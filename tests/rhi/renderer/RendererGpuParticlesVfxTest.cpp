// GPU particles fed by VFX system assets: the two-jet demo and the default
// system through the console, emitters converted with the origin added, the
// pool handed out emitter by emitter up to its 4096 entries and eight
// emitters, both jets drawn, and the settings emitter back with r.particles.gpu.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "effects/VFXAsset.h"
#include "rhi/private/renderer/GpuParticlePass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 3.0f, -9.0f};
const glm::vec3 kTarget{0.0f, 2.5f, 0.0f};

TEST_F(RendererTest, VfxSystemsFeedTheGpuParticlePool) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    rhi::GpuParticlePass& pass = *renderer->gpuParticles;
    renderer->settings.taaEnabled = false;
    core::World world;
    const Image empty = Render(world, kEye, kTarget, 2);

    EXPECT_EQ(console.Execute("r.particles.gpu.vfx.multi"), "GPU particles: 2-emitter VFX system applied (800 particles)");
    EXPECT_EQ(console.Execute("r.particles.gpu"), "r.particles.gpu = 800 particle(s)");
    ASSERT_TRUE(pass.EmittersFromVFX());
    ASSERT_EQ(pass.EmitterCount(), 2u);
    const rhi::GPUEmitterParams& ember = pass.VFXEmitter(0);
    const rhi::GPUEmitterParams& plasma = pass.VFXEmitter(1);
    // The jets' spawn boxes are centred 1.3 either side of the origin (0, 1, -1).
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ember.emitterOrigin[i], glm::vec3(-1.3f, 1.0f, -1.0f)[i], 1e-5f);
        EXPECT_NEAR(plasma.emitterOrigin[i], glm::vec3(1.3f, 1.0f, -1.0f)[i], 1e-5f);
    }
    EXPECT_EQ(ember.particleStart, 0u);
    EXPECT_EQ(ember.particleCount, 400u);
    EXPECT_EQ(plasma.particleStart, 400u);
    EXPECT_EQ(plasma.particleCount, 400u);
    EXPECT_FLOAT_EQ(ember.gravity, -7.0f);
    EXPECT_FLOAT_EQ(ember.drag, 0.3f);
    EXPECT_FLOAT_EQ(ember.lifetime, 1.8f);
    EXPECT_FLOAT_EQ(plasma.sizeStart, 0.12f);
    EXPECT_FLOAT_EQ(plasma.sizeEnd, 0.22f);
    EXPECT_EQ(ember.modeFlags, 3u);
    EXPECT_GT(ember.speedMax, ember.speedMin);
    EXPECT_GT(ember.coneAxis.y, 0.9f);

    // Both jets are drawn: brighter pixels on each side of the frame.
    const Image jets = Render(world, kEye, kTarget, 3);
    size_t left = 0, right = 0;
    for (uint32_t y = 0; y < jets.height; ++y)
        for (uint32_t x = 0; x < jets.width; ++x) {
            const uint8_t* a = empty.At(x, y);
            const uint8_t* b = jets.At(x, y);
            if (b[0] + b[1] + b[2] > a[0] + a[1] + a[2] + 30) (x < jets.width / 2 ? left : right) += 1;
        }
    EXPECT_GT(left, 30u);
    EXPECT_GT(right, 30u);

    EXPECT_EQ(console.Execute("r.particles.gpu.vfx"), "GPU particles: VFX system applied (256 particles)");
    EXPECT_EQ(pass.EmitterCount(), 1u);
    // A number switches back to the settings emitter.
    EXPECT_EQ(console.Execute("r.particles.gpu 100"), "r.particles.gpu: 100 particle(s)");
    EXPECT_FALSE(pass.EmittersFromVFX());
    renderer->Shutdown();
    EXPECT_FALSE(console.HasCommand("r.particles.gpu.vfx"));
}

TEST_F(RendererTest, AVfxSystemGetsAtMostEightEmittersAndThePoolsEntries) {
    ASSERT_TRUE(InitRenderer());
    rhi::GpuParticlePass& pass = *renderer->gpuParticles;
    rhi::VFXSystemAsset system;
    for (int i = 0; i < 10; ++i) {
        rhi::VFXEmitterDef e;
        e.name = "E" + std::to_string(i);
        e.maxParticles = 1000;
        system.emitters.push_back(e);
    }
    EXPECT_EQ(pass.ApplyVFXSystem(*renderer, system, {0.0f, 0.0f, 0.0f}), 4096u);
    ASSERT_EQ(pass.EmitterCount(), 8u);
    const uint32_t counts[8] = {1000, 1000, 1000, 1000, 96, 0, 0, 0};
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(pass.VFXEmitter(i).particleCount, counts[i]) << i;
        EXPECT_EQ(pass.VFXEmitter(i).particleStart, std::min(i * 1000u, 4096u)) << i;
    }
    core::World world;
    (void)Render(world, kEye, kTarget, 2);  // the simulation runs over all eight records
    renderer->Shutdown();
}

}  // namespace
