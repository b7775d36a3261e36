// The UI's draw commands as overlay triangles: vertex order, the white texel
// for solid shapes, glyph quads, clip batches and image batches.

#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/UIOverlayBuilder.h"
#include "ui/UIFontChoice.h"

namespace {

using namespace zorv;

// The font is shared by the whole suite, while the command list and the output belong to a single
// test. A test records shapes into list, calls Build and reads the triangles and batches from out.
// A solid or image rectangle takes six vertices, so vertex index 6 is the start of the second
// shape.
class UIOverlayBuilderTest : public ::testing::Test {
protected:
    // Loaded at 32 pixels, so text drawn at size 32 in the tests below has scale 1 and text at 16
    // has scale 0.5.
    static void SetUpTestSuite() {
        font = new ui::Font();
        ASSERT_TRUE(font->LoadFromMemory(ui::GetBuiltinFontData(), ui::GetBuiltinFontSize(), 32.0f, 512));
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    // The 800 by 600 layer becomes the base clip. Some tests build twice into the same out and
    // expect just the second list's result, so the builder has to replace old contents instead of
    // appending to them.
    void Build() { app::BuildUIOverlay(list.commands, *font, 800.0f, 600.0f, out); }

    static ui::Font* font;
    ui::UIDrawContext list;
    rhi::UIOverlayList out;
};
ui::Font* UIOverlayBuilderTest::font = nullptr;

TEST_F(UIOverlayBuilderTest, ARectangleIsTwoTrianglesOnTheWhiteTexelInsideTheBaseClip) {
    list.FillRect({10, 20, 30, 40}, {1, 0, 0, 0.5f});
    Build();
    ASSERT_EQ(out.vertices.size(), 6u);
    // Width and height are added to the corner: 10 + 30 = 40 and 20 + 40 = 60. Both triangles
    // begin at the top left corner and share the diagonal to the bottom right, so index 2 is the
    // bottom right corner, which later tests rely on.
    const float expected[6][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 20}, {40, 60}, {10, 60}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(out.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(out.vertices[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(out.vertices[i].u, font->whiteU);
        EXPECT_FLOAT_EQ(out.vertices[i].v, font->whiteV);
        EXPECT_FLOAT_EQ(out.vertices[i].a, 0.5f);
    }
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].vertexCount, 6u);
    EXPECT_EQ(out.batches[0].image, 0u);
    EXPECT_EQ(out.batches[0].clipW, 800);
    EXPECT_EQ(out.batches[0].clipH, 600);
    // The white texel really is covered in the atlas.
    const uint32_t n = font->atlasSize;
    // Texture coordinates times the atlas size give the texel column and row, and the atlas is
    // stored row by row with one byte per texel. A value below 255 here would make solid shapes
    // partly transparent.
    const uint32_t tx = static_cast<uint32_t>(font->whiteU * n), ty = static_cast<uint32_t>(font->whiteV * n);
    EXPECT_EQ(font->pixels[static_cast<size_t>(ty) * n + tx], 255);
}

TEST_F(UIOverlayBuilderTest, ARadiusBeyondHalfTheShortSideMakesACapsuleWithinTheRectangle) {
    // The short side is 20, so the radius of 50 has to be cut to 10. The vertex count below is 18
    // + 72 = 90.
    list.FillRoundedRect({0, 0, 100, 20}, {1, 1, 1, 1}, 50.0f);
    Build();
    // Three quads and four fans of six triangles.
    ASSERT_EQ(out.vertices.size(), 3u * 6u + 4u * 6u * 3u);
    // The limits start far outside the shape, so the first vertex replaces them all. An uncut
    // radius would push the bounds away from the 100 by 20 rectangle.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const rhi::UIOverlayVertex& v : out.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(minX, 0.0f, 1e-3f);
    EXPECT_NEAR(maxX, 100.0f, 1e-3f);
    EXPECT_NEAR(minY, 0.0f, 1e-3f);
    EXPECT_NEAR(maxY, 20.0f, 1e-3f);
}

TEST_F(UIOverlayBuilderTest, TextOutsidePrintableAsciiAdvancesLikeSpacesAndCentredTextIsCentred) {
    // The literal is split before the last A because A is a hexadecimal digit: written together,
    // the escape would swallow it.
    list.DrawText("A\x01\x7f" "A", {0, 0}, 32.0f, {1, 1, 1, 1});
    Build();
    ASSERT_EQ(out.vertices.size(), 12u);  // two glyph quads, the others are blank
    const ui::Glyph& a = font->GetGlyph('A');
    const ui::Glyph& space = font->GetGlyph(' ');
    // Both quads show the same glyph, so its left offset cancels out and the distance is purely
    // the pen's movement: one A and two spaces.
    EXPECT_NEAR(out.vertices[6].x - out.vertices[0].x, a.advance + 2.0f * space.advance, 1e-3f);
    EXPECT_FLOAT_EQ(out.vertices[0].u, a.uMin);
    EXPECT_FLOAT_EQ(out.vertices[2].v, a.vMax);

    list.Clear();
    list.DrawTextCentered("AA", {100, 0}, 16.0f, {1, 1, 1, 1});
    Build();
    ASSERT_EQ(out.vertices.size(), 12u);
    // Size 16 on a font loaded at 32 scales by 0.5. The two advances make the full width, and half
    // of it lies left of x = 100. The quad then starts at the pen plus the glyph's scaled offset.
    const float half = 0.5f * (2.0f * a.advance * 0.5f);
    EXPECT_NEAR(out.vertices[0].x, 100.0f - half + 0.5f * a.xOffset, 1e-3f);
}

TEST_F(UIOverlayBuilderTest, ClipsIntersectAndSplitBatchesAndTheBaseClipIsNeverPopped) {
    list.FillRect({0, 0, 10, 10}, {});
    // 700 + 300 is cut to 800 and 500 + 300 to 600, which leaves 100 in both directions.
    list.PushClipRect({700, 500, 300, 300});  // clipped by the layer: 100 x 100 remain
    list.FillRect({0, 0, 10, 10}, {});
    // An override replaces the current clip instead of intersecting with it, so neither the parent
    // clip nor the layer cuts it: x stays -5 and the width stays 50.
    list.PushClipRectOverride({-5, 0, 50, 60});
    list.FillRect({0, 0, 10, 10}, {});
    list.PopClipRect();
    list.PopClipRect();
    list.PopClipRect();  // only the base is left: no change
    list.FillRect({0, 0, 10, 10}, {});
    Build();
    ASSERT_EQ(out.batches.size(), 4u);
    EXPECT_EQ(out.batches[1].clipX, 700);
    EXPECT_EQ(out.batches[1].clipW, 100);
    EXPECT_EQ(out.batches[1].clipH, 100);
    EXPECT_EQ(out.batches[2].clipX, -5);
    EXPECT_EQ(out.batches[2].clipW, 50);
    EXPECT_EQ(out.batches[3].clipW, 800);
    // Three rectangles of six vertices come before it. The last rectangle has the base clip again,
    // as the first one does, but gets a new batch because drawing order must be kept.
    EXPECT_EQ(out.batches[3].firstVertex, 18u);
    // A clip with no drawing inside makes no batch.
    list.Clear();
    list.PushClipRect({0, 0, 5, 5});
    list.PopClipRect();
    list.FillRect({0, 0, 1, 1}, {});
    Build();
    EXPECT_EQ(out.batches.size(), 1u);
}

TEST_F(UIOverlayBuilderTest, ImagesGetTheirOwnBatchWithTheirCoordinatesAndAHandleOfZeroIsARectangle) {
    list.FillRect({0, 0, 10, 10}, {});
    // The coordinates are given as position and size, so the far corner is 0.25 + 0.5 = 0.75
    // across and 0.5 + 0.25 = 0.75 down.
    list.DrawImage({0, 0, 64, 32}, 0xABCDu, {0.25f, 0.5f, 0.5f, 0.25f}, {1, 1, 1, 1});
    list.DrawImage({0, 0, 8, 8}, 0, {}, {0, 1, 0, 1});
    list.DrawLine({0, 0}, {10, 0}, {}, 2.0f);
    list.DrawLine({5, 5}, {5, 5}, {}, 2.0f);  // too short: nothing
    Build();
    ASSERT_EQ(out.batches.size(), 3u);
    EXPECT_EQ(out.batches[1].image, 0xABCDu);
    EXPECT_FLOAT_EQ(out.vertices[6].u, 0.25f);
    EXPECT_FLOAT_EQ(out.vertices[8].u, 0.75f);
    EXPECT_FLOAT_EQ(out.vertices[8].v, 0.75f);
    EXPECT_EQ(out.batches[2].image, 0u);
    EXPECT_EQ(out.batches[2].vertexCount, 12u);  // the plain rectangle and the line
    // Vertex 12 starts the image with handle zero, after six vertices each for the rectangle and
    // the real image. The line follows at 18.
    EXPECT_FLOAT_EQ(out.vertices[12].u, font->whiteU);
    EXPECT_FLOAT_EQ(out.vertices[18].y, 1.0f);  // the line's half thickness above and below
}

}  // namespace
