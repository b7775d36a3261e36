/*
 * Bakes three character ranges of a TrueType font into one square coverage atlas, then answers
 * glyph lookups and text measurements from the baked table. LoadFromFile only reads the bytes;
 * LoadFromMemory fills the glyphs, pixels and metrics that the other methods read. The slot order
 * is shared knowledge: the pack ranges, the missing-glyph loop and GlyphSlot must agree on it, so
 * a change to one needs the others changed too.
 */
#include "ui/Font.h"

#include <stb_truetype.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::ui {

using core::Log;
using core::LogLevel;

bool Font::LoadFromMemory(const uint8_t* data, size_t size, float px, uint32_t n) {
    // Cleared first and set again only near the end, so a load that fails partway leaves the font
    // unloaded, even if an earlier load had succeeded.
    loaded = 0;
    pixelSize = px;
    atlasSize = n;
    // stb_truetype reads the tables unchecked; refuse what cannot be a font header.
    if (data == nullptr || size < 12 || n < 16 || n > 16384 || !(px > 0.0f)) {
        // The negated comparison also turns away a NaN size, which px <= 0 would let through.
        Log<"Rendering">(LogLevel::Error, "Font: stbtt_BakeFontBitmap failed (result={})", 0);
        pixels.clear();
        pixels.shrink_to_fit();
        return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data, 0)) {
        Log<"Rendering">(LogLevel::Error, "Font: stbtt_InitFont failed");
        pixels.clear();
        pixels.shrink_to_fit();
        return false;
    }
    pixels.assign(static_cast<size_t>(n) * n, 0);
    stbtt_packedchar baked[kCharCount];
    int extraCodes[kExtraCount];
    // stb_truetype takes its code point list as int, so the unsigned table is copied; the copy
    // must live until packing is done.
    for (int i = 0; i < kExtraCount; ++i) extraCodes[i] = static_cast<int>(kExtraChars[i]);
    constexpr int kExtraStart = kAsciiCount + kLatin1Count;
    // The ranges fill baked back to back: slots 0 to 94, 95 to 190 and 191 to 197. Zeroing leaves
    // the code point list null in the first two, which tells stb_truetype to count up from the
    // first code point.
    stbtt_pack_range ranges[3]{};
    ranges[0].font_size = px;
    ranges[0].first_unicode_codepoint_in_range = kFirstChar;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = baked;
    ranges[1].font_size = px;
    ranges[1].first_unicode_codepoint_in_range = kLatin1First;
    ranges[1].num_chars = kLatin1Count;
    ranges[1].chardata_for_range = baked + kAsciiCount;
    ranges[2].font_size = px;
    ranges[2].array_of_unicode_codepoints = extraCodes;
    ranges[2].num_chars = kExtraCount;
    ranges[2].chardata_for_range = baked + kExtraStart;
    // The last two rows and columns stay free for the white texel.
    stbtt_pack_context pack;
    // The stride stays n although the packed area is smaller, so rows line up with the full atlas:
    // for n = 512, glyphs stay within columns 0 to 509.
    int r = stbtt_PackBegin(&pack, pixels.data(), static_cast<int>(n) - 2, static_cast<int>(n) - 2,
                            static_cast<int>(n), 1, nullptr);
    if (r) {
        r = stbtt_PackFontRanges(&pack, data, 0, ranges, 3);
        stbtt_PackEnd(&pack);
    }
    // Zero means either that packing could not start or that some glyph did not fit, so an atlas
    // too small for px fails the whole load.
    if (r <= 0) {
        Log<"Rendering">(LogLevel::Error, "Font: stbtt_BakeFontBitmap failed (result={})", r);
        pixels.clear();
        pixels.shrink_to_fit();
        return false;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent = static_cast<float>(asc) * scale;
    // The descent is negative below the baseline, so subtracting it adds height: 1900, -500 and no
    // gap at scale 0.01 give 24 pixels.
    lineHeight = static_cast<float>(asc - desc + gap) * scale;
    const float nf = static_cast<float>(n);
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_packedchar& b = baked[i];
        Glyph& g = glyphs[i];
        g.uMin = b.x0 / nf;
        g.vMin = b.y0 / nf;
        g.uMax = b.x1 / nf;
        g.vMax = b.y1 / nf;
        g.xOffset = b.xoff;
        g.yOffset = b.yoff;
        g.width = static_cast<float>(b.x1 - b.x0);
        g.height = static_cast<float>(b.y1 - b.y0);
        g.advance = b.xadvance;
        g.baked = 1;
    }
    // The ASCII slots are not checked; HasGlyph likewise counts them as present without reading
    // their flag.
    for (int i = kAsciiCount; i < kCharCount; ++i) {
        const int code = i < kExtraStart ? kLatin1First + (i - kAsciiCount) : extraCodes[i - kExtraStart];
        if (stbtt_FindGlyphIndex(&info, code) != 0) continue;
        Log<"Rendering">(LogLevel::Warning, "Font: no glyph for U+{:04X}; it draws as a space", code);
        // The copy brings the space's baked = 1 with it, so the flag has to be cleared afterwards.
        glyphs[i] = glyphs[0];
        glyphs[i].baked = 0;
    }
    for (uint32_t y = n - 2; y < n; ++y)
        for (uint32_t x = n - 2; x < n; ++x) pixels[static_cast<size_t>(y) * n + x] = 255;
    loaded = 1;
    // The centre of the white block's first texel: for n = 512 this is 510.5 / 512.
    whiteU = whiteV = (nf - 2.0f + 0.5f) / nf;
    Log<"Rendering">(LogLevel::Info, "Font loaded: {:.0f}px, atlas {}x{}, {} glyphs baked", px, n, n, kCharCount);
    return true;
}

bool Font::LoadFromFile(const std::string& path, float px, uint32_t n) {
    // Font files are a few megabytes; a larger one (or a device) is never read.
    constexpr std::uint64_t kMaxFontFileBytes = 64ull << 20;
    std::string refusal;
    const std::optional<std::string> bytes = platform::ReadRegularFile(path, kMaxFontFileBytes, &refusal);
    // Returning here leaves a previously loaded font untouched, unlike a failure inside
    // LoadFromMemory.
    if (!bytes) {
        Log<"Rendering">(LogLevel::Error, "Font: failed to open '{}'{}", path, refusal.empty() ? "" : ": " + refusal);
        return false;
    }
    return LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), px, n);
}

const Glyph& Font::GetGlyph(char c) const {
    const int code = static_cast<unsigned char>(c);
    if (code < kFirstChar || code >= kFirstChar + kAsciiCount) return glyphs[0];
    return glyphs[code - kFirstChar];
}

namespace {

// The glyph index of a code point, or -1 when the font has no slot for it.
int GlyphSlot(uint32_t codepoint) {
    if (codepoint >= static_cast<uint32_t>(Font::kFirstChar) &&
        codepoint < static_cast<uint32_t>(Font::kFirstChar + Font::kAsciiCount))
        return static_cast<int>(codepoint) - Font::kFirstChar;
    // U+00E9 is 233, so its slot is 95 + 233 - 160 = 168.
    if (codepoint >= static_cast<uint32_t>(Font::kLatin1First) &&
        codepoint < static_cast<uint32_t>(Font::kLatin1First + Font::kLatin1Count))
        return Font::kAsciiCount + static_cast<int>(codepoint) - Font::kLatin1First;
    for (int i = 0; i < Font::kExtraCount; ++i) {
        if (Font::kExtraChars[i] == codepoint) return Font::kAsciiCount + Font::kLatin1Count + i;
    }
    return -1;
}

}  // namespace

const Glyph& Font::GlyphFor(uint32_t codepoint) const {
    const int slot = GlyphSlot(codepoint);
    return slot < 0 ? glyphs[0] : glyphs[slot];
}

bool Font::HasGlyph(uint32_t codepoint) const {
    const int slot = GlyphSlot(codepoint);
    if (slot < 0 || !loaded) return false;
    return slot < kAsciiCount || glyphs[slot].baked;
}

uint32_t Font::DecodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    const int more = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // The lead byte counts towards what remains: a three-byte lead with two bytes left gives 2 <=
    // 2 and is malformed.
    if (more < 0 || text.size() - i <= static_cast<size_t>(more)) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead's payload bits, with masks 0x1F, 0x0F and 0x07 for one, two and three
    // following bytes. E2 80 A6 starts as 2, becomes 0x80, then 0x2026.
    uint32_t code = lead & (0x3Fu >> more);
    for (int k = 1; k <= more; ++k) {
        const uint8_t next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Skipping just the lead lets the byte that broke the sequence be decoded by itself:
            // C3 41 gives U+FFFD, then A.
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    i += static_cast<size_t>(more) + 1;
    return code;
}

Vec2 Font::MeasureText(std::string_view text, float size) const {
    if (!loaded || text.empty() || pixelSize <= 0.0f) return {};
    // Advances are in pixels at the baked size: baked at 16 and measured at 24, k is 1.5 and an
    // advance of 8 counts as 12.
    const float k = size / pixelSize;
    int lines = 1;
    float width = 0.0f;
    for (size_t i = 0; i < text.size();) {
        const uint32_t c = DecodeUtf8(text, i);
        if (c == '\n') {
            ++lines;
            width = 0.0f;
        } else {
            width += k * GlyphFor(c).advance;
        }
    }
    return {width, k * lineHeight * static_cast<float>(lines)};
}

}  // namespace zorv::ui
