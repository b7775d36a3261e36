// The texture cooker on PNGs written by the test: the siblings it writes for
// the requested formats and tier, the sidecar settings it honours, and the
// sources it only copies.

#include "app/content/TextureCooker.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/engine/EngineOptions.h"
#include "asset/Bc7Codec.h"
#include "rhi/TextureContainers.h"
#include "tests/asset/TextureTestImages.h"
#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder and a captured log. Sources lie in the folder itself and cooked
// files in its "out" subfolder, so a copy can keep its source's name without overwriting it. The
// cook options are process-wide: each test sets its own, and TearDown puts the defaults back even
// after a failed ASSERT.
class TextureCookerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zorv_texcook_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder / "out");
    }
    void TearDown() override {
        GetCookOptions() = CookOptions{};
        // A folder that cannot be deleted is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string WritePng(const std::string& name, const test::TestImage& img) {
        const fs::path path = folder / name;
        // The last argument is the length of a row in bytes, four a pixel without padding: 8192
        // for the image 2048 wide.
        EXPECT_TRUE(stbi_write_png(path.c_str(), int(img.width), int(img.height), 4, img.rgba.data(), int(img.width * 4)));
        return path.string();
    }
    std::string Out(const std::string& name) const { return (folder / "out" / name).string(); }
    // A file that cannot be opened gives an empty string, not an error, so a missing cooked file
    // shows up when the parsed result is checked for validity.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Compares only the start of a message, so the tests can leave out the part that follows the
    // mip count.
    bool Logged(const std::string& prefix) {
        for (const auto& line : log.Lines())
            if (line.message.starts_with(prefix)) return true;
        return false;
    }

    fs::path folder;
    test::CapturedLog log;
};

TEST_F(TextureCookerTest, TierLimitsTheMobileChainsButNotTheDesktopOne) {
    GetCookOptions() = {CookTexture_BC7 | CookTexture_ASTC | CookTexture_ETC2, 0};  // tier Low: 1024 texels
    const std::string src = WritePng("wide.png", test::MakeColourImage(2048, 64));
    ASSERT_TRUE(CookTexture(src, Out("wide.png")));
    EXPECT_EQ(Read(Out("wide.png")), Read(src)) << "verbatim copy";

    const std::string dds = Read(Out("wide.png") + ".dds");
    const rhi::ParsedTexture bc7 = rhi::ParseDDS(reinterpret_cast<const uint8_t*>(dds.data()), dds.size(), false);
    ASSERT_TRUE(bc7.valid);
    EXPECT_EQ(bc7.width, 2048u);
    // The chain halves the longer side down to 1, and 2048 is 2 to the 11th, which gives 12
    // levels. The tier's limit leaves the DDS alone.
    EXPECT_EQ(bc7.levels.size(), 12u);
    for (const char* suffix : {".astc.ktx2", ".etc2.ktx2"}) {
        const std::string ktx = Read(Out("wide.png") + suffix);
        const rhi::ParsedTexture parsed = rhi::ParseKTX2(reinterpret_cast<const uint8_t*>(ktx.data()), ktx.size(), false);
        ASSERT_TRUE(parsed.valid) << suffix;
        // The limit applies to the longer side and the shape is kept: 2048x64 becomes 1024x32.
        // From 1024, 2 to the 10th, the chain has 11 levels.
        EXPECT_EQ(parsed.width, 1024u) << suffix;
        EXPECT_EQ(parsed.height, 32u) << suffix;
        EXPECT_EQ(parsed.levels.size(), 11u) << suffix;
    }
    // Each Read returns a temporary that lives to the end of the whole expression, so the pointer
    // stays good while the parser runs. The second Read only supplies the size.
    EXPECT_EQ(rhi::ParseKTX2(reinterpret_cast<const uint8_t*>(Read(Out("wide.png") + ".astc.ktx2").data()),
                             Read(Out("wide.png") + ".astc.ktx2").size(), false)
                  .format,
              rhi::Format::ASTC_8x8_UNORM);
    EXPECT_TRUE(Logged("CookTexture: '" + src + "' -> BC7 DDS (2048x64, 12 mips, "));
    EXPECT_TRUE(Logged("CookTexture: '" + src + "' -> ASTC 8x8 KTX2 (1024x32, 11 mips, "));
    EXPECT_TRUE(Logged("CookTexture: '" + src + "' -> ETC2 RGBA KTX2 (1024x32, 11 mips, "));
}

TEST_F(TextureCookerTest, NormalMapsTakeTheTiersNormalFormat) {
    // At this tier a normal map gets 4x4 blocks and a colour image 6x6. An ASTC block takes 16
    // bytes whatever its size, so that is 8 bits a texel against about 3.6.
    GetCookOptions() = {CookTexture_ASTC, 1};
    // This source has both the "_n" suffix and normal map pixels, while the colour image has
    // neither.
    const std::string normal = WritePng("brick_n.png", test::MakeNormalMap(32, 32));
    const std::string colour = WritePng("brick.png", test::MakeColourImage(32, 32));
    ASSERT_TRUE(CookTexture(normal, Out("brick_n.png")));
    ASSERT_TRUE(CookTexture(colour, Out("brick.png")));
    EXPECT_TRUE(Logged("CookTexture: '" + normal + "' -> ASTC 4x4 KTX2 (32x32, 6 mips, "));
    EXPECT_TRUE(Logged("CookTexture: '" + colour + "' -> ASTC 6x6 KTX2 (32x32, 6 mips, "));
    EXPECT_FALSE(fs::exists(Out("brick.png") + ".dds")) << "BC7 was not asked for";
}

TEST_F(TextureCookerTest, SidecarSettingsLimitSizeAndMipsOrKeepTheSourceOnly) {
    GetCookOptions() = {CookTexture_BC7, 1};
    const std::string src = WritePng("rock.png", test::MakeColourImage(64, 64));
    // The sidecar lies beside the source under its full name, "rock.png.texsettings", and must be
    // there before the cook starts.
    std::ofstream(src + ".texsettings") << R"({"maxSize": 16, "generateMips": false})";
    ASSERT_TRUE(CookTexture(src, Out("rock.png")));
    const std::string dds = Read(Out("rock.png") + ".dds");
    const rhi::ParsedTexture bc7 = rhi::ParseDDS(reinterpret_cast<const uint8_t*>(dds.data()), dds.size(), false);
    ASSERT_TRUE(bc7.valid);
    // maxSize brings 64 down to 16, and with mips turned off one level is left where a full chain
    // from 16 would have five.
    EXPECT_EQ(bc7.width, 16u);
    EXPECT_EQ(bc7.levels.size(), 1u);

    std::ofstream(src + ".texsettings", std::ios::trunc) << R"({"compression": "uncompressed"})";
    // Cooked to a new name, because the first cook's "rock.png.dds" is still in the folder and
    // would spoil the check that no DDS is written.
    ASSERT_TRUE(CookTexture(src, Out("raw.png")));
    EXPECT_TRUE(fs::exists(Out("raw.png")));
    EXPECT_FALSE(fs::exists(Out("raw.png") + ".dds"));
    EXPECT_TRUE(Logged("CookTexture: '" + src + "' is set Uncompressed - source only"));
}

TEST_F(TextureCookerTest, UndecodableSourcesAreCopiedAndUnreadableOnesFail) {
    GetCookOptions() = {CookTexture_BC7 | CookTexture_ETC2, 1};
    const fs::path bogus = folder / "bogus.png";
    std::ofstream(bogus) << "not an image";
    // Success here means that the file arrived, not that it was encoded. Only a source that cannot
    // be copied makes the cook fail, as the missing one below does.
    EXPECT_TRUE(CookTexture(bogus.string(), Out("bogus.png")));
    EXPECT_TRUE(fs::exists(Out("bogus.png")));
    EXPECT_FALSE(fs::exists(Out("bogus.png") + ".dds"));
    EXPECT_TRUE(Logged("CookTexture: '" + bogus.string() + "' not decodable — copied uncooked"));

    const std::string missing = (folder / "missing.png").string();
    EXPECT_FALSE(CookTexture(missing, Out("missing.png")));
    EXPECT_TRUE(Logged("CookTexture: failed to copy '" + missing + "'"));

    // No format at all is a valid request: the cook succeeds and leaves just the copy.
    GetCookOptions().textureFormats = 0;
    const std::string src = WritePng("plain.png", test::MakeColourImage(8, 8));
    EXPECT_TRUE(CookTexture(src, Out("plain.png")));
    EXPECT_FALSE(fs::exists(Out("plain.png") + ".dds"));
    EXPECT_FALSE(fs::exists(Out("plain.png") + ".etc2.ktx2"));
}

}  // namespace
}  // namespace zorv::app
