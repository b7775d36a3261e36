#pragma once
// Writers for cooked texture files: DDS with the DX10 header (BC7) and KTX2
// (no supercompression) with a basic data format descriptor. Level 0 is the
// largest; each level holds its block data as the encoder produced it.

#include <cstdint>
#include <vector>

namespace zorv::asset {

struct CompressedLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> blocks;
};

// DXGI_FORMAT_BC7_UNORM (98), one 2D texture with every level given.
std::vector<uint8_t> WriteBC7DDS(const std::vector<CompressedLevel>& levels);

// The block formats the KTX2 writer knows, by Vulkan format number.
enum class Ktx2BlockFormat : uint32_t {
    ETC2_R8G8B8A8_UNORM = 151,
    ASTC_4x4_UNORM = 157,
    ASTC_6x6_UNORM = 165,
    ASTC_8x8_UNORM = 171,
};
std::vector<uint8_t> WriteKTX2(Ktx2BlockFormat format, const std::vector<CompressedLevel>& levels);

}  // namespace zorv::asset
