// The reachability search that finds the asset-pack files nothing uses.

#include "asset/UnusedPackFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

class UnusedPackFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zorv_unused_" + std::to_string(std::random_device{}()));
        Write("Game.zorvproj", "{}");
        Write("packs/kit/Models/crate.gltf", R"({"buffers": [{"uri": "crate.bin"}], "images": [{"uri": "crate_tex.png"},
            {"uri": "../Textures/wood.png"}, {"uri": "https://example.com/x.png"}, {"uri": "/abs.png"}]})");
        Write("packs/kit/Models/crate.bin", std::string("\0\1\2", 3));
        Write("packs/kit/Models/crate_tex.png", std::string("\x89PNG\0", 5));
        Write("packs/kit/Models/crate.meta", "companion");
        Write("packs/kit/Textures/wood.png", std::string("\x89PNG\0", 5));
        Write("packs/kit/Textures/stone.png", std::string("\x89PNG\0", 5));
        Write("packs/kit/Models2/barrel.obj", "v 0 0 0");
        Write("packs/kit/sub/crate.png", std::string("\x89PNG\0", 5));
        Write("packs/kit/README.md", "see packs/kit/Textures/stone.png");
        Write("packs/other/a.json", "{}");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::vector<std::string> Unused() { return zorv::asset::FindUnusedPackFiles((root / "Game.zorvproj").string()); }
    fs::path root;
};

TEST_F(UnusedPackFilesTest, ReferencesReachModelsTheirCompanionsAndTheirRelativeFiles) {
    Write("Scenes/Main.json", R"({"mesh": "packs\kit\Models\crate.gltf", "x": "crate_tex.png"})");
    EXPECT_EQ(Unused(), (std::vector<std::string>{"packs/kit/Models2/barrel.obj", "packs/kit/README.md",
                                                  "packs/kit/Textures/stone.png", "packs/kit/sub/crate.png",
                                                  "packs/other/a.json"}));
}

TEST_F(UnusedPackFilesTest, OnlyDelimitedShippableReferencesCount) {
    Write("Scenes/a.json", "x=packs/kit/Textures/stone.png apacks/other/a.json");
    Write("notes.txt", "packs/other/a.json");
    Write("src/tool.json", "\"packs/other/a.json\"");
    Write("Scenes/b.json", "(packs/kit/Models packs/kit");
    const std::vector<std::string> unused = Unused();
    EXPECT_NE(std::find(unused.begin(), unused.end(), "packs/kit/Textures/stone.png"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "packs/other/a.json"), unused.end());
    // A folder reference keeps the folder and its prefix siblings; the bare pack name keeps nothing.
    EXPECT_EQ(std::find(unused.begin(), unused.end(), "packs/kit/Models2/barrel.obj"), unused.end());
    EXPECT_EQ(std::find(unused.begin(), unused.end(), "packs/kit/Models/crate.bin"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "packs/kit/sub/crate.png"), unused.end());

    fs::remove_all(root / "packs");
    EXPECT_TRUE(Unused().empty());
}

}  // namespace
