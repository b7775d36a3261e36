// The files that go where an asset goes: its own settings under its new name,
// a model's side files with their settings, each marked shared when another
// model beside it names it too; nothing that is not a plain file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/content/AssetFiles.h"
#include "tests/editor/content/MoveFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class AssetFilesTest : public test::MoveFolder {};

Lines Describe(const std::vector<BelongingFile>& files) {
    Lines lines;
    for (const BelongingFile& f : files)
        lines.push_back(f.path + " | " + f.relative + (f.followsName ? " | renamed" : "") + (f.shared ? " | shared" : ""));
    return lines;
}

TEST_F(AssetFilesTest, ListsSettingsAndSideFilesThatExist) {
    Write("m/ship.gltf", R"({"buffers": [{"uri": "ship.bin"}], "images": [{"uri": "tex/hull.png"}, {"uri": "gone.png"},
                            {"uri": "ship.gltf"}, {"uri": "../up.png"}]})");
    Write("m/ship.gltf.meshsettings", R"({"importScale": 0.01})");
    Write("m/ship.bin", "bytes");
    Write("m/tex/hull.png", "png");
    Write("m/tex/hull.png.texsettings", "{}");
    Write("up.png", "outside");
    Write("m/boat.gltf", R"({"images": [{"uri": "tex/hull.png"}]})");  // shares the hull, not the buffer
    Write("m/crate.obj", "mtllib crate.mtl\nmtllib crate.obj\n");
    Write("m/crate.mtl", "map_Kd wood.png\n");
    Write("m/wood.png", "png");
    Write("t/wall.png", "png");
    Write("t/wall.png.texsettings", "{}");
    Write("t/wall.png.meshsettings", "{}");
    fs::create_directories("t/folder.png");
    Write("t/folder.png.texsettings", "{}");
    fs::create_directories("t/dir.png.texsettings");
    Write("t/dir.png", "png");

    EXPECT_EQ(Describe(ListBelongingFiles("m/ship.gltf")),
              (Lines{"m/ship.gltf.meshsettings | ship.gltf.meshsettings | renamed", "m/ship.bin | ship.bin",
                     "m/tex/hull.png | tex/hull.png | shared", "m/tex/hull.png.texsettings | tex/hull.png.texsettings | shared"}));
    // A model naming itself is not its own side file.
    EXPECT_EQ(Describe(ListBelongingFiles("m/crate.obj")), (Lines{"m/crate.mtl | crate.mtl", "m/wood.png | wood.png"}));
    EXPECT_EQ(Describe(ListBelongingFiles("t/wall.png")),
              (Lines{"t/wall.png.meshsettings | wall.png.meshsettings | renamed",
                     "t/wall.png.texsettings | wall.png.texsettings | renamed"}));
    for (const char* none : {"t/folder.png", "t/dir.png", "t/missing.png", ""})
        EXPECT_TRUE(ListBelongingFiles(none).empty()) << none;
}

TEST_F(AssetFilesTest, SettingsTakeTheNewNameAndSideFilesKeepTheirPlaceBesideIt) {
    const BelongingFile settings{"m/ship.gltf.meshsettings", "ship.gltf.meshsettings", true, false};
    const BelongingFile image{"m/tex/hull.png", "tex/hull.png", false, false};
    EXPECT_EQ(BelongingTarget(settings, "m/ship.gltf", "n/boat.gltf"), "n/boat.gltf.meshsettings");
    EXPECT_EQ(BelongingTarget(image, "m/ship.gltf", "n/boat.gltf"), "n/tex/hull.png");
    EXPECT_EQ(BelongingTarget(image, "m/ship.gltf", "boat.gltf"), "tex/hull.png");
}

}  // namespace
}  // namespace zorv::editor
