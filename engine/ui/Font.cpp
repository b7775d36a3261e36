#include "ui/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "core/Log.h"

namespace zorv::ui {

using core::Log;
using core::LogLevel;

bool Font::LoadFromMemory(const uint8_t* data, size_t size, float px, uint32_t n) {
    loaded = 0;
    pixelSize = px;
    atlasSize = n;
    // stb_truetype reads the tables unchecked; refuse what cannot be a font header.
    if (data == nullptr || size < 12 || n < 2 || n > 16384 || !(px > 0.0f)) {
        Log<"Rendering">(LogLevel::Error, "Font: stbtt_BakeFontBitmap failed (result={})", 0);
        pixels.clear();
        pixels.shrink_to_fit();
        return false;
    }
    pixels.assign(static_cast<size_t>(n) * n, 0);
    stbtt_bakedchar baked[kCharCount];
    const int r = stbtt_BakeFontBitmap(data, 0, px, pixels.data(), static_cast<int>(n), static_cast<int>(n),
                                       kFirstChar, kCharCount, baked);
    if (r <= 0) {
        Log<"Rendering">(LogLevel::Error, "Font: stbtt_BakeFontBitmap failed (result={})", r);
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
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent = static_cast<float>(asc) * scale;
    lineHeight = static_cast<float>(asc - desc + gap) * scale;
    const float nf = static_cast<float>(n);
    for (int i = 0; i < kCharCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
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
    }
    for (uint32_t y = n - 2; y < n; ++y)
        for (uint32_t x = n - 2; x < n; ++x) pixels[static_cast<size_t>(y) * n + x] = 255;
    loaded = 1;
    whiteU = whiteV = (nf - 2.0f + 0.5f) / nf;
    Log<"Rendering">(LogLevel::Info, "Font loaded: {:.0f}px, atlas {}x{}, {} rows baked", px, n, n, r);
    return true;
}

bool Font::LoadFromFile(const std::string& path, float px, uint32_t n) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log<"Rendering">(LogLevel::Error, "Font: failed to open '{}'", path);
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(bytes.data(), bytes.size(), px, n);
}

const Glyph& Font::GetGlyph(char c) const {
    const int code = static_cast<unsigned char>(c);
    if (code < kFirstChar || code >= kFirstChar + kCharCount) return glyphs[0];
    return glyphs[code - kFirstChar];
}

Vec2 Font::MeasureText(std::string_view text, float size) const {
    if (!loaded || text.empty() || pixelSize <= 0.0f) return {};
    const float k = size / pixelSize;
    int lines = 1;
    float width = 0.0f;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            width = 0.0f;
        } else {
            width += k * GetGlyph(c).advance;
        }
    }
    return {width, k * lineHeight * static_cast<float>(lines)};
}

}  // namespace zorv::ui
