// Reflection probes on the device: the face cameras lay each face out as the
// cube sampler reads it, a capture puts a coloured object where its direction
// says (seen through the PNG dump), the roughness mips blur the horizon more
// with every level while keeping its light, and the probe table follows the
// frame view's probe entities with one capture per change.

#include <cmath>
#include <filesystem>

#include <stb_image.h>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/ReflectionProbePass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

// The cube sampler's layout (the Vulkan cube-map face selection): the
// direction of a face's texel at u (right) and v (down), both in [-1, 1].
glm::vec3 SamplerDirection(uint32_t face, float u, float v) {
    switch (face) {
        case 0: return glm::normalize(glm::vec3(1.0f, -v, -u));
        case 1: return glm::normalize(glm::vec3(-1.0f, -v, u));
        case 2: return glm::normalize(glm::vec3(u, 1.0f, v));
        case 3: return glm::normalize(glm::vec3(u, -1.0f, -v));
        case 4: return glm::normalize(glm::vec3(u, -v, 1.0f));
        default: return glm::normalize(glm::vec3(-u, -v, -1.0f));
    }
}

// Where a world point lands on a face: normalised device x and y (y down, as texel rows).
glm::vec2 Project(const glm::mat4& viewProj, const glm::vec3& p) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    return glm::vec2(c.x, c.y) / c.w;
}

double Luma(const std::vector<float>& rgba, uint32_t size, uint32_t y0, uint32_t y1) {
    double sum = 0.0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float* t = &rgba[(size_t(y) * size + x) * 4];
            sum += 0.2126 * t[0] + 0.7152 * t[1] + 0.0722 * t[2];
        }
    return sum / double(size_t(y1 - y0) * size);
}

class ReflectionProbeTest : public RendererTest {
protected:
    std::string Exec(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    // Frames of the world seen from a fixed camera; the probes follow the view.
    void Frames(core::World& world, int count) {
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        for (int i = 0; i < count; ++i) {
            const rhi::FrameView view = TestFrameView(world, {0.0f, 3.0f, -8.0f}, {0.0f, 1.0f, 0.0f}, aspect);
            renderer->BeginFrame();
            renderer->DrawScene(view);
            renderer->EndFrame();
        }
    }

    std::filesystem::path TempPng(const char* name) {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove(p);
        m_files.push_back(p);
        return p;
    }
    void TearDown() override {
        for (const auto& p : m_files) std::filesystem::remove(p);
        RendererTest::TearDown();
    }

private:
    std::vector<std::filesystem::path> m_files;
};

}  // namespace

// Every face camera sends the direction of texel (u, v) to device coordinates
// (u, v): a face captured through it is sampled back in the same place.
TEST(ReflectionProbeFaces, EachFaceCameraMatchesTheCubeSamplerLayout) {
    const glm::vec3 centre(2.0f, -1.0f, 7.0f);
    const glm::vec2 samples[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {-0.6f, 0.3f}, {0.7f, -0.8f}, {-0.9f, -0.9f}};
    for (uint32_t face = 0; face < 6; ++face) {
        const glm::mat4 viewProj = rhi::ProbeFaceViewProjection(centre, face);
        for (const glm::vec2& uv : samples) {
            const glm::vec3 point = centre + SamplerDirection(face, uv.x, uv.y) * 10.0f;
            const glm::vec2 ndc = Project(viewProj, point);
            EXPECT_NEAR(ndc.x, uv.x, 1e-4f) << "face " << face << " u " << uv.x << " v " << uv.y;
            EXPECT_NEAR(ndc.y, uv.y, 1e-4f) << "face " << face << " u " << uv.x << " v " << uv.y;
        }
    }
}

// A red block above and to the right in the +X face's view shows up there in
// the dumped face: 256 x 256, opaque, red where the block is.
TEST_F(ReflectionProbeTest, ACapturedFaceShowsTheSceneWhereItsDirectionSays) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->probes->HasProbeImage());
    core::World world;
    // Seen from (0, 2, 0): direction (1, 0.4, -0.3), so u = 0.3 and v = -0.4 on face 0.
    AddShape(world, 0, {5.0f, 4.0f, -1.5f}, {1.0f, 0.0f, 0.0f, 1.0f}, 1.2f);
    EXPECT_EQ(Exec("r.reflection.probe.pos 0 0 2 0"), "r.reflection.probe.pos[0] = (0, 2, 0)");
    EXPECT_EQ(Exec("r.reflection.probe 1"), "r.reflection.probe = 1");
    Frames(world, 3);
    EXPECT_EQ(renderer->probes->captureCount, 1u);
    EXPECT_TRUE(Log().Contains("Reflection probes captured (1 probes \u00d7 6 faces, drawing ground)"));

    const std::filesystem::path path = TempPng("zorv_probe_face0.png");
    ASSERT_TRUE(renderer->CaptureProbeFaceToPNG(0, 0, path.string()));
    int w = 0, h = 0, n = 0;
    unsigned char* decoded = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    double sx = 0.0, sy = 0.0;
    int red = 0;
    bool opaque = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = decoded + (size_t(y) * w + x) * 4;
            opaque = opaque && p[3] == 255;
            if (p[0] > 60 && p[0] > 3 * p[1] && p[0] > 3 * p[2]) {
                sx += x;
                sy += y;
                ++red;
            }
        }
    stbi_image_free(decoded);
    EXPECT_TRUE(opaque);
    ASSERT_GT(red, 100);
    EXPECT_NEAR(sx / red, (0.3 + 1.0) * 128.0, 16.0);
    EXPECT_NEAR(sy / red, (-0.4 + 1.0) * 128.0, 16.0);
    EXPECT_TRUE(Log().Contains("Captured probe 0 face 0 to " + path.string() + " (Reinhard-tonemapped)"));
}

// Indices out of range are refused with the log line and write nothing.
TEST_F(ReflectionProbeTest, ADumpOutOfRangeIsRefusedAndWritesNoFile) {
    ASSERT_TRUE(InitRenderer());
    struct Case {
        uint32_t probe;
        uint32_t face;
    };
    for (const Case c : {Case{4, 0}, Case{0, 6}, Case{7, 9}}) {
        const std::filesystem::path path = TempPng("zorv_probe_refused.png");
        Log().Clear();
        EXPECT_FALSE(renderer->CaptureProbeFaceToPNG(c.probe, c.face, path.string()));
        EXPECT_TRUE(Log().Contains("CaptureProbeFaceToPNG: index out of range")) << c.probe << " " << c.face;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(Exec("r.reflection.probe.dumpface 0 6"), "dump failed (see log)");
}

// The +X face of a probe over the ground sees sky above the horizon and ground
// below it. Each rougher mip is the size it should be, blurs the horizon more
// than the one before, and keeps the face's light within a few percent
// (the GGX lobe spreads it, it does not add or lose it).
TEST_F(ReflectionProbeTest, RougherMipsBlurTheHorizonAndKeepItsLight) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    Exec("r.reflection.probe.pos 0 0 2 0");
    Exec("r.reflection.probe 1");
    Frames(world, 3);
    ASSERT_EQ(renderer->probes->captureCount, 1u);

    double previousContrast = 1e30;
    double meanMip0 = 0.0;
    for (uint32_t mip = 0; mip < rhi::kProbeMips; ++mip) {
        std::vector<float> texels;
        uint32_t size = 0;
        ASSERT_TRUE(renderer->probes->ReadFace(*renderer, 0, 0, mip, texels, size));
        ASSERT_EQ(size, 256u >> mip);
        const double sky = Luma(texels, size, 0, size / 4), ground = Luma(texels, size, size * 3 / 4, size);
        const double contrast = std::fabs(sky - ground);
        const double mean = Luma(texels, size, 0, size);
        if (mip == 0) {
            meanMip0 = mean;
            ASSERT_GT(contrast, 0.05 * mean) << "no horizon to blur";
        } else {
            EXPECT_LE(contrast, previousContrast * 1.02) << "mip " << mip;
            EXPECT_NEAR(mean, meanMip0, 0.2 * meanMip0) << "mip " << mip;
        }
        previousContrast = contrast;
    }
    // Roughness 1 spreads the lobe over the hemisphere: the bands come much closer.
    std::vector<float> sharp, blurred;
    uint32_t s0 = 0, s6 = 0;
    ASSERT_TRUE(renderer->probes->ReadFace(*renderer, 0, 0, 1, sharp, s0));
    ASSERT_TRUE(renderer->probes->ReadFace(*renderer, 0, 0, 6, blurred, s6));
    const double c1 = std::fabs(Luma(sharp, s0, 0, s0 / 4) - Luma(sharp, s0, s0 * 3 / 4, s0));
    const double c6 = std::fabs(Luma(blurred, s6, 0, s6 / 4) - Luma(blurred, s6, s6 * 3 / 4, s6));
    EXPECT_LT(c6, 0.8 * c1);
}

// Probe entities set the table and capture once per change; a frame with no
// change captures nothing; removing the last entity captures once more and
// keeps the table as it was. Disabled probes are not gathered; four at most.
TEST_F(ReflectionProbeTest, TheTableFollowsProbeEntitiesWithOneCapturePerChange) {
    ASSERT_TRUE(InitRenderer());
    rhi::ReflectionProbePass& probes = *renderer->probes;
    core::World world;
    Exec("r.reflection.probe 1");
    Frames(world, 3);
    const uint32_t base = probes.captureCount;
    EXPECT_EQ(base, 1u);  // the first capture, once the sky exists

    auto addProbe = [&](const glm::vec3& p, float radius, bool enabled) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = p;
        world.AddComponent(e, t);
        ReflectionProbeComponent c;
        c.influenceRadius = radius;
        c.enabled = enabled;
        world.AddComponent(e, c);
        return e;
    };
    const EntityID off = addProbe({9.0f, 9.0f, 9.0f}, 3.0f, false);
    const EntityID a = addProbe({3.0f, 4.0f, 5.0f}, 12.0f, true);
    Frames(world, 2);
    EXPECT_EQ(probes.settings.count, 1);
    EXPECT_EQ(probes.settings.positions[0], glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(probes.settings.radii[0], 12.0f);
    EXPECT_EQ(probes.captureCount, base + 1);
    Frames(world, 2);
    EXPECT_EQ(probes.captureCount, base + 1);

    std::vector<EntityID> more;
    for (int i = 0; i < 4; ++i) more.push_back(addProbe({float(i), 1.0f, 0.0f}, 5.0f, true));
    Frames(world, 2);
    EXPECT_EQ(probes.settings.count, 4);
    EXPECT_EQ(probes.captureCount, base + 2);

    for (EntityID e : more) world.DestroyEntity(e);
    world.DestroyEntity(a);
    world.DestroyEntity(off);
    Frames(world, 3);
    EXPECT_EQ(probes.captureCount, base + 3);
    EXPECT_EQ(probes.settings.count, 4);  // the last table stays
    EXPECT_EQ(probes.settings.positions[0], glm::vec3(3.0f, 4.0f, 5.0f));
}

// Off, the probes are not captured at all; a refresh while off is kept for
// when they are switched on. A dump of a stale array captures it first.
TEST_F(ReflectionProbeTest, CapturesWaitUntilSomethingReadsTheProbes) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    Frames(world, 3);
    EXPECT_EQ(renderer->probes->captureCount, 0u);
    EXPECT_EQ(Exec("r.reflection.probe.refresh"), "Reflection probe refresh requested");
    Frames(world, 2);
    EXPECT_EQ(renderer->probes->captureCount, 0u);
    const std::filesystem::path path = TempPng("zorv_probe_stale.png");
    EXPECT_EQ(Exec("r.reflection.probe.dumpface 0 2 " + path.string()),
              "Dumped probe 0 face 2 \u2192 " + path.string());
    EXPECT_EQ(renderer->probes->captureCount, 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
    Exec("r.reflection.probe 1");
    Frames(world, 2);
    EXPECT_EQ(renderer->probes->captureCount, 1u);  // already current
}
