// Textures loaded from files: the ".texsettings" sidecar's colour space, size
// limit and mips applied, a cooked sibling the device can sample preferred,
// the source image when the sibling is refused or compression is off.

#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "RendererTestSupport.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;

// A DX10-header BC7 DDS of one 4x4 level (one block).
std::vector<uint8_t> Bc7Dds() {
    std::vector<uint8_t> d(148 + 16, 0);
    const auto put = [&](size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); };
    std::memcpy(d.data(), "DDS ", 4);
    put(4, 124);
    put(12, 4);  // height
    put(16, 4);  // width
    put(28, 1);  // mips
    put(76, 32);
    put(80, 0x4);
    std::memcpy(d.data() + 84, "DX10", 4);
    put(128, 98);  // BC7 unorm
    put(132, 3);   // 2D
    put(140, 1);
    return d;
}

class RendererTextureLoadingTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        dir = fs::temp_directory_path() / ("zorv_texload_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        image = (dir / "albedo.png").string();
        std::vector<uint8_t> pixels(64 * 64 * 4, 200);
        ASSERT_TRUE(stbi_write_png(image.c_str(), 64, 64, 4, pixels.data(), 64 * 4));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        RendererTest::TearDown();
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    const rhi::vulkan::VulkanTexture& Texture(uint32_t id) {
        return *renderer->textureTable.at(id).texture;
    }

    fs::path dir;
    std::string image;
};

TEST_F(RendererTextureLoadingTest, SidecarSettingsShapeTheSourceTexture) {
    ASSERT_TRUE(InitRenderer());
    struct Case {
        const char* label;
        const char* sidecar;  // null: none
        bool callerSrgb;
        rhi::Format format;
        uint32_t size;
        uint32_t mips;
    };
    const Case cases[] = {
        {"no sidecar", nullptr, true, rhi::Format::R8G8B8A8_SRGB, 64, 7},
        {"srgb off wins over the caller", R"({"srgb": "off"})", true, rhi::Format::R8G8B8A8_UNORM, 64, 7},
        {"srgb on wins over the caller", R"({"srgb": "on"})", false, rhi::Format::R8G8B8A8_SRGB, 64, 7},
        {"max size and no mips", R"({"maxSize": 16, "generateMips": false, "filter": "nearest", "wrap": "clamp"})",
         false, rhi::Format::R8G8B8A8_UNORM, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(image + ".texsettings");
        if (c.sidecar) Write(image + ".texsettings", std::string(c.sidecar));
        Log().Clear();
        const uint32_t id = renderer->LoadTexture(image, c.callerSrgb);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Texture(id).GetFormat(), c.format);
        EXPECT_EQ(Texture(id).GetWidth(), c.size);
        EXPECT_EQ(Texture(id).mipLevels, c.mips);
        EXPECT_EQ(renderer->textureTable[id].sourcePath, image);
        EXPECT_EQ(renderer->textureTable[id].srgb, c.callerSrgb) << "the row keeps the caller's flag";
        EXPECT_TRUE(Log().Contains("Loaded texture: " + image + " (" + std::to_string(c.size) + "x" +
                                   std::to_string(c.size) + ") -> ID " + std::to_string(id)));
    }
    // A missing image gives the white texture and no new row.
    const size_t rows = renderer->textureTable.size();
    EXPECT_EQ(renderer->LoadTexture((dir / "missing.png").string(), true), 0u);
    EXPECT_EQ(renderer->textureTable.size(), rows);
}

TEST_F(RendererTextureLoadingTest, CookedSiblingIsPreferredAndARefusedOneFallsBack) {
    ASSERT_TRUE(InitRenderer());
    if (!renderer->vk->caps.textureCompressionBC) {
        Log().Clear();
        const uint32_t id = renderer->LoadTexture(image, true);
        EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
        GTEST_SKIP() << "the device samples no BC7: only the source image is used";
    }
    Write(image + ".dds", Bc7Dds());
    Log().Clear();
    uint32_t id = renderer->LoadTexture(image, true);
    EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::BC7_SRGB);
    EXPECT_EQ(Texture(id).GetWidth(), 4u);
    EXPECT_TRUE(Log().Contains("Loaded cooked texture: " + image + ".dds (4x4, BC7, 1 mips) -> ID " + std::to_string(id)));

    // "uncompressed" skips the cooked file.
    Write(image + ".texsettings", std::string(R"({"compression": "uncompressed"})"));
    id = renderer->LoadTexture(image, true);
    EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
    EXPECT_EQ(Texture(id).GetWidth(), 64u);
    fs::remove(image + ".texsettings");

    // A truncated file is refused with one line and the source is used.
    std::vector<uint8_t> truncated = Bc7Dds();
    truncated.resize(150);
    Write(image + ".dds", truncated);
    Log().Clear();
    id = renderer->LoadTexture(image, true);
    EXPECT_TRUE(Log().Contains("Cooked texture '" + image + ".dds' unusable; falling back"));
    EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
    EXPECT_EQ(Texture(id).GetWidth(), 64u);
}

}  // namespace
}  // namespace zorv::test
