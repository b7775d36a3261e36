// The viewport's statistics lines: their texts, their order, and the frame
// rate's colour at the 55 and 30 frames-a-second steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/viewport/ViewportStatsOverlay.h"

namespace zorv::editor {
namespace {

// The shades are spelled out to the last digit and compared exactly, so a change of tint in the
// overlay needs the same change here.
constexpr ui::Color kGreen{0.35f, 0.95f, 0.35f, 0.95f};
constexpr ui::Color kAmber{0.95f, 0.75f, 0.25f, 0.95f};
constexpr ui::Color kRed{0.95f, 0.35f, 0.35f, 0.95f};

bool Same(const ui::Color& a, const ui::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(ViewportStatsOverlay, TheFourLinesInOrderWithTheirFigures) {
    ViewportStatsOverlay stats;
    EXPECT_TRUE(stats.Lines(60.0f, 16.6f, 4, 3).empty()) << "nothing shown by default";
    stats.Show(true, true, true, true);
    stats.drawCount = 42;
    stats.triangleCount = 123456;
    stats.gameMs = 1.25f;
    stats.drawMs = 3.5f;
    stats.gpuMs = 12.75f;
    // The arguments are frame rate, frame milliseconds, entities and archetypes. 16.33 is expected
    // twice, in the FPS line and again as "Frame"; the other figures come from the fields set
    // above.
    const std::vector<ViewportStatsOverlay::Line> lines = stats.Lines(61.3f, 16.33f, 17, 5);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "FPS    61.3    16.33 ms");
    EXPECT_EQ(lines[1].text, "Frame 16.33  Game  1.25  Draw  3.50  GPU 12.75");
    EXPECT_EQ(lines[2].text, "Draws    42   Tris  123456");
    EXPECT_EQ(lines[3].text, "Entities    17   Archetypes   5");
    for (const ViewportStatsOverlay::Line& line : lines) EXPECT_TRUE(Same(line.colour, kGreen)) << line.text;

    // Show replaces all four switches at once, and a hidden line leaves no gap: the entity line
    // moves from index 3 to index 0. The padding keeps its columns, so 4 takes one space more than
    // 17 did.
    stats.Show(false, false, false, true);
    ASSERT_EQ(stats.Lines(60.0f, 16.6f, 4, 3).size(), 1u);
    EXPECT_EQ(stats.Lines(60.0f, 16.6f, 4, 3)[0].text, "Entities     4   Archetypes   3");
}

TEST(ViewportStatsOverlay, TheFrameRateIsGreenFrom55AmberFrom30ElseRed) {
    ViewportStatsOverlay stats;
    stats.Show(true, false, false, false);
    // Each step is tested from both sides: 55.0 is still green and 54.9 amber, 30.0 still amber
    // and 29.9 red.
    const struct {
        float fps;
        ui::Color colour;
    } cases[] = {{120.0f, kGreen}, {55.0f, kGreen}, {54.9f, kAmber}, {30.0f, kAmber}, {29.9f, kRed}, {2.4f, kRed}};
    for (const auto& c : cases) {
        const std::vector<ViewportStatsOverlay::Line> lines = stats.Lines(c.fps, 1000.0f / c.fps, 0, 0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(Same(lines[0].colour, c.colour)) << c.fps;
    }
}

}  // namespace
}  // namespace zorv::editor
