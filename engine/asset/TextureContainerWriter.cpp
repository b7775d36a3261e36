/*
 * Serialises block-compressed mip levels into complete DDS or KTX2 files held in one growing byte
 * vector. Both writers take the levels largest first and return an empty vector when there are
 * none, which a caller must treat as no file. The DDS header is appended front to back, since
 * nothing in it depends on a later offset. The KTX2 path reserves zeroed space for its offset
 * tables, appends the descriptor, key/value data and levels, and patches each offset in once it is
 * known.
 */
#include "asset/TextureContainerWriter.h"

#include <cstring>
#include <string_view>

namespace zorv::asset {
namespace {

// Shifts the value out byte by byte, low byte first, so the output is little-endian whatever the
// host's byte order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes that must already exist: `at` is not checked, so the space has to be
// reserved by a resize first.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void SetU64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
    SetU32(out, at, static_cast<uint32_t>(v));
    SetU32(out, at + 4, static_cast<uint32_t>(v >> 32));
}
// Pads by the absolute size of the buffer, so alignment counts from the start of the file; an
// aligned buffer gets no bytes.
void PadTo(std::vector<uint8_t>& out, size_t alignment) {
    while (out.size() % alignment != 0) out.push_back(0);
}

// Basic descriptor block: one or two 128-bit-block samples.
std::vector<uint8_t> DataFormatDescriptor(Ktx2BlockFormat format) {
    const bool etc2 = format == Ktx2BlockFormat::ETC2_R8G8B8A8_UNORM;
    uint32_t blockX = 4, blockY = 4;
    if (format == Ktx2BlockFormat::ASTC_6x6_UNORM) blockX = blockY = 6;
    if (format == Ktx2BlockFormat::ASTC_8x8_UNORM) blockX = blockY = 8;
    const uint32_t samples = etc2 ? 2 : 1;
    // 24 fixed bytes plus 16 per sample: 40 for ASTC, 56 for ETC2. The pushes below must add up to
    // this. The total written first also counts its own four bytes, giving 44 or 60.
    const uint32_t blockSize = 24 + 16 * samples;
    std::vector<uint8_t> dfd;
    PutU32(dfd, 4 + blockSize);
    PutU32(dfd, 0);                      // vendor Khronos, descriptor type basic
    PutU32(dfd, 2u | (blockSize << 16));  // version 1.3
    dfd.push_back(etc2 ? 161 : 162);     // colour model ETC2 / ASTC
    dfd.push_back(1);                    // BT.709 primaries
    dfd.push_back(1);                    // linear transfer
    dfd.push_back(0);                    // straight alpha
    // Block sides are stored minus one, so a 6x6 block is written as 5, 5.
    dfd.push_back(static_cast<uint8_t>(blockX - 1));
    dfd.push_back(static_cast<uint8_t>(blockY - 1));
    dfd.push_back(0);
    dfd.push_back(0);
    dfd.push_back(16);  // bytes in plane 0
    for (int i = 0; i < 7; ++i) dfd.push_back(0);
    // One 16-byte sample record; the bit length is stored minus one, so 128 bits becomes 127 and
    // fits its byte.
    auto sample = [&dfd](uint16_t bitOffset, uint8_t bitLength, uint8_t channel) {
        dfd.push_back(static_cast<uint8_t>(bitOffset));
        dfd.push_back(static_cast<uint8_t>(bitOffset >> 8));
        dfd.push_back(static_cast<uint8_t>(bitLength - 1));
        dfd.push_back(channel);
        PutU32(dfd, 0);  // sample position
        PutU32(dfd, 0);
        PutU32(dfd, 0xFFFFFFFFu);
    };
    if (etc2) {
        sample(0, 64, 15);   // EAC alpha
        sample(64, 64, 2);   // ETC2 colour
    } else {
        sample(0, 128, 0);  // ASTC data
    }
    return dfd;
}

}  // namespace

// The magic, the 124-byte header and the 20-byte DX10 extension put the first block at byte 148.
// Blocks follow largest level first with no padding or offset table, so a reader derives each
// level's position from the sizes.
std::vector<uint8_t> WriteBC7DDS(const std::vector<CompressedLevel>& levels) {
    std::vector<uint8_t> out;
    if (levels.empty()) return out;
    const CompressedLevel& top = levels.front();
    const uint32_t mipCount = static_cast<uint32_t>(levels.size());
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    PutU32(out, 124);
    // caps, height, width, pixel format, mip count, linear size
    PutU32(out, 0x1u | 0x2u | 0x4u | 0x1000u | 0x20000u | 0x80000u);
    // DDS stores height before width, the reverse of the KTX2 header below.
    PutU32(out, top.height);
    PutU32(out, top.width);
    PutU32(out, static_cast<uint32_t>(top.blocks.size()));
    PutU32(out, 0);  // depth
    PutU32(out, mipCount);
    for (int i = 0; i < 11; ++i) PutU32(out, 0);
    PutU32(out, 32);   // pixel format size
    PutU32(out, 0x4);  // four-character code
    out.insert(out.end(), {'D', 'X', '1', '0'});
    for (int i = 0; i < 5; ++i) PutU32(out, 0);
    // The mipmap and complex bits are set only for a real chain; a single level keeps the plain
    // texture bit.
    PutU32(out, 0x1000u | (mipCount > 1 ? 0x400008u : 0u));  // texture, mipmap and complex
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    PutU32(out, 98);  // DXGI_FORMAT_BC7_UNORM
    PutU32(out, 3);   // 2D texture
    PutU32(out, 0);
    PutU32(out, 1);  // array size
    PutU32(out, 0);
    for (const CompressedLevel& level : levels) out.insert(out.end(), level.blocks.begin(), level.blocks.end());
    return out;
}

std::vector<uint8_t> WriteKTX2(Ktx2BlockFormat format, const std::vector<CompressedLevel>& levels) {
    static constexpr uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> out;
    if (levels.empty()) return out;
    const uint32_t levelCount = static_cast<uint32_t>(levels.size());
    out.insert(out.end(), kIdentifier, kIdentifier + 12);
    PutU32(out, static_cast<uint32_t>(format));
    PutU32(out, 1);  // type size of block formats
    PutU32(out, levels.front().width);
    PutU32(out, levels.front().height);
    PutU32(out, 0);  // depth
    PutU32(out, 0);  // layers
    PutU32(out, 1);  // faces
    PutU32(out, levelCount);
    PutU32(out, 0);  // no supercompression
    // The identifier and nine words end at byte 48, where the offset table starts. The reserved
    // bytes stay zero until patched; the 16 for supercompression data remain zero because there is
    // none.
    const size_t indexAt = out.size();
    out.resize(out.size() + 16 + 16 + 24ull * levelCount, 0);  // dfd/kvd offsets, sgd, level index

    const std::vector<uint8_t> dfd = DataFormatDescriptor(format);
    const size_t dfdAt = out.size();
    out.insert(out.end(), dfd.begin(), dfd.end());

    const size_t kvdAt = out.size();
    constexpr std::string_view kWriter("KTXwriter\0ZorvEngine\0", 21);
    PutU32(out, static_cast<uint32_t>(kWriter.size()));
    out.insert(out.end(), kWriter.begin(), kWriter.end());
    PadTo(out, 4);
    // The length includes the padding: 4 + 21 bytes are padded to 28. A one-level ASTC file thus
    // has its descriptor at 104, this block at 148 and its level data at 176.
    const size_t kvdLength = out.size() - kvdAt;

    SetU32(out, indexAt, static_cast<uint32_t>(dfdAt));
    SetU32(out, indexAt + 4, static_cast<uint32_t>(dfd.size()));
    SetU32(out, indexAt + 8, static_cast<uint32_t>(kvdAt));
    SetU32(out, indexAt + 12, static_cast<uint32_t>(kvdLength));
    // Smallest level first, each aligned to the 16-byte block.
    for (uint32_t i = levelCount; i-- > 0;) {
        PadTo(out, 16);
        const size_t at = out.size();
        out.insert(out.end(), levels[i].blocks.begin(), levels[i].blocks.end());
        // Entries are indexed by level number although the data is stored in reverse, so level 0
        // keeps the first entry while its bytes come last. Both sizes written below are equal
        // because nothing is supercompressed.
        const size_t entry = indexAt + 32 + 24ull * i;
        SetU64(out, entry, at);
        SetU64(out, entry + 8, levels[i].blocks.size());
        SetU64(out, entry + 16, levels[i].blocks.size());
    }
    return out;
}

}  // namespace zorv::asset
