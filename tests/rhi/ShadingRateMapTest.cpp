// The per-tile shading-rate map: depth and motion per pixel, the finest pixel
// per tile, partial edge tiles and the foveation falloff.

#include <gtest/gtest.h>

#include <vector>

#include "rhi/private/renderer/ShadingRateMap.h"

namespace zorv::test {
namespace {

using rhi::BuildShadingRateMap;
using rhi::ShadingRateMap;
using rhi::ShadingRateMapSettings;

ShadingRateMapSettings Enabled() {
    ShadingRateMapSettings s;
    s.enabled = true;
    return s;
}

TEST(ShadingRateMapTest, UnusableInputGivesAnEmptyMap) {
    const std::vector<float> full(64, 0.0f), short_(63, 0.0f);
    ShadingRateMapSettings noTile = Enabled();
    noTile.tileSize = 0;
    const struct {
        const char* what;
        const std::vector<float>& depth;
        const std::vector<float>& motion;
        uint32_t w, h;
        ShadingRateMapSettings settings;
    } cases[] = {
        {"zero width", full, full, 0, 8, Enabled()},   {"zero height", full, full, 8, 0, Enabled()},
        {"zero tile", full, full, 8, 8, noTile},       {"short depth", short_, full, 8, 8, Enabled()},
        {"short motion", full, short_, 8, 8, Enabled()},
    };
    for (const auto& c : cases) {
        const ShadingRateMap map = BuildShadingRateMap(c.depth, c.motion, c.w, c.h, c.settings);
        EXPECT_TRUE(map.rates.empty()) << c.what;
        EXPECT_EQ(map.tilesX, 0u) << c.what;
        EXPECT_EQ(map.tilesY, 0u) << c.what;
    }
    // Switched off, the map has its tiles but all at full rate.
    const std::vector<float> far(64 * 36, 1000.0f);
    const ShadingRateMap off = BuildShadingRateMap(far, far, 64, 36, ShadingRateMapSettings{});
    EXPECT_EQ(off.tilesX, 4u);
    EXPECT_EQ(off.tilesY, 3u);
    EXPECT_EQ(off.rates, std::vector<uint8_t>(12, 0));
}

TEST(ShadingRateMapTest, EachPixelTakesTheCoarserRateAndEachTileItsFinestPixel) {
    // One 16 x 16 tile; every pixel but one gets `rest`, pixel 37 gets `one`.
    struct Sample {
        float depth, motion;
    };
    const struct {
        Sample rest, one;
        uint8_t code;
    } cases[] = {
        {{10, 0}, {10, 0}, 0},        // near and still: full rate
        {{100, 0}, {100, 0}, 3},      // between the depth thresholds: 2x2
        {{100, 20}, {100, 20}, 6},    // fast motion wins over the nearer depth
        {{10, 10}, {10, 10}, 3},      // moderate motion coarsens a near pixel
        {{50, 4}, {50, 4}, 0},        // the thresholds themselves are inclusive
        {{150, 16}, {150, 16}, 3},
        {{400, 0}, {100, 0}, 3},      // one 2x2 pixel refines a 4x4 tile
        {{400, 100}, {10, 0}, 0},     // one full-rate pixel is enough
    };
    for (const auto& c : cases) {
        std::vector<float> depth(256, c.rest.depth), motion(256, c.rest.motion);
        depth[37] = c.one.depth;
        motion[37] = c.one.motion;
        const ShadingRateMap map = BuildShadingRateMap(depth, motion, 16, 16, Enabled());
        ASSERT_EQ(map.rates.size(), 1u);
        EXPECT_EQ(map.rates[0], c.code) << "depth " << c.rest.depth << "/" << c.one.depth << " motion "
                                        << c.rest.motion << "/" << c.one.motion;
    }
}

TEST(ShadingRateMapTest, EdgeTilesCoverOnlyThePixelsInsideTheImage) {
    // 20 x 16: the second tile column is 4 pixels wide. Its pixels are far; the
    // next row's first pixels (what a 16-wide stride would read) are near.
    std::vector<float> depth(20 * 16, 10.0f), motion(20 * 16, 0.0f);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 16; x < 20; ++x) depth[y * 20 + x] = 500.0f;
    }
    const ShadingRateMap map = BuildShadingRateMap(depth, motion, 20, 16, Enabled());
    EXPECT_EQ(map.tilesX, 2u);
    EXPECT_EQ(map.tilesY, 1u);
    EXPECT_EQ(map.rates, (std::vector<uint8_t>{0, 6}));

    // Depth rising down the rows, 64 x 36: the last tile row holds 4 pixel rows,
    // all beyond the far threshold like the middle row; the top row starts near.
    std::vector<float> ramp(64 * 36), still(64 * 36, 0.0f);
    for (uint32_t y = 0; y < 36; ++y) {
        for (uint32_t x = 0; x < 64; ++x) ramp[y * 64 + x] = 20.0f + 380.0f * y / 36.0f;
    }
    const ShadingRateMap sample = BuildShadingRateMap(ramp, still, 64, 36, Enabled());
    EXPECT_EQ(sample.tilesX, 4u);
    EXPECT_EQ(sample.tilesY, 3u);
    EXPECT_EQ(sample.rates, (std::vector<uint8_t>{0, 0, 0, 0, 6, 6, 6, 6, 6, 6, 6, 6}));
}

TEST(ShadingRateMapTest, FoveationRefinesOrCoarsensByDistanceFromTheFocus) {
    // 64 x 64 in 16-pixel tiles, focus between the two middle tiles of row 1.
    // Between radii 0.1 and 0.4, tile centres lie 0.125 (2x2), about 0.28 (2x4)
    // or at least 0.375 (4x4) away.
    const std::vector<uint8_t> ring = {6, 4, 4, 6, 6, 3, 3, 6, 6, 4, 4, 6, 6, 6, 6, 6};
    const struct {
        float depth;
        bool finerWins;
        std::vector<uint8_t> rates;
    } cases[] = {
        {500.0f, true, ring},                          // far content: foveation refines the centre
        {10.0f, false, ring},                          // near content: foveation coarsens the rim
        {10.0f, true, std::vector<uint8_t>(16, 0)},    // refining a full-rate tile changes nothing
        {500.0f, false, std::vector<uint8_t>(16, 6)},  // coarsening a 4x4 tile changes nothing
    };
    for (const auto& c : cases) {
        ShadingRateMapSettings s = Enabled();
        s.foveated = true;
        s.focusX = 0.5f;
        s.focusY = 0.375f;
        s.innerRadius = 0.1f;
        s.outerRadius = 0.4f;
        s.finerWins = c.finerWins;
        const std::vector<float> depth(64 * 64, c.depth), motion(64 * 64, 0.0f);
        const ShadingRateMap map = BuildShadingRateMap(depth, motion, 64, 64, s);
        EXPECT_EQ(map.rates, c.rates) << "depth " << c.depth << " finerWins " << c.finerWins;
    }
}

}  // namespace
}  // namespace zorv::test
