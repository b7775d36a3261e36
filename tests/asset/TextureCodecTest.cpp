// The texture encoders and containers: mip chains, BC7, ETC2 and ASTC round
// trips judged by PSNR, and the DDS and KTX2 files read back by the
// renderer's own readers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "asset/AstcCodec.h"
#include "asset/Bc7Codec.h"
#include "asset/Etc2Codec.h"
#include "asset/TextureContainerWriter.h"
#include "asset/TextureCookEncoders.h"
#include "asset/TextureMipChain.h"
#include "rhi/TextureContainers.h"
#include "tests/asset/TextureBlockDecoders.h"
#include "tests/asset/TextureTestImages.h"

namespace {

using namespace zorv::asset;
using zorv::test::DecodeASTCLevel;
using zorv::test::DecodeBC7Level;
using zorv::test::DecodeETC2RGBA8Level;
using zorv::test::Psnr;
using zorv::test::TestImage;

TEST(TextureMipChain, LevelsHalveDownToOneByOneAndTheLimitDropsLeadingLevels) {
    // A maxSize of 0 means no limit. Each side halves rounding down and stops at 1, so 75 goes 37,
    // 18, 9, 4, 2, 1. With a limit of 16, the 64 and 32 levels are left out and the chain starts
    // at 16.
    struct Case {
        uint32_t w, h, maxSize;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
    };
    const Case cases[] = {
        {1000, 600, 0, {{1000, 600}, {500, 300}, {250, 150}, {125, 75}, {62, 37}, {31, 18}, {15, 9}, {7, 4}, {3, 2}, {1, 1}}},
        {1, 1, 0, {{1, 1}}},
        {4096, 1, 0, {{4096, 1}, {2048, 1}, {1024, 1}, {512, 1}, {256, 1}, {128, 1}, {64, 1}, {32, 1}, {16, 1}, {8, 1}, {4, 1}, {2, 1}, {1, 1}}},
        {64, 64, 16, {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {8, 8, 1, {{1, 1}}},  // the limit never removes the last level
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> pixels(size_t(c.w) * c.h * 4, 7);
        const std::vector<MipLevel> chain = BuildMipChain(pixels.data(), c.w, c.h, c.maxSize);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(chain.size(), c.levels.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].width, c.levels[i].first);
            EXPECT_EQ(chain[i].height, c.levels[i].second);
            EXPECT_EQ(chain[i].bytes.size(), size_t(chain[i].width) * chain[i].height * 4);
        }
    }
}

TEST(TextureMipChain, BoxFilterRoundsAndRepeatsTheLastColumnOfOddLevels) {
    // Three RGBA texels in one row. The half level is one texel wide and averages columns 0 and 1;
    // the bright third texel does not enter. Green is (10 + 11 + 10 + 11 + 2) / 4 = 11, where the
    // added 2 rounds to nearest.
    MipLevel level{3, 1, {0, 10, 20, 1, 3, 11, 21, 2, 200, 100, 50, 255}};
    const MipLevel half = DownsampleMipLevel(level);
    ASSERT_EQ(half.width, 1u);
    ASSERT_EQ(half.height, 1u);
    // Rows 0 and min(1, 0) are both row 0: (0 + 3 + 0 + 3 + 2) / 4 = 2.
    EXPECT_EQ(std::vector<uint8_t>(half.bytes.begin(), half.bytes.end()), (std::vector<uint8_t>{2, 11, 21, 2}));
}

TEST(TextureCookEncoders, NormalMapsAreTheNamesThatSaySo) {
    // Only the file name counts, not its folder, and case is ignored. "normal" matches anywhere,
    // even in Abnormality, while "_n" has to end a name that has something before it.
    const std::pair<const char*, bool> cases[] = {
        {"Textures/Wall_Normal.png", true}, {"brick_n.png", true},      {"C:\\x\\Floor_NRM.tga", true},
        {"rock_norm.old.png", true},        {"Abnormality.png", true},  {"_n.png", false},
        {"tin.png", false},                 {"rock.png", false},        {"dir_n/rock.png", false},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(IsNormalMapPath(path), expected) << path;
}

// Encodes and decodes every level of a picture's chain with one codec: the
// texture as a whole meets the bar, and no level is broken.
template <typename Encode, typename Decode>
void ExpectChainPsnr(const TestImage& img, Encode encode, Decode decode, double minRgb, double minAlpha,
                     const char* name) {
    // Both sums gather all levels and are held to the caller's bars after the loop. A single level
    // only has to reach 20 dB, as the small ones have too few texels to be judged as strictly.
    zorv::test::PsnrSum rgb, alpha;
    for (const MipLevel& level : BuildMipChain(img.rgba.data(), img.width, img.height, 0)) {
        const std::vector<uint8_t> blocks = encode(level);
        const std::optional<std::vector<uint8_t>> back = decode(blocks, level);
        ASSERT_TRUE(back) << name << " " << level.width << "x" << level.height;
        rgb.Add(level.bytes, *back);
        // Starts at channel 3 and takes one channel, so alpha is measured apart from colour and an
        // error in it cannot hide in the average.
        alpha.Add(level.bytes, *back, 3, 1);
        EXPECT_GE(Psnr(level.bytes, *back), 20.0) << name << " " << level.width << "x" << level.height;
    }
    EXPECT_GE(rgb.Db(), minRgb) << name;
    // A bar of 0 means the caller sets no demand on alpha.
    if (minAlpha > 0) {
        EXPECT_GE(alpha.Db(), minAlpha) << name;
    }
}

TEST(Bc7Codec, LevelsDecodeBackAbove35Db) {
    auto encode = [](const MipLevel& l) { return EncodeBC7Level(l.bytes.data(), l.width, l.height); };
    auto decode = [](const std::vector<uint8_t>& b, const MipLevel& l) {
        return DecodeBC7Level(b.data(), b.size(), l.width, l.height);
    };
    // Neither side is a multiple of 4: 190 = 47 * 4 + 2 and 77 = 19 * 4 + 1. The level takes 48 x
    // 20 blocks, and the partly filled ones at the right and bottom edges are covered too.
    ExpectChainPsnr(zorv::test::MakeColourImage(190, 77), encode, decode, 35.0, 0, "colour");
    ExpectChainPsnr(zorv::test::MakeAlphaImage(128, 96), encode, decode, 35.0, 35.0, "alpha");
    ExpectChainPsnr(zorv::test::MakeNormalMap(128, 128), encode, decode, 30.0, 0, "normal");
}

TEST(Bc7Codec, OpaqueBlocksUseModeSixAndVaryingAlphaMayUseModeFive) {
    uint8_t texels[64];
    for (int i = 0; i < 16; ++i) {
        // Red rises and green falls in even steps while blue and alpha stay fixed, so all sixteen
        // texels lie on one line through RGBA, which a single pair of endpoints can describe.
        texels[i * 4 + 0] = uint8_t(i * 16);
        texels[i * 4 + 1] = uint8_t(255 - i * 9);
        texels[i * 4 + 2] = 40;
        texels[i * 4 + 3] = 255;
    }
    uint8_t block[16];
    EncodeBC7Block(texels, block);
    // A BC7 block names its mode by its lowest set bit: bit 6 alone in the low seven bits is mode
    // 6. Mode 5 below is bit 5 alone in the low six.
    EXPECT_EQ(block[0] & 0x7f, 0x40) << "mode 6";
    // Alpha that runs against the colour does not fit one line through RGBA.
    for (int i = 0; i < 16; ++i) texels[i * 4 + 3] = uint8_t((i % 4) * 80);
    EncodeBC7Block(texels, block);
    EXPECT_EQ(block[0] & 0x3f, 0x20) << "mode 5";
    uint8_t back[64];
    ASSERT_TRUE(DecodeBC7Block(block, back));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[i * 4 + 3], texels[i * 4 + 3], 2) << i;

    // The lowest set bit is bit 1, so this is mode 1, which the format defines but this decoder
    // turns down.
    const uint8_t mode1[16] = {0x02};
    EXPECT_FALSE(DecodeBC7Block(mode1, back)) << "only the modes the encoder writes";
    // A 4x4 level needs one whole block of 16 bytes; with 15 the decoder returns nothing before it
    // reads a block.
    EXPECT_FALSE(DecodeBC7Level(block, 15, 4, 4)) << "short data";
}

TEST(Etc2Codec, LevelsDecodeBackAbove35Db) {
    auto encode = [](const MipLevel& l) { return EncodeETC2RGBA8Level(l.bytes.data(), l.width, l.height); };
    auto decode = [](const std::vector<uint8_t>& b, const MipLevel& l) {
        return DecodeETC2RGBA8Level(b.data(), b.size(), l.width, l.height);
    };
    ExpectChainPsnr(zorv::test::MakeColourImage(190, 77), encode, decode, 35.0, 0, "colour");
    ExpectChainPsnr(zorv::test::MakeAlphaImage(128, 96), encode, decode, 35.0, 35.0, "alpha");
    // Normal maps have a lower bar, 30 dB instead of 35, as in the BC7 test.
    ExpectChainPsnr(zorv::test::MakeNormalMap(128, 128), encode, decode, 30.0, 0, "normal");
}

TEST(Etc2Codec, SmoothGradientsTakeThePlanarModeAndFlatBlocksAreExactInAlpha) {
    uint8_t texels[64];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* t = texels + (y * 4 + x) * 4;
            // Every channel is linear in x and y, which is what the planar mode stores. The
            // largest values are red 115, green 200 and blue 161, so nothing wraps in the byte and
            // bends the plane.
            t[0] = uint8_t(10 + 30 * x + 5 * y);
            t[1] = uint8_t(200 - 20 * y);
            t[2] = uint8_t(5 + 12 * x + 40 * y);
            t[3] = 77;
        }
    uint8_t block[16], back[64];
    EncodeETC2RGBA8Block(texels, block);
    ASSERT_TRUE(DecodeETC2RGBA8Block(block, back));
    // Planar: differential bit set and blue overflowing while red and green do not.
    EXPECT_TRUE(block[11] & 0x02);
    // The first eight bytes hold alpha, so byte 10 is blue: five bits of base and a signed
    // three-bit delta, where 7 stands for -1 and 4 for -4. A sum outside 0 to 31 cannot be a
    // colour, and the format uses that to mark planar blocks.
    const int b = block[10] >> 3, db = (block[10] & 7) >= 4 ? (block[10] & 7) - 8 : (block[10] & 7);
    EXPECT_TRUE(b + db < 0 || b + db > 31);
    for (int i = 0; i < 16; ++i) {
        // Alpha is the same in all sixteen texels and must come back exactly; the colour may be
        // off by up to 4.
        EXPECT_EQ(back[i * 4 + 3], 77);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[i * 4 + c], texels[i * 4 + c], 4) << i << "/" << c;
    }
}

TEST(AstcCodec, LevelsDecodeBackAbove35DbAtEachBlockSize) {
    const TestImage colour = zorv::test::MakeColourImage(190, 77);
    const TestImage normal = zorv::test::MakeNormalMap(128, 128);
    for (uint32_t block : {4u, 6u, 8u}) {
        // The 4x4 size is tried on the normal map, with perceptual weighting off since its
        // channels are directions and not colours. The 6x6 and 8x8 sizes take the colour picture.
        const bool isNormal = block == 4;
        const TestImage& img = isNormal ? normal : colour;
        const std::vector<MipLevel> chain = BuildMipChain(img.rgba.data(), img.width, img.height, 0);
        AstcSettings settings;
        settings.blockX = settings.blockY = block;
        settings.perceptual = !isNormal;
        std::string error;
        // The whole chain is encoded in one call and gives one block list per level, in the
        // chain's order.
        const auto levels = EncodeASTCLevels(chain, settings, error);
        ASSERT_TRUE(levels) << error;
        ASSERT_EQ(levels->size(), chain.size());
        zorv::test::PsnrSum sum;
        for (size_t i = 0; i < chain.size(); ++i) {
            const auto back = DecodeASTCLevel((*levels)[i].data(), (*levels)[i].size(), chain[i].width,
                                              chain[i].height, block, block, error);
            ASSERT_TRUE(back) << error;
            sum.Add(chain[i].bytes, *back);
        }
        // One bar for the chain as a whole: 30 dB for the normal map at 4x4, 35 dB for colour at
        // 6x6 and 8x8.
        EXPECT_GE(sum.Db(), isNormal ? 30.0 : 35.0) << block << "x" << block;
    }
}

TEST(TextureContainerWriter, FilesReadBackThroughTheRenderersReaders) {
    // The chain is 36x20, 18x10, 9x5, 4x2, 2x1 and 1x1, so it has levels that do not fill their
    // blocks and some smaller than a single block.
    const TestImage img = zorv::test::MakeAlphaImage(36, 20);
    const std::vector<MipLevel> chain = BuildMipChain(img.rgba.data(), img.width, img.height, 0);
    std::vector<CompressedLevel> bc7, etc2;
    for (const MipLevel& l : chain) {
        bc7.push_back({l.width, l.height, EncodeBC7Level(l.bytes.data(), l.width, l.height)});
        etc2.push_back({l.width, l.height, EncodeETC2RGBA8Level(l.bytes.data(), l.width, l.height)});
    }
    const std::vector<uint8_t> dds = WriteBC7DDS(bc7);
    const zorv::rhi::ParsedTexture parsedDds = zorv::rhi::ParseDDS(dds.data(), dds.size(), false);
    ASSERT_TRUE(parsedDds.valid);
    EXPECT_EQ(parsedDds.format, zorv::rhi::Format::BC7_UNORM);
    ASSERT_EQ(parsedDds.levels.size(), chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
        // The sizes must agree before the bytes are compared, or memcmp could run past the end of
        // the shorter one.
        ASSERT_EQ(parsedDds.levels[i].size, bc7[i].blocks.size());
        EXPECT_EQ(std::memcmp(parsedDds.levels[i].data, bc7[i].blocks.data(), bc7[i].blocks.size()), 0) << i;
    }

    struct KtxCase {
        Ktx2BlockFormat format;
        zorv::rhi::Format expected;
        uint32_t block;
    };
    for (const KtxCase& c : {KtxCase{Ktx2BlockFormat::ETC2_R8G8B8A8_UNORM, zorv::rhi::Format::ETC2_R8G8B8A8_UNORM, 4},
                             KtxCase{Ktx2BlockFormat::ASTC_6x6_UNORM, zorv::rhi::Format::ASTC_6x6_UNORM, 6},
                             KtxCase{Ktx2BlockFormat::ASTC_8x8_UNORM, zorv::rhi::Format::ASTC_8x8_UNORM, 8}}) {
        // The ETC2 levels serve as the starting point. For ASTC only the blocks are replaced, as
        // the widths and heights of the chain are the same for both codecs.
        std::vector<CompressedLevel> levels = etc2;
        if (c.block != 4) {
            AstcSettings settings;
            settings.blockX = settings.blockY = c.block;
            std::string error;
            auto astc = EncodeASTCLevels(chain, settings, error);
            ASSERT_TRUE(astc) << error;
            for (size_t i = 0; i < chain.size(); ++i) levels[i].blocks = (*astc)[i];
        }
        const std::vector<uint8_t> ktx = WriteKTX2(c.format, levels);
        const zorv::rhi::ParsedTexture parsed = zorv::rhi::ParseKTX2(ktx.data(), ktx.size(), false);
        ASSERT_TRUE(parsed.valid) << static_cast<uint32_t>(c.format);
        EXPECT_EQ(parsed.format, c.expected);
        EXPECT_EQ(parsed.width, 36u);
        EXPECT_EQ(parsed.height, 20u);
        ASSERT_EQ(parsed.levels.size(), chain.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            // The low four bits of the offset from the file's start are zero when it is a multiple
            // of 16, the size of one block in all three formats.
            EXPECT_EQ((static_cast<const uint8_t*>(parsed.levels[i].data) - ktx.data()) & 15, 0) << "levels are block aligned";
            EXPECT_EQ(std::memcmp(parsed.levels[i].data, levels[i].blocks.data(), levels[i].blocks.size()), 0) << i;
        }
        // The descriptor names the block: texel block dimensions minus one.
        const uint32_t dfdOffset = ktx[48] | ktx[49] << 8;
        EXPECT_EQ(ktx[dfdOffset + 16], c.block - 1);
    }
}

}  // namespace
