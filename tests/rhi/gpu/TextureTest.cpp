/*
 * Creates textures from each kind of source the backend accepts here: plain pixels with generated
 * mips, levels prepared by the caller, and a DDS file built in memory. Where colours matter, the
 * levels are read back from the GPU and compared. One test covers descriptions that must be
 * refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "GpuTestSupport.h"
#include "rhi/TextureContainers.h"
#include "rhi/private/vulkan/vulkan_texture.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using zorv::test::GpuTest;

using TextureTest = GpuTest;

TEST_F(TextureTest, GeneratedMipsCarryTheImageDown) {
    const uint32_t w = 256, h = 128;
    std::vector<uint8_t> pixels(w * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = 255;
    }
    TextureDesc desc;
    desc.width = w;
    desc.height = h;
    desc.format = Format::R8G8B8A8_UNORM;
    desc.generateMips = true;
    desc.pixels = pixels.data();
    desc.filter = 2;
    VulkanTexture texture;
    ASSERT_TRUE(texture.Create(device, desc));
    // The longer side sets the count: 256 halves eight times to reach 1, which makes nine levels.
    EXPECT_EQ(texture.mipLevels, 9u);
    EXPECT_NE(texture.view, VK_NULL_HANDLE);
    EXPECT_NE(texture.sampler, VK_NULL_HANDLE);
    EXPECT_EQ(texture.GetFormat(), Format::R8G8B8A8_UNORM);
    // A uniform image stays uniform down to the last 1 x 1 level.
    uint32_t lw = w, lh = h;
    for (uint32_t level = 0; level < 9; ++level) {
        auto texels = ReadImage(texture.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, level, lw, lh);
        ASSERT_EQ(texels.size(), static_cast<size_t>(lw) * lh * 4);
        EXPECT_EQ(texels[0], 200) << "level " << level;
        // Counting three bytes back from the end gives the last texel's green channel, so this and
        // the check above cover both ends of the level and two different channels.
        EXPECT_EQ(texels[texels.size() - 3], 100) << "level " << level;
        lw = std::max(lw / 2, 1u);
        // Height reaches 1 at level 7, one level before width does, and must stay there: level 7
        // is 2 x 1 and level 8 is 1 x 1.
        lh = std::max(lh / 2, 1u);
    }
}

TEST_F(TextureTest, PreparedLevelsWinOverPixels) {
    // Three 4-byte-texel levels of 4x4, 2x2 and 1x1, each a colour of its own.
    std::vector<uint8_t> levels[3];
    TextureMipData mips[3];
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t side = 4u >> k;
        // The levels are filled with 10, 50 and 90. Mips generated from the first level would read
        // 10 throughout, and the plain pixels would read 255, so either mistake is caught.
        levels[k].assign(side * side * 4, static_cast<uint8_t>(10 + k * 40));
        // Each entry only points into its vector, so the vectors have to live until Create has
        // read them.
        mips[k] = TextureMipData{levels[k].data(), levels[k].size(), side, side};
    }
    std::vector<uint8_t> ignored(16 * 4, 255);
    TextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.format = Format::R8G8B8A8_UNORM;
    // Mip generation and plain pixels are both requested on purpose, to show that the prepared
    // levels take precedence.
    desc.generateMips = true;
    desc.pixels = ignored.data();
    desc.mips = mips;
    desc.mipCount = 3;
    VulkanTexture texture;
    ASSERT_TRUE(texture.Create(device, desc));
    EXPECT_EQ(texture.mipLevels, 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t side = 4u >> k;
        auto texels = ReadImage(texture.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, k, side, side);
        EXPECT_EQ(texels[0], 10 + k * 40) << "level " << k;
    }
}

TEST_F(TextureTest, RefusesWhatCannotBeAnImage) {
    Log().Clear();
    VulkanTexture empty;
    TextureDesc zero;
    EXPECT_FALSE(empty.Create(device, zero));

    TextureMipData tooMany[4] = {};
    TextureDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.format = Format::R8G8B8A8_UNORM;
    desc.mips = tooMany;
    desc.mipCount = 4;  // a 4x4 image has 3 levels
    VulkanTexture texture;
    EXPECT_FALSE(texture.Create(device, desc));
    EXPECT_TRUE(Log().Contains("Texture creation refused: 4 mip levels for a 4x4 image"));

    // One level is a valid count for a 4x4 image, so the missing data is the only reason left to
    // refuse it.
    TextureMipData noBytes[1] = {{nullptr, 0, 4, 4}};
    desc.mips = noBytes;
    desc.mipCount = 1;
    VulkanTexture nothing;
    EXPECT_FALSE(nothing.Create(device, desc));  // zero bytes in all levels
}

TEST_F(TextureTest, CookedBc7LoadsFromDds) {
    if (!device->caps.textureCompressionBC) GTEST_SKIP() << "no BC sampling";
    // 8x8 BC7 with two levels: 4 blocks and 1 block of 16 bytes.
    std::vector<uint8_t> file(148 + 80, 0);
    // Copying through memcpy writes a 32-bit field at a byte offset without needing an aligned
    // pointer.
    auto put = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    std::memcpy(file.data(), "DDS ", 4);
    put(4, 124);
    put(12, 8);
    put(16, 8);
    put(28, 2);
    put(76, 32);
    put(80, 4);
    std::memcpy(file.data() + 84, "DX10", 4);
    put(128, 98);
    put(132, 3);
    put(140, 1);
    ParsedTexture parsed = ParseDDS(file.data(), file.size(), true, TextureLimits{device->caps.maxImageDimension2D});
    ASSERT_TRUE(parsed.valid);
    TextureDesc desc;
    desc.width = parsed.width;
    desc.height = parsed.height;
    desc.format = parsed.format;
    // The description borrows the parsed level table, so parsed has to stay alive until Create
    // returns.
    desc.mips = parsed.levels.data();
    desc.mipCount = static_cast<uint32_t>(parsed.levels.size());
    VulkanTexture texture;
    ASSERT_TRUE(texture.Create(device, desc));
    EXPECT_EQ(texture.mipLevels, 2u);
    EXPECT_EQ(texture.GetFormat(), Format::BC7_SRGB);
}
