#pragma once
// The UI's single font: printable ASCII baked once into a square coverage atlas.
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
};

class Font {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 95;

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
    const Glyph& GetGlyph(char c) const;
    Vec2 MeasureText(std::string_view text, float size) const;
    Vec2 MeasureText(std::string_view text) const { return MeasureText(text, pixelSize); }
};

}  // namespace zorv::ui
