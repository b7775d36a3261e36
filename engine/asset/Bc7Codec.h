#pragma once
// BC7 blocks of RGBA8 texels: mode 6 (one subset, colour and alpha together),
// and mode 5 (separate alpha) where a block's alpha varies and it fits better.
// The block decoder reads the modes this encoder writes, for checks and metrics.

#include <cstdint>
#include <optional>
#include <vector>

namespace zorv::asset {

// 16 texels (row-major RGBA8) to one 16-byte block.
void EncodeBC7Block(const uint8_t texels[64], uint8_t block[16]);
// False for the modes other than 5 and 6.
bool DecodeBC7Block(const uint8_t block[16], uint8_t texels[64]);

// A whole level, 16 bytes per 4x4 block, blocks row by row; the block rows
// are spread over the engine's job system.
std::vector<uint8_t> EncodeBC7Level(const uint8_t* rgba, uint32_t width, uint32_t height);

}  // namespace zorv::asset
