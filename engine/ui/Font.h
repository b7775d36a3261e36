#pragma once
// The UI's single font: printable ASCII, the Latin-1 letters names are written in
// and the few other characters the engine's own texts use, baked once into a
// square coverage atlas.
// Text is measured from the baked advances; the renderer draws and uploads it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UIDrawContext.h"

namespace zorv::ui {

struct Glyph {
    float uMin = 0.0f, vMin = 0.0f, uMax = 0.0f, vMax = 0.0f;
    float xOffset = 0.0f, yOffset = 0.0f;
    float width = 0.0f, height = 0.0f;
    float advance = 0.0f;
    uint8_t baked = 0;  // 0: the font has no such character
};

class Font {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kAsciiCount = 95;
    // The Latin-1 Supplement (no-break space to y with diaeresis): the letters of file and
    // entity names such as ä ö ü é ß, and the signs degree, plus-minus, middle dot, times.
    static constexpr int kLatin1First = 0xA0;
    static constexpr int kLatin1Count = 96;
    // Beyond Latin-1: the signs the engine's and editor's texts write (Delta, em dash,
    // ellipsis, arrow, play, bullet, replacement).
    static constexpr uint32_t kExtraChars[] = {0x0394, 0x2014, 0x2026, 0x2192, 0x25B6, 0x25CF, 0xFFFD};
    static constexpr int kExtraCount = static_cast<int>(sizeof(kExtraChars) / sizeof(kExtraChars[0]));
    static constexpr int kCharCount = kAsciiCount + kLatin1Count + kExtraCount;

    // ASCII from kFirstChar first, then the Latin-1 Supplement, then kExtraChars in order.
    Glyph glyphs[kCharCount]{};
    std::vector<uint8_t> pixels;
    uint32_t atlasSize = 0;
    float pixelSize = 0.0f;
    float lineHeight = 0.0f;
    float ascent = 0.0f;
    float whiteU = 0.0f;
    float whiteV = 0.0f;
    uint8_t loaded = 0;

    bool LoadFromMemory(const uint8_t* data, size_t size, float pixelSize, uint32_t atlasSize);
    bool LoadFromFile(const std::string& path, float pixelSize, uint32_t atlasSize);
    // One byte: printable ASCII, else the space.
    const Glyph& GetGlyph(char c) const;
    // A code point: its baked glyph, else the space.
    const Glyph& GlyphFor(uint32_t codepoint) const;
    bool HasGlyph(uint32_t codepoint) const;
    // The code point starting at text[i], moving i past it; a malformed sequence is U+FFFD over one byte.
    static uint32_t DecodeUtf8(std::string_view text, size_t& i);
    Vec2 MeasureText(std::string_view text, float size) const;
    Vec2 MeasureText(std::string_view text) const { return MeasureText(text, pixelSize); }
};

}  // namespace zorv::ui
