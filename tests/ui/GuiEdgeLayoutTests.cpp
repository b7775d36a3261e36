// Items meeting the right edge of a narrow window: plain text wraps there, an item after
// SameLine that has no room left starts the next line, and content that scrolls sideways
// keeps its long lines whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/GuiTestFixture.h"
#include "ui/TextOverlapCheck.h"

using namespace zorv::ui;
using zorv::ui::test::GuiFrames;
using zorv::ui::test::TestFont;

namespace {

// Lays out items in a narrow window, 160 wide except for the checkbox test's 120, and checks from
// the draw list whether their texts wrap, move to the next line, get shortened or run on past the
// edge. Tests draw a frame, collect its text commands and compare their ends, measured by
// TextRight, with the content's right edge. Clashes runs the overlap check over the same draw
// list, and an empty string means it found nothing. The texts next and below are markers that show
// where the following item lands.
constexpr float kWindowW = 160.0f;

// Splits at whitespace, so two texts compare equal wherever their lines were broken, as long as
// words and order agree.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class GuiEdgeLayout : public GuiFrames {
protected:
    std::string Clashes() const {
        std::string found;
        for (const TextClashFinding& f : FindTextClashes(gui.drawList, TestFont(), {0, 0, width, height}))
            found += DescribeTextClash(f) + "\n";
        return found;
    }
    // Holds for a window kWindowW wide that starts at x = 0; with a padding of 8 the content ends
    // at 152.
    float Right() const { return kWindowW - gui.style.windowPaddingX; }
    float TextRight(const TextCmd& t) const { return t.position.x + TestFont().MeasureText(t.text, t.size).x; }
};

TEST_F(GuiEdgeLayout, PlainTextWiderThanTheWindowWrapsAtItsEdgeWithWordsWhole) {
    const std::string line = "Select an entity in the World Outliner to inspect its components.";
    // Has no blank to break at, so the wrap is forced to split inside the word.
    const std::string word = "zorv_cli_11589_3900983488_a_path_segment";
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas in the table may capture nothing; the Gui comes
        // in as an argument.
        void (*draw)(Gui&, const std::string&);
        std::string text;
        bool wordsWhole;
    } cases[] = {
        {"Text", [](Gui& g, const std::string& s) { g.Text(s); }, line, true},
        {"TextColored", [](Gui& g, const std::string& s) { g.TextColored({1, 0.5f, 0, 1}, s); }, line, true},
        {"TextDisabled", [](Gui& g, const std::string& s) { g.TextDisabled(s); }, line, true},
        {"Text after SameLine", [](Gui& g, const std::string& s) {
             // The button uses up part of the line, yet the text must start at the content's left,
             // which means on the next line.
             g.Button("Go");
             g.SameLine();
             g.Text(s);
         }, line, true},
        {"a word wider than a line", [](Gui& g, const std::string& s) { g.Text(s); }, word, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame([&] {
            gui.Begin("W", {0, 0, kWindowW, 400}, 1);
            c.draw(gui, c.text);
            gui.Text("next");
            gui.End();
        });
        EXPECT_EQ(Clashes(), "");
        std::vector<const TextCmd*> lines;
        for (const TextCmd* t : Texts())
            if (t->text != "next" && t->text != "Go") lines.push_back(t);
        ASSERT_GE(lines.size(), 2u) << "wrapped";
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(TextRight(*lines[i]), Right() + 0.5f) << lines[i]->text;
            EXPECT_FLOAT_EQ(lines[i]->position.x, gui.style.windowPaddingX) << "every line at the content's left";
            if (i > 0) EXPECT_GT(lines[i]->position.y, lines[i - 1]->position.y);
            // In UTF-8 a byte whose top two bits are 10 continues a character, so a line starting
            // with one would mean the wrap had cut a character in two.
            EXPECT_NE(static_cast<uint8_t>(lines[i]->text.front()) & 0xC0, 0x80);
            // A wrap between words drops the blank there, so one is put back; a split word has
            // lost nothing and its pieces are joined directly.
            joined += (c.wordsWhole && i > 0 ? " " : "") + lines[i]->text;
        }
        if (c.wordsWhole) EXPECT_EQ(Words(joined), Words(c.text)) << "words whole, in order";
        else EXPECT_EQ(joined, c.text) << "every character drawn, in order";
        const TextCmd* next = FindText("next");
        ASSERT_NE(next, nullptr);
        EXPECT_GT(next->position.y, lines.back()->position.y) << "the next item below the last line";
    }
}

// A checkbox's label wraps beside its box, and the whole label is the box's to click.
TEST_F(GuiEdgeLayout, ACheckboxLabelWiderThanTheWindowWrapsBesideItsBox) {
    const std::string label = "Stream cells while the game runs";
    bool on = false;
    // Kept as a function because ClickOn below has to run the same widgets again for its click.
    const auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 120, 400}, 1);
            gui.Checkbox(label, &on);
            gui.Text("next");
            gui.End();
        });
    };
    frame();
    EXPECT_EQ(Clashes(), "");
    std::vector<const TextCmd*> lines;
    for (const TextCmd* t : Texts())
        if (t->text != "next") lines.push_back(t);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const TextCmd* t : lines) {
        // This window is 120 wide, so Right, which is based on kWindowW, does not apply.
        EXPECT_LE(TextRight(*t), 120.0f - gui.style.windowPaddingX + 0.5f) << t->text;
        // Later lines align with the first line's text and do not slip back under the box.
        EXPECT_FLOAT_EQ(t->position.x, lines[0]->position.x);
        joined += (joined.empty() ? "" : " ") + t->text;
    }
    EXPECT_EQ(joined, label);
    EXPECT_GT(FindText("next")->position.y, lines.back()->position.y);
    ClickOn(*lines.back(), frame);
    EXPECT_TRUE(on) << "a click on the label's last line ticks it";
}

TEST_F(GuiEdgeLayout, TextGivenAWidthKeepsItsEllipsisRatherThanWrapping) {
    const std::string line = "Select an entity in the World Outliner to inspect.";
    Frame([&] {
        gui.Begin("W", {0, 0, kWindowW, 400}, 1);
        gui.SetNextItemWidth(80.0f);
        gui.Text(line);
        gui.End();
    });
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_TRUE(zorv::ui::test::ShowsLabel(Texts()[0]->text, line));
    // The drawn text has to pass as the label and yet differ from it, which together mean it was
    // shortened.
    EXPECT_NE(Texts()[0]->text, line);
}

// Buttons, a checkbox and a combo after SameLine: what has no room left on the line starts
// the next, the first on each line stays there, and nothing is cut by the edge.
TEST_F(GuiEdgeLayout, AnItemAfterSameLineWithNoRoomLeftStartsTheNextLine) {
    bool tick = false;
    int32_t choice = 0;
    const char* items[] = {"Smooth", "Flatten"};
    Frame([&] {
        gui.Begin("W", {0, 0, kWindowW, 400}, 1);
        gui.Button("Clear");
        gui.SameLine();
        gui.Button("Export");
        gui.SameLine();
        gui.Button("Save...");
        gui.SameLine();
        gui.Checkbox("Live", &tick);
        gui.SameLine();
        gui.SetNextItemWidth(90.0f);
        gui.Combo("##mode", &choice, items, 2);
        gui.Text("below");
        gui.End();
    });
    EXPECT_EQ(Clashes(), "");
    const float left = gui.style.windowPaddingX;
    // Clear and Export share the first line, Save... and Live the second, and the 90 wide combo
    // gets the third. The combo is found by Smooth, the preview of choice 0, since its ##mode
    // label is not shown.
    struct Placed {
        const char* label;
        bool startsLine;
    } expected[] = {{"Clear", true}, {"Export", false}, {"Save...", true}, {"Live", false}, {"Smooth", true}};
    // Above the window's top, so the first item passes the check for a new line too.
    float lastY = -1.0f;
    for (const Placed& p : expected) {
        SCOPED_TRACE(p.label);
        const TextCmd* t = FindText(p.label);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, p.label) << "whole";
        EXPECT_LE(TextRight(*t), Right() + 0.5f);
        if (p.startsLine) {
            EXPECT_LT(t->position.x, left + 8.0f) << "at the line's start";
            EXPECT_GT(t->position.y, lastY) << "on a line below the last";
        } else {
            EXPECT_GT(t->position.x, left + 20.0f) << "beside the one before";
            // The 4 pixels leave room for a button's text and a checkbox's label sitting at
            // slightly different heights in one row.
            EXPECT_NEAR(t->position.y, lastY, 4.0f) << "on the same line";
        }
        lastY = t->position.y;
    }
    EXPECT_GT(FindText("below")->position.y, lastY + gui.style.fontSize) << "after the combo's line";
}

// A line's tallest item decides where the flowed item's line starts; an explicit x is the caller's.
TEST_F(GuiEdgeLayout, AFlowedItemStartsBelowTheLinesTallestItemAndAnExplicitXStays) {
    Frame([&] {
        gui.Begin("W", {0, 0, kWindowW, 400}, 1);
        gui.SizedButton("Tall", {60, 60});
        gui.SameLine();
        // Low is the shorter of the two, so a next line measured from it alone would start beside
        // Tall and run into that button.
        gui.Button("Low");
        gui.SameLine();
        gui.Button("Moved");
        // x = 140 leaves too little room for the button before the edge, and the position must be
        // kept all the same.
        gui.SameLineAt(kWindowW - 20.0f);
        gui.Button("Placed");
        gui.End();
    });
    const TextCmd* moved = FindText("Moved");
    const TextCmd* placed = FindText("Placed");
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_GE(moved->position.y, 60.0f) << "below the tall button";
    EXPECT_FLOAT_EQ(placed->position.x, kWindowW - 20.0f + gui.style.framePaddingX);
    EXPECT_NEAR(placed->position.y, moved->position.y, 1.0f);
}

// Lines that run on past the edge on purpose: a region scrolling sideways and a canvas that pans.
TEST_F(GuiEdgeLayout, ContentThatScrollsSidewaysKeepsItsLongLineWhole) {
    const std::string line = "12:00:01 [Render] swapchain recreated at 1280x720 after a resize";
    const struct {
        const char* name;
        bool pans;
    } cases[] = {{"a region scrolling sideways", false}, {"a window that pans", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame([&] {
            // The same condition guards BeginChild and EndChild below, so the two stay paired in
            // both cases.
            gui.Begin("W", {0, 0, kWindowW, 400}, 1 | (c.pans ? Gui::kWindowPans : 0));
            if (!c.pans) gui.BeginChild("log", {}, false, true);
            gui.Text(line);
            gui.Button("Clear");
            gui.SameLine();
            gui.Button("Export");
            gui.SameLine();
            gui.Button("Refresh");
            if (!c.pans) gui.EndChild();
            gui.End();
        });
        EXPECT_EQ(Clashes(), "");
        const TextCmd* t = FindText(line);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, line) << "one line, whole";
        EXPECT_GT(TextRight(*t), kWindowW) << "running on past the edge";
        ASSERT_NE(FindText("Refresh"), nullptr);
        // In the plain window above, a third button did not fit after Clear and Export; here
        // Refresh stays beside them, since sideways content has no edge to run out of.
        EXPECT_NEAR(FindText("Refresh")->position.y, FindText("Clear")->position.y, 0.5f) << "the row stays one row";
    }
}

}  // namespace
