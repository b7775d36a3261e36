#pragma once
// Readers for cooked texture files held in memory: DDS with the DX10 header
// (BC7) and KTX2 (ASTC 4x4/6x6/8x8 LDR, ETC2 RGBA8, no supercompression).
// Nothing is copied or decoded: every level points into the caller's buffer,
// which must outlive the result. Files are treated as hostile: every count,
// size and offset is checked in 64 bits before it is used.

#include <cstdint>
#include <vector>

#include "rhi/RHITypes.h"

namespace zorv::rhi {

struct ParsedTexture {
    Format format = Format::Undefined;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<TextureMipData> levels;  // level 0 first
    bool valid = false;
};

// What the device can hold; a file that asks for more is refused.
struct TextureLimits {
    uint32_t maxDimension = 16384;
};

// Bytes of one level of w x h texels of a block-compressed format; 0 for other formats.
uint64_t CompressedLevelSize(Format format, uint32_t width, uint32_t height);

// The bytes a whole cooked file holds by what its header states (its first
// kCookedTextureHeadBytes, or all of a shorter file): the bound it is read
// within. 0 when the head is no header of a texture these readers take.
inline constexpr uint64_t kCookedTextureHeadBytes = 512;
uint64_t StatedDDSBytes(const uint8_t* head, uint64_t size, const TextureLimits& limits = {});
uint64_t StatedKTX2Bytes(const uint8_t* head, uint64_t size, const TextureLimits& limits = {});

// Formats 15 (BC7 UNORM) or 16 (sRGB): the srgb argument alone decides.
ParsedTexture ParseDDS(const uint8_t* data, uint64_t size, bool srgb, const TextureLimits& limits = {});
ParsedTexture ParseKTX2(const uint8_t* data, uint64_t size, bool srgb, const TextureLimits& limits = {});

}  // namespace zorv::rhi
