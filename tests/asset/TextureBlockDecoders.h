#pragma once
// Whole cooked levels decoded back to RGBA8, to measure what the encoders
// wrote: BC7 and ETC2 through the engine's block decoders, ASTC through
// astcenc. Empty when the data is short for the size or a block does not decode.

#include <astcenc.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "asset/Bc7Codec.h"
#include "asset/Etc2Codec.h"

namespace zorv::test {

namespace blockdecode {

// Writes each decoded block's texels that lie inside the level.
inline void ScatterBlock(const uint8_t* texels, uint32_t width, uint32_t height, uint32_t bx, uint32_t by,
                         uint32_t bw, uint32_t bh, uint8_t* rgba) {
    for (uint32_t y = 0; y < bh && by * bh + y < height; ++y) {
        for (uint32_t x = 0; x < bw && bx * bw + x < width; ++x) {
            std::memcpy(rgba + (static_cast<size_t>(by * bh + y) * width + bx * bw + x) * 4, texels + (y * bw + x) * 4,
                        4);
        }
    }
}

// Decodes every 16-byte 4x4 block of a level into RGBA8; nothing when the data
// is short for the size or a block does not decode.
template <typename DecodeBlock>
std::optional<std::vector<uint8_t>> DecodeBlocks4x4(const uint8_t* blocks, uint64_t size, uint32_t width,
                                                    uint32_t height, DecodeBlock decode) {
    const uint64_t columns = (width + 3ull) / 4, rows = (height + 3ull) / 4;
    if (width == 0 || height == 0 || size < columns * rows * 16) return std::nullopt;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    uint8_t texels[64];
    for (uint32_t by = 0; by < rows; ++by) {
        for (uint32_t bx = 0; bx < columns; ++bx) {
            if (!decode(blocks + (by * columns + bx) * 16, texels)) return std::nullopt;
            ScatterBlock(texels, width, height, bx, by, 4, 4, rgba.data());
        }
    }
    return rgba;
}

}  // namespace blockdecode

inline std::optional<std::vector<uint8_t>> DecodeBC7Level(const uint8_t* blocks, uint64_t size, uint32_t width,
                                                          uint32_t height) {
    return blockdecode::DecodeBlocks4x4(blocks, size, width, height, asset::DecodeBC7Block);
}

inline std::optional<std::vector<uint8_t>> DecodeETC2RGBA8Level(const uint8_t* blocks, uint64_t size, uint32_t width,
                                                                uint32_t height) {
    return blockdecode::DecodeBlocks4x4(blocks, size, width, height, asset::DecodeETC2RGBA8Block);
}

inline std::optional<std::vector<uint8_t>> DecodeASTCLevel(const uint8_t* blocks, uint64_t size, uint32_t width,
                                                           uint32_t height, uint32_t blockX, uint32_t blockY,
                                                           std::string& error) {
    const uint64_t blockBytes = ((width + uint64_t(blockX) - 1) / blockX) * ((height + uint64_t(blockY) - 1) / blockY) * 16;
    if (width == 0 || height == 0 || size < blockBytes) {
        error = "block data too short";
        return std::nullopt;
    }
    astcenc_config config{};
    astcenc_error status = astcenc_config_init(ASTCENC_PRF_LDR, blockX, blockY, 1, 60.0f, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context* raw = nullptr;
    if (status == ASTCENC_SUCCESS) status = astcenc_context_alloc(&config, 1, &raw);
    if (status != ASTCENC_SUCCESS) {
        error = astcenc_get_error_string(status);
        return std::nullopt;
    }
    const std::unique_ptr<astcenc_context, void (*)(astcenc_context*)> context(raw, astcenc_context_free);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    void* slice = rgba.data();
    astcenc_image image{width, height, 1, ASTCENC_TYPE_U8, &slice};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    status = astcenc_decompress_image(context.get(), blocks, size, &image, &swizzle, 0);
    if (status != ASTCENC_SUCCESS) {
        error = astcenc_get_error_string(status);
        return std::nullopt;
    }
    return rgba;
}

}  // namespace zorv::test
