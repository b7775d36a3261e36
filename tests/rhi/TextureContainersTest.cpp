/*
 * Builds DDS and KTX2 files byte by byte in memory and checks what the parsers make of them.
 * MakeDds and MakeKtx2 write a well-formed header through PutU32 and PutU64, and tests then spoil
 * single fields by offset to reach one particular refusal. LogCapture separates refusals that log
 * a message from those that stay silent. The last test covers the functions that work out a file's
 * full size from its head alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RhiTestSupport.h"
#include "rhi/TextureContainers.h"

using namespace zorv::rhi;
using zorv::test::LogCapture;

namespace {

// Writes little-endian whatever the host's byte order, and grows the buffer with zeros when the
// field lies past its end. For example 1664, which is 0x680, is stored as 80 06 00 00.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    // The low half goes first, which keeps the whole 64-bit value little-endian.
    PutU32(b, at, static_cast<uint32_t>(v));
    PutU32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

// A BC7 DDS with the DX10 header and `dataBytes` bytes of level data.
std::vector<uint8_t> MakeDds(uint32_t w, uint32_t h, uint32_t mipCount, uint64_t dataBytes, uint32_t dxgi = 98) {
    // 148 bytes are the 4-byte magic, the 124-byte header and the 20-byte DX10 extension, so level
    // data starts at offset 148. Fields not set below stay zero.
    std::vector<uint8_t> b(148, 0);
    std::memcpy(b.data(), "DDS ", 4);
    PutU32(b, 4, 124);
    // DDS stores the height before the width.
    PutU32(b, 12, h);
    PutU32(b, 16, w);
    PutU32(b, 28, mipCount);
    // The pixel format block starts at 76 with its own size, 32. Flag 0x4 says that the
    // four-character code at 84 is valid, and "DX10" there announces the extension at 128.
    PutU32(b, 76, 32);
    PutU32(b, 80, 0x4);
    std::memcpy(b.data() + 84, "DX10", 4);
    // The extension holds the DXGI format (98 is BC7_UNORM, 99 its sRGB twin), then dimension 3
    // for a 2D texture and, at 140, the array size.
    PutU32(b, 128, dxgi);
    PutU32(b, 132, 3);
    PutU32(b, 140, 1);
    b.resize(148 + dataBytes, 0xAB);
    return b;
}

// Where a level lies, counted from the start of the file, and how many bytes it takes.
struct KtxLevel {
    uint64_t offset, length;
};

// levelCount is written as given and need not match the number of index entries, so a test can
// state levels that the index does not hold.
std::vector<uint8_t> MakeKtx2(uint32_t vkFormat, uint32_t w, uint32_t h, uint32_t levelCount,
                              const std::vector<KtxLevel>& index, size_t totalSize, uint32_t faces = 1) {
    static const uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    // The fixed head is 80 bytes, followed by 24 bytes per level: offset, length and uncompressed
    // length. The last is left zero, as are depth, layer count and supercompression scheme.
    std::vector<uint8_t> b(80, 0);
    std::memcpy(b.data(), id, 12);
    PutU32(b, 12, vkFormat);
    PutU32(b, 20, w);
    PutU32(b, 24, h);
    PutU32(b, 36, faces);
    PutU32(b, 40, levelCount);
    for (size_t i = 0; i < index.size(); ++i) {
        PutU64(b, 80 + 24 * i, index[i].offset);
        PutU64(b, 88 + 24 * i, index[i].length);
    }
    // Only ever pads: a totalSize smaller than the head and index does not cut them off.
    if (b.size() < totalSize) b.resize(totalSize, 0xCD);
    return b;
}

}  // namespace

TEST(RhiDds, LevelsFollowTheBlockRule) {
    // A mip count of 0 is read as one level. BC7 stores 4x4 pixels in 16 bytes, so 256x256 needs
    // 64 * 64 * 16 = 65536 bytes.
    auto one = MakeDds(256, 256, 0, 65536);
    ParsedTexture t = ParseDDS(one.data(), one.size(), false);
    ASSERT_TRUE(t.valid);
    ASSERT_EQ(t.levels.size(), 1u);
    EXPECT_EQ(t.levels[0].size, 65536u);
    // The level points into the caller's buffer instead of a copy, so the file bytes must outlive
    // the ParsedTexture.
    EXPECT_EQ(t.levels[0].data, one.data() + 148);
    EXPECT_EQ(t.format, Format::BC7_UNORM);

    // Partial blocks round up: 100x60 is 25 * 15 blocks, or 6000 bytes; 50x30 is 13 * 8, or 1664;
    // 25x15 is 7 * 4, or 448.
    auto three = MakeDds(100, 60, 3, 6000 + 1664 + 448, 99);
    ParsedTexture m = ParseDDS(three.data(), three.size(), false);
    ASSERT_EQ(m.levels.size(), 3u);
    EXPECT_EQ(m.format, Format::BC7_UNORM);  // the caller's choice, not the file's
    const uint64_t sizes[] = {6000, 1664, 448};
    const uint32_t dims[][2] = {{100, 60}, {50, 30}, {25, 15}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.levels[i].size, sizes[i]);
        EXPECT_EQ(m.levels[i].width, dims[i][0]);
        EXPECT_EQ(m.levels[i].height, dims[i][1]);
    }
    EXPECT_EQ(m.levels[2].data, three.data() + 148 + 6000 + 1664);
    EXPECT_EQ(ParseDDS(three.data(), three.size(), true).format, Format::BC7_SRGB);
}

TEST(RhiDds, BadFilesAreRefusedWithTheirMessage) {
    struct Case {
        const char* label;
        std::vector<uint8_t> file;
        const char* message;  // nullptr: refused silently
    };
    std::vector<Case> cases;
    // The last level needs 448 bytes and gets 447. The message counts levels from 0, so "mip 2 of
    // 3" is the last one.
    auto truncated = MakeDds(100, 60, 3, 6000 + 1664 + 447);
    cases.push_back({"one byte short", truncated, "ParseDDS: truncated file (mip 2 of 3)"});
    auto noDx10 = MakeDds(4, 4, 1, 16);
    std::memcpy(noDx10.data() + 84, "DXT5", 4);
    cases.push_back({"no DX10", noDx10, "ParseDDS: only DX10-header DDS (BC7) is supported"});
    cases.push_back({"BC1", MakeDds(4, 4, 1, 16, 71), "ParseDDS: unsupported DXGI format 71 (BC7 only)"});
    auto array = MakeDds(4, 4, 1, 16);
    PutU32(array, 140, 6);
    cases.push_back({"array", array, "ParseDDS: only single 2D textures are supported"});
    auto shortHeader = MakeDds(4, 4, 1, 0);
    // One byte less than the 148 needed for the headers.
    shortHeader.resize(147);
    cases.push_back({"short header", shortHeader, nullptr});
    auto badSize = MakeDds(4, 4, 1, 16);
    PutU32(badSize, 4, 123);
    cases.push_back({"header size", badSize, nullptr});
    // Hostile headers: absurd level counts and sizes never reach an allocation or a read.
    cases.push_back({"4 billion levels", MakeDds(256, 256, 0xFFFFFFFFu, 65536), "outside the limits"});
    // A 4x4 texture has three levels: 4, 2 and 1. The 64 bytes would hold four blocks, so it is
    // the level count that gets this file refused, not missing data.
    cases.push_back({"too many levels for the size", MakeDds(4, 4, 4, 64), "outside the limits"});
    cases.push_back({"huge dimensions", MakeDds(0xFFFFFFFFu, 0xFFFFFFFFu, 1, 16), "outside the limits"});
    cases.push_back({"zero width", MakeDds(0, 4, 1, 16), "outside the limits"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Created anew for each case, so a message logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        ParsedTexture t = ParseDDS(c.file.data(), c.file.size(), false);
        EXPECT_FALSE(t.valid);
        EXPECT_TRUE(t.levels.empty());
        EXPECT_EQ(t.format, Format::Undefined);
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message));
        } else {
            EXPECT_TRUE(log.Messages("Rendering").empty());
        }
    }
    // A null pointer is refused even with a size that would hold a header.
    EXPECT_FALSE(ParseDDS(nullptr, 1000, false).valid);
}

TEST(RhiDds, DeviceLimitRefusesLargerTextures) {
    // 8192x4 is 2048 blocks in one row. The same bytes pass under the default limit and fail once
    // the limit is 4096, so the size alone decides.
    auto big = MakeDds(8192, 4, 1, 2048 * 16);
    EXPECT_TRUE(ParseDDS(big.data(), big.size(), false).valid);
    EXPECT_FALSE(ParseDDS(big.data(), big.size(), false, TextureLimits{4096}).valid);
}

TEST(RhiKtx2, FormatsAndLevels) {
    struct Case {
        uint32_t vkFormat;
        bool srgb;
        Format expected;
        uint32_t w, h;
        uint64_t level0;
    };
    // Sizes round up to whole 16-byte blocks: 64 pixels need 11 blocks of 6, giving 11 * 11 * 16 =
    // 1936, and 9 pixels need 2 blocks of 8, giving 64. The srgb flag picks the variant, not the
    // file: 157 is a UNORM format and comes back as sRGB, 172 the reverse.
    const Case cases[] = {
        {165, false, Format::ASTC_6x6_UNORM, 64, 64, 1936},
        {166, true, Format::ASTC_6x6_SRGB, 64, 64, 1936},
        {157, true, Format::ASTC_4x4_SRGB, 8, 8, 64},
        {172, false, Format::ASTC_8x8_UNORM, 9, 9, 64},
        {151, true, Format::ETC2_R8G8B8A8_SRGB, 4, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vkFormat);
        // The level count of 0 is read as one level. Its data starts at 200, past the index that
        // ends at 104, so the parser has to follow the stored offset.
        auto file = MakeKtx2(c.vkFormat, c.w, c.h, 0, {{200, c.level0}}, 200 + c.level0);
        ParsedTexture t = ParseKTX2(file.data(), file.size(), c.srgb);
        ASSERT_TRUE(t.valid);
        EXPECT_EQ(t.format, c.expected);
        ASSERT_EQ(t.levels.size(), 1u);
        EXPECT_EQ(t.levels[0].size, c.level0);
        EXPECT_EQ(t.levels[0].data, file.data() + 200);
    }
    // Levels may lie anywhere, smallest first in the file.
    auto mips = MakeKtx2(157, 8, 8, 2, {{300, 64}, {280, 16}}, 364);
    ParsedTexture m = ParseKTX2(mips.data(), mips.size(), false);
    ASSERT_EQ(m.levels.size(), 2u);
    EXPECT_EQ(m.levels[1].width, 4u);
    EXPECT_EQ(m.levels[1].data, mips.data() + 280);
}

TEST(RhiKtx2, BadFilesAreRefusedWithTheirMessage) {
    struct Case {
        const char* label;
        std::vector<uint8_t> file;
        const char* message;
    };
    // A 64x64 level in 6x6 blocks must be exactly 1936 bytes, so 1937 fails although the file has
    // room. 200 + 1936 = 2136 runs past 2000. The huge offset plus 1936 wraps around to 1680,
    // which a plain sum would accept in a 2200-byte file. Two index entries end at 80 + 48 = 128,
    // beyond the 110 bytes present.
    std::vector<Case> cases = {
        {"mis-sized level", MakeKtx2(165, 64, 64, 1, {{200, 1937}}, 2200),
         "ParseKTX2: level 0 of 1 is truncated or mis-sized (1937 bytes, expected 1936)"},
        {"level past the end", MakeKtx2(165, 64, 64, 1, {{200, 1936}}, 2000),
         "ParseKTX2: level 0 of 1 is truncated or mis-sized (1936 bytes, expected 1936)"},
        {"offset overflows", MakeKtx2(165, 64, 64, 1, {{0xFFFFFFFFFFFFFF00ull, 1936}}, 2200),
         "is truncated or mis-sized"},
        {"cube map", MakeKtx2(165, 64, 64, 1, {{200, 1936}}, 2200, 6),
         "ParseKTX2: only single 2D textures are supported"},
        {"BC7 in KTX2", MakeKtx2(145, 64, 64, 1, {{200, 1936}}, 2200),
         "ParseKTX2: unsupported vkFormat 145 (ASTC 4x4/6x6/8x8 LDR and ETC2 RGBA8 only)"},
        {"absurd level count", MakeKtx2(165, 64, 64, 0x10000000u, {{200, 1936}}, 2200), "outside the limits"},
        {"index past the end", MakeKtx2(157, 8, 8, 2, {{80, 64}}, 110), nullptr},
    };
    // A valid file in itself: the data follows the one-entry index at 80 + 24 = 104 and ends at
    // 120, so the scheme written at 44 is the one thing wrong.
    auto super = MakeKtx2(157, 4, 4, 1, {{104, 16}}, 120);
    PutU32(super, 44, 2);
    cases.push_back({"supercompressed", super, "ParseKTX2: supercompressed files (scheme 2) are not supported"});
    auto wrongId = MakeKtx2(157, 4, 4, 1, {{104, 16}}, 120);
    wrongId[5] = '1';
    cases.push_back({"KTX 1 identifier", wrongId, nullptr});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        ParsedTexture t = ParseKTX2(c.file.data(), c.file.size(), false);
        EXPECT_FALSE(t.valid);
        EXPECT_TRUE(t.levels.empty());
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message));
        } else {
            EXPECT_TRUE(log.Messages("Rendering").empty());
        }
    }
}

// What a cooked file states it holds, from its head alone: the bound a reader
// reads it within. Anything that is no header of a texture states nothing.
TEST(RhiCookedHeader, StatesTheBytesItsLevelsNeed) {
    // There is no level data behind this header, so the size comes purely from the stated
    // dimensions and mip count.
    const auto dds = MakeDds(100, 60, 3, 0);
    EXPECT_EQ(StatedDDSBytes(dds.data(), dds.size()), 148u + 6000 + 1664 + 448);
    const auto one = MakeDds(256, 256, 0, 0);
    EXPECT_EQ(StatedDDSBytes(one.data(), one.size()), 148u + 65536);
    const auto huge = MakeDds(0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0);
    // 0 is the answer for "states nothing", given both for a texture outside the limits and for
    // bytes that are no header.
    EXPECT_EQ(StatedDDSBytes(huge.data(), huge.size()), 0u);
    const std::vector<uint8_t> text(512, 'x');
    EXPECT_EQ(StatedDDSBytes(text.data(), text.size()), 0u);
    EXPECT_EQ(StatedKTX2Bytes(text.data(), text.size()), 0u);

    // The end of its last level, wherever the levels lie; a level of the wrong size states nothing.
    const auto mips = MakeKtx2(157, 8, 8, 2, {{300, 64}, {280, 16}}, kCookedTextureHeadBytes);
    // Level 0 ends at 300 + 64 = 364 and level 1 at 280 + 16 = 296; the furthest end counts, not
    // the last index entry.
    EXPECT_EQ(StatedKTX2Bytes(mips.data(), mips.size()), 364u);
    // Level 1 is 4x4, a single 16-byte block, so a length of 17 spoils the whole answer although
    // level 0 is correct.
    const auto misSized = MakeKtx2(157, 8, 8, 2, {{300, 64}, {280, 17}}, kCookedTextureHeadBytes);
    EXPECT_EQ(StatedKTX2Bytes(misSized.data(), misSized.size()), 0u);
}
