// Single-mesh and debug-line draws into the open scene pass on a real device:
// where they land on screen, what they add to the frame's statistics and
// which inputs draw nothing.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/DebugLinePass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 1.0f, -3.0f};
const glm::vec3 kTarget{0.0f, 1.0f, 0.0f};

// Frames of an empty world with extra draws recorded into each one's scene pass.
Image RenderWith(rhi::RendererCore& r, const std::function<void()>& draws, int frames = 2) {
    core::World world;
    const float aspect = float(r.displayWidth) / float(std::max(1u, r.displayHeight));
    const rhi::FrameView view = TestFrameView(world, kEye, kTarget, aspect);
    Image image;
    for (int i = 0; i < frames; ++i) {
        if (i == frames - 1) r.RequestFrameCapture();
        r.BeginFrame();
        draws();
        r.DrawScene(view);
        r.EndFrame();
    }
    EXPECT_TRUE(r.ReadCapturedFrame(image.rgba, image.width, image.height));
    return image;
}

glm::uvec2 ScreenPixel(const glm::vec3& p) {
    const glm::vec4 clip = TestViewProjection(kEye, kTarget, float(kTestWidth) / float(kTestHeight)) * glm::vec4(p, 1.0f);
    const glm::vec2 uv = glm::vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f;
    return {uint32_t(uv.x * kTestWidth), uint32_t(uv.y * kTestHeight)};
}

// Pixels within a small square around a point that turned clearly redder than in the reference frame.
int RedderPixelsNear(const Image& image, const Image& reference, glm::uvec2 at, int radius = 2) {
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const uint8_t* p = image.At(at.x + dx, at.y + dy);
            const uint8_t* q = reference.At(at.x + dx, at.y + dy);
            if (int(p[0]) - int(p[1]) > int(q[0]) - int(q[1]) + 20) ++count;
        }
    }
    return count;
}

// Pixels within a small square around a point that changed from the reference frame.
int ChangedPixelsNear(const Image& image, const Image& reference, glm::uvec2 at, int radius = 2) {
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const uint8_t* p = image.At(at.x + dx, at.y + dy);
            const uint8_t* q = reference.At(at.x + dx, at.y + dy);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12) ++count;
        }
    }
    return count;
}

// Frames compared pixel by pixel: no history, no edge filter over the thin lines.
void PlainFrames() {
    core::ConsoleSystem::Instance().Execute("r.taa 0");
    core::ConsoleSystem::Instance().Execute("r.fxaa 0");
}

void DefaultFrames() {
    core::ConsoleSystem::Instance().Execute("r.taa 1");
    core::ConsoleSystem::Instance().Execute("r.fxaa 1");
}

}  // namespace

// A horizontal and a vertical segment both show in their colour along their
// length (the vertical one takes the other reference axis and does not
// collapse); a degenerate segment before them draws nothing and does not stop them.
TEST_F(RendererTest, DebugLinesAreDrawnAlongTheirSegments) {
    ASSERT_TRUE(InitRenderer());
    PlainFrames();
    // Against the clear colour, without fog over it, a line of any shade stands out.
    renderer->settings.groundPlaneEnabled = false;
    renderer->settings.skyEnabled = false;
    renderer->settings.fogEnabled = false;
    renderer->settings.aerialEnabled = false;
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<DebugLine> lines = {
        {{-0.6f, 1.4f, 0.0f}, {-0.6f, 1.4f, 0.0005f}, red},  // shorter than a millimetre
        {{-1.0f, 0.6f, 0.0f}, {1.0f, 0.6f, 0.0f}, red},
        {{0.0f, 0.8f, 0.0f}, {0.0f, 1.8f, 0.0f}, red},
    };
    const Image none = RenderWith(*renderer, [] {});
    const Image drawn = RenderWith(*renderer, [&] {
        renderer->debugLines = lines;
    });
    struct Probe {
        glm::vec3 point;
        const char* what;
    };
    for (const Probe& p : {Probe{{-0.6f, 0.6f, 0.0f}, "horizontal, left"}, Probe{{0.6f, 0.6f, 0.0f}, "horizontal, right"},
                           Probe{{0.0f, 1.0f, 0.0f}, "vertical, low"}, Probe{{0.0f, 1.6f, 0.0f}, "vertical, high"}}) {
        const glm::uvec2 at = ScreenPixel(p.point);
        EXPECT_GT(ChangedPixelsNear(drawn, none, at), 0) << p.what << " at " << at.x << "," << at.y;
    }
    // Seen face on, the horizontal box shows its colour; the vertical one mostly its edge-on sides.
    EXPECT_GT(RedderPixelsNear(drawn, none, ScreenPixel({0.0f, 0.6f, 0.0f}), 4), 0);
    EXPECT_EQ(ChangedPixelsNear(drawn, none, ScreenPixel({0.5f, 1.3f, 0.0f}), 3), 0) << "away from every line";
    EXPECT_EQ(ChangedPixelsNear(drawn, none, ScreenPixel({-0.6f, 1.4f, 0.0f}), 3), 0) << "the degenerate segment";
    EXPECT_TRUE(renderer->debugLines.empty()) << "a frame's lines are drawn once";
    DefaultFrames();
}

// On a CPU device the lines are gathered and then lit once per pixel: every
// frame is byte for byte the one-pass frame, over the lit level and the sky,
// where lines cross, run on top of one another, lie behind a shape or are
// seen end on, and for the preview's self-lit lines.
TEST_F(RendererTest, DebugLinesGatheredAndLitOncePerPixelGiveTheOnePassFrame) {
    ASSERT_TRUE(InitRenderer());
    PlainFrames();
    std::vector<DebugLine> lines;
    // An editor-like grid towards the horizon, two shades, 1 m apart.
    for (int k = -40; k <= 40; ++k) {
        const glm::vec4 shade = k % 10 == 0 ? glm::vec4(0.5f, 0.5f, 0.5f, 0.9f) : glm::vec4(0.3f, 0.3f, 0.3f, 0.6f);
        lines.push_back({{float(k), 0.02f, -40.0f}, {float(k), 0.02f, 40.0f}, shade});
        lines.push_back({{-40.0f, 0.02f, float(k)}, {40.0f, 0.02f, float(k)}, shade});
    }
    lines.push_back({{-2.0f, 0.5f, 1.0f}, {2.0f, 1.5f, 1.0f}, {0.9f, 0.2f, 0.2f, 1.0f}});   // behind a box
    lines.push_back({{-2.0f, 0.5f, 1.0f}, {2.0f, 1.5f, 1.0f}, {0.2f, 0.9f, 0.2f, 1.0f}});   // on top of it
    lines.push_back({{0.0f, 1.0f, -2.0f}, {0.0f, 1.0f, 4.0f}, {0.2f, 0.2f, 0.9f, 1.0f}});   // end on
    lines.push_back({{0.5f, 0.0f, 0.0f}, {0.5f, 2.5f, 0.0f}, {0.9f, 0.9f, 0.2f, 1.0f}});    // vertical
    core::World world;
    AddShape(world, 0, {0.0f, 0.5f, 0.5f}, {0.6f, 0.4f, 0.3f, 1.0f});
    const auto frame = [&](bool twoPasses) {
        renderer->debugLinePass->twoPasses = twoPasses;
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        const rhi::FrameView view = TestFrameView(world, {0.0f, 1.2f, -3.0f}, {0.0f, 0.6f, 2.0f}, aspect);
        for (int i = 0; i < 2; ++i) {
            if (i == 1) renderer->RequestFrameCapture();
            renderer->BeginFrame();
            renderer->debugLines = lines;
            renderer->DrawScene(view);
            renderer->EndFrame();
        }
        Image image;
        EXPECT_TRUE(renderer->ReadCapturedFrame(image.rgba, image.width, image.height));
        return image;
    };
    const Image one = frame(false);
    const Image two = frame(true);
    VkPhysicalDeviceProperties device{};
    vkGetPhysicalDeviceProperties(renderer->vk->physicalDevice, &device);
    EXPECT_EQ(renderer->debugLinePass->Usable(*renderer),
              !renderer->sceneBindless && device.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU)
        << "the two passes are taken with the non-bindless scene shader on a CPU device, and only there";
    ASSERT_FALSE(one.rgba.empty());
    EXPECT_EQ(DifferingBytes(one, two), 0u);
    const Image none = RenderWith(*renderer, [] {});
    EXPECT_GT(DifferingBytes(one, none), 1000u) << "the lines were not drawn";
    DefaultFrames();
}

// DrawMesh adds one draw with the slot's triangles and vertices; a slot past
// the table draws nothing; a texture id outside the table samples the
// default texture, giving the same picture as no texture.
TEST_F(RendererTest, SingleMeshDrawsCountAndFallBackToTheDefaultTexture) {
    ASSERT_TRUE(InitRenderer());
    PlainFrames();
    renderer->settings.groundPlaneEnabled = false;
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), kTarget);
    const glm::vec4 red{0.9f, 0.1f, 0.1f, 1.0f};
    uint32_t calls = 0, tris = 0, verts = 0;
    const Image plain = RenderWith(*renderer, [&] {
        const uint32_t c0 = renderer->drawCalls, t0 = renderer->triangles, v0 = renderer->vertices;
        renderer->DrawMesh(rhi::kMeshSlotCount, model, red, -1);
        renderer->DrawMesh(0, model, red, -1);
        calls = renderer->drawCalls - c0;
        tris = renderer->triangles - t0;
        verts = renderer->vertices - v0;
    });
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(tris, 12u);
    EXPECT_EQ(verts, 24u);
    const Image outside = RenderWith(*renderer, [&] { renderer->DrawMesh(0, model, red, 100000); });
    const Image empty = RenderWith(*renderer, [] {});
    EXPECT_EQ(RedderPixelsNear(plain, empty, {kTestWidth / 2, kTestHeight / 2}, 5), 121);
    EXPECT_EQ(plain.rgba, outside.rgba);
    DefaultFrames();
}
