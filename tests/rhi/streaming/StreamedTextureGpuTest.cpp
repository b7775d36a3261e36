// Streams the mips of ZTEX files from disk through the texture streamer's
// jobs into textures of a Vulkan device and reads the resident level back.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "GpuTestSupport.h"
#include "StreamingTestSupport.h"
#include "rhi/assets/StreamableTexture.h"
#include "rhi/TextureStreamSmokeTest.h"
#include "rhi/TextureStreamUploadQueue.h"
#include "rhi/private/vulkan/vulkan_texture.h"

using namespace zorv;
using namespace zorv::rhi;
using zorv::test::GpuTest;
using zorv::test::JobsRunning;
using zorv::test::StreamScratch;
using zorv::test::WaitAll;

namespace {

// Device textures for streamed levels, created as the renderer creates sampled
// textures (with a generated chain below the streamed level).
class DeviceTextures final : public IStreamedTextureGpu {
public:
    explicit DeviceTextures(vulkan::VulkanDevice* device) : m_device(device) {}
    // Returns the new texture's id, or 0 when the device can't create it. On success the live map
    // owns the texture; on failure the local pointer frees it and no id is used up.
    uint32_t CreateStreamedTexture(uint32_t width, uint32_t height, Format format,
                                   const std::vector<uint8_t>& pixels) override {
        TextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = format;
        desc.generateMips = true;
        // The descriptor only points at the caller's bytes, which stay valid until this call
        // returns.
        desc.pixels = pixels.data();
        auto texture = std::make_unique<vulkan::VulkanTexture>();
        if (!texture->Create(m_device, desc)) return 0;
        live[m_next] = std::move(texture);
        return m_next++;
    }
    void ReleaseStreamedTexture(uint32_t id) override {
        // Erasing the entry also destroys the device texture. An id that is unknown or was already
        // released erases nothing, so a double release fails the test here.
        EXPECT_EQ(live.erase(id), 1u) << id;
        ++releases;
    }
    std::map<uint32_t, std::unique_ptr<vulkan::VulkanTexture>> live;
    int releases = 0;

private:
    vulkan::VulkanDevice* m_device;
    // Starts at 1 because 0 means "no texture", both as the failure result above and in the
    // queue's table after an eviction.
    uint32_t m_next = 1;
};

// A texture whose every byte differs by position, level and channel, so a
// swapped channel, a wrong row pitch or the wrong level shows up.
std::string WritePatterned(const StreamScratch& dir, const std::string& name, uint32_t side, uint32_t format) {
    StreamableTexture t;
    t.width = t.height = side;
    t.format = format;
    // Counts the halvings down to one texel: a side of 16 gives 16, 8, 4, 2, 1, so 5 levels.
    uint32_t levels = 1;
    for (uint32_t s = side; s > 1; s /= 2) ++levels;
    t.mips.resize(levels);
    uint32_t offset = 0;
    // Runs from the smallest level up to level 0, so the coarse levels come first in the file.
    // With a side of 16 the 1x1 level sits at offset 0, 2x2 at 4, 4x4 at 20, 8x8 at 84 and 16x16
    // at 340, 1364 bytes in all. The test inside the condition lets the unsigned index stop after
    // 0.
    for (uint32_t i = levels; i-- > 0;) {
        const uint32_t s = std::max(side >> i, 1u);
        t.mips[i] = StreamableMip{s, s, offset, s * s * 4};
        offset += s * s * 4;
    }
    t.pixels.resize(offset);
    for (uint32_t i = 0; i < levels; ++i) {
        const uint32_t s = t.mips[i].width;
        // The sum is cut to a byte, so it wraps at 256. Level 0 at x = 1, y = 2, channel 1 gives 7
        // + 26 + 61 = 94; the same place one level down gives 144.
        for (uint32_t y = 0; y < s; ++y)
            for (uint32_t x = 0; x < s; ++x)
                for (uint32_t c = 0; c < 4; ++c)
                    t.pixels[t.mips[i].offset + (y * s + x) * 4 + c] =
                        static_cast<uint8_t>(x * 7 + y * 13 + c * 61 + i * 50);
    }
    const std::string path = dir / name;
    EXPECT_TRUE(SaveStreamableTexture(t, path));
    return path;
}

class StreamedTextureGpu : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        gpu = std::make_unique<DeviceTextures>(device);
    }
    void TearDown() override {
        // The pointer is still null if SetUp ended before creating it. Otherwise the textures have
        // to go before the base class's TearDown, as they belong to its device, and an empty map
        // afterwards shows that nothing leaked.
        if (gpu) {
            ReleaseAllStreamedTextures(*queue, streamer, *gpu);
            EXPECT_TRUE(gpu->live.empty());
        }
        gpu.reset();
        GpuTest::TearDown();
    }
    // Takes one level all the way to the device. The jobs started by PumpFrame are waited for
    // first, so the upload on this thread finds their result already delivered.
    void Stream(uint32_t id, uint32_t mip) {
        streamer.RequestMip(id, mip, 1.0f);
        WaitAll(streamer.PumpFrame(4));
        (void)UploadStreamedTextures(*queue, streamer, *gpu);
    }
    // Finds the device texture behind a streamed id. An id that was never registered throws from
    // at(); a registered one without a live texture, such as an evicted one, gives null.
    vulkan::VulkanTexture* Resident(uint32_t id) {
        const uint32_t gpuId = queue->textures.at(id).gpuTexture;
        auto it = gpu->live.find(gpuId);
        return it == gpu->live.end() ? nullptr : it->second.get();
    }

    StreamScratch dir;
    JobsRunning jobs;
    std::shared_ptr<TextureStreamUploadQueue> queue = std::make_shared<TextureStreamUploadQueue>();
    TextureStreamer streamer;
    std::unique_ptr<DeviceTextures> gpu;
    // The smoke test's registration, straight into this fixture's table and streamer.
    RegisterStreamableTextureFn Registrar() {
        return [this](uint32_t id, const std::string& path) {
            return RegisterStreamedTexture(queue, streamer, gpu.get(), id, path);
        };
    }
};

}  // namespace

TEST_F(StreamedTextureGpu, StreamedLevelsReadBackExactlyInTheFilesFormat) {
    // Both channel orders and both transfer functions are covered, so a format replaced by a
    // similar one on the way is noticed.
    const Format formats[] = {Format::R8G8B8A8_UNORM, Format::R8G8B8A8_SRGB, Format::B8G8R8A8_UNORM,
                              Format::B8G8R8A8_SRGB};
    uint32_t id = 100;
    for (Format format : formats) {
        const std::string path = WritePatterned(dir, "t" + std::to_string(id) + ".zorvtex", 16,
                                                static_cast<uint32_t>(format));
        ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, gpu.get(), id, path));
        for (uint32_t mip : {2u, 0u}) {  // a coarse level first, then the full one replacing it
            Stream(id, mip);
            ASSERT_EQ(queue->textures.at(id).residentMip, mip) << static_cast<int>(format);
            vulkan::VulkanTexture* texture = Resident(id);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetFormat(), format);
            // Mip 2 of a 16 texel side is 4 texels wide, mip 0 the full 16.
            const uint32_t side = 16u >> mip;
            ASSERT_EQ(texture->GetWidth(), side);
            std::vector<uint8_t> expected;
            ASSERT_TRUE(ReadStreamableMip(path, mip, expected));
            // Level 0 of the device image is read for either mip, because a streamed level becomes
            // the top of its own texture. The bytes must match the file exactly, so any conversion
            // between file and device fails.
            EXPECT_EQ(ReadImage(texture->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, side, side), expected)
                << "format " << static_cast<int>(format) << " mip " << mip;
        }
        ++id;
    }
    // One device texture per streamed texture: each coarse one was given back when replaced.
    EXPECT_EQ(gpu->live.size(), std::size(formats));
    // Each of the four formats streams mip 2 and then mip 0, which makes one replacement each and
    // 4 releases. The full levels are still live here and go in TearDown.
    EXPECT_EQ(gpu->releases, static_cast<int>(std::size(formats)));
}

TEST_F(StreamedTextureGpu, BudgetEvictionGivesTheDeviceTextureBack) {
    const std::string a = WritePatterned(dir, "a.zorvtex", 32, 1);
    const std::string b = WritePatterned(dir, "b.zorvtex", 32, 1);
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, gpu.get(), 1, a));
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, gpu.get(), 2, b));
    // 32 * 32 * 4 = 4096 bytes, room for exactly one full level, so streaming the second texture
    // has to push out the first.
    streamer.Residency().SetBudgetBytes(32 * 32 * 4);
    Stream(1, 0);
    Stream(2, 0);
    EXPECT_EQ(gpu->live.size(), 1u);
    // The evicted texture keeps its row in the table; only its device id drops to 0.
    EXPECT_EQ(queue->textures.at(1).gpuTexture, 0u);
    EXPECT_LE(streamer.Residency().ResidentBytes(), streamer.Residency().BudgetBytes());
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadStreamableMip(b, 0, expected));
    EXPECT_EQ(ReadImage(Resident(2)->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, 32, 32), expected);
}

TEST_F(StreamedTextureGpu, SmokeTestUploadsTheDemoTexture) {
    const std::string reply = RunTextureStreamSmokeTest(queue, &streamer, gpu.get(), dir.Path().string(), Registrar());
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check. The device id that follows is left open.
    ASSERT_EQ(reply.rfind("streamed mip 0 (32x32) -> GPU texture ", 0), 0u) << reply;
    EXPECT_NE(reply.find(", resident bytes 4096"), std::string::npos);
    vulkan::VulkanTexture* texture = Resident(kTextureStreamTestId);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> texels = ReadImage(texture->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, 32, 32);
    ASSERT_EQ(texels.size(), 32u * 32 * 4);
    // The first texel is checked channel by channel, and the last byte of the 4096 is the alpha of
    // the last texel.
    EXPECT_EQ(texels[0], 40);
    EXPECT_EQ(texels[1], 80);
    EXPECT_EQ(texels[2], 200);
    EXPECT_EQ(texels[texels.size() - 1], 255);
}
