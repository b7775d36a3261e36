// The reachability search that finds the asset-pack files nothing uses.

#include "asset/UnusedPackFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Each test gets a small project in a temporary folder: ten files in two packs under Packs, which
// no scene names yet. A test adds its own references with Write, calls Unused and checks the
// project-relative paths it returns.
class UnusedPackFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps runs that overlap from sharing a folder.
        root = fs::temp_directory_path() / ("zorv_unused_" + std::to_string(std::random_device{}()));
        Write("Game.zorvproj", "{}");
        // Two uris name files beside the model and one climbs to a sibling folder; the web address
        // and the absolute path match no pack file.
        Write("Packs/kit/Models/crate.gltf", R"({"buffers": [{"uri": "crate.bin"}], "images": [{"uri": "crate_tex.png"},
            {"uri": "../Textures/wood.png"}, {"uri": "https://example.com/x.png"}, {"uri": "/abs.png"}]})");
        // The explicit length keeps the zero byte; without it the string would end before its
        // first character.
        Write("Packs/kit/Models/crate.bin", std::string("\0\1\2", 3));
        Write("Packs/kit/Models/crate_tex.png", std::string("\x89PNG\0", 5));
        Write("Packs/kit/Models/crate.meta", "companion");
        Write("Packs/kit/Textures/wood.png", std::string("\x89PNG\0", 5));
        Write("Packs/kit/Textures/stone.png", std::string("\x89PNG\0", 5));
        Write("Packs/kit/Models2/barrel.obj", "v 0 0 0");
        // Shares the stem "crate" with the model but lies in another folder, so it must not pass
        // for a companion.
        Write("Packs/kit/sub/crate.png", std::string("\x89PNG\0", 5));
        Write("Packs/kit/README.md", "see Packs/kit/Textures/stone.png");
        Write("Packs/other/a.json", "{}");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The unnamed stream closes at the end of the statement, so the bytes are written out
        // before the search runs.
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::vector<std::string> Unused() { return zorv::asset::FindUnusedPackFiles((root / "Game.zorvproj").string()); }
    fs::path root;
};

TEST_F(UnusedPackFilesTest, ReferencesReachModelsTheirCompanionsAndTheirRelativeFiles) {
    Write("Scenes/Main.json", R"({"mesh": "Packs\kit\Models\crate.gltf", "x": "crate_tex.png"})");
    // The vectors are compared in order, and capitals sort before small letters: README.md comes
    // before Textures, and sub is last in its pack.
    EXPECT_EQ(Unused(), (std::vector<std::string>{"Packs/kit/Models2/barrel.obj", "Packs/kit/README.md",
                                                  "Packs/kit/Textures/stone.png", "Packs/kit/sub/crate.png",
                                                  "Packs/other/a.json"}));
}

TEST_F(UnusedPackFilesTest, OnlyDelimitedShippableReferencesCount) {
    // Neither reference counts: one follows an equals sign, the other a letter.
    Write("Scenes/a.json", "x=Packs/kit/Textures/stone.png aPacks/other/a.json");
    Write("notes.txt", "Packs/other/a.json");
    // Quoted and well delimited, but under src, so it keeps nothing.
    Write("src/tool.json", "\"Packs/other/a.json\"");
    Write("Scenes/b.json", "(Packs/kit/Models Packs/kit");
    const std::vector<std::string> unused = Unused();
    // An iterator other than end() means the file is still reported as unused.
    EXPECT_NE(std::find(unused.begin(), unused.end(), "Packs/kit/Textures/stone.png"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "Packs/other/a.json"), unused.end());
    // A folder reference keeps the folder and its prefix siblings; the bare pack name keeps nothing.
    EXPECT_EQ(std::find(unused.begin(), unused.end(), "Packs/kit/Models2/barrel.obj"), unused.end());
    EXPECT_EQ(std::find(unused.begin(), unused.end(), "Packs/kit/Models/crate.bin"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "Packs/kit/sub/crate.png"), unused.end());

    // With no Packs folder the answer is an empty list.
    fs::remove_all(root / "Packs");
    EXPECT_TRUE(Unused().empty());
}

// The pack installer writes a pack's paths after the project's content prefix
// (the project folder as the working folder names it): such a reference counts
// when the prefix is the tail of the project's own path, and no other does.
TEST_F(UnusedPackFilesTest, ReferencesAfterTheProjectsContentPrefixCount) {
    const std::string own = root.filename().string();
    Write("Scenes/a.json", "\"" + own + "/Packs/kit/Textures/stone.png\" \"Elsewhere/Packs/other/a.json\"");
    // A leading "../" or a letter joined to the prefix spoils the reference, so both files stay
    // unused.
    Write("Scenes/b.json", "\"../" + own + "/Packs/kit/Models2/barrel.obj\" x" + own + "/Packs/kit/sub/crate.png");
    const std::vector<std::string> unused = Unused();
    EXPECT_EQ(std::find(unused.begin(), unused.end(), "Packs/kit/Textures/stone.png"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "Packs/other/a.json"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "Packs/kit/Models2/barrel.obj"), unused.end());
    EXPECT_NE(std::find(unused.begin(), unused.end(), "Packs/kit/sub/crate.png"), unused.end());
}

// The folder is "Packs", exactly so spelt: a "packs" folder holds no pack.
TEST_F(UnusedPackFilesTest, ALowerCasePacksFolderIsNoPackFolder) {
    fs::rename(root / "Packs", root / "packs");
    Write("Scenes/a.json", "\"packs/kit/Textures/stone.png\"");
    EXPECT_TRUE(Unused().empty());
}

}  // namespace
