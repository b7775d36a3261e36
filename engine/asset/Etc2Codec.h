#pragma once
// ETC2 RGBA8 blocks (EAC alpha, then ETC2 colour) of RGBA8 texels. The colour
// encoder chooses between the individual, differential and planar modes; the
// block decoder reads those modes, for checks and metrics.

#include <cstdint>
#include <optional>
#include <vector>

namespace zorv::asset {

// 16 texels (row-major RGBA8) to one 16-byte block.
void EncodeETC2RGBA8Block(const uint8_t texels[64], uint8_t block[16]);
// False for the T and H colour modes, which the encoder never writes.
bool DecodeETC2RGBA8Block(const uint8_t block[16], uint8_t texels[64]);

// A whole level, blocks row by row, spread over the engine's job system.
std::vector<uint8_t> EncodeETC2RGBA8Level(const uint8_t* rgba, uint32_t width, uint32_t height);

}  // namespace zorv::asset
