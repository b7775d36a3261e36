// GPU particles on a device: seeding through the console (clamped to the
// pool), the field brightening the frame additively, the simulation moving
// it from frame to frame, and the particle commands' replies.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/GpuParticlePass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 3.0f, -9.0f};
const glm::vec3 kTarget{0.0f, 2.5f, 0.0f};

TEST_F(RendererTest, GpuParticlesSeedFromTheConsoleAndBrightenTheFrame) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->gpuParticles->IsReady());
    EXPECT_TRUE(Log().Contains("GPU particles ready (pool 4096 particles)"));
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    core::World world;
    // Frames are compared pixel by pixel: no history carried between them.
    renderer->settings.taaEnabled = false;
    const Image empty = Render(world, kEye, kTarget, 2);

    EXPECT_EQ(console.Execute("r.particles.gpu 5000"), "r.particles.gpu: 4096 particle(s)");
    EXPECT_EQ(console.Execute("r.particles.gpu"), "r.particles.gpu = 4096 particle(s)");
    const Image first = Render(world, kEye, kTarget, 2);
    const Image later = Render(world, kEye, kTarget, 3);
    ASSERT_EQ(first.rgba.size(), empty.rgba.size());
    // Additive: no pixel darker than without particles, many brighter.
    size_t brighter = 0, darker = 0, moved = 0;
    for (size_t i = 0; i < empty.rgba.size(); i += 4) {
        const int a = empty.rgba[i] + empty.rgba[i + 1] + empty.rgba[i + 2];
        const int b = first.rgba[i] + first.rgba[i + 1] + first.rgba[i + 2];
        const int c = later.rgba[i] + later.rgba[i + 1] + later.rgba[i + 2];
        if (b > a + 30) ++brighter;
        if (b + 6 < a) ++darker;
        if (std::abs(c - b) > 30) ++moved;
    }
    const size_t pixels = empty.rgba.size() / 4;
    EXPECT_GT(brighter, pixels / 50);
    EXPECT_EQ(darker, 0u);
    // The simulation moves the field between frames.
    EXPECT_GT(moved, pixels / 200);
    EXPECT_GE(renderer->gpuParticles->settings.frameSeed, 5u);

    EXPECT_EQ(console.Execute("r.particles.gpu 0"), "r.particles.gpu: 0 particle(s)");
    const Image cleared = Render(world, kEye, kTarget, 2);
    EXPECT_TRUE(cleared.rgba == empty.rgba);
}

TEST_F(RendererTest, GpuParticleCommandsSteerTheEmitter) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"r.particles.gpu x", "usage: r.particles.gpu <n>"},
        {"r.particles.gpu -3", "r.particles.gpu: 0 particle(s)"},
        {"r.particles.curl -2", "r.particles.curl = 0.000000"},
        {"r.particles.curl 1.5", "r.particles.curl = 1.500000"},
        {"r.particles.curl abc", "usage: r.particles.curl <strength>"},
        {"r.particles.shape 7", "r.particles.shape = 2"},
        {"r.particles.shape 1 2 3 4", "r.particles.shape = 1"},
        {"r.particles.shape 0 1 2 q", "usage: r.particles.shape <0|1|2> [sx sy sz]"},
        {"r.particles.attractor", "r.particles.attractor strength = 0.000000"},
        {"r.particles.attractor 1 2", "usage: r.particles.attractor <x y z> <strength>"},
        {"r.particles.attractor 1 2 3 -4", "r.particles.attractor set (strength -4.000000)"},
        {"r.particles.cone 0 1 0 200 5 2", "r.particles.cone set"},
        {"r.particles.cone 0 1", "usage: r.particles.cone <ax ay az> <angleDeg> <speedMin> <speedMax>"},
        {"r.particles.stretch", "usage: r.particles.stretch <factor>"},
        {"r.particles.stretch 0.5", "r.particles.stretch set"},
    };
    for (const Case& c : cases) EXPECT_EQ(console.Execute(c.line), c.reply) << c.line;
    const rhi::GPUEmitterParams e = renderer->gpuParticles->BuildDefaultEmitter();
    // The failed call stored its shape before its sizes failed; the sizes are the call before's.
    EXPECT_EQ(e.emitterShape, 0u);
    EXPECT_EQ(renderer->gpuParticles->settings.size, glm::vec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(e.attractorPos, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(e.attractorStrength, -4.0f);
    EXPECT_NEAR(e.coneAngle, 3.14159265f, 1e-5f);
    EXPECT_FLOAT_EQ(e.speedMin, 5.0f);
    EXPECT_FLOAT_EQ(e.speedMax, 5.0f);  // never below the minimum
    EXPECT_FLOAT_EQ(e.curlStrength, 1.5f);
    renderer->Shutdown();
    EXPECT_FALSE(console.HasCommand("r.particles.gpu"));
}

}  // namespace
