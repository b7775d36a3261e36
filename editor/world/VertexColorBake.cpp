/*
 * Multiplies vertex colours by texels sampled from an image decoded to four bytes per pixel. The
 * image is loaded first, and vertices are touched only once it has pixels and a usable size. Each
 * coordinate pair is then mapped to a texel, with a shared lookup table for the colour channels.
 */
#include "editor/world/VertexColorBake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "rhi/assets/ImageLoader.h"

namespace zorv::editor {

namespace {

// A byte of a texel to linear light on the 2.2 curve, built once.
const std::array<float, 256>& LinearTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = std::pow(static_cast<float>(i) / 255.0f, 2.2f);
        return t;
    }();
    return table;
}

// Column or row of a wrapped coordinate; NaN and infinities land on 0.
int TexelIndex(float coordinate, int size) {
    // -0.25 has floor -1, which leaves 0.75: column 3 of 4.
    float fraction = coordinate - std::floor(coordinate);
    if (!std::isfinite(fraction)) fraction = 0.0f;
    const float scaled = std::trunc(fraction * static_cast<float>(size));
    // A tiny negative coordinate can round to a fraction of exactly 1, which scales to size; the
    // clamp brings it back to the last texel.
    return std::clamp(static_cast<int>(scaled), 0, size - 1);
}

}  // namespace

bool BakeTextureIntoVertexColors(std::vector<rhi::Vertex>& vertices, const std::string& imagePath) {
    int width = 0;
    int height = 0;
    int channels = 0;
    uint8_t* pixels = rhi::LoadImageRGBA8(imagePath, width, height, channels);
    if (!pixels) return false;
    if (width <= 0 || height <= 0) {
        rhi::FreeImage(pixels);
        return false;
    }
    const std::array<float, 256>& linear = LinearTable();
    for (rhi::Vertex& vertex : vertices) {
        const int x = TexelIndex(vertex.texCoord.x, width);
        const int y = TexelIndex(vertex.texCoord.y, height);
        const uint8_t* texel =
            pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
        vertex.color.r *= linear[texel[0]];
        vertex.color.g *= linear[texel[1]];
        vertex.color.b *= linear[texel[2]];
        vertex.color.a *= static_cast<float>(texel[3]) / 255.0f;
    }
    rhi::FreeImage(pixels);
    return true;
}

}  // namespace zorv::editor
