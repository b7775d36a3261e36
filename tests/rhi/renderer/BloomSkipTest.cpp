// The bloom's tent up-samples left out where their tiles mark every texel they
// read as zero draw the very picture the up-samples drawn everywhere draw (the
// tiles' stand-in skips nothing): with a bright spot in the middle, at the
// image's left edge, in the top right corner, at half the render size (levels
// of odd sizes, tiles cut short at the edges), and without one. Where the spot
// is, the bloom shows. The first down-sample's bound covers every texel its
// taps read, a bound without its apron would leave out lit pixels, and with
// the threshold just below the brightest average the picture is unchanged too.

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/gtc/packing.hpp>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/BloomPass.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 2.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};

class BloomSkipTest : public RendererTest {};

TEST_F(BloomSkipTest, SkippingTheUpSamplesWhereTheyAddNothingLeavesThePictureUnchanged) {
    ASSERT_TRUE(InitRenderer());
    rhi::BloomPass& bloom = *renderer->bloom;
    ASSERT_NE(bloom.tiles.shared.pipeline, nullptr);
    renderer->settings.taaEnabled = false;
    renderer->settings.lensFlare = 0.0f;
    renderer->settings.bloomEnabled = true;
    renderer->settings.sunDirection = glm::vec3(0.0f, -0.3f, 1.0f);
    renderer->settings.sunIntensity = 0.0f;
    struct Case {
        const char* name;
        float lampIntensity;
        glm::vec3 spot;
        const char* renderScale;
    };
    const Case cases[] = {
        {"bright spot in the middle", 80.0f, {0.0f, 0.5f, 0.0f}, "1"},
        {"bright spot at the left edge", 80.0f, {-5.6f, 0.5f, 0.0f}, "1"},
        {"bright spot in the top right corner", 80.0f, {5.4f, 3.3f, 0.0f}, "1"},
        {"bright spot at half the render size", 80.0f, {0.3f, 0.7f, 0.0f}, "0.5"},
        {"bright spot at a third of the render size", 80.0f, {-0.4f, 0.9f, 0.0f}, "0.33"},
        {"no bright spot", 0.0f, {0.0f, 0.5f, 0.0f}, "1"},
    };
    for (const Case& c : cases) {
        core::World world;
        AddLitSpot(world, c.spot, c.lampIntensity);

        core::ConsoleSystem::Instance().Execute(std::string("r.renderScale ") + c.renderScale);
        ASSERT_TRUE(bloom.tiles.CreateTargets(*renderer, renderer->hdrTarget, bloom.mips)) << c.name;
        ASSERT_TRUE(bloom.tiles.CanRecord(0) && bloom.tiles.CanRecord(1) && bloom.tiles.CanRecord(2)) << c.name;
        (void)Render(world, kEye, kTarget, 4);  // the sky tables settle first
        auto capture = [&] { return RenderAfterHistoryReset(world, kEye, kTarget); };
        ExpectSkipLeavesThePicture(c.name, c.lampIntensity > 0.0f, capture, [&] { bloom.tiles.DestroyTargets(*renderer); },
                                   [&](bool on) { renderer->settings.bloomEnabled = on; });
    }
    core::ConsoleSystem::Instance().Execute("r.renderScale 1");
}

TEST_F(BloomSkipTest, TheDownSampleBoundCoversWhatItsTapsReadAndItsSkipHoldsJustAboveTheThreshold) {
    ASSERT_TRUE(InitRenderer());
    rhi::BloomPass& bloom = *renderer->bloom;
    ASSERT_TRUE(bloom.tiles.CanRecord(rhi::BloomTiles::kHdrBound));
    renderer->settings.taaEnabled = false;
    renderer->settings.lensFlare = 0.0f;
    renderer->settings.bloomEnabled = true;
    renderer->settings.sunIntensity = 0.0f;
    const float intensity = renderer->settings.bloomIntensity;
    const float threshold = renderer->settings.bloomThreshold;
    core::World world;
    AddLitSpot(world, {0.0f, 0.5f, 0.0f}, 80.0f);
    // No intensity: the bloom adds +0 and the HDR image stays what the bound saw.
    renderer->settings.bloomIntensity = 0.0f;
    (void)Render(world, kEye, kTarget, 4);
    renderer->device->WaitIdle();
    const rhi::GpuImage& hdrImage = renderer->hdrTarget;
    const rhi::GpuImage& boundImage = bloom.tiles.tiles[rhi::BloomTiles::kHdrBound];
    const std::vector<uint16_t> halves = ReadHalfImage(*renderer, hdrImage, 4, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    const std::vector<uint16_t> boundWords = ReadHalfImage(*renderer, boundImage, 2);
    ASSERT_FALSE(halves.empty());
    ASSERT_FALSE(boundWords.empty());
    std::vector<float> bounds(boundWords.size() / 2);
    std::memcpy(bounds.data(), boundWords.data(), bounds.size() * 4);
    const int w = int(hdrImage.width), h = int(hdrImage.height);
    // Even sizes put every tap on a texel corner: its bilinear sample is the mean of four texels.
    ASSERT_TRUE(w % 2 == 0 && h % 2 == 0);
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint16_t* t = &halves[(size_t(y) * w + x) * 4];
        return glm::vec3(glm::unpackHalf1x16(t[0]), glm::unpackHalf1x16(t[1]), glm::unpackHalf1x16(t[2]));
    };
    auto peak = [&](int x, int y) {
        const glm::vec3 c = texel(x, y);
        return std::max({c.r, c.g, c.b});
    };
    // The down-sample's average before the threshold, in its largest channel.
    auto average = [&](int px, int py) {
        auto tap = [&](int dx, int dy) {
            const int x = 2 * px + dx, y = 2 * py + dy;  // the corner's lower texel
            return 0.25f * (texel(x, y) + texel(x + 1, y) + texel(x, y + 1) + texel(x + 1, y + 1));
        };
        glm::vec3 corners(0.0f);
        for (int dy : {-2, 0, 2}) {
            for (int dx : {-2, 0, 2}) corners += tap(dx, dy) * float(((dx == 0) + 1) * ((dy == 0) + 1));
        }
        const glm::vec3 sum = 0.03125f * corners + 0.125f * (tap(-1, -1) + tap(1, -1) + tap(-1, 1) + tap(1, 1));
        return std::max({sum.r, sum.g, sum.b});
    };
    // Per tile: the brightest texel its taps reach, the brightest in the tile
    // alone, and the brightest average of its pixels.
    const int tilesWide = int(boundImage.width), tilesHigh = int(boundImage.height);
    size_t uncovered = 0, missedWithoutApron = 0;
    float brightest = 0.0f;
    for (int ty = 0; ty < tilesHigh; ++ty) {
        for (int tx = 0; tx < tilesWide; ++tx) {
            float inner = 0.0f, reached = 0.0f;
            for (int y = 16 * ty - 3; y <= 16 * ty + 17; ++y) {
                for (int x = 16 * tx - 3; x <= 16 * tx + 17; ++x) {
                    const float v = peak(x, y);
                    reached = std::max(reached, v);
                    if (x >= 16 * tx && x < 16 * tx + 16 && y >= 16 * ty && y < 16 * ty + 16) inner = std::max(inner, v);
                }
            }
            uncovered += bounds[size_t(ty) * tilesWide + tx] < reached;
            float lit = 0.0f;
            for (int py = 8 * ty; py < 8 * ty + 8 && py < h / 2; ++py) {
                for (int px = 8 * tx; px < 8 * tx + 8 && px < w / 2; ++px) lit = std::max(lit, average(px, py));
            }
            brightest = std::max(brightest, lit);
            // A bound over the tile alone falls below texels its taps read.
            missedWithoutApron += reached > inner * 1.01f + 1e-3f;
        }
    }
    EXPECT_EQ(uncovered, 0u);
    EXPECT_GT(missedWithoutApron, 0u);
    ASSERT_GT(brightest, threshold * 1.05f);

    // Only the brightest averages pass: the picture is the same with the
    // skip and without it.
    renderer->settings.bloomIntensity = intensity;
    renderer->settings.bloomThreshold = brightest * 0.97f;
    auto capture = [&] { return RenderAfterHistoryReset(world, kEye, kTarget); };
    const Image skipping = capture();
    renderer->device->WaitIdle();
    bloom.tiles.DestroyTargets(*renderer);
    const Image everywhere = capture();
    ASSERT_FALSE(skipping.rgba.empty());
    EXPECT_EQ(DifferingBytes(skipping, everywhere), 0u);
    renderer->settings.bloomThreshold = threshold;
    renderer->device->WaitIdle();
}

}  // namespace
