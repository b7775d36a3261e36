// The Output Log window: capture through the logger's listener, the bounds of
// both lists, the level, category and text filters, the time of day it
// prints and ill-formed text; then the window in a running editor.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "editor/panels/console/OutputLogPanel.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

TEST(OutputLogPanel, TheListenerCapturesEveryLineWithItsCategoryUntilThePanelIsGone) {
    test::CapturedLog captured;  // starts the logger
    std::vector<OutputLogEntry> entries;
    {
        OutputLogPanel panel;
        core::Log<"Physics">(core::LogLevel::Warning, "captured {}", 1);
        panel.Append(2, nullptr, "no category");
        panel.DrainPending();
        entries = panel.Entries();
        ASSERT_GE(panel.Categories().size(), 2u);
        EXPECT_EQ(panel.Categories().back().name, "") << "a line without a category has an empty one of its own";
    }
    core::Log<"Physics">(core::LogLevel::Info, "after the panel is gone");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, 3);
    EXPECT_EQ(entries[0].category, "Physics");
    EXPECT_EQ(entries[0].message, "captured 1");
    EXPECT_GT(entries[0].time, 0.0);
    EXPECT_EQ(entries[1].category, "");
}

TEST(OutputLogPanel, BothListsDropTheirOldestTenthWhenFull) {
    OutputLogPanel panel;
    for (size_t i = 1; i <= OutputLogPanel::kMaxEntries + 1; ++i) panel.Append(2, "C", std::to_string(i));
    EXPECT_EQ(panel.PendingCount(), 14747u);
    panel.DrainPending();
    ASSERT_EQ(panel.Entries().size(), 14747u);
    EXPECT_EQ(panel.Entries().front().message, "1639");
    // A flood between two frames: the display list stays near the bound, the oldest gone.
    for (int i = 0; i < 20000; ++i) panel.Append(2, "C", "flood " + std::to_string(i));
    panel.DrainPending();
    EXPECT_LE(panel.Entries().size(), OutputLogPanel::kMaxEntries);
    EXPECT_EQ(panel.Entries().back().message, "flood 19999");
    panel.Clear();
    EXPECT_TRUE(panel.Entries().empty());
    EXPECT_EQ(panel.PendingCount(), 0u);
    EXPECT_EQ(panel.Categories().size(), 1u) << "Clear keeps the categories";
}

TEST(OutputLogPanel, LevelCategoryAndTextFiltersDecideWhatIsShown) {
    OutputLogPanel panel;
    panel.Append(0, "Core", "verbose detail");
    panel.Append(3, "Core", "a WARNING here");
    panel.Append(2, "Warnings", "plain text");
    panel.Append(2, "Audio", "caf\xC3\xA9 open");
    panel.Append(4, "Audio", "CAF\xC3\x89 shut");
    panel.DrainPending();
    const std::vector<OutputLogEntry>& e = panel.Entries();
    ASSERT_EQ(e.size(), 5u);
    const auto shown = [&] {
        std::vector<bool> out;
        for (const OutputLogEntry& entry : e) out.push_back(panel.IsShown(entry));
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true, true})) << "Verbose starts hidden";
    EXPECT_EQ(panel.CountsText(), "5 entries  (I 2  W 1  E 1  F 0)") << "hidden lines are counted";
    panel.SetLevelShown(0, true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true}));

    const struct {
        const char* filter;
        std::vector<bool> shown;
    } filters[] = {
        {"warn", {false, true, true, false, false}},          // a message with WARNING and the category Warnings
        {"CORE", {true, true, false, false, false}},          // categories match too, letters folded
        {"caf\xC3\xA9", {false, false, false, true, false}},  // other bytes only match themselves
        {"", {true, true, true, true, true}},
    };
    for (const auto& f : filters) {
        panel.SetFilter(f.filter);
        EXPECT_EQ(shown(), f.shown) << f.filter;
    }
    panel.EnsureCategory("Audio").enabled = false;
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, false}));
    panel.EnsureCategory("Audio").enabled = true;
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true}));
    ASSERT_EQ(panel.Categories().size(), 3u);
    EXPECT_EQ(panel.Categories()[1].name, "Warnings") << "in order of first appearance";
}

TEST(OutputLogPanel, LinesPrintTheSteadyClockAsATimeOfDay) {
    const struct {
        double time;
        const char* prefix;
    } cases[] = {
        {3725.5, "[01:02:05.500] [INFO ] [Core] m"},
        {0.0, "[00:00:00.000] [INFO ] [Core] m"},
        {90000.25, "[01:00:00.250] [INFO ] [Core] m"},  // past a day the hour wraps
    };
    for (const auto& c : cases) EXPECT_EQ(OutputLogPanel::FormatLine({2, "Core", "m", c.time}), c.prefix);
    EXPECT_EQ(OutputLogPanel::FormatLine({5, "", "x", 1.0}), "[00:00:01.000] [FATAL] [] x");
    EXPECT_EQ(OutputLogPanel::FormatLine({9, "C", "x", 1.0}), "[00:00:01.000] [?    ] [C] x");
}

TEST(OutputLogPanel, IllFormedBytesAreReplacedWhenCaptured) {
    OutputLogPanel panel;
    panel.Append(2, "Cat\xFF", "m\xC3(");
    panel.DrainPending();
    ASSERT_EQ(panel.Entries().size(), 1u);
    EXPECT_EQ(panel.Entries()[0].category, "Cat\xEF\xBF\xBD");
    EXPECT_EQ(panel.Entries()[0].message, "m\xEF\xBF\xBD(");
}

// The level toggles alone: a shown level's face is its colour, a hidden one's
// the style's button colour; a click flips that level only; the colour stack
// is as deep after the row as before, also in the frame of the click.
bool SameColourSlot(const ui::Gui& gui, const ui::Color& c) {
    const ui::Color& now = gui.style[ui::StyleColor::Button];
    return now.r == c.r && now.g == c.g && now.b == c.b && now.a == c.a;
}

class LevelToggleRow : public ui::test::GuiFrames {
protected:
    std::array<bool, 6> shown{false, true, true, true, true, true};
    std::array<ui::Rect, 6> buttons{};
    size_t depthAfter = 99;
    void Row() {
        Frame([&] {
            gui.Begin("Levels", {0.0f, 0.0f, 600.0f, 100.0f}, 3);
            for (uint8_t level = 0; level < 6; ++level) {
                if (level > 0) gui.SameLine();
                OutputLogLevelToggle(gui, shown, level);
                buttons[level] = gui.lastItemRect;
            }
            depthAfter = gui.colorStack.size();
            gui.End();
        });
    }
    // The face drawn over a button's rectangle: none for a transparent colour.
    std::optional<ui::Color> Face(uint8_t level) const {
        const ui::Rect& b = buttons[level];
        for (auto& c : gui.drawList.commands) {
            if (c.Kind() != ui::DrawCommandKind::FillRoundedRect) continue;
            const auto& r = c.As<ui::FillRoundedRectCmd>();
            if (r.rect.x == b.x && r.rect.y == b.y && r.rect.w == b.w && r.rect.h == b.h) return r.color;
        }
        return std::nullopt;
    }
    bool FaceIs(uint8_t level, const ui::Color& colour) const {
        const std::optional<ui::Color> face = Face(level);
        if (colour.a <= 0.0f) return !face;
        return face && face->r == colour.r && face->g == colour.g && face->b == colour.b && face->a == colour.a;
    }
};

TEST_F(LevelToggleRow, ShownLevelsWearTheirColourAndAClickFlipsOnlyThatLevel) {
    MoveMouse(700.0f, 300.0f);  // away from every button
    Row();
    const ui::Color plain = gui.style[ui::StyleColor::Button];
    EXPECT_EQ(depthAfter, 0u);
    for (uint8_t level = 0; level < 6; ++level) {
        SCOPED_TRACE(int(level));
        EXPECT_EQ(buttons[level].w, 50.0f);
        EXPECT_EQ(buttons[level].h, 22.0f);
        EXPECT_TRUE(FaceIs(level, shown[level] ? LogLevelColor(level) : plain));
        if (level > 0) {
            EXPECT_EQ(buttons[level].y, buttons[0].y) << "one line";
            EXPECT_GT(buttons[level].x, buttons[level - 1].x);
        }
    }
    // Names that fit the 50 pixels are drawn whole (longer ones are cut to fit).
    for (const char* name : {"DBG", "INFO", "ERR"}) EXPECT_NE(FindText(name), nullptr) << name;
    for (const ui::TextCmd* t : Texts()) EXPECT_EQ(t->text.find("##"), std::string::npos) << "only the name before ## is shown";

    for (uint8_t level : {uint8_t{0}, uint8_t{3}, uint8_t{5}}) {
        SCOPED_TRACE(int(level));
        const std::array<bool, 6> before = shown;
        const ui::Rect r = buttons[level];
        MoveMouse(r.x + 25.0f, r.y + 11.0f);
        Row();
        Press();
        Row();
        EXPECT_EQ(depthAfter, 0u);
        Release();
        Row();
        EXPECT_EQ(depthAfter, 0u) << "the frame of the click pops what it pushed";
        std::array<bool, 6> expected = before;
        expected[level] = !expected[level];
        EXPECT_EQ(shown, expected);
        MoveMouse(700.0f, 300.0f);
        Row();
        EXPECT_TRUE(FaceIs(level, shown[level] ? LogLevelColor(level) : plain));
        EXPECT_TRUE(SameColourSlot(gui, plain)) << "the style's button colour is back";
    }
}

// The window in the editor: the counts line, a Verbose line hidden until its
// toggle is clicked, and the console command's filters.
class OutputLogWindow : public frames::EditorFrames {};

TEST_F(OutputLogWindow, ShowsTheCountsAndTheLevelToggleRevealsVerboseLines) {
    test::CapturedLog captured;  // starts the logger
    auto* panel = app->Registry().FindPanelAs<OutputLogPanel>("Output Log");
    ASSERT_NE(panel, nullptr);
    // Beside the Console, in front of it: the window is wide enough for its toggles.
    ASSERT_TRUE(app->ShowPanel("Output Log", "Console"));
    Step();
    panel->Clear();
    Step();
    const auto drawn = [&](std::string_view text) {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text.find(text) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(drawn("0 entries  (I 0  W 0  E 0  F 0)"));
    core::Log<"Editor">(core::LogLevel::Verbose, "zz quiet line");
    Step();
    EXPECT_FALSE(drawn("[Editor] zz quiet line"));
    // The "VERB" toggle (its caption may be cut to the 50-pixel button).
    bool clicked = false;
    for (const ui::TextCmd* t : Texts()) {
        if (clicked || !t->text.starts_with("VE")) continue;
        ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f});
        clicked = true;
    }
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(drawn("] [VERB ] [Editor] zz quiet line"));
    EXPECT_NE(frames::Console("editor.outputlog filter nothing-like-it").find(", 0 shown"), std::string::npos);
    EXPECT_NE(frames::Console("editor.outputlog filter zz QUIET").find(", 1 shown"), std::string::npos);
    EXPECT_NE(frames::Console("editor.outputlog category Editor off").find(", 0 shown"), std::string::npos);
    EXPECT_EQ(frames::Console("editor.outputlog category Nowhere off"), "no category Nowhere");
}

// Auto-scroll follows new lines only while the view is at the bottom.
TEST_F(OutputLogWindow, ScrollingUpStopsTheViewFollowingAndTheBottomResumesIt) {
    test::CapturedLog captured;
    auto* panel = app->Registry().FindPanelAs<OutputLogPanel>("Output Log");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(app->ShowPanel("Output Log", "Console"));
    Step();
    panel->Clear();
    for (int i = 0; i < 300; ++i) core::Log<"Editor">(core::LogLevel::Info, "zz line {}", i);
    const auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) Step();
    };
    // Lines below the view are not drawn, so a drawn line is one in view.
    const auto drawn = [&](std::string_view text) -> const ui::TextCmd* {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text.ends_with(text)) return t;
        }
        return nullptr;
    };
    const auto wheel = [&](float amount) {
        const ui::TextCmd* line = nullptr;
        for (const ui::TextCmd* t : Texts()) {
            if (t->text.find("] [Editor] zz ") != std::string::npos) line = t;
        }
        ASSERT_NE(line, nullptr);
        MoveMouse(line->position.x + 20.0f, line->position.y + 2.0f);
        next.mouseWheel = amount;
        Step();
        next.mouseWheel = 0.0f;
        steps(60);
    };
    steps(60);
    ASSERT_NE(drawn("[Editor] zz line 299"), nullptr) << "the view follows to the newest line";
    wheel(3.0f);  // 90 pixels up
    EXPECT_EQ(drawn("[Editor] zz line 299"), nullptr);
    core::Log<"Editor">(core::LogLevel::Info, "zz while scrolled up");
    steps(60);
    EXPECT_EQ(drawn("[Editor] zz while scrolled up"), nullptr) << "scrolled up, new lines do not move the view";
    wheel(-100.0f);  // back to the bottom
    core::Log<"Editor">(core::LogLevel::Info, "zz back at the bottom");
    steps(60);
    EXPECT_NE(drawn("[Editor] zz back at the bottom"), nullptr) << "at the bottom the view follows again";
}

}  // namespace
}  // namespace zorv::editor
