// Tools > Texture Atlas Generator in the running editor: "editor.tool atlas"
// packs a folder's images into its atlas image and document; a folder outside
// the current one is refused, and one without images fails. Hostile sources
// (a sparse 2 GB file, images larger than any atlas) are left out, each with
// its reason on screen and in the log, without being decoded.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// A 1 x 1 PNG (one opaque red pixel).
constexpr unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41,
    0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A run-length encoded TGA of `size` x `size` black pixels: a few megabytes
// that decode to `size` squared times four bytes.
void WriteBlackTga(const fs::path& path, uint32_t size) {
    std::string tga(18, '\0');
    tga[2] = 10;  // run-length encoded true colour
    tga[12] = static_cast<char>(size & 0xFF);
    tga[13] = static_cast<char>(size >> 8);
    tga[14] = tga[12];
    tga[15] = tga[13];
    tga[16] = 24;
    tga[17] = 0x20;  // rows from the top
    const uint64_t packets = uint64_t{size} * size / 128;
    const std::string packet = {static_cast<char>(0xFF), 0, 0, 0};  // 128 repeats of one black pixel
    tga.reserve(tga.size() + packets * packet.size());
    for (uint64_t i = 0; i < packets; ++i) tga += packet;
    std::ofstream(path, std::ios::binary) << tga;
}

TEST(CliTextureAtlasWindow, HostileSourcesAreLeftOutWithTheirReasonAndNeverDecoded) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path folder = ws.root / "Icons";
    fs::create_directories(folder);
    std::ofstream(folder / "heart.png", std::ios::binary).write(reinterpret_cast<const char*>(kPixel), sizeof(kPixel));
    // Holes, not bytes: the file system keeps none of its 2 GB.
    std::ofstream(folder / "sparse.png", std::ios::binary) << "\x89PNG";
    fs::resize_file(folder / "sparse.png", 2ull << 30);
    WriteBlackTga(folder / "wide.tga", 8192);    // 256 MB decoded, within what an image may be
    WriteBlackTga(folder / "huge.tga", 16384);   // 1 GB decoded
    const RunResult run = RunProgram(
        program,
        {"--window=0,0,1024,576", "--frames=60",
         "--exec=wait 3;editor.tool atlas Icons;wait 4;editor.drawn error(s);editor.drawn Packed 1 images;" +
             std::string(kQuitDroppingEdits)},
        ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string tooLarge = "left out: its 16384 x 16384 pixels would not fit in the largest atlas (4096 x 4096)";
    const std::string wide = "left out: its 8192 x 8192 pixels would not fit in the largest atlas (4096 x 4096)";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"Icons/huge.tga: " + tooLarge,
                                      "Icons/sparse.png: not a readable image (larger than 268435456 bytes)",
                                      "Icons/wide.tga: " + wide, "Packed 1 images into Icons/Icons_atlas.png (64 x 64)",
                                      "editor.tool atlas Icons -> atlas Icons/Icons_atlas.atlas.json"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    // The progress window shows the atlas made and counts the sources left out.
    EXPECT_EQ(ExecReply(log, "editor.drawn error(s)"), "0 warning(s), 3 error(s)") << ExecTrail(log);
    EXPECT_NE(ExecReply(log, "editor.drawn Packed 1 images").find("Packed 1 images into Icons/Icons_atlas.png"),
              std::string::npos)
        << ExecTrail(log);
    // The editor's own run takes some 620 MB; decoding the wide source alone would add 256 MB.
    EXPECT_LT(run.peakMemoryBytes >> 20, PeakMegabytesAllowed(800)) << "MB at the peak";
}

TEST(CliTextureAtlasWindow, AFoldersImagesArePackedIntoItsAtlas) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Icons");
    for (const char* name : {"Icons/heart.png", "Icons/coin.PNG"}) {
        std::ofstream(ws.root / name, std::ios::binary).write(reinterpret_cast<const char*>(kPixel), sizeof(kPixel));
    }
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,1024,576", "--frames=40",
         "--exec=wait 3;editor.tool atlas Icons;editor.tool atlas ../elsewhere;editor.tool atlas Missing;quit"});
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"Packed 2 images into Icons/Icons_atlas.png (64 x 64); widgets use \"Icons/Icons_atlas.atlas.json#<image name>\"",
                                      "editor.tool atlas Icons -> atlas Icons/Icons_atlas.atlas.json",
                                      "editor.tool atlas ../elsewhere -> ", "editor.tool atlas Missing -> atlas failed"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    const nlohmann::json doc = nlohmann::json::parse(std::ifstream(ws.root / "Icons/Icons_atlas.atlas.json"));
    EXPECT_EQ(doc["image"], "Icons_atlas.png");
    EXPECT_TRUE(doc["sprites"].contains("heart"));
    EXPECT_TRUE(doc["sprites"].contains("coin"));
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "elsewhere"));
}

}  // namespace
