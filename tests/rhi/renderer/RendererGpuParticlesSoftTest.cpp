// Soft GPU particles: r.particles.soft's replies and clamp, and a field of
// particles crossing a wall that fades next to the wall only with a range
// (and draws the hard picture again once the range is back at 0).

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/GpuParticlePass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 1.2f, -5.0f};
const glm::vec3 kTarget{0.0f, 1.2f, 0.0f};

TEST_F(RendererTest, GpuParticleSoftCommandClampsAndAnswers) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    ASSERT_TRUE(console.HasCommand("r.particles.soft"));
    struct Case {
        const char* line;
        const char* reply;
        float stored;
    };
    const Case cases[] = {
        {"r.particles.soft 0.75", "r.particles.soft set", 0.75f},
        {"r.particles.soft", "usage: r.particles.soft <range>", 0.75f},
        {"r.particles.soft wall", "usage: r.particles.soft <range>", 0.75f},
        {"r.particles.soft -2", "r.particles.soft set", 0.0f},
        {"r.particles.soft 3", "r.particles.soft set", 3.0f},
        {"r.particles.soft 0", "r.particles.soft set", 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console.Execute(c.line), c.reply) << c.line;
        EXPECT_FLOAT_EQ(renderer->gpuParticles->settings.softRange, c.stored) << c.line;
    }
    renderer->Shutdown();
    EXPECT_FALSE(console.HasCommand("r.particles.soft"));
}

// Sum over a rectangle of how much brighter the frame is than the one without particles.
double Added(const Image& frame, const Image& empty, const glm::ivec4& rect) {
    double sum = 0.0;
    for (int y = rect.y; y < rect.w; ++y) {
        for (int x = rect.x; x < rect.z; ++x) {
            const uint8_t* a = frame.At(x, y);
            const uint8_t* b = empty.At(x, y);
            sum += std::max(0, (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]));
        }
    }
    return sum;
}

// The pixel rectangle of a world rectangle at depth z, in a width x height frame.
glm::ivec4 ScreenRect(const glm::mat4& viewProj, glm::vec2 lo, glm::vec2 hi, float z, uint32_t width, uint32_t height) {
    auto pixel = [&](glm::vec2 p) {
        const glm::vec4 clip = viewProj * glm::vec4(p, z, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(width, height));
    };
    const glm::ivec2 a = pixel(lo), b = pixel(hi);
    const glm::ivec2 mn = glm::clamp(glm::min(a, b), glm::ivec2(0), glm::ivec2(width, height));
    const glm::ivec2 mx = glm::clamp(glm::max(a, b), glm::ivec2(0), glm::ivec2(width, height));
    return {mn.x, mn.y, mx.x, mx.y};
}

TEST_F(RendererTest, SoftGpuParticlesFadeWhereTheyMeetAWall) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->gpuParticles->IsReady());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Frames are compared pixel by pixel: no history carried between them, and
    // no glow spreading the open field's light over the wall.
    renderer->settings.taaEnabled = false;
    renderer->settings.upscaleEnabled = false;
    renderer->settings.bloomEnabled = false;
    // A dark wall on the left whose front face is z = 0; open background on the right.
    core::World world;
    AddShape(world, 0, {-1.2f, 1.0f, 1.0f}, {0.15f, 0.15f, 0.15f, 1.0f}, 2.0f);

    // Still particles in a thin box straddling the wall's face, across the whole view.
    rhi::GpuParticleSettings& s = renderer->gpuParticles->settings;
    s.origin = {0.0f, 1.2f, -0.05f};
    s.gravity = 0.0f;
    s.lifetime = 100.0f;
    s.colorOverLife = s.sizeOverLife = true;
    s.colorStart = s.colorEnd = {0.3f, 0.25f, 0.15f, 1.0f};
    s.sizeStart = s.sizeEnd = 0.1f;
    ASSERT_EQ(console.Execute("r.particles.shape 2 2 0.4 0.12"), "r.particles.shape = 2");
    ASSERT_EQ(console.Execute("r.particles.cone 0 1 0 0 0 0"), "r.particles.cone set");

    // Each picture from the same freshly seeded pool, so only the range differs.
    auto frame = [&](const char* soft, int count) {
        EXPECT_EQ(console.Execute(soft), "r.particles.soft set");
        EXPECT_EQ(console.Execute("r.particles.gpu " + std::to_string(count)),
                  "r.particles.gpu: " + std::to_string(count) + " particle(s)");
        return Render(world, kEye, kTarget, 2);
    };

    // Both render scales: the depth copy follows the render extent.
    for (const char* scale : {"r.renderScale 1.0", "r.renderScale 0.5"}) {
        SCOPED_TRACE(scale);
        console.Execute(scale);
        const Image empty = frame("r.particles.soft 0", 0);
        const Image hard = frame("r.particles.soft 0", 800);
        const Image soft = frame("r.particles.soft 3", 800);
        const Image hardAgain = frame("r.particles.soft 0", 800);
        ASSERT_EQ(hard.rgba.size(), empty.rgba.size());
        ASSERT_EQ(soft.rgba.size(), empty.rgba.size());

        const float aspect = float(hard.width) / float(std::max(1u, hard.height));
        const glm::mat4 vp = TestViewProjection(kEye, kTarget, aspect);
        const glm::ivec4 atWall = ScreenRect(vp, {-1.9f, 0.9f}, {-0.5f, 1.5f}, -0.05f, hard.width, hard.height);
        const glm::ivec4 inOpen = ScreenRect(vp, {0.5f, 0.9f}, {1.9f, 1.5f}, -0.05f, hard.width, hard.height);
        ASSERT_GT(atWall.z - atWall.x, 10);
        ASSERT_GT(inOpen.z - inOpen.x, 10);

        const double hardWall = Added(hard, empty, atWall), softWall = Added(soft, empty, atWall);
        const double hardOpen = Added(hard, empty, inOpen), softOpen = Added(soft, empty, inOpen);
        // The hard field shows on both sides.
        EXPECT_GT(hardWall, 0.2 * hardOpen);
        EXPECT_GT(hardOpen, 0.0);
        // Within 0.17 of the wall a range of 3 keeps at most 6% of each particle
        // (more on screen, as the tone curve flattens the bright hard field).
        EXPECT_LT(softWall, 0.35 * hardWall);
        // Far from any surface the range changes nothing.
        EXPECT_NEAR(softOpen, hardOpen, 0.05 * hardOpen);
        // Range 0 is the hard picture, bit for bit.
        EXPECT_TRUE(hardAgain.rgba == hard.rgba);
    }
    console.Execute("r.renderScale 1.0");
}

}  // namespace
