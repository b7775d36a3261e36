// Baking a texture into vertex colours: which texel a coordinate lands on
// (wrapping, negative and edge coordinates), the colour curve, and images
// that cannot be used leaving every vertex as it was.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "editor/world/VertexColorBake.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

using rhi::Vertex;

// White is the neutral start for a bake that multiplies: 1.0 times the texel gives the texel, so a
// test can read the baked value straight from the vertex.
Vertex WhiteAt(float u, float v) {
    Vertex vertex;
    vertex.texCoord = {u, v};
    vertex.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return vertex;
}

class VertexColorBakeTest : public ::testing::Test {
protected:
    // A 4 x 2 image: column c of row r holds red = 40 c + 100 r, so each texel is known by its red.
    void SetUp() override {
        std::vector<uint8_t> pixels(4 * 2 * 4);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 4; ++c) {
                uint8_t* texel = &pixels[static_cast<size_t>((r * 4 + c) * 4)];
                // The eight reds run 0, 40, 80, 120 in the first row and 100, 140, 180, 220 in the
                // second. No two are equal, and the largest still fits in a byte.
                texel[0] = static_cast<uint8_t>(40 * c + 100 * r);
                texel[1] = 255;
                texel[2] = 255;
                texel[3] = 255;
            }
        }
        // The last argument is the row stride in bytes, 4 texels of 4 channels. A fatal failure in
        // SetUp keeps the test body from running without its image.
        ASSERT_TRUE(stbi_write_png(grid.c_str(), 4, 2, 4, pixels.data(), 4 * 4));
    }

    static float Linear(int byte) { return std::pow(static_cast<float>(byte) / 255.0f, 2.2f); }

    test::TempFolder dir{"vertex_bake"};
    test::CapturedLog log;
    // Built from `dir`, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::string grid = dir / "grid.png";
};

TEST_F(VertexColorBakeTest, CoordinatesWrapAndPickTheNearestTexelFromTheFirstRow) {
    struct Case {
        float u, v;
        int column, row;
    };
    // A coordinate is first wrapped into 0 up to but not including 1, then scaled and floored. For
    // example u -0.25 becomes 0.75, times 4 columns is column 3, and v -0.4 becomes 0.6, times 2
    // rows is 1.2, so row 1. At u 0.99999 the product 3.99996 must stay in column 3, while u 1.0
    // is column 0 again.
    const Case cases[] = {
        {0.25f, 0.0f, 1, 0},   {1.25f, 0.0f, 1, 0},  {-0.25f, 0.0f, 3, 0}, {0.75f, 0.0f, 3, 0},
        {0.99999f, 0.0f, 3, 0}, {0.0f, 0.0f, 0, 0},   {1.0f, 0.0f, 0, 0},   {0.1f, 0.6f, 0, 1},
        {0.6f, -0.4f, 2, 1},    {0.6f, 0.49f, 2, 0}, {-3.0f, 2.5f, 0, 1},
    };
    std::vector<Vertex> vertices;
    for (const Case& c : cases) vertices.push_back(WhiteAt(c.u, c.v));
    ASSERT_TRUE(BakeTextureIntoVertexColors(vertices, grid));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("u " + std::to_string(c.u) + " v " + std::to_string(c.v));
        // The closest two expected reds, from bytes 0 and 40, lie about 0.017 apart on the curve,
        // so this tolerance cannot take one texel for another.
        EXPECT_NEAR(vertices[i].color.r, Linear(40 * c.column + 100 * c.row), 1e-5f);
        EXPECT_FLOAT_EQ(vertices[i].color.g, 1.0f);
        EXPECT_EQ(vertices[i].texCoord, glm::vec2(c.u, c.v)) << "the coordinates stay as they were";
    }
}

TEST_F(VertexColorBakeTest, ColourChannelsFollowTheCurveAndAlphaDoesNot) {
    const std::string orange = dir / "orange.png";
    const uint8_t texel[4] = {255, 128, 0, 255};
    ASSERT_TRUE(stbi_write_png(orange.c_str(), 1, 1, 4, texel, 4));
    const std::string halfAlpha = dir / "half_alpha.png";
    const uint8_t seeThrough[4] = {255, 255, 255, 128};
    ASSERT_TRUE(stbi_write_png(halfAlpha.c_str(), 1, 1, 4, seeThrough, 4));

    std::vector<Vertex> white = {WhiteAt(0.5f, 0.5f)};
    ASSERT_TRUE(BakeTextureIntoVertexColors(white, orange));
    EXPECT_FLOAT_EQ(white[0].color.r, 1.0f);
    // 128 / 255 to the power 2.2 is 0.2195. The piecewise sRGB curve would give about 0.2159 and
    // fail this tolerance.
    EXPECT_NEAR(white[0].color.g, 0.2195f, 1e-4f);
    EXPECT_FLOAT_EQ(white[0].color.b, 0.0f);
    EXPECT_FLOAT_EQ(white[0].color.a, 1.0f);

    // The texel multiplies what the vertex had; alpha takes the plain ratio.
    Vertex tinted = WhiteAt(0.0f, 0.0f);
    tinted.color = {0.5f, 0.25f, 1.0f, 0.8f};
    std::vector<Vertex> vertices = {tinted};
    ASSERT_TRUE(BakeTextureIntoVertexColors(vertices, halfAlpha));
    EXPECT_FLOAT_EQ(vertices[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(vertices[0].color.g, 0.25f);
    // The plain ratio gives 0.8 * 0.502, about 0.40; alpha put through the curve would come out
    // near 0.18.
    EXPECT_NEAR(vertices[0].color.a, 0.8f * 128.0f / 255.0f, 1e-6f);

    std::vector<Vertex> none;
    EXPECT_TRUE(BakeTextureIntoVertexColors(none, orange)) << "no vertices is still a bake";
}

TEST_F(VertexColorBakeTest, AnUnusableImageReturnsFalseAndChangesNoVertex) {
    // The eight signature bytes are correct and only what follows is junk, so a look at the
    // signature alone does not find this file out.
    std::ofstream(dir / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    // The unnamed stream creates a file of zero bytes and closes it at the end of the statement.
    std::ofstream(dir / "empty.png", std::ios::binary);
    std::filesystem::create_directory(dir / "folder.png");
    const std::string cases[] = {dir / "missing.png", dir / "broken.png", dir / "empty.png", dir / "folder.png"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // A tinted vertex stands beside the white one because a failed bake that reset colours to
        // white would not show on white.
        Vertex tinted = WhiteAt(0.3f, 0.7f);
        tinted.color = {0.2f, 0.4f, 0.6f, 0.8f};
        std::vector<Vertex> vertices = {tinted, WhiteAt(0.9f, 0.1f)};
        EXPECT_FALSE(BakeTextureIntoVertexColors(vertices, path));
        EXPECT_EQ(vertices[0].color, tinted.color);
        EXPECT_EQ(vertices[1].color, glm::vec4(1.0f));
    }
}

}  // namespace
}  // namespace zorv::editor
