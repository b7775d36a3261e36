#include "rhi/assets/TestMipChain.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::rhi {

std::optional<StreamableTexture> MakeTestMipChain(uint32_t width, uint32_t height, uint32_t format, uint32_t mipCount) {
    if (width == 0 || height == 0 || StreamableBytesPerPixel(format) == 0) return std::nullopt;
    uint32_t fullChain = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2) ++fullChain;
    // Past the full chain the levels stay 1 x 1; the count is held to what a chain of 32-bit sides can need.
    if (mipCount > kMaxTestMipLevels) {
        core::Log<"Rendering">(core::LogLevel::Warning, "Test mip chain: {} levels asked, at most {}", mipCount,
                               kMaxTestMipLevels);
        return std::nullopt;
    }
    const uint32_t count = mipCount == 0 ? fullChain : mipCount;

    StreamableTexture t;
    t.width = width;
    t.height = height;
    t.format = format;
    t.mips.resize(count);
    uint64_t total = 0;
    for (uint32_t i = 0, w = width, h = height; i < count; ++i, w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) {
        const uint64_t bytes = static_cast<uint64_t>(StreamableBytesPerPixel(format)) * w * h;
        if (bytes > 0xFFFFFFFFull) return std::nullopt;
        t.mips[i] = StreamableMip{w, h, 0, static_cast<uint32_t>(bytes)};
        total += bytes;
    }
    if (total > 0xFFFFFFFFull) return std::nullopt;  // a ZTEX file counts its pixel bytes in 32 bits
    // Smallest level first in the pixel data, mip 0 last.
    uint32_t offset = 0;
    for (uint32_t i = count; i-- > 0;) {
        t.mips[i].offset = offset;
        offset += t.mips[i].size;
    }
    t.pixels.resize(static_cast<size_t>(total));
    const bool bgra = format == 3 || format == 4;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t red = static_cast<uint8_t>(40 + 30 * i);
        const uint8_t texel[4] = {bgra ? uint8_t{200} : red, 80, bgra ? red : uint8_t{200}, 255};
        uint8_t* p = t.pixels.data() + t.mips[i].offset;
        for (uint32_t k = 0; k < t.mips[i].size; k += 4) std::copy(texel, texel + 4, p + k);
    }
    return t;
}

}  // namespace zorv::rhi
