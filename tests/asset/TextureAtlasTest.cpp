/*
 * Checks how a sprite is found in a texture atlas, from the text that names it to the cached atlas
 * that holds it. References split into an atlas path and a sprite name; parsing turns an atlas
 * document into pixel rectangles and UVs, with the image path resolved against the atlas's own
 * folder. What the atlas writes must parse back to the same values. The cache test works on real
 * files in a scratch folder and depends on its order of steps, because results, failures included,
 * stay until they are unloaded.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/TextureAtlas.h"
#include "asset/VirtualFileSystem.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;

TEST(TextureAtlasTest, References) {
    struct Case {
        const char* reference;
        bool ok;
        const char* atlas;
        const char* sprite;
    } cases[] = {
        {"ui/icons.atlas.json#heart", true, "ui/icons.atlas.json", "heart"},
        {"ui/icons.atlas.json#", false, "ui/icons.atlas.json", ""},
        {"a#b.atlas.json#c", true, "a#b.atlas.json", "c"},
        {"ui/icons.png", false, "-", "-"},
        {"ui/icons.ATLAS.JSON#heart", false, "-", "-"},
        {"icons.atlas.json#x#y", false, "-", "-"},
        {".atlas.json#s", true, ".atlas.json", "s"},
    };
    // The dashes show whether the outputs were written. A reference without the ".atlas.json" part
    // right before its last '#' leaves them alone; one with only the sprite name missing fills
    // them and still returns false.
    for (const Case& c : cases) {
        std::string atlas = "-", sprite = "-";
        EXPECT_EQ(ParseAtlasReference(c.reference, atlas, sprite), c.ok) << c.reference;
        EXPECT_EQ(atlas, c.atlas) << c.reference;
        EXPECT_EQ(sprite, c.sprite) << c.reference;
    }
}

TEST(TextureAtlasTest, ParsingRulesAndUvFallbacks) {
    TextureAtlas atlas;
    const char* text = R"({"image": "../shared/icons.png", "width": 256, "height": 128, "sprites": {
        "computed": {"x": 32, "y": 0, "w": 32, "h": 64},
        "given": {"x": 1, "y": 2, "w": 3, "h": 4, "uv": [0.1, 0.2, 0.3, 0.4]},
        "three": {"x": 0, "y": 0, "w": 256, "h": 128, "uv": [1, 2, 3]},
        "junk": 5,
        "badTypes": {"x": -4, "y": "seven", "w": 2.5, "h": 8, "uv": [0, "a", 1, 1]}
    }})";
    ASSERT_TRUE(ParseTextureAtlas(text, "ui/menu/icons.atlas.json", atlas));
    // The image is taken relative to the atlas's folder: ui/menu/ and ../shared/icons.png give
    // ui/shared/icons.png.
    EXPECT_EQ(atlas.imagePath, "ui/shared/icons.png");
    // Of the five sprites, only "junk" is dropped, as it is no object.
    EXPECT_EQ(atlas.sprites.size(), 4u);
    // Left, top, right, bottom as shares of the atlas: 32 / 256, 0 / 128, (32 + 32) / 256 and 64 /
    // 128.
    EXPECT_EQ(atlas.sprites["computed"].uv, (std::array<float, 4>{0.125f, 0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(atlas.sprites["given"].uv, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    // A UV list without exactly four numbers is ignored and the rectangle is used, here the whole
    // atlas.
    EXPECT_EQ(atlas.sprites["three"].uv, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
    // A negative number, a string and a fraction each read as 0, while the valid height beside
    // them is kept.
    const AtlasSprite& bad = atlas.sprites["badTypes"];
    EXPECT_EQ(bad.x, 0u);
    EXPECT_EQ(bad.y, 0u);
    EXPECT_EQ(bad.w, 0u);
    EXPECT_EQ(bad.h, 8u);

    // Without the atlas's width and height there is nothing to divide by, so the UVs cover the
    // whole image.
    ASSERT_TRUE(ParseTextureAtlas(R"({"image": "icons.png", "sprites": {"s": {"x": 32, "w": 32, "h": 64}}})",
                                  "icons.atlas.json", atlas));
    EXPECT_EQ(atlas.imagePath, "icons.png");
    EXPECT_EQ(atlas.sprites["s"].uv, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));

    for (const char* bad : {"", "[]", "{\"sprites\": {}}", "{\"image\": \"a.png\"}",
                            "{\"image\": \"a.png\", \"sprites\": []}", "{\"image\": 4, \"sprites\": {}}",
                            "// comment\n{\"image\": \"a.png\", \"sprites\": {}}"})
        EXPECT_FALSE(ParseTextureAtlas(bad, "x.atlas.json", atlas)) << bad;
}

TEST(TextureAtlasTest, WrittenAtlasReadsBack) {
    TextureAtlas atlas;
    atlas.width = 300;
    atlas.height = 70;
    atlas.sprites["b\xc3\xa9"] = {10, 20, 30, 40, {10.0f / 300, 20.0f / 70, 40.0f / 300, 60.0f / 70}};
    atlas.sprites["a"] = {0, 0, 1, 1, {0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 7.0f}};
    std::string text = atlas.ToJson("sheet.png");
    // Keys are written in alphabetical order, which keeps the output stable from one write to the
    // next.
    EXPECT_LT(text.find("\"height\""), text.find("\"image\""));
    EXPECT_LT(text.find("\"sprites\""), text.find("\"type\": \"atlas\""));
    EXPECT_NE(text.find("\n  \"width\": 300"), std::string::npos);
    EXPECT_NE(text.find("b\xc3\xa9"), std::string::npos) << "UTF-8 written as is";
    EXPECT_NE(text.back(), '\n');

    TextureAtlas back;
    ASSERT_TRUE(ParseTextureAtlas(text, "ui/sheet.atlas.json", back));
    EXPECT_EQ(back.imagePath, "ui/sheet.png");
    EXPECT_EQ(back.width, 300u);
    EXPECT_EQ(back.height, 70u);
    ASSERT_EQ(back.sprites.size(), 2u);
    for (const auto& [name, s] : atlas.sprites) {
        const AtlasSprite& r = back.sprites.at(name);
        EXPECT_EQ(r.x, s.x);
        EXPECT_EQ(r.h, s.h);
        // Compared exactly: 1/3 and 1/7 have no finite decimal form, so the text must carry enough
        // digits to restore the same float.
        EXPECT_EQ(r.uv, s.uv) << name;
    }
    EXPECT_NE(TextureAtlas{}.ToJson("x.png").find("\"sprites\": {}"), std::string::npos);
}

TEST(TextureAtlasTest, CacheRemembersAndUnloads) {
    CapturedLog log;
    ScratchDir dir;
    // Atlas paths are relative, so the scratch folder has to be the working directory for the
    // files written below to be found.
    test::CurrentDirectory cwd(dir.Path());
    UnloadTextureAtlas("");
    const std::string path = "ui/a.atlas.json";
    EXPECT_EQ(GetTextureAtlas(path), nullptr);
    EXPECT_EQ(GetTextureAtlas(path), nullptr);
    // Two failed requests log once, since the second is answered from the cache.
    EXPECT_EQ(log.Count("Texture atlas ui/a.atlas.json: not found"), 1u);

    test::WriteBytes(dir.Path() / path, R"({"image": "a.png", "width": 2, "height": 2, "sprites": {"s": {"w": 1}}})");
    EXPECT_EQ(GetTextureAtlas(path), nullptr) << "the failure is remembered";
    // Only unloading makes the next request look at the disk again; writing the file was not
    // enough.
    UnloadTextureAtlas(path);
    const TextureAtlas* loaded = GetTextureAtlas(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->imagePath, "ui/a.png");
    EXPECT_EQ(GetTextureAtlas(path), loaded);
    const TextureAtlas* other = GetTextureAtlas("ui\\a.atlas.json");
    ASSERT_NE(other, nullptr) << "the file system turns the backslash round";
    EXPECT_NE(other, loaded) << "but the cache keys the text as given";

    test::WriteBytes(dir.Path() / "ui/b.atlas.json", "not json");
    EXPECT_EQ(GetTextureAtlas("ui/b.atlas.json"), nullptr);
    EXPECT_TRUE(log.Has("Texture atlas ui/b.atlas.json: not an atlas file"));
    UnloadTextureAtlas("");
}

}  // namespace
}  // namespace zorv::asset
