#pragma once
// ZTEX (".zorvtex"): one 2D texture whose mip levels can be read one at a time.
// 32-byte header, a 16-byte record per level (mip 0 first), then the pixel data
// with the smallest level first. All numbers are little-endian u32.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv::rhi {

struct StreamableMip {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t offset = 0;  // from the start of the pixel data
    uint32_t size = 0;
};

struct StreamableTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 1;  // TextureFormat: 1 to 4 are the 8-bit four-channel formats
    std::vector<StreamableMip> mips;
    std::vector<uint8_t> pixels;  // empty when only the header was read
};

// 4 for formats 1 to 4, else 0 (unsupported).
uint32_t StreamableBytesPerPixel(uint32_t format);
// bytes per pixel x width x height in 32-bit arithmetic (wrapping); 0 when unsupported.
uint32_t StreamableMipBytes(uint32_t format, uint32_t width, uint32_t height);

// Writes the whole file through a temporary sibling; one "Core" error line on failure.
bool SaveStreamableTexture(const StreamableTexture& texture, std::string_view path);
// Header and mip table only (no pixels).
std::optional<StreamableTexture> ReadStreamableTextureHeader(std::string_view path);
// The bytes of one level; false when the file does not hold all of them.
bool ReadStreamableMip(std::string_view path, uint32_t mip, std::vector<uint8_t>& out);
// The `count` smallest levels, each read at its recorded offset and packed smallest first.
bool ReadStreamableTailMips(std::string_view path, uint32_t count, StreamableTexture& out);
std::optional<StreamableTexture> LoadStreamableTexture(std::string_view path);

}  // namespace zorv::rhi
