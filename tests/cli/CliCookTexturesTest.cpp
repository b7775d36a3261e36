// "--cook-textures=all" on a folder of real pictures and models: the files,
// formats, mip counts and log lines of the cook, every cooked level decoded
// back and judged against the source's own chain, and one BC7 DDS opened by
// an independent reader (Pillow).

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "asset/AstcCodec.h"
#include "asset/Bc7Codec.h"
#include "asset/Etc2Codec.h"
#include "asset/TextureMipChain.h"
#include "rhi/TextureContainers.h"
#include "tests/asset/TextureBlockDecoders.h"
#include "tests/asset/TextureTestImages.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
namespace asset = zorv::asset;
namespace rhi = zorv::rhi;

// Cooks a folder of generated and real textures into every texture format and measures how much of
// each picture survives. SourceChain rebuilds a source's mip chain inside the test, DecodeCooked
// turns a cooked file back into RGBA levels, and the test compares the two level by level through
// a PSNR. The log lines and mip counts are held against the same chain. Pillow then decodes one
// DDS separately, so that a mistake shared by the engine's encoder and the test's decoder would
// still show.
const fs::path kModels = "/usr/share/assimp/models";

// Rows are tightly packed RGBA, hence the stride of width * 4. A failed ASSERT in here returns
// from this helper only: the test is marked as failed, but its body goes on.
void WritePng(const fs::path& path, const TestImage& img) {
    ASSERT_TRUE(stbi_write_png(path.c_str(), int(img.width), int(img.height), 4, img.rgba.data(), int(img.width) * 4));
}

// Loads the picture as four channels whatever the file holds, so a JPEG without alpha compares
// byte for byte in layout with the RGBA the decoders give. An unreadable file gives an empty
// chain, which the caller has to check before it reads chain[0]. The pixels are freed once the
// chain is built, so its levels must hold their own bytes.
std::vector<asset::MipLevel> SourceChain(const fs::path& path) {
    int w = 0, h = 0, n = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) return {};
    std::vector<asset::MipLevel> chain = asset::BuildMipChain(pixels, uint32_t(w), uint32_t(h), 0);
    stbi_image_free(pixels);
    return chain;
}

// The vectors in levels own their pixels and outlive the file bytes they were decoded from; in the
// loop below those bytes are a temporary string. After decoding, the test takes only the validity
// and the format from parsed.
struct Decoded {
    rhi::ParsedTexture parsed;
    std::vector<std::vector<uint8_t>> levels;
};

// Every level of a cooked file decoded with the codec its format names.
Decoded DecodeCooked(const std::string& bytes, bool dds) {
    Decoded d;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    d.parsed = dds ? rhi::ParseDDS(data, bytes.size(), false) : rhi::ParseKTX2(data, bytes.size(), false);
    if (!d.parsed.valid) return d;
    // One level that can't be decoded drops those already done, so a caller never gets a chain cut
    // short in the middle.
    for (const rhi::TextureMipData& level : d.parsed.levels) {
        const auto* blocks = static_cast<const uint8_t*>(level.data);
        std::optional<std::vector<uint8_t>> rgba;
        std::string error;
        // The format read from the file picks the decoder, not the file's suffix, so a wrongly
        // labelled file is decoded as what it claims to be and then caught by the format check in
        // the test.
        switch (d.parsed.format) {
            case rhi::Format::BC7_UNORM: rgba = DecodeBC7Level(blocks, level.size, level.width, level.height); break;
            case rhi::Format::ETC2_R8G8B8A8_UNORM:
                rgba = DecodeETC2RGBA8Level(blocks, level.size, level.width, level.height);
                break;
            case rhi::Format::ASTC_4x4_UNORM:
                rgba = DecodeASTCLevel(blocks, level.size, level.width, level.height, 4, 4, error);
                break;
            case rhi::Format::ASTC_6x6_UNORM:
                rgba = DecodeASTCLevel(blocks, level.size, level.width, level.height, 6, 6, error);
                break;
            case rhi::Format::ASTC_8x8_UNORM:
                rgba = DecodeASTCLevel(blocks, level.size, level.width, level.height, 8, 8, error);
                break;
            // A format without a decoder leaves rgba empty and ends in the same empty result as a
            // failed decode.
            default: break;
        }
        if (!rgba) return {};
        d.levels.push_back(std::move(*rgba));
    }
    return d;
}

TEST(CliCookTextures, EveryFormatOfEveryTextureDecodesBackToItsSource) {
    ASSERT_TRUE(fs::exists(kModels / "OBJ" / "SpiderTex.jpg")) << "assimp-testmodels is not installed";
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path src = ws.root / "src", out = ws.root / "out";
    fs::create_directories(src / "Textures");
    fs::create_directories(src / "Models");
    // 200 is not a multiple of 6, so at ASTC 6x6 the picture needs 34 rows of blocks (33 * 6 =
    // 198) and the last row is only partly covered by it.
    WritePng(src / "Textures" / "rock.png", MakeColourImage(300, 200));
    WritePng(src / "Textures" / "leaf.png", MakeAlphaImage(128, 128));
    // No option on the command line marks this picture as a normal map, yet the test expects ASTC
    // 4x4 for it where the others get 6x6.
    WritePng(src / "Textures" / "Wall_Normal.png", MakeNormalMap(256, 256));
    fs::copy_file(kModels / "OBJ" / "SpiderTex.jpg", src / "Textures" / "SpiderTex.jpg");
    fs::copy_file(kModels / "OBJ" / "box.obj", src / "Models" / "box.obj");
    fs::copy_file(kModels / "FBX" / "box.fbx", src / "Models" / "box.fbx");

    const RunResult result =
        RunProgram(program, {"--cook=" + src.string(), "--cook-out=" + out.string(), "--cook-textures=all"}, ws, ws.root);
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    EXPECT_TRUE(ContainsAny(log, "[Asset] Production cookers registered (textures: BC7 DDS,ASTC KTX2,ETC2 KTX2, models: ZMSH)"));
    // Four textures and two models make 6: a texture counts once although it is written in three
    // formats.
    EXPECT_TRUE(ContainsAny(log, "[App] Cook commandlet: 6 cooked, 0 failed -> '" + out.string() + "'"));
    EXPECT_TRUE(ContainsAny(log, "[Asset] CookMesh: '" + (src / "Models" / "box.fbx").string() + "' -> ZMSH (1 meshes, 0 clips, "));

    // The photographed texture is fine-grained throughout: at ASTC 6x6 (3.6
    // bits a texel) and ETC2 (4 bits for colour) it decodes at about 33 dB.
    struct Texture {
        // mobileBar is the lowest PSNR in dB accepted for the ASTC and ETC2 files; BC7 has its own
        // bar further down.
        const char* name;
        bool normal;
        double mobileBar;
    };
    for (const Texture& t : {Texture{"rock.png", false, 35.0}, Texture{"leaf.png", false, 35.0},
                             Texture{"Wall_Normal.png", true, 30.0}, Texture{"SpiderTex.jpg", false, 33.0}}) {
        const fs::path source = src / "Textures" / t.name;
        // The path of the verbatim copy. The cooked files stand beside it with a suffix added to
        // the full name, as in rock.png.dds, rock.png.astc.ktx2 and rock.png.etc2.ktx2.
        const fs::path cooked = out / "Textures" / t.name;
        const std::vector<asset::MipLevel> chain = SourceChain(source);
        ASSERT_FALSE(chain.empty()) << t.name;
        EXPECT_EQ(ReadWholeFile(cooked), ReadWholeFile(source)) << "verbatim copy of " << t.name;
        // The start of the bracketed part of the log line, for example "300x200, " followed by the
        // number of levels in the chain the test built.
        const std::string size = std::to_string(chain[0].width) + "x" + std::to_string(chain[0].height) + ", " +
                                 std::to_string(chain.size()) + " mips, ";
        const std::string quoted = "[Asset] CookTexture: '" + source.string() + "' -> ";
        EXPECT_TRUE(ContainsAny(log, quoted + "BC7 DDS (" + size)) << t.name;
        EXPECT_TRUE(ContainsAny(log, quoted + (t.normal ? "ASTC 4x4" : "ASTC 6x6") + " KTX2 (" + size)) << t.name;
        EXPECT_TRUE(ContainsAny(log, quoted + "ETC2 RGBA KTX2 (" + size)) << t.name;

        const std::pair<const char*, rhi::Format> outputs[] = {
            {".dds", rhi::Format::BC7_UNORM},
            {".astc.ktx2", t.normal ? rhi::Format::ASTC_4x4_UNORM : rhi::Format::ASTC_6x6_UNORM},
            {".etc2.ktx2", rhi::Format::ETC2_R8G8B8A8_UNORM}};
        for (const auto& [suffix, format] : outputs) {
            const Decoded d = DecodeCooked(ReadWholeFile(cooked.string() + suffix), std::string(suffix) == ".dds");
            ASSERT_TRUE(d.parsed.valid) << t.name << suffix;
            EXPECT_EQ(d.parsed.format, format) << t.name << suffix;
            // This has to stop the test on a mismatch, because the loop below indexes both chains
            // with the same i.
            ASSERT_EQ(d.levels.size(), chain.size()) << t.name << suffix;
            // Each sum runs over all levels of the file, so a bar applies to the whole chain and
            // not to a single level. Alpha is summed apart from colour, so a damaged alpha channel
            // can't hide behind three good ones.
            PsnrSum rgb, alpha;
            for (size_t i = 0; i < chain.size(); ++i) {
                rgb.Add(chain[i].bytes, d.levels[i]);
                alpha.Add(chain[i].bytes, d.levels[i], 3, 1);
            }
            // BC7 must reach 35 dB, or 30 for the normal map. SpiderTex.jpg is therefore held to
            // 35 as BC7 but only to 33 as ASTC or ETC2.
            const double bar = std::string(suffix) == ".dds" ? (t.normal ? 30.0 : 35.0) : t.mobileBar;
            EXPECT_GE(rgb.Db(), bar) << t.name << suffix;
            EXPECT_GE(alpha.Db(), bar) << t.name << suffix << " alpha";
        }
    }
    for (const char* model : {"box.obj", "box.fbx"})
        EXPECT_EQ(ReadWholeFile(out / "Models" / (std::string(model) + ".zmesh")).substr(0, 4), "ZMSH") << model;

    // Pillow decodes BC7 on its own; its pixels of level 0 are ours.
    const fs::path dds = out / "Textures" / "leaf.png.dds";
    const fs::path raw = ws.root / "pillow.rgba";
    // The script writes the decoded pixels to a file as raw RGBA and prints only the size, which
    // keeps binary data out of the captured output.
    const RunResult pillow = RunProgram(
        "/usr/bin/python3",
        {"-c", "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nopen(sys.argv[2], 'wb').write("
               "im.convert('RGBA').tobytes())\nprint(im.size[0], im.size[1])",
         dds.string(), raw.string()},
        ws, ws.root);
    ASSERT_EQ(pillow.exitCode, 0) << "python3-pil reads BC7 DDS: " << pillow.err;
    EXPECT_EQ(pillow.out, "128 128\n");
    const Decoded ours = DecodeCooked(ReadWholeFile(dds), true);
    ASSERT_FALSE(ours.levels.empty());
    const std::string theirs = ReadWholeFile(raw);
    // For level 0 of a 128x128 picture both sides hold 128 * 128 * 4 = 65536 bytes.
    ASSERT_EQ(theirs.size(), ours.levels[0].size());
    // Exact equality is fair here, unlike the PSNR bars above: BC7 decoding is defined to the bit,
    // so two correct decoders agree on every byte.
    EXPECT_EQ(std::vector<uint8_t>(theirs.begin(), theirs.end()), ours.levels[0]);
}

}  // namespace
