/*
 * Builds the mip levels by copying the source pixels and halving the last level repeatedly until
 * it is 1x1. The size limit is applied afterwards by dropping leading levels, so the remaining
 * ones are still filtered down from the full-size image.
 */
#include "asset/TextureMipChain.h"

#include <algorithm>
#include <cstring>

namespace zorv::asset {

MipLevel DownsampleMipLevel(const MipLevel& level) {
    MipLevel out;
    // Both sides must be at least 1, since `h - 1` and `w - 1` would wrap at zero; BuildMipChain
    // rejects such input.
    const uint32_t w = level.width, h = level.height;
    out.width = std::max(1u, w / 2);
    out.height = std::max(1u, h / 2);
    out.bytes.resize(static_cast<size_t>(out.width) * out.height * 4);
    const uint8_t* src = level.bytes.data();
    for (uint32_t y = 0; y < out.height; ++y) {
        // The clamp matters when a side is 1: the same row or column is then averaged twice, so
        // 4x1 shrinks to 2x1.
        const uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (uint32_t x = 0; x < out.width; ++x) {
            const uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* a = src + (static_cast<size_t>(y0) * w + x0) * 4;
            const uint8_t* b = src + (static_cast<size_t>(y0) * w + x1) * 4;
            const uint8_t* c = src + (static_cast<size_t>(y1) * w + x0) * 4;
            const uint8_t* d = src + (static_cast<size_t>(y1) * w + x1) * 4;
            uint8_t* o = out.bytes.data() + (static_cast<size_t>(y) * out.width + x) * 4;
            // Adding 2 rounds to nearest: 10, 11, 11, 11 gives 45 / 4 = 11 rather than 10.
            for (int ch = 0; ch < 4; ++ch) o[ch] = static_cast<uint8_t>((a[ch] + b[ch] + c[ch] + d[ch] + 2) / 4);
        }
    }
    return out;
}

std::vector<MipLevel> BuildMipChain(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t maxSize) {
    std::vector<MipLevel> chain;
    if (!pixels || width == 0 || height == 0) return chain;
    MipLevel base;
    base.width = width;
    base.height = height;
    base.bytes.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    chain.push_back(std::move(base));
    while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(DownsampleMipLevel(chain.back()));
    if (maxSize != 0) {
        // With a limit of 1024, a 4096x1024 chain drops two levels and starts at 1024x256.
        size_t drop = 0;
        while (chain.size() - drop >= 2 && std::max(chain[drop].width, chain[drop].height) > maxSize) ++drop;
        chain.erase(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    return chain;
}

}  // namespace zorv::asset
