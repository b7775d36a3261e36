// The ".meshsettings" and ".texsettings" sidecars: lenient reading, exact
// writing, the mesh-settings cache, and the size limit applied to pixels.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "AssetTestSupport.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/TextureSettings.h"

namespace zorv::rhi {
namespace {

using test::ScratchDir;

// A bad value costs only its own key: parsing still returns true and that key falls back to its
// default. Text that is broken, or whose top level is not an object, returns false.
TEST(MeshSettingsTest, ReadingIsLenientKeyByKey) {
    struct Case {
        const char* json;
        float scale;
        size_t lods;
        size_t sockets;
    };
    // The level limit counts the entries kept, not array positions: in [1, 2, {}, {}, {}, {}] the
    // two numbers are skipped and three of the four objects stay. A cut to the first three entries
    // would leave one. In the sockets case, entries that are no object, or have no name or a
    // number as name, are dropped.
    const Case cases[] = {
        {R"({"importScale": 0})", 1.0f, 0, 0},
        {R"({"importScale": -2})", 1.0f, 0, 0},
        {R"({"importScale": "2"})", 1.0f, 0, 0},
        {R"({"importScale": 2})", 2.0f, 0, 0},
        {R"({"importScale": 2.5})", 2.5f, 0, 0},
        {R"({"lods": [{}, {}, {}, {}, {}]})", 1.0f, 3, 0},
        {R"({"lods": [1, 2, {}, {}, {}, {}]})", 1.0f, 3, 0},
        {R"({"lods": {}})", 1.0f, 0, 0},
        {R"({"sockets": [{"name": "a"}, {"position": [1, 2, 3]}, 5, {"name": ""}, {"name": 7}]})", 1.0f, 0, 1},
    };
    for (const Case& c : cases) {
        MeshSettings s;
        EXPECT_TRUE(ParseMeshSettings(c.json, s)) << c.json;
        EXPECT_FLOAT_EQ(s.importScale, c.scale) << c.json;
        EXPECT_EQ(s.lods.size(), c.lods) << c.json;
        EXPECT_EQ(s.sockets.size(), c.sockets) << c.json;
    }
    MeshSettings s;
    // A value that is not the default, so that the check below can tell a reset from a field left
    // untouched.
    s.importScale = 9;
    EXPECT_FALSE(ParseMeshSettings("[1, 2]", s));
    EXPECT_FLOAT_EQ(s.importScale, 1.0f);  // reset to the defaults
    EXPECT_FALSE(ParseMeshSettings("{not json", s));

    // Numbers out of range are clamped, not dropped: reduction stays within 0.01 to 1 (0 becomes
    // 0.01, 3 becomes 1) and screenSize within 0 to 2 (-1 becomes 0, 5 becomes 2). The empty
    // object takes the defaults 0.5 and 0.3, and the bare true makes no level.
    ASSERT_TRUE(ParseMeshSettings(R"({"lods": [{"reduction": 0, "screenSize": -1}, {"reduction": 3, "screenSize": 5},
                                              {}, true], "material": "M/rock.zorvmat",
                                     "sockets": [{"name": "hand", "position": [1, 2], "rotation": [0, 90, 0]},
                                                 {"name": "hand", "position": [4, 5, 6]}]})",
                                  s));
    ASSERT_EQ(s.lods.size(), 3u);
    EXPECT_FLOAT_EQ(s.lods[0].reduction, 0.01f);
    EXPECT_FLOAT_EQ(s.lods[0].screenSize, 0.0f);
    EXPECT_FLOAT_EQ(s.lods[1].reduction, 1.0f);
    EXPECT_FLOAT_EQ(s.lods[1].screenSize, 2.0f);
    EXPECT_FLOAT_EQ(s.lods[2].reduction, 0.5f);
    EXPECT_FLOAT_EQ(s.lods[2].screenSize, 0.3f);
    EXPECT_EQ(s.material, "M/rock.zorvmat");
    ASSERT_EQ(s.sockets.size(), 2u);
    EXPECT_EQ(s.sockets[0].position, glm::vec3(0));  // two numbers are not a position
    // Both sockets of one name are kept and the first wins; the case of the name counts. The
    // result points into the sockets vector, so it does not outlive a reallocation of it.
    EXPECT_EQ(s.FindSocket("hand"), &s.sockets[0]);
    EXPECT_EQ(s.FindSocket("Hand"), nullptr);
}

TEST(MeshSettingsTest, WritingIsSortedIndentedAndReadsBack) {
    MeshSettings s;
    s.importScale = 1.0f;
    s.lods = {{0.3f, 0.5f}};
    // The float 0.3f is widened to double before it is written, hence the long digits, while 0.5
    // is exact in binary. This string has no final newline; the saved file below ends with one.
    EXPECT_EQ(MeshSettingsToJson(s),
              "{\n  \"importScale\": 1.0,\n  \"lods\": [\n    {\n      \"reduction\": 0.30000001192092896,\n"
              "      \"screenSize\": 0.5\n    }\n  ],\n  \"material\": \"\",\n  \"sockets\": [],\n"
              "  \"type\": \"meshsettings\"\n}");

    ScratchDir dir;
    const std::string model = dir / "Models/rock.glb";
    MeshSettings w;
    w.importScale = 2.0f;
    w.material = "Mat/Stein\xc3\xa4.zorvmat";  // written as UTF-8, not escaped
    w.sockets = {{"top", {0, 1, 0}, {0, 45, 0}}, {"", {1, 1, 1}, {}}};
    w.lods = DefaultMeshLods();
    w.lods.push_back({0.01f, 0.0f});
    ASSERT_TRUE(SaveMeshSettings(model, w));  // creates the missing folder
    const std::string text = test::ReadFile(GetMeshSettingsPath(model));
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("Stein\xc3\xa4"), std::string::npos);
    const MeshSettings& back = GetMeshSettings(model);
    EXPECT_FLOAT_EQ(back.importScale, 2.0f);
    ASSERT_EQ(back.sockets.size(), 1u);  // the unnamed socket is dropped on reading
    EXPECT_EQ(back.lods.size(), 3u);     // only three levels are read
    EXPECT_EQ(back.material, w.material);
}

TEST(MeshSettingsTest, CacheKeepsRecordsUntilInvalidated) {
    ScratchDir dir;
    const std::string model = dir / "rock.glb";
    EXPECT_FLOAT_EQ(GetMeshSettings(model).importScale, 1.0f);  // no sidecar: defaults, cached
    test::WriteFile(model + ".meshsettings", R"({"importScale": 3})");
    EXPECT_FLOAT_EQ(GetMeshSettings(model).importScale, 1.0f);  // written behind the cache's back
    std::string other = model;
    // The replace needs a '/' in the path, since std::string::replace throws when given npos. The
    // value 3 expected next needs both spellings to reach the same sidecar, while the cache keys
    // on the text of the path.
    other.replace(other.rfind('/'), 1, "\\");
    EXPECT_FLOAT_EQ(GetMeshSettings(other).importScale, 3.0f);  // another string, another entry
    InvalidateMeshSettings(model);
    EXPECT_FLOAT_EQ(GetMeshSettings(model).importScale, 3.0f);
    test::WriteFile(model + ".meshsettings", R"({"importScale": 4})");
    // This one call makes both spellings read the file again, as the two checks for 4 show.
    InvalidateMeshSettings("");
    EXPECT_FLOAT_EQ(GetMeshSettings(model).importScale, 4.0f);
    EXPECT_FLOAT_EQ(GetMeshSettings(other).importScale, 4.0f);
}

TEST(MeshSettingsTest, SocketMatrixAppliesXFirstThenYThenZ) {
    MeshSocket s{"s", {1, 2, 3}, {90, 0, 90}};
    const glm::mat4 m = GetMeshSocketMatrix(s);
    // GLM multiplies column vectors, so the rightmost factor acts first. The Y angle is 0 and its
    // factor is left out. The point (0, 1, 0) goes to (0, 0, 1) by X, stays there under Z, and
    // ends at (1, 2, 4); with Z first it would end at (0, 2, 3).
    const glm::mat4 expected = glm::translate(glm::mat4(1), s.position) *
                               glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1)) *
                               glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(1, 0, 0));
    // GLM indexes the column first. The tolerance is needed because the cosine of 90 degrees is
    // not exactly zero in float.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], expected[c][r], 1e-5f);
}

TEST(TextureSettingsTest, ReadingTakesOnlyExactTextsAndTypes) {
    struct Case {
        const char* json;
        TextureSettings expected;
        bool ok;
    };
    TextureSettings on;
    on.srgb = 1;
    TextureSettings mips;
    mips.generateMips = false;
    TextureSettings size;
    size.maxSize = 1024;
    // Filled by position, in the order srgb, filter, wrap, compression, generateMips, maxSize;
    // reordering the fields of the struct would change its meaning.
    TextureSettings all{2, 0, 2, 1, false, 64};
    const Case cases[] = {
        {R"({"srgb": "On"})", {}, true},
        {R"({"srgb": "on"})", on, true},
        {R"({"maxSize": 1024.0})", {}, true},
        {R"({"maxSize": -512})", {}, true},
        {R"({"maxSize": 1024})", size, true},
        {R"({"generateMips": 0})", {}, true},
        {R"({"generateMips": false})", mips, true},
        {R"({"srgb": "off", "filter": "nearest", "wrap": "mirror", "compression": "uncompressed",
             "generateMips": false, "maxSize": 64, "extra": 1})",
         all, true},
        {"[]", {}, false},
        {"null", {}, false},
        {"{oops", {}, false},
    };
    for (const Case& c : cases) {
        TextureSettings s;
        // A leftover that no case expects: the parser must reset the whole record first, also when
        // it then returns false.
        s.maxSize = 77;
        EXPECT_EQ(ParseTextureSettings(c.json, s), c.ok) << c.json;
        EXPECT_EQ(s, c.expected) << c.json;
    }
}

TEST(TextureSettingsTest, WritingKeepsKeyOrderAndReadsBack) {
    // The filter 7 matches no known choice. It is written as "nearest", which reads back as 0, so
    // the filter is set to 0 before the final comparison.
    TextureSettings s{1, 7, 1, 0, true, 256};
    const std::string text = TextureSettingsToJson(s);
    EXPECT_EQ(text,
              "{\n  \"compression\": \"default\",\n  \"filter\": \"nearest\",\n  \"generateMips\": true,\n"
              "  \"maxSize\": 256,\n  \"srgb\": \"on\",\n  \"type\": \"texsettings\",\n  \"wrap\": \"clamp\"\n}");
    ScratchDir dir;
    const std::string tex = dir / "Textures/rock.png";
    TextureSettings none;
    EXPECT_FALSE(LoadTextureSettings(tex, none));
    EXPECT_EQ(none, TextureSettings{});
    ASSERT_TRUE(SaveTextureSettings(tex, s));
    TextureSettings back;
    EXPECT_TRUE(LoadTextureSettings(tex, back));
    s.filter = 0;
    EXPECT_EQ(back, s);
}

TEST(TextureSettingsTest, DownscaleHalvesWithARoundedBoxAverage) {
    struct Case {
        uint32_t w, h, max, halvings, nw, nh;
    };
    // The longer side decides: 4096 goes to 2048 and then 1024, two halvings, and 2048 follows to
    // 512. A maximum of 0 means no limit. Odd sides round down (3 to 1), and a side of 1 stays 1,
    // as 8 x 1 becomes 2 x 1.
    const Case cases[] = {
        {4096, 2048, 1024, 2, 1024, 512}, {4096, 2048, 4096, 0, 4096, 2048}, {4096, 2048, 0, 0, 4096, 2048},
        {8, 1, 2, 2, 2, 1},               {3, 3, 2, 1, 1, 1},               {1, 1, 0, 0, 1, 1},
        {1, 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountMaxSizeHalvings(c.w, c.h, c.max), c.halvings) << c.w << "x" << c.h << " max " << c.max;
        // The large sizes check the count alone; one 4096 x 2048 buffer would take 32 MB.
        if (c.w * c.h > 64) continue;
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4, 10);
        uint32_t w = c.w, h = c.h;
        EXPECT_EQ(DownscaleToMaxSize(px, w, h, c.max), c.halvings);
        EXPECT_EQ(w, c.nw);
        EXPECT_EQ(h, c.nh);
        EXPECT_EQ(px.size(), static_cast<size_t>(w) * h * 4);
    }
    // 0, 0, 0, 2 average to 1; 0, 0, 0, 1 to 0.
    std::vector<uint8_t> px = {0, 0, 9, 255, 0, 0, 9, 255, 0, 0, 9, 255, 2, 1, 9, 255};
    uint32_t w = 2, h = 2;
    // Each channel is averaged by itself with halves rounded up: red 2 / 4 = 0.5 gives 1, green 1
    // / 4 gives 0.
    ASSERT_EQ(DownscaleToMaxSize(px, w, h, 1), 1u);
    EXPECT_EQ(px, (std::vector<uint8_t>{1, 0, 9, 255}));
    // 3 x 3 to 1 x 1 uses only the top-left 2 x 2 block.
    std::vector<uint8_t> nine(36, 0);
    // Pixels are stored row by row, so these indices are the right column and bottom row; times 4
    // gives the red byte. Pixels 0, 1, 3 and 4 stay 0, and any 200 mixed in would raise the
    // result.
    for (int i : {2, 5, 6, 7, 8}) nine[static_cast<size_t>(i) * 4] = 200;
    // The sizes are set again because the call above wrote the reduced ones into them.
    w = 3, h = 3;
    DownscaleToMaxSize(nine, w, h, 2);
    EXPECT_EQ(nine[0], 0);
}

}  // namespace
}  // namespace zorv::rhi
