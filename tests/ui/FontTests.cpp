/*
 * Checks the UI font from loading to lookup: atlas size, baking, text measurement, failed loads,
 * the font picked at startup and UTF-8 decoding. Most glyph checks share one font, baked on first
 * use at 64 pixels into a 1024 atlas, and sizes in them are relative to that bake. The coverage
 * test ties the parts together: it collects the non-ASCII code points written in the source tree
 * and looks each one up in the shared font. A character without a glyph falls back to the space,
 * so the tests compare glyph addresses to tell a real glyph from the fallback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "tests/core/CapturedLog.h"
#include "ui/Font.h"
#include "ui/UIFontChoice.h"

using namespace zorv::ui;

namespace {

// The static is baked on the first call and reused afterwards, which spares each test a bake. The
// result of the load is dropped here, so tests that depend on it assert the loaded flag
// themselves.
Font& BakedFont() {
    static Font font = [] {
        Font f;
        f.LoadFromMemory(GetBuiltinFontData(), GetBuiltinFontSize(), 64.0f, 1024);
        return f;
    }();
    return font;
}
}  // namespace

TEST(Font, AtlasSizeForPixelSize) {
    // The middle rows are 16 times the pixel size: 64 gives 1024 and 128 gives 2048. The outer
    // rows are not: 8 gives 256 rather than 128, and 1000 stays at 4096.
    const std::pair<float, uint32_t> cases[] = {{8, 256}, {64, 1024}, {128, 2048}, {1000, 4096}};
    for (auto [px, atlas] : cases) EXPECT_EQ(ChooseAtlasSize(px), atlas) << px;
}

TEST(Font, BakesBuiltInFont) {
    const Font& f = BakedFont();
    ASSERT_TRUE(f.loaded);
    EXPECT_GT(GetBuiltinFontSize(), 100000u);
    EXPECT_EQ(f.pixels.size(), 1024u * 1024u);
    // The index is row * 1024 + column, so these two are white pixels in the bottom right corner.
    // whiteU points at the centre of column 1022, where a sample is not blended with its
    // neighbour.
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
    // The width is that of the last line, "ab", although the first is longer, while the height
    // counts both. A caller that needs the widest line has to measure each line by itself.
    const Vec2 two = f.MeasureText("abcdef\nab");
    EXPECT_FLOAT_EQ(two.x, ab);
    EXPECT_FLOAT_EQ(two.y, 2.0f * f.lineHeight);
    // Half of the 64 pixel bake size, so the advances are halved.
    EXPECT_FLOAT_EQ(f.MeasureText("ab", 32.0f).x, ab * 0.5f);
    Font unloaded;
    EXPECT_EQ(unloaded.MeasureText("abc", 17).x, 0.0f);
}

TEST(Font, LoadFailures) {
    zorv::test::CapturedLog log;
    Font small;
    // A 64 x 64 atlas has no room for a whole character set at 64 pixels. The failed bake must
    // leave no pixels behind, or the font would look half loaded.
    EXPECT_FALSE(small.LoadFromMemory(GetBuiltinFontData(), GetBuiltinFontSize(), 64.0f, 64));
    EXPECT_TRUE(log.Has("Font: stbtt_BakeFontBitmap failed (result="));
    EXPECT_TRUE(small.pixels.empty());
    EXPECT_FALSE(small.loaded);

    // Eight bytes are shorter than the header of a TrueType file.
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
    // The shift divides by 1024 and rounds down, so the expected text has to do the same.
    const std::string expected = "UI font: bundled " + std::string(GetBuiltinFontName()) + " (" +
                                 std::to_string(GetBuiltinFontSize() >> 10) + " KB, 64px bake, 1024 atlas)";
    EXPECT_TRUE(log.Has(expected)) << expected;
}

namespace {

// The code points a source file writes beyond ASCII: raw UTF-8, \u and \U escapes,
// and runs of \x escapes that spell UTF-8.
void SourceCodePoints(const std::string& text, std::set<uint32_t>& out) {
    // Reads a fixed number of hex digits, or gives -1 if the text ends early or holds another
    // character. The 64-bit result keeps -1 apart from the largest eight-digit value.
    const auto hex = [&](size_t at, size_t digits) -> int64_t {
        if (at + digits > text.size()) return -1;
        int64_t value = 0;
        for (size_t k = 0; k < digits; ++k) {
            const char c = text[at + k];
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
            if (d < 0) return -1;
            value = value * 16 + d;
        }
        return value;
    };
    for (size_t i = 0; i < text.size();) {
        if (static_cast<uint8_t>(text[i]) >= 0x80) {
            const size_t from = i;
            const uint32_t c = Font::DecodeUtf8(text, i);
            // The decoder returns U+FFFD for malformed bytes, so that value counts only where the
            // source really spells it as EF BF BD. DecodeUtf8 has already moved i on.
            if (c != 0xFFFD || text.compare(from, 3, "\xEF\xBF\xBD") == 0) out.insert(c);
            continue;
        }
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'u' || text[i + 1] == 'U')) {
            const int64_t c = hex(i + 2, text[i + 1] == 'u' ? 4 : 8);
            // This one comparison drops both ASCII and the -1 of a broken escape.
            if (c > 0x7F) out.insert(static_cast<uint32_t>(c));
            i += 2;
            continue;
        }
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'x') {
            std::string bytes;
            size_t j = i;
            // Several escapes can spell one character, so the whole run is gathered before
            // decoding: \xE2\x80\x94 becomes three bytes and then U+2014. Each escape takes four
            // characters, and an invalid one ends the run.
            for (int64_t b; j + 1 < text.size() && text[j] == '\\' && text[j + 1] == 'x' && (b = hex(j + 2, 2)) >= 0; j += 4)
                bytes.push_back(static_cast<char>(b));
            for (size_t k = 0; k < bytes.size();) {
                const size_t from = k;
                const uint32_t c = Font::DecodeUtf8(bytes, k);
                if (c > 0x7F && (c != 0xFFFD || bytes.compare(from, 3, "\xEF\xBF\xBD") == 0) &&
                    static_cast<uint8_t>(bytes[from]) >= 0xC0)
                    out.insert(c);
            }
            // With no valid escape in the run j still equals i, and without the minimum step of 2
            // the loop would never end.
            i = std::max(j, i + 2);
            continue;
        }
        ++i;
    }
}

}  // namespace

TEST(Font, DecodesUtf8AndKeepsMalformedBytesApart) {
    // Some literals are split in two because a \x escape takes in every hex digit after it:
    // "\x80a" would be read as one escape.
    const std::pair<std::string, std::vector<uint32_t>> cases[] = {
        {"a\xC2\xB0", {'a', 0xB0}},
        {"\xE2\x80\x94z", {0x2014, 'z'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE2\x80", {0xFFFD, 0xFFFD}},  // cut short
        {"\x80" "a", {0xFFFD, 'a'}},     // a continuation byte alone
        {"\xC2" "a", {0xFFFD, 'a'}},     // a lead byte without its follower
    };
    for (const auto& [text, expected] : cases) {
        std::vector<uint32_t> got;
        // A malformed sequence must still advance i, and by one byte only: the cut-off E2 80 gives
        // two replacement characters.
        for (size_t i = 0; i < text.size();) got.push_back(Font::DecodeUtf8(text, i));
        EXPECT_EQ(got, expected) << text;
    }
}

TEST(Font, EveryCharacterTheSourcesWriteHasAGlyphThatInks) {
    const Font& f = BakedFont();
    ASSERT_TRUE(f.loaded);
    std::set<uint32_t> used;
    for (const char* top : {"engine", "editor", "game"}) {
        const std::filesystem::path root = std::filesystem::path(ZORV_SOURCE_ROOT) / top;
        // Checked first because the directory iterator throws on a missing folder.
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The scan does not tell code from comments, so a character used only in a comment
            // needs a glyph as well.
            SourceCodePoints(text, used);
        }
    }
    // The em dash and the degree sign are written in the sources (the check must see them).
    EXPECT_TRUE(used.count(0x2014));
    EXPECT_TRUE(used.count(0xB0));
    for (uint32_t c : used) {
        EXPECT_TRUE(f.HasGlyph(c)) << "U+" << std::hex << c;
        const Glyph& g = f.GlyphFor(c);
        EXPECT_GT(g.width, 0.0f) << "U+" << std::hex << c;
        EXPECT_NE(&g, &f.GlyphFor(' ')) << "U+" << std::hex << c;
    }
    // Measured as one glyph each, not as three spaces.
    EXPECT_FLOAT_EQ(f.MeasureText("\xE2\x80\x94").x, f.GlyphFor(0x2014).advance);
    EXPECT_FALSE(f.HasGlyph(0x4E2D));
    EXPECT_EQ(&f.GlyphFor(0x4E2D), &f.GlyphFor(' '));
}

// The letters file and entity names hold: every Latin-1 letter inks its own glyph, of its own
// width, and a name in them measures as many glyphs as it has letters.
TEST(Font, DrawsTheLatin1Letters) {
    const Font& f = BakedFont();
    ASSERT_TRUE(f.loaded);
    for (uint32_t c = 0xC0; c <= 0xFF; ++c) {
        EXPECT_TRUE(f.HasGlyph(c)) << "U+" << std::hex << c;
        EXPECT_GT(f.GlyphFor(c).width, 0.0f) << "U+" << std::hex << c;
        EXPECT_NE(&f.GlyphFor(c), &f.GlyphFor(' ')) << "U+" << std::hex << c;
    }
    // Accented letters are not their base letter: a glyph of its own, taller than it.
    EXPECT_LT(f.GlyphFor(0xE4).yOffset, f.GlyphFor('a').yOffset);
    EXPECT_NE(f.GlyphFor(0xDF).uMin, f.GlyphFor('B').uMin);
    const float zaou = f.GlyphFor('Z').advance + f.GlyphFor(0xE4).advance + f.GlyphFor(0xF6).advance +
                       f.GlyphFor(0xFC).advance;
    // Seven bytes, but four glyphs: the three accented letters take two bytes each.
    EXPECT_FLOAT_EQ(f.MeasureText("Z\xC3\xA4\xC3\xB6\xC3\xBC").x, zaou);
    // If the letters fell back to the space, both sides of the check above would shrink alike and
    // still match; this one would fail.
    EXPECT_GT(zaou, 4.0f * f.GlyphFor(' ').advance);
}
