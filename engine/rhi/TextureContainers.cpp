/*
 * Turns the bytes of a DDS or KTX2 file into a list of mip levels, or works out from the header
 * alone how long the file should be. Each container has one header reader, shared by its Stated
 * and Parse functions, so both accept and refuse the same headers. A header reader reports refusal
 * through a level count of 0, which its callers test or loop over before touching any level data.
 * The parsers then walk the levels from largest to smallest, checking each against the buffer, and
 * one bad level discards the whole texture.
 */
#include "rhi/TextureContainers.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"

namespace zorv::rhi {
namespace {

// Assembles the value byte by byte, lowest first, so it works at unaligned addresses and whatever
// the host's byte order. Each byte is widened before its shift, because p[3] << 24 as a plain int
// could reach the sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t ReadU64(const uint8_t* p) {
    return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

struct BlockSize {
    uint32_t w;
    uint32_t h;
};

BlockSize BlockOf(Format format) {
    switch (format) {
        case Format::BC7_UNORM:
        case Format::BC7_SRGB:
        case Format::ASTC_4x4_UNORM:
        case Format::ASTC_4x4_SRGB:
        case Format::ETC2_R8G8B8A8_UNORM:
        case Format::ETC2_R8G8B8A8_SRGB: return {4, 4};
        case Format::ASTC_6x6_UNORM:
        case Format::ASTC_6x6_SRGB: return {6, 6};
        case Format::ASTC_8x8_UNORM:
        case Format::ASTC_8x8_SRGB: return {8, 8};
        // A 1x1 block doubles as the mark for "not a block format here"; CompressedLevelSize tests
        // it and returns 0.
        default: return {1, 1};
    }
}

// Counts the halvings of the larger side down to 1, plus the first level: 4096x1024 gives 13, 5x3
// gives 3 (5, 2, 1).
uint32_t FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t largest = width > height ? width : height;
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Dimensions within the device's limit and a level count the image can have.
bool WithinLimits(const char* reader, uint32_t width, uint32_t height, uint32_t levelCount,
                  const TextureLimits& limits) {
    if (width != 0 && height != 0 && width <= limits.maxDimension && height <= limits.maxDimension &&
        levelCount <= FullChainLevels(width, height)) {
        return true;
    }
    core::Log<"Rendering">(core::LogLevel::Warning,
                           "{}: {}x{} texture with {} levels is outside the limits (max {} texels, at most {} levels)",
                           reader, width, height, levelCount, limits.maxDimension,
                           width && height ? FullChainLevels(width, height) : 0);
    return false;
}

// Stops at 1, so the short side of a long texture never becomes 0: 8x2 continues as 4x1, 2x1, 1x1.
uint32_t Halve(uint32_t v) { return v > 1 ? v / 2 : 1; }

}  // namespace

uint64_t CompressedLevelSize(Format format, uint32_t width, uint32_t height) {
    BlockSize b = BlockOf(format);
    if (b.w == 1) return 0;
    // Rounds up to whole blocks, since a partly covered block is still stored in full. A 10x10
    // level in 6x6 blocks takes 2x2 blocks, 64 bytes, and a 1x1 level still takes 16. Widening
    // before the addition keeps a width near the 32-bit maximum from wrapping.
    uint64_t bx = (static_cast<uint64_t>(width) + b.w - 1) / b.w;
    uint64_t by = (static_cast<uint64_t>(height) + b.h - 1) / b.h;
    // Every block format listed in BlockOf stores 16 bytes per block, whatever its texel
    // footprint; a format with another block size would need its own factor.
    return bx * by * 16;
}

namespace {

// What a container's header states; levelCount 0 when it is no header of a texture its reader takes.
struct ContainerHeader {
    Format format = Format::Undefined;
    uint32_t width = 0, height = 0, levelCount = 0;
};
// The 4-byte magic, the 124-byte header and the 20-byte DX10 extension; level data starts right
// after.
constexpr uint64_t kDdsHeaderEnd = 148;

// The texture of the levels that a header's checks let through.
ParsedTexture TextureOf(const ContainerHeader& header, std::vector<TextureMipData> levels) {
    ParsedTexture out;
    out.format = header.format;
    out.width = header.width;
    out.height = header.height;
    out.levels = std::move(levels);
    out.valid = !out.levels.empty();
    return out;
}

ContainerHeader ReadDdsHeader(const uint8_t* data, uint64_t size, bool srgb, const TextureLimits& limits) {
    ContainerHeader out;
    // The size test comes before any read and covers all the fixed offsets used below, the last of
    // which ends at byte 144. Data that isn't DDS is refused silently; the later refusals log a
    // warning.
    if (!data || size < kDdsHeaderEnd || std::memcmp(data, "DDS ", 4) != 0 || ReadU32(data + 4) != 124 ||
        ReadU32(data + 76) != 32) {
        return out;
    }
    if (!(ReadU32(data + 80) & 0x4) || std::memcmp(data + 84, "DX10", 4) != 0) {
        core::Log<"Rendering">(core::LogLevel::Warning, "ParseDDS: only DX10-header DDS (BC7) is supported");
        return out;
    }
    uint32_t dxgi = ReadU32(data + 128);
    // Both the linear and the sRGB BC7 codes are taken, and the file's choice between them is then
    // ignored in favour of the srgb argument.
    if (dxgi != 98 && dxgi != 99) {
        core::Log<"Rendering">(core::LogLevel::Warning, "ParseDDS: unsupported DXGI format {} (BC7 only)", dxgi);
        return out;
    }
    if (ReadU32(data + 132) != 3 || ReadU32(data + 140) > 1 || ReadU32(data + 24) > 1) {
        core::Log<"Rendering">(core::LogLevel::Warning, "ParseDDS: only single 2D textures are supported");
        return out;
    }
    const uint32_t height = ReadU32(data + 12);
    const uint32_t width = ReadU32(data + 16);
    uint32_t levelCount = ReadU32(data + 28);
    // A stated count of 0 is read as a single level, which also keeps 0 free to mean refusal in
    // the result.
    if (levelCount == 0) levelCount = 1;
    if (!WithinLimits("ParseDDS", width, height, levelCount, limits)) return out;
    out.format = srgb ? Format::BC7_SRGB : Format::BC7_UNORM;
    out.width = width;
    out.height = height;
    out.levelCount = levelCount;
    return out;
}

}  // namespace

uint64_t StatedDDSBytes(const uint8_t* head, uint64_t size, const TextureLimits& limits) {
    // The srgb value doesn't matter here, as both BC7 formats have the same block size.
    const ContainerHeader header = ReadDdsHeader(head, size, false, limits);
    if (header.levelCount == 0) return 0;
    uint64_t total = kDdsHeaderEnd;
    uint32_t w = header.width, h = header.height;
    for (uint32_t i = 0; i < header.levelCount; ++i) {
        // Levels lie back to back, so their sizes simply add up: 8x8 with 4 levels is 148 + 64 +
        // 16 + 16 + 16 = 260 bytes.
        total += CompressedLevelSize(header.format, w, h);
        w = Halve(w);
        h = Halve(h);
    }
    return total;
}

ParsedTexture ParseDDS(const uint8_t* data, uint64_t size, bool srgb, const TextureLimits& limits) {
    ParsedTexture out;
    const ContainerHeader header = ReadDdsHeader(data, size, srgb, limits);
    if (header.levelCount == 0) return out;
    const uint32_t levelCount = header.levelCount;
    std::vector<TextureMipData> levels;
    levels.reserve(levelCount);
    uint64_t offset = kDdsHeaderEnd;
    uint32_t w = header.width, h = header.height;
    for (uint32_t i = 0; i < levelCount; ++i) {
        uint64_t levelSize = CompressedLevelSize(header.format, w, h);
        // Compares with what remains instead of adding to the offset. The subtraction can't wrap:
        // the header reader guarantees at least 148 bytes, and each accepted level keeps offset
        // within size.
        if (levelSize > size - offset) {
            core::Log<"Rendering">(core::LogLevel::Error, "ParseDDS: truncated file (mip {} of {})", i, levelCount);
            return out;
        }
        levels.push_back(TextureMipData{data + offset, levelSize, w, h});
        offset += levelSize;
        w = Halve(w);
        h = Halve(h);
    }
    return TextureOf(header, std::move(levels));
}

namespace {

// The level index follows the fixed header, with 24 bytes per level; the first two 64-bit fields
// of an entry are the level's offset and length.
constexpr uint64_t kKtx2IndexStart = 80;

ContainerHeader ReadKtx2Header(const uint8_t* data, uint64_t size, bool srgb, const TextureLimits& limits) {
    static constexpr uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32,
                                                0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    ContainerHeader out;
    if (!data || size < kKtx2IndexStart || std::memcmp(data, kIdentifier, sizeof(kIdentifier)) != 0) return out;

    uint32_t vkFormat = ReadU32(data + 12);
    Format format;
    switch (vkFormat) {
        case 151:
        case 152: format = srgb ? Format::ETC2_R8G8B8A8_SRGB : Format::ETC2_R8G8B8A8_UNORM; break;
        case 157:
        case 158: format = srgb ? Format::ASTC_4x4_SRGB : Format::ASTC_4x4_UNORM; break;
        case 165:
        case 166: format = srgb ? Format::ASTC_6x6_SRGB : Format::ASTC_6x6_UNORM; break;
        case 171:
        case 172: format = srgb ? Format::ASTC_8x8_SRGB : Format::ASTC_8x8_UNORM; break;
        default:
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "ParseKTX2: unsupported vkFormat {} (ASTC 4x4/6x6/8x8 LDR and ETC2 RGBA8 only)",
                                   vkFormat);
            return out;
    }
    uint32_t scheme = ReadU32(data + 44);
    if (scheme != 0) {
        core::Log<"Rendering">(core::LogLevel::Warning, "ParseKTX2: supercompressed files (scheme {}) are not supported",
                               scheme);
        return out;
    }
    uint32_t width = ReadU32(data + 20);
    uint32_t height = ReadU32(data + 24);
    // Depth and layer count may be 0 or 1, but the face count must be exactly 1, which turns cube
    // maps away.
    if (ReadU32(data + 28) > 1 || ReadU32(data + 32) > 1 || ReadU32(data + 36) != 1 || width == 0 || height == 0) {
        core::Log<"Rendering">(core::LogLevel::Warning, "ParseKTX2: only single 2D textures are supported");
        return out;
    }
    uint32_t levelCount = ReadU32(data + 40);
    if (levelCount == 0) levelCount = 1;
    if (!WithinLimits("ParseKTX2", width, height, levelCount, limits)) return out;
    // The whole index must be present, because both callers read its entries without a further
    // size check. At the default limit of 16384 a full chain has 15 levels and needs 80 + 360 =
    // 440 bytes, which fits in kCookedTextureHeadBytes.
    if (size < kKtx2IndexStart + 24ull * levelCount) return out;
    out.format = format;
    out.width = width;
    out.height = height;
    out.levelCount = levelCount;
    return out;
}

}  // namespace

uint64_t StatedKTX2Bytes(const uint8_t* head, uint64_t size, const TextureLimits& limits) {
    const ContainerHeader header = ReadKtx2Header(head, size, false, limits);
    uint64_t end = 0;
    uint32_t w = header.width, h = header.height;
    // After a refused header the count is 0, so the loop is skipped, head is never read and the
    // result is 0.
    for (uint32_t i = 0; i < header.levelCount; ++i) {
        const uint8_t* entry = head + kKtx2IndexStart + 24ull * i;
        const uint64_t byteOffset = ReadU64(entry);
        const uint64_t byteLength = ReadU64(entry + 8);
        // A level of another size than its texels need, or placed past any file, states nothing.
        if (byteLength != CompressedLevelSize(header.format, w, h) || byteOffset > (1ull << 40)) return 0;
        // Levels may be stored in any order, so the file's length is the farthest end, not the
        // last entry's. With 8x8 at offset 200 and 4x4 at 184, the ends are 264 and 200, giving
        // 264. The bounds just checked keep the sum from overflowing.
        end = std::max(end, byteOffset + byteLength);
        w = Halve(w);
        h = Halve(h);
    }
    return end;
}

ParsedTexture ParseKTX2(const uint8_t* data, uint64_t size, bool srgb, const TextureLimits& limits) {
    ParsedTexture out;
    const ContainerHeader header = ReadKtx2Header(data, size, srgb, limits);
    if (header.levelCount == 0) return out;
    const uint32_t levelCount = header.levelCount;
    const Format format = header.format;
    std::vector<TextureMipData> levels;
    levels.reserve(levelCount);
    uint32_t w = header.width, h = header.height;
    for (uint32_t i = 0; i < levelCount; ++i) {
        const uint8_t* entry = data + kKtx2IndexStart + 24ull * i;
        uint64_t byteOffset = ReadU64(entry);
        uint64_t byteLength = ReadU64(entry + 8);
        uint64_t expected = CompressedLevelSize(format, w, h);
        // The offset is tested first so that size - byteOffset can't wrap in the second test. The
        // exact length match ensures that a level handed out holds all the blocks its dimensions
        // call for.
        if (byteOffset > size || byteLength > size - byteOffset || byteLength != expected) {
            core::Log<"Rendering">(core::LogLevel::Error,
                                   "ParseKTX2: level {} of {} is truncated or mis-sized ({} bytes, expected {})", i,
                                   levelCount, byteLength, expected);
            return out;
        }
        levels.push_back(TextureMipData{data + byteOffset, byteLength, w, h});
        w = Halve(w);
        h = Halve(h);
    }
    return TextureOf(header, std::move(levels));
}

}  // namespace zorv::rhi
