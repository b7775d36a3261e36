// Textures loaded from files: the ".texsettings" sidecar's colour space, size
// limit and mips applied, a cooked sibling the device can sample preferred,
// the source image when the sibling is refused or compression is off.

#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "RendererTestSupport.h"
#include "core/MemoryTracker.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;

// A DX10-header BC7 DDS of one 4x4 level (one block).
std::vector<uint8_t> Bc7Dds() {
    // The sizes add up as 4 bytes of magic, 124 of header and 20 of DX10 extension, then 16 for
    // the one BC7 block. The vector starts zeroed, so only fields that differ from 0 are written.
    std::vector<uint8_t> d(148 + 16, 0);
    // put takes a byte offset into the file and copies the value in host byte order, which fits
    // the little-endian DDS format on a little-endian machine.
    const auto put = [&](size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); };
    std::memcpy(d.data(), "DDS ", 4);
    // The header's size field does not count the four magic bytes.
    put(4, 124);
    put(12, 4);  // height
    put(16, 4);  // width
    put(28, 1);  // mips
    put(76, 32);
    // This flag says that the four-character code is valid; the "DX10" written next then announces
    // the extension header at byte 128.
    put(80, 0x4);
    std::memcpy(d.data() + 84, "DX10", 4);
    put(128, 98);  // BC7 unorm
    put(132, 3);   // 2D
    // The array size: one texture.
    put(140, 1);
    return d;
}

// Gives each test a directory of its own holding a 64 x 64 source image; tests put sidecars and
// cooked files beside it by appending ".texsettings" or ".dds" to the full image name.
class RendererTextureLoadingTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        dir = fs::temp_directory_path() / ("zorv_texload_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        image = (dir / "albedo.png").string();
        std::vector<uint8_t> pixels(64 * 64 * 4, 200);
        // The last argument is the length of a row in bytes, 64 pixels of 4 bytes.
        ASSERT_TRUE(stbi_write_png(image.c_str(), 64, 64, 4, pixels.data(), 64 * 4));
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot keep the
        // base class from destroying the renderer.
        fs::remove_all(dir, ec);
        RendererTest::TearDown();
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test loads it. An existing file is replaced, and binary mode keeps the
        // bytes as they are.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    const rhi::vulkan::VulkanTexture& Texture(uint32_t id) {
        // Valid only for a row that holds a texture: at() throws on an id past the end, and the
        // pointer is dereferenced without a check.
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
    // A full chain for 64 x 64 has 7 levels: 64, 32, 16, 8, 4, 2, 1. The first two cases pass the
    // same path and flag but expect different formats, so a load has to read the sidecar afresh
    // and not hand back an earlier texture.
    const Case cases[] = {
        {"no sidecar", nullptr, true, rhi::Format::R8G8B8A8_SRGB, 64, 7},
        {"srgb off wins over the caller", R"({"srgb": "off"})", true, rhi::Format::R8G8B8A8_UNORM, 64, 7},
        {"srgb on wins over the caller", R"({"srgb": "on"})", false, rhi::Format::R8G8B8A8_SRGB, 64, 7},
        {"max size and no mips", R"({"maxSize": 16, "generateMips": false, "filter": "nearest", "wrap": "clamp"})",
         false, rhi::Format::R8G8B8A8_UNORM, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The sidecar of the case before must not reach this one; removing a file that is not
        // there is no error.
        fs::remove(image + ".texsettings");
        if (c.sidecar) Write(image + ".texsettings", std::string(c.sidecar));
        Log().Clear();
        const uint32_t id = renderer->LoadTexture(image, c.callerSrgb);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Texture(id).GetFormat(), c.format);
        EXPECT_EQ(Texture(id).GetWidth(), c.size);
        EXPECT_EQ(Texture(id).mipLevels, c.mips);
        EXPECT_EQ(renderer->textureTable[id].sourcePath, image);
        // In the second case the row says true although the texture is UNORM, because the sidecar
        // decides the format without overwriting what the caller asked for.
        EXPECT_EQ(renderer->textureTable[id].srgb, c.callerSrgb) << "the row keeps the caller's flag";
        EXPECT_TRUE(Log().Contains("Loaded texture: " + image + " (" + std::to_string(c.size) + "x" +
                                   std::to_string(c.size) + ") -> ID " + std::to_string(id)));
    }
    // A missing image gives the white texture and no new row, and does not name the white row.
    const size_t rows = renderer->textureTable.size();
    // 0 is both the id of the white texture and the answer to a failed load, so a caller can draw
    // with the result either way.
    EXPECT_EQ(renderer->LoadTexture((dir / "missing.png").string(), true), 0u);
    EXPECT_EQ(renderer->textureTable.size(), rows);
    EXPECT_TRUE(renderer->textureTable[0].sourcePath.empty());
}

TEST_F(RendererTextureLoadingTest, ReloadSwapsTheNewFileInUnderTheSameIds) {
    ASSERT_TRUE(InitRenderer());
    const uint32_t colour = renderer->LoadTexture(image, true);
    // The same file under the other flag takes a second row, so one path can stand for several ids
    // and a reload has to visit them all.
    const uint32_t linear = renderer->LoadTexture(image, false);
    const std::string otherImage = (dir / "other.png").string();
    std::vector<uint8_t> pixels(8 * 8 * 4, 90);
    ASSERT_TRUE(stbi_write_png(otherImage.c_str(), 8, 8, 4, pixels.data(), 8 * 4));
    // A texture from another file serves as a control: the reload must leave it at 8 x 8.
    const uint32_t other = renderer->LoadTexture(otherImage, true);
    ASSERT_TRUE(colour != 0 && linear != 0 && other != 0);
    EXPECT_EQ(renderer->ReloadTexture((dir / "never_loaded.png").string()), 0u);

    // The file and its sidecar change: both uses show the new file, each with its own flag.
    pixels.assign(32 * 32 * 4, 40);
    ASSERT_TRUE(stbi_write_png(image.c_str(), 32, 32, 4, pixels.data(), 32 * 4));
    // The new sidecar limits the 32 x 32 file to 16 and turns mips off, so a width of 16 with one
    // level shows that image and settings were both read again.
    Write(image + ".texsettings", std::string(R"({"maxSize": 16, "generateMips": false})"));
    const size_t rows = renderer->textureTable.size();
    Log().Clear();
    // The return value counts the rows that were given a new texture, here colour and linear.
    EXPECT_EQ(renderer->ReloadTexture(image), 2u);
    EXPECT_TRUE(Log().Contains("Reloaded texture " + image + " (2 uses)"));
    for (uint32_t id : {colour, linear}) {
        EXPECT_EQ(Texture(id).GetWidth(), 16u);
        EXPECT_EQ(Texture(id).mipLevels, 1u);
        EXPECT_EQ(renderer->textureTable[id].sourcePath, image);
    }
    // Both rows now come from the same file and sidecar, so the formats can differ only through
    // the flag kept in each row.
    EXPECT_EQ(Texture(colour).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
    EXPECT_EQ(Texture(linear).GetFormat(), rhi::Format::R8G8B8A8_UNORM);
    EXPECT_EQ(Texture(other).GetWidth(), 8u);
    // The rows the new textures were made in are left empty, and ids are not reused.
    ASSERT_EQ(renderer->textureTable.size(), rows + 2);
    for (size_t id = rows; id < rows + 2; ++id) {
        // An emptied row owns nothing any more: its texture, bindless slot and descriptor set must
        // not be held by two rows at once.
        EXPECT_EQ(renderer->textureTable[id].texture, nullptr);
        EXPECT_EQ(renderer->textureTable[id].bindlessSlot, -1);
        EXPECT_EQ(renderer->textureTable[id].set, VK_NULL_HANDLE);
    }

    // A reload that cannot read the file keeps the textures there were.
    fs::remove(image);
    EXPECT_EQ(renderer->ReloadTexture(image), 0u);
    EXPECT_TRUE(Log().Contains("Reloaded texture " + image + " (0 uses)"));
    // The texture is still the 16 pixel one, so the old one is not given up before a new one has
    // been made.
    EXPECT_EQ(Texture(colour).GetWidth(), 16u);

    // The reloaded rows still draw.
    core::World world;
    const EntityID e = AddShape(world, 0, glm::vec3(0.0f), glm::vec4(1.0f));
    // The material refers to the texture by its old id, so the draw goes through whatever the swap
    // left in that row.
    world.GetComponent<MaterialParamsComponent>(e).baseColorTexture = colour;
    (void)Render(world, glm::vec3(0.0f, 1.0f, -4.0f), glm::vec3(0.0f));
}

TEST_F(RendererTextureLoadingTest, CookedSiblingIsPreferredAndARefusedOneFallsBack) {
    ASSERT_TRUE(InitRenderer());
    // Sampling BC formats is an optional device feature, so the cooked file can only be expected
    // where the device reports it.
    if (!renderer->vk->caps.textureCompressionBC) {
        Log().Clear();
        const uint32_t id = renderer->LoadTexture(image, true);
        EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
        GTEST_SKIP() << "the device samples no BC7: only the source image is used";
    }
    Write(image + ".dds", Bc7Dds());
    Log().Clear();
    uint32_t id = renderer->LoadTexture(image, true);
    // The file itself is marked as unorm, so the sRGB format comes from the caller's flag. The
    // width of 4 instead of 64 tells the sibling from the source.
    EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::BC7_SRGB);
    EXPECT_EQ(Texture(id).GetWidth(), 4u);
    EXPECT_TRUE(Log().Contains("Loaded cooked texture: " + image + ".dds (4x4, BC7, 1 mips) -> ID " + std::to_string(id)));

    // "uncompressed" skips the cooked file.
    Write(image + ".texsettings", std::string(R"({"compression": "uncompressed"})"));
    // The cooked file is still on disk here, so getting the 64 pixel source is the work of the
    // setting alone.
    id = renderer->LoadTexture(image, true);
    EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
    EXPECT_EQ(Texture(id).GetWidth(), 64u);
    // With the sidecar left in place the next load would skip the cooked file anyway, and the
    // fallback would go untested.
    fs::remove(image + ".texsettings");

    // A truncated file is refused with one line and the source is used.
    std::vector<uint8_t> truncated = Bc7Dds();
    // 150 bytes keep the whole 148-byte header but only 2 of the block's 16 bytes, so the header
    // is readable and the pixel data falls short.
    truncated.resize(150);
    Write(image + ".dds", truncated);
    Log().Clear();
    id = renderer->LoadTexture(image, true);
    EXPECT_TRUE(Log().Contains("Cooked texture '" + image + ".dds' unusable; falling back"));
    EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
    EXPECT_EQ(Texture(id).GetWidth(), 64u);
}

// A lightmap atlas from memory: bound only when its bytes match its size and
// format, read by the scene only while r.lightmap.enabled is on.
TEST_F(RendererTextureLoadingTest, ALightmapAtlasIsBoundWhenItsBytesMatchAndLightsOnlyWhileSwitchedOn) {
    ASSERT_TRUE(InitRenderer());
    // The byte count is given apart from the size and format so that mismatched atlases can be
    // built; value fills every byte, alpha included.
    const auto atlas = [](uint32_t w, uint32_t h, uint8_t format, size_t bytes, uint8_t value) {
        rhi::LightmapAtlas a;
        a.width = w;
        a.height = h;
        a.format = format;
        a.pixels.assign(bytes, value);
        return a;
    };
    const auto textureBytes = [] {
        for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats())
            if (s.tag == "RHI/Texture") return s.liveBytes;
        // Both returns of the lambda must have the same type for it to be deduced, hence the
        // explicit 64-bit zero.
        return uint64_t{0};
    };
    const uint64_t bytesBefore = textureBytes();
    // Format 1 is half-float with four channels: 4 * 4 texels of 8 bytes make the 128 bytes it
    // accepts.
    const uint32_t first = renderer->SetLightmapAtlas(atlas(4, 4, 1, 128, 0));
    ASSERT_NE(first, rhi::kInvalidId);
    EXPECT_EQ(textureBytes() - bytesBefore, 128u) << "a half-float atlas counts eight bytes a texel";
    EXPECT_EQ(Texture(first).GetFormat(), rhi::Format::R16G16B16A16_SFLOAT);
    EXPECT_TRUE(Log().Contains("Lightmap atlas bound: textureID=" + std::to_string(first) + " (4x4, 128 bytes, slot=" +
                               std::to_string(renderer->textureTable[first].bindlessSlot) + ")"));
    struct Refused {
        const char* label;
        rhi::LightmapAtlas atlas;
        std::string line;
    };
    // The size check expects 8 bytes a texel for format 1 and 4 for format 0, so 128 and 64 here.
    // The two empty atlases must get the message about emptiness, which means that this test comes
    // before the size check.
    const Refused refused[] = {
        {"half-float bytes of an 8-bit atlas", atlas(4, 4, 1, 64, 0), "SetLightmapAtlas: pixel buffer size 64 != expected 128 (4x4 fmt=1)"},
        {"8-bit atlas one byte short", atlas(4, 4, 0, 63, 0), "SetLightmapAtlas: pixel buffer size 63 != expected 64 (4x4 fmt=0)"},
        {"no width", atlas(0, 4, 0, 16, 0), "SetLightmapAtlas: empty atlas \u2014 ignoring"},
        {"no pixels", atlas(4, 4, 0, 0, 0), "SetLightmapAtlas: empty atlas \u2014 ignoring"},
    };
    // The switch is on before the index is read and stays on through the loop, so a changed index
    // could only come from a refused atlas.
    renderer->settings.lightmapEnabled = true;
    const uint32_t slot = renderer->LightmapBindlessIndex();
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.label);
        Log().Clear();
        EXPECT_EQ(renderer->SetLightmapAtlas(r.atlas), rhi::kInvalidId);
        EXPECT_TRUE(Log().Contains(r.line));
        EXPECT_EQ(renderer->LightmapBindlessIndex(), slot) << "a refused atlas keeps the bound one";
    }

    if (!renderer->IsBindlessTextureAvailable()) {
        // The scene shader without bindless textures has no lightmap input.
        EXPECT_EQ(slot, rhi::kInvalidId);
        return;
    }
    // A floor whose lightmap coordinates span the atlas, lit by a black and then
    // a white 8-bit lightmap: only while the switch is on does the lightmap
    // change the picture.
    renderer->settings.taaEnabled = false;
    rhi::MeshData floor = rhi::MeshData::CreatePlane(1.0f, 1.0f, 4, 4);
    for (rhi::Vertex& v : floor.vertices) v.lightmapUV = v.texCoord;
    const uint32_t floorMesh = renderer->AllocateRuntimeMesh(floor, false);
    ASSERT_NE(floorMesh, rhi::kInvalidId);
    core::World world;
    const EntityID mapped = AddShape(world, floorMesh, glm::vec3(0.0f), glm::vec4(0.7f, 0.7f, 0.7f, 1.0f), 12.0f);
    // Each call binds a fresh atlas in place of the last one and returns a finished capture, so
    // the pictures stay comparable after their atlases are gone. 64 bytes are 4 * 4 texels of 4
    // bytes.
    const auto picture = [&](uint8_t value, bool on) {
        const uint32_t id = renderer->SetLightmapAtlas(atlas(4, 4, 0, 64, value));
        EXPECT_NE(id, rhi::kInvalidId);
        EXPECT_EQ(Texture(id).GetFormat(), rhi::Format::R8G8B8A8_SRGB);
        renderer->settings.lightmapEnabled = on;
        return Render(world, glm::vec3(0.0f, 2.0f, -5.0f), glm::vec3(0.0f, 0.0f, 2.0f));
    };
    // The four pictures cross black and white with on and off, so the effect of the atlas can be
    // told from the effect of the switch.
    const Image darkOn = picture(0, true), brightOn = picture(255, true);
    const Image darkOff = picture(0, false), brightOff = picture(255, false);
    // The limits are mean differences per colour channel on the 0 to 255 scale; 0.5 leaves a
    // little room for noise while the lightmap is off.
    EXPECT_GT(MeanDifference(darkOn, brightOn), 2.0) << "a switched-on lightmap lights the floor";
    EXPECT_LT(MeanDifference(darkOff, brightOff), 0.5) << "a switched-off lightmap is not read";
    // The built-in plane has no lightmap coordinates (all 0, 0): it takes the
    // corner texel's light, it does not go black.
    world.DestroyEntity(mapped);
    AddShape(world, 1, glm::vec3(0.0f), glm::vec4(0.7f, 0.7f, 0.7f, 1.0f), 12.0f);
    const Image plainDark = picture(0, true), plainBright = picture(255, true);
    EXPECT_GT(MeanDifference(plainDark, plainBright), 2.0) << "a shape without lightmap coordinates reads the atlas too";
    // All texels of the atlas are equal, so reading only the corner gives the same light as
    // reading across it and the two floors should match.
    EXPECT_LT(MeanDifference(plainBright, brightOn), 2.0) << "a white lightmap lights it as it lights the mapped floor";
    renderer->ClearLightmapAtlas();
    // The switch is set on so that the missing index is the result of clearing the atlas and not
    // of the setting.
    renderer->settings.lightmapEnabled = true;
    EXPECT_EQ(renderer->LightmapBindlessIndex(), rhi::kInvalidId);
}

}  // namespace
}  // namespace zorv::test
