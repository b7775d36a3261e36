/*
 * Checks the arithmetic that places the game picture in its window, with no window or renderer
 * involved. One function picks the viewport from the window size, the safe-area insets and an
 * optional editor rectangle; another fits the 1920 x 1080 canvas into such a viewport and gives
 * the mapping from window points to canvas points. Further tests cover the mobile tier option,
 * from command line to parsed tier, and the area captured for a project's thumbnail.
 */
#include "app/engine/GameViewport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/engine/EngineOptions.h"
#include "core/CommandLine.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::app;

void ExpectRect(const ViewportRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_FLOAT_EQ(r.x, x) << what;
    EXPECT_FLOAT_EQ(r.y, y) << what;
    EXPECT_FLOAT_EQ(r.width, w) << what;
    EXPECT_FLOAT_EQ(r.height, h) << what;
}

TEST(GameViewport, SafeAreaInsetsApplyOnlyWhenTheyCoverTheContent) {
    struct Case {
        const char* name;
        int w, h;
        // The two sides come first, then top and bottom.
        SafeAreaInsets insets;
        ViewportRect expected;
    };
    // Insets matter only where they reach past the bars beside centred 16:9 content. At 2560 x
    // 1080 the content is 1920 wide with bars of 320, so insets of 40 change nothing. At 1080 x
    // 700 it is 607.5 high with bars of 46.25; the top inset of 60 passes that, and then both
    // insets apply: 700 - 60 - 20 = 620.
    const std::vector<Case> cases = {
        {"no insets", 1280, 720, {}, {0, 0, 1280, 720}},
        {"wide window clears side insets", 2560, 1080, {40, 40, 0, 0}, {0, 0, 2560, 1080}},
        {"16:9 window with side insets", 1920, 1080, {40, 40, 0, 0}, {40, 0, 1840, 1080}},
        {"insets over half the width are ignored", 1000, 500, {300, 300, 0, 0}, {0, 0, 1000, 500}},
        {"insets over half the height are ignored", 1000, 1000, {0, 0, 300, 300}, {0, 0, 1000, 1000}},
        {"tall window with a notch", 1080, 2400, {0, 0, 100, 0}, {0, 0, 1080, 2400}},
        {"tall window content covered", 1080, 700, {0, 0, 60, 20}, {0, 60, 1080, 620}},
        {"half-pixel tolerance", 1920, 1080, {0.4f, 0.4f, 0, 0}, {0, 0, 1920, 1080}},
        {"empty window", 0, 720, {10, 10, 10, 10}, {0, 0, 0, 720}},
    };
    for (const Case& c : cases) {
        ViewportRect r = ComputeGameViewport(c.w, c.h, c.insets, std::nullopt);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.name);
    }
    // An editor rectangle is used as it is, but one without width falls back to the whole window.
    ExpectRect(ComputeGameViewport(1280, 720, {}, ViewportRect{10, 20, 300, 200}), 10, 20, 300, 200, "editor");
    ExpectRect(ComputeGameViewport(1280, 720, {}, ViewportRect{10, 20, 0, 200}), 0, 0, 1280, 720, "empty editor");
}

TEST(GameViewport, CanvasMappingLetterboxes) {
    const CanvasMapping wide = ComputeCanvasMapping({0, 0, 2560, 1080});
    EXPECT_FLOAT_EQ(wide.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(wide.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(wide.offsetX, 320.0f);
    EXPECT_FLOAT_EQ(wide.offsetY, 0.0f);

    // The scale is canvas units per window pixel: 1920 / 960 = 2. The content is then 1080 / 2 =
    // 540 pixels high and centred in the viewport's 1080.
    const CanvasMapping tall = ComputeCanvasMapping({100, 50, 960, 1080});
    EXPECT_FLOAT_EQ(tall.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(tall.offsetX, 100.0f);
    EXPECT_FLOAT_EQ(tall.offsetY, 50.0f + (1080.0f - 540.0f) / 2.0f);
    float cx = 0, cy = 0;
    // The middle of the content, 480 right and 270 down from its corner, doubles to the canvas
    // centre.
    WindowToCanvas(tall, 100.0f + 480.0f, tall.offsetY + 270.0f, cx, cy);
    EXPECT_FLOAT_EQ(cx, 960.0f);
    EXPECT_FLOAT_EQ(cy, 540.0f);

    // An empty viewport gives a scale of 1 instead of a division by zero.
    const CanvasMapping none = ComputeCanvasMapping({0, 0, 0, 0});
    EXPECT_FLOAT_EQ(none.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(none.offsetX, 0.0f);
}

TEST(GameViewport, MobileTierOption) {
    zorv::test::CapturedLog log;
    // Names match in any letter case. "0" means off, not tier 0, which is spelled "low".
    const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
        {"", std::nullopt},    {"--mobile-tier=", std::nullopt},    {"--mobile-tier=off", std::nullopt},
        {"--mobile-tier=None", std::nullopt}, {"--mobile-tier=0", std::nullopt}, {"--mobile-tier=low", 0},
        {"--mobile-tier=MEDIUM", 1}, {"--mobile-tier=med", 1}, {"--mobile-tier=High", 2},
        {"--mobile-tier=ultra", std::nullopt},
    };
    for (const auto& [arg, tier] : cases) {
        std::vector<const char*> argv = {"ZorvEngine"};
        if (!arg.empty()) argv.push_back(arg.c_str());
        zorv::core::CommandLine commandLine;
        commandLine.Parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(ParseMobileTierOption(ReadEngineOptions(commandLine).mobileTier), tier) << arg;
    }
    // The log spans every case above, so this also proves that the empty and off spellings are
    // accepted silently.
    int warnings = 0;
    for (const auto& l : log.Lines()) {
        if (l.level == 3) {
            ++warnings;
            EXPECT_EQ(l.message, "--mobile-tier=ultra: expected low|medium|high|off — ignored");
        }
    }
    EXPECT_EQ(warnings, 1);
}

}  // namespace

namespace {

TEST(GameViewport, TheProjectThumbnailIsTheCentred16By9AreaBetweenTheViewportsBars) {
    struct Case {
        const char* name;
        ViewportRect viewport;
        std::optional<ViewportRect> expected;
    };
    // The bars take 32 above and 28 below, so 510 leaves 450. In the tall case 460 leaves 400; a
    // 320 wide picture is 180 high, and y is 20 + 32 + (400 - 180) / 2 = 162.
    const std::vector<Case> cases = {
        // 800 x 450 inside the bars is exactly 16:9.
        {"exact", {100, 50, 800, 510}, ViewportRect{100, 82, 800, 450}},
        {"wide: narrowed and centred", {0, 0, 1000, 420}, ViewportRect{180, 32, 640, 360}},
        {"tall: lowered and centred", {10, 20, 320, 460}, ViewportRect{10, 162, 320, 180}},
        {"64 x 36 is too small", {0, 0, 64, 96}, std::nullopt},
        {"just larger", {0, 0, 64.5f, 96.5f}, ViewportRect{0, 32.0f + (36.5f - 64.5f * 9.0f / 16.0f) * 0.5f, 64.5f, 64.5f * 9.0f / 16.0f}},
        {"no room under the bars", {0, 0, 800, 50}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ViewportRect> area = ProjectThumbnailArea(c.viewport);
        // An assertion that ends the test, because the next line reads the expected rectangle
        // whenever an area was returned.
        ASSERT_EQ(area.has_value(), c.expected.has_value()) << c.name;
        if (area) ExpectRect(*area, c.expected->x, c.expected->y, c.expected->width, c.expected->height, c.name);
    }
}

}  // namespace
