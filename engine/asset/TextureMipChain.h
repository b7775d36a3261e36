#pragma once
// The cooker's mip chain: RGBA8 levels made with a 2x2 box filter on the
// stored bytes, level 0 the largest, halving (at least 1) down to 1x1.

#include <cstdint>
#include <vector>

namespace zorv::asset {

struct MipLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;  // width * height * 4, rows packed, top row first
};

MipLevel DownsampleMipLevel(const MipLevel& level);
// maxSize 0 keeps every level; otherwise leading levels whose larger side
// exceeds it are dropped, never the last one.
std::vector<MipLevel> BuildMipChain(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t maxSize);

}  // namespace zorv::asset
