// Tools > Texture Atlas Generator in the running editor: "editor.tool atlas"
// packs a folder's images into its atlas image and document; a folder outside
// the current one is refused, and one without images fails.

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
