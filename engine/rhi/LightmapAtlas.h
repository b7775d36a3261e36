#pragma once
// A baked lightmap atlas handed to the renderer from memory: its size, its
// pixel format and its pixel bytes, rows tightly packed.

#include <cstdint>
#include <vector>

namespace zorv::rhi {

struct LightmapAtlas {
    uint32_t width = 0;
    uint32_t height = 0;
    // 1 = RGBA16F (8 bytes a pixel); any other value RGBA8 sRGB (4 bytes a pixel).
    uint8_t format = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace zorv::rhi
