#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Log.h"
#include "tests/core/CapturedLog.h"
#include "ui/Font.h"
#include "ui/UIFontChoice.h"

using namespace zorv::ui;

namespace {

Font& BakedFont() {
    static Font font = [] {
        Font f;
        f.LoadFromMemory(BuiltInFontData(), BuiltInFontSize(), 64.0f, 1024);
        return f;
    }();
    return font;
}
}  // namespace

TEST(Font, AtlasSizeForPixelSize) {
    const std::pair<float, uint32_t> cases[] = {{8, 256}, {64, 1024}, {128, 2048}, {1000, 4096}};
    for (auto [px, atlas] : cases) EXPECT_EQ(ChooseAtlasSize(px), atlas) << px;
}

TEST(Font, BakesBuiltInFont) {
    const Font& f = BakedFont();
    ASSERT_TRUE(f.loaded);
    EXPECT_GT(BuiltInFontSize(), 100000u);
    EXPECT_EQ(f.pixels.size(), 1024u * 1024u);
    EXPECT_EQ(f.pixels[1023 * 1024 + 1023], 255);
    EXPECT_EQ(f.pixels[1022 * 1024 + 1022], 255);
    EXPECT_FLOAT_EQ(f.whiteU, (1022.0f + 0.5f) / 1024.0f);
    EXPECT_GT(f.ascent, 0.0f);
    EXPECT_GT(f.lineHeight, f.ascent);
    const Glyph& a = f.GetGlyph('A');
    EXPECT_GT(a.width, 0.0f);
    EXPECT_GT(a.advance, 0.0f);
    EXPECT_NEAR(a.uMax - a.uMin, a.width / 1024.0f, 1e-6f);
    EXPECT_LT(a.yOffset, 0.0f);  // the box rises above the baseline
    EXPECT_EQ(f.GetGlyph(' ').width, 0.0f);
    // Bytes outside printable ASCII, such as a UTF-8 lead byte, map to the space.
    EXPECT_EQ(&f.GetGlyph(static_cast<char>(0xC3)), &f.GetGlyph(' '));
    EXPECT_EQ(&f.GetGlyph('\x7f'), &f.GetGlyph(' '));
}

TEST(Font, MeasureText) {
    const Font& f = BakedFont();
    EXPECT_EQ(f.MeasureText("").x, 0.0f);
    EXPECT_EQ(f.MeasureText("").y, 0.0f);
    EXPECT_FLOAT_EQ(f.MeasureText("Hello").y, f.lineHeight);
    const float ab = f.MeasureText("ab").x;
    EXPECT_FLOAT_EQ(ab, f.GetGlyph('a').advance + f.GetGlyph('b').advance);
    const Vec2 two = f.MeasureText("abcdef\nab");
    EXPECT_FLOAT_EQ(two.x, ab);
    EXPECT_FLOAT_EQ(two.y, 2.0f * f.lineHeight);
    EXPECT_FLOAT_EQ(f.MeasureText("ab", 32.0f).x, ab * 0.5f);
    Font unloaded;
    EXPECT_EQ(unloaded.MeasureText("abc", 17).x, 0.0f);
}

TEST(Font, LoadFailures) {
    zorv::test::CapturedLog log;
    Font small;
    EXPECT_FALSE(small.LoadFromMemory(BuiltInFontData(), BuiltInFontSize(), 64.0f, 64));
    EXPECT_TRUE(log.Has("Font: stbtt_BakeFontBitmap failed (result="));
    EXPECT_TRUE(small.pixels.empty());
    EXPECT_FALSE(small.loaded);

    const std::vector<uint8_t> junk(8, 0);
    Font bad;
    EXPECT_FALSE(bad.LoadFromMemory(junk.data(), junk.size(), 17.0f, 256));
    EXPECT_TRUE(bad.pixels.empty());

    Font missing;
    EXPECT_FALSE(missing.LoadFromFile("/nonexistent/zorv-font.ttf", 17.0f, 256));
    EXPECT_TRUE(log.Has("Font: failed to open '/nonexistent/zorv-font.ttf'"));
}

TEST(Font, StartupChoiceLogsRealFile) {
    zorv::test::CapturedLog log;
    Font f;
    ASSERT_TRUE(LoadUIFont(f, 1.0f, false));
    EXPECT_EQ(f.atlasSize, 1024u);
    const std::string expected = "UI font: bundled " + std::string(BuiltInFontName()) + " (" +
                                 std::to_string(BuiltInFontSize() >> 10) + " KB, 64px bake, 1024 atlas)";
    EXPECT_TRUE(log.Has(expected)) << expected;
}
