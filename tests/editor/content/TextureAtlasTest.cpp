// The atlas packer and generator: sizes tried, shelf places, padding that
// repeats the edge, sprite texture coordinates, what is refused, and which
// files of a folder are packed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/content/TextureAtlasGenerator.h"
#include "editor/content/TextureAtlasPacker.h"
#include "rhi/assets/ImageLoader.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder, fills it through Image() with pictures whose pixels record their
// own column and row, runs the packer or the generator on them, and compares the returned atlas,
// the messages and the files left on disk. Because a pixel's colour gives its source position, a
// copied or repeated edge pixel can be traced back after packing.
class Atlas : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the name, so TearDown has to empty it before the next SetUp.
    fs::path folder = fs::temp_directory_path() / ("zorv_atlas_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(folder, ec);
    }
    // A w x h picture whose pixel (x, y) is (x, y, seed, 255), written as a PNG whatever the name says.
    std::string Image(const std::string& name, uint32_t w, uint32_t h, uint8_t seed = 7) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                // The casts wrap at 256, so a column or row is identified uniquely only in
                // pictures up to 256 pixels on that side. In a wider one, column 256 reads 0
                // again.
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = seed, p[3] = 255;
            }
        const std::string path = (folder / name).string();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(rhi::SaveImagePNG(path, w, h, 4, px.data(), size_t(w) * 4));
        return path;
    }
};

TEST_F(Atlas, OneImageGoesInsideItsPaddingWithItsTextureCoordinates) {
    asset::TextureAtlas atlas;
    std::vector<std::string> messages;
    // The output path has no extension: the packer adds ".png" for the picture and ".atlas.json"
    // for the description. The 2 is the padding on each side, 4096 the largest side tried.
    ASSERT_TRUE(PackTextureAtlas({Image("bar.png", 100, 30)}, (folder / "out").string(), atlas, &messages, 2, 4096));
    EXPECT_TRUE(messages.empty());
    // With padding the image takes 104 x 34, and 128 x 64 holds that.
    EXPECT_EQ(atlas.width, 128u);
    EXPECT_EQ(atlas.height, 64u);
    const asset::AtlasSprite& s = atlas.sprites.at("bar");
    EXPECT_EQ(s.x, 2u);
    EXPECT_EQ(s.y, 2u);
    // The coordinates run over the image without its padding: 2/128 and 2/64 for the near corner,
    // (2+100)/128 = 0.796875 and (2+30)/64 = 0.5 for the far one.
    EXPECT_FLOAT_EQ(s.uv[0], 0.015625f);
    EXPECT_FLOAT_EQ(s.uv[1], 0.03125f);
    EXPECT_FLOAT_EQ(s.uv[2], 0.796875f);
    EXPECT_FLOAT_EQ(s.uv[3], 0.5f);

    // The padding repeats the edge: the corner pixel fills the border's corner.
    int w = 0, h = 0, n = 0;
    uint8_t* png = rhi::LoadImageRGBA8((folder / "out.png").string(), w, h, n);
    ASSERT_NE(png, nullptr);
    const auto at = [&](int x, int y) { return png + (size_t(y) * w + x) * 4; };
    EXPECT_EQ(at(0, 0)[0], 0);
    EXPECT_EQ(at(0, 0)[3], 255);
    // The padded block covers x 0 to 103 and y 0 to 33, so (103, 33) is its last pixel and must
    // equal the image's last pixel.
    EXPECT_EQ(at(103, 33)[0], 99);  // right and bottom border: column 99, row 29
    EXPECT_EQ(at(103, 33)[1], 29);
    EXPECT_EQ(at(110, 50)[3], 0) << "outside every image";
    // The lambda reads this buffer, so it may be freed only after the last pixel check.
    rhi::FreeImage(png);

    const nlohmann::json doc = nlohmann::json::parse(std::ifstream(folder / "out.atlas.json"));
    EXPECT_EQ(doc["image"], "out.png");
    EXPECT_EQ(doc["type"], "atlas");
    EXPECT_EQ(doc["sprites"]["bar"]["w"], 100);
}

TEST_F(Atlas, SizesGrowUntilTheShelvesHoldAndOrderIsTallestThenName) {
    asset::TextureAtlas atlas;
    // Each padded image is 66 x 66. Side by side they need 132, more than 128, and one shelf of 66
    // does not fit a height of 64, hence 256 x 128. The second image starts at 66 + 2 = 68.
    ASSERT_TRUE(PackTextureAtlas({Image("p.png", 62, 62), Image("q.png", 62, 62)}, (folder / "two").string(), atlas, nullptr, 2, 4096));
    EXPECT_EQ(atlas.width, 256u);
    EXPECT_EQ(atlas.height, 128u);
    EXPECT_EQ(atlas.sprites.at("p").x, 2u);
    EXPECT_EQ(atlas.sprites.at("q").x, 68u);
    EXPECT_EQ(atlas.sprites.at("q").y, 2u);

    // The paths are passed as b, a, z, so the expected order z, a, b can come only from sorting:
    // the tallest first, then equal heights by name.
    ASSERT_TRUE(PackTextureAtlas({Image("b.png", 10, 10), Image("a.png", 10, 10), Image("z.png", 10, 20)},
                                 (folder / "three").string(), atlas, nullptr, 2, 4096));
    EXPECT_LT(atlas.sprites.at("z").x, atlas.sprites.at("a").x);
    EXPECT_LT(atlas.sprites.at("a").x, atlas.sprites.at("b").x);
}

TEST_F(Atlas, WhatCannotBePackedIsSaid) {
    asset::TextureAtlas atlas;
    std::vector<std::string> messages;
    // Sprites are keyed by file name without extension, so these two collide. Their heights
    // differ, 8 and 4, to show which one was kept.
    const std::string same1 = Image("leaf.png", 8, 8, 1), same2 = Image("leaf.tga", 8, 4, 2);
    ASSERT_TRUE(PackTextureAtlas({same1, same2}, (folder / "dup").string(), atlas, &messages, 2, 4096));
    EXPECT_EQ(atlas.sprites.size(), 1u);
    EXPECT_EQ(atlas.sprites.at("leaf").h, 4u) << "the later in sort order wins";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "leaf: a second image with this name replaced the first");

    // Cleared so that the exact comparison below covers just the messages of the next call.
    messages.clear();
    std::ofstream(folder / "text.png") << "not an image";
    EXPECT_FALSE(PackTextureAtlas({(folder / "text.png").string(), (folder / "none.png").string()}, (folder / "bad").string(), atlas,
                                  &messages, 2, 4096));
    EXPECT_EQ(messages, (std::vector<std::string>{(folder / "text.png").string() + ": not a readable image (unknown image type)",
                                                  (folder / "none.png").string() + ": not a readable image (not found)",
                                                  "no images to pack"}));

    messages.clear();
    // One pixel too wide: 4093 plus 2 on each side is 4097.
    EXPECT_FALSE(PackTextureAtlas({Image("wide.png", 4093, 10)}, (folder / "wide").string(), atlas, &messages, 2, 4096));
    EXPECT_EQ(messages.back(), "the images do not fit in 4096 x 4096");
}

TEST_F(Atlas, TheGeneratorPacksAFoldersImagesButNotItsEarlierAtlas) {
    const fs::path icons = folder / "Icons";
    fs::create_directories(icons);
    // The upper-case extension shows that letter case does not matter when files are chosen. The
    // "_atlas" ending is what keeps the third image out, so the count below is 2.
    std::string a = Image("Icons/a.PNG", 16, 16), b = Image("Icons/b.jpg", 8, 8), old = Image("Icons/x_atlas.tga", 4, 4);
    std::ofstream(icons / "notes.txt") << "hello";
    BuildProgress progress;
    const std::string json = GenerateTextureAtlas(icons.string(), progress);
    ASSERT_FALSE(json.empty()) << progress.status;
    EXPECT_TRUE(fs::exists(icons / "Icons_atlas.png"));
    EXPECT_TRUE(fs::exists(icons / "Icons_atlas.atlas.json"));
    EXPECT_TRUE(progress.success);
    EXPECT_EQ(progress.status.rfind("Packed 2 images into ", 0), 0u) << progress.status;
    EXPECT_NE(progress.status.find("Icons_atlas.atlas.json#<image name>\""), std::string::npos) << progress.status;
    // Again: the same atlas, its own output left out.
    EXPECT_EQ(GenerateTextureAtlas(icons.string(), progress), json);
    EXPECT_EQ(progress.status.rfind("Packed 2 images", 0), 0u);

    // A trailing separator names the output "Textures".
    ASSERT_FALSE(GenerateTextureAtlas(icons.string() + "/", progress).empty());
    EXPECT_TRUE(fs::exists(icons / "Textures_atlas.png"));

    const fs::path empty = folder / "Empty";
    fs::create_directories(empty);
    // The folder holds an image, but one named like an atlas, so it counts as having none, and the
    // result is an empty string with the reason in the status.
    Image("Empty/y_atlas.png", 4, 4);
    std::ofstream(empty / "readme.txt") << "x";
    EXPECT_EQ(GenerateTextureAtlas(empty.string(), progress), "");
    EXPECT_FALSE(progress.success);
    EXPECT_EQ(progress.status, "No images in " + empty.string());
}

}  // namespace
}  // namespace zorv::editor
