/*
 * Checks that the drawing calls of UIDrawContext append the expected commands to its public
 * command list, in call order. Each test builds its own context, so no state passes between them.
 * The checks read a command's Kind before using As to reach the data of that kind.
 */
#include <gtest/gtest.h>

#include "ui/UIDrawContext.h"

using namespace zorv::ui;

TEST(UIDrawContext, DefaultCommandIsWhiteEmptyFillRect) {
    DrawCommand c;
    ASSERT_EQ(c.Kind(), DrawCommandKind::FillRect);
    EXPECT_EQ(c.As<FillRectCmd>().rect.w, 0.0f);
    EXPECT_EQ(c.As<FillRectCmd>().color.a, 1.0f);
}

// The switch lies at exactly 0.5: a radius of 0.49 gives a plain rectangle, 0.5 already gives a
// rounded one.
TEST(UIDrawContext, RoundedRectBelowHalfPixelRadiusIsPlainRect) {
    UIDrawContext dc;
    dc.FillRoundedRect({0, 0, 10, 10}, {}, 0.49f);
    dc.FillRoundedRect({0, 0, 10, 10}, {}, 0.5f);
    ASSERT_EQ(dc.commands.size(), 2u);
    EXPECT_EQ(dc.commands[0].Kind(), DrawCommandKind::FillRect);
    EXPECT_EQ(dc.commands[1].Kind(), DrawCommandKind::FillRoundedRect);
}

// Two vertices make no triangle, so no command is added at all; seven keep the first whole
// triples, 6 vertices.
TEST(UIDrawContext, TrianglesDropIncompleteTriples) {
    UIDrawContext dc;
    dc.FillTriangles(std::vector<Vec2>(2), {});
    EXPECT_TRUE(dc.commands.empty());
    dc.FillTriangles(std::vector<Vec2>(7), {});
    ASSERT_EQ(dc.commands.size(), 1u);
    EXPECT_EQ(dc.commands[0].As<TrianglesCmd>().vertices.size(), 6u);
}

TEST(UIDrawContext, KindsAndClipFlags) {
    UIDrawContext dc;
    dc.DrawText("a", {1, 2}, 17, {});
    dc.DrawTextCentered("b\ncc", {1, 2}, 17, {});
    dc.DrawLine({0, 0}, {1, 1}, {}, 2);
    dc.DrawImage({0, 0, 4, 4}, 0, {0, 0, 1, 1}, {1, 0, 0, 1});
    dc.PushClipRect({0, 0, 5, 5});
    dc.PushClipRectOverride({0, 0, 5, 5});
    dc.PopClipRect();
    const DrawCommandKind expected[] = {DrawCommandKind::Text,   DrawCommandKind::Text,     DrawCommandKind::Line,
                                        DrawCommandKind::Image,  DrawCommandKind::PushClip, DrawCommandKind::PushClip,
                                        DrawCommandKind::PopClip};
    // The sizes must match first, since the loop indexes both lists with one counter.
    ASSERT_EQ(dc.commands.size(), std::size(expected));
    for (size_t i = 0; i < dc.commands.size(); ++i) EXPECT_EQ(dc.commands[i].Kind(), expected[i]) << i;
    EXPECT_EQ(dc.commands[0].As<TextCmd>().centred, 0);
    EXPECT_EQ(dc.commands[1].As<TextCmd>().centred, 1);
    EXPECT_EQ(dc.commands[4].As<PushClipCmd>().replace, 0u);
    EXPECT_EQ(dc.commands[5].As<PushClipCmd>().replace, 1u);
    // Clear must keep the allocated storage, so refilling to the same size needs no new
    // allocation.
    const size_t cap = dc.commands.capacity();
    dc.Clear();
    EXPECT_TRUE(dc.commands.empty());
    EXPECT_EQ(dc.commands.capacity(), cap);
}

// Ranges are half-open index pairs: {2, 4} moves C and D behind F. Kept and moved commands both
// retain their relative order, so {0, 1} with {3, 5} leaves BCF and then appends A, D, E. Reversed
// or empty ranges change nothing.
TEST(UIDrawContext, MoveRangesToEnd) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        std::string expected;
    };
    const Case cases[] = {
        {{{2, 4}}, "ABEFCD"},
        {{}, "ABCDEF"},
        {{{0, 1}, {3, 5}}, "BCFADE"},
        {{{4, 2}, {0, 0}}, "ABCDEF"},
        {{{5, 100}}, "ABCDEF"},
    };
    for (const Case& c : cases) {
        UIDrawContext dc;
        for (char ch : std::string("ABCDEF")) dc.DrawText(std::string(1, ch), {}, 1, {});
        dc.MoveRangesToEnd(c.ranges);
        std::string got;
        for (auto& cmd : dc.commands) got += cmd.As<TextCmd>().text;
        EXPECT_EQ(got, c.expected);
    }
}
