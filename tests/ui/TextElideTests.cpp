/*
 * Checks that words too long for their room are shortened at a character boundary and still fit.
 * The first two tests call ElideMiddle directly, which keeps a given number of leading bytes and
 * the end of the line around three dots. The last one draws widgets in a frame and reads the text
 * command back from the draw list, where a label keeps its start and ends in a single ellipsis
 * character. Widths are measured with the test font, so the limits follow from the text and not
 * from fixed pixel values.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/GuiTestFixture.h"
#include "ui/TextElide.h"
#include "ui/TextOverlapCheck.h"

using namespace zorv::ui;

namespace {

class TextElide : public zorv::ui::test::GuiFrames {};

TEST_F(TextElide, KeepsTheTitleAndThePathsEndWithinTheWidth) {
    const std::string title = "Sound Cue   ";
    const std::string line = title + "/tmp/work/projects/Game/Assets/Audio/Footsteps/NewSoundCue.zorvcue *";
    const float whole = gui.CalcTextSize(line, gui.style.fontSize).x;
    struct Case {
        const char* name;
        // A count of bytes, not of letters: the title's 9 characters and 3 spaces give 12.
        size_t keep;
        float width;
        std::string expected;  // empty: only the width and the ends are checked
    } const cases[] = {
        {"fits whole", title.size(), whole + 1.0f, line},
        {"no room given", title.size(), 0.0f, line},
        {"the middle gives way", title.size(), whole * 0.6f, ""},
        {"a path alone keeps its end", 0, whole * 0.5f, ""},
        {"not even the title fits", title.size(), gui.CalcTextSize("Sou...", gui.style.fontSize).x + 1.0f, "Sou..."},
    };
    for (const Case& c : cases) {
        const std::string shown = ElideMiddle(gui, line, c.keep, c.width);
        if (!c.expected.empty()) {
            EXPECT_EQ(shown, c.expected) << c.name;
            continue;
        }
        EXPECT_LE(gui.CalcTextSize(shown, gui.style.fontSize).x, c.width + 0.5f) << c.name << ": " << shown;
        // Compares the kept bytes together with the dots, so the cut has to come straight after
        // the title; with a keep of 0 the text starts with the dots.
        EXPECT_EQ(shown.compare(0, c.keep + 3, line.substr(0, c.keep) + "..."), 0) << c.name << ": " << shown;
        EXPECT_TRUE(shown.ends_with("NewSoundCue.zorvcue *")) << c.name << ": " << shown;
    }
    // A path as long as a file system allows keeps the same shape.
    std::string deep = title;
    while (deep.size() < 4000) deep += "nested/";
    deep += "NewSoundCue.zorvcue";
    const std::string shown = ElideMiddle(gui, deep, title.size(), 300.0f);
    EXPECT_LE(gui.CalcTextSize(shown, gui.style.fontSize).x, 300.5f) << shown;
    EXPECT_EQ(shown.compare(0, title.size() + 3, title + "..."), 0) << shown;
    EXPECT_TRUE(shown.ends_with("NewSoundCue.zorvcue")) << shown;
}

TEST_F(TextElide, NeverCutsInsideACharacter) {
    const std::string line = "Blend Tree \xE2\x80\x94 \xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9";
    const float whole = gui.CalcTextSize(line, gui.style.fontSize).x;
    for (float part = 0.3f; part < 1.0f; part += 0.05f) {
        // Byte 12 lies inside the three-byte dash, which starts at byte 11, so the kept part
        // cannot simply be taken as given. Each width is below the whole line's, so the dots are
        // present every time.
        const std::string shown = ElideMiddle(gui, line, 12, whole * part);
        const size_t dots = shown.find("...");
        ASSERT_NE(dots, std::string::npos) << part;
        // What follows the dots starts a character, and what precedes them ends one.
        if (dots + 3 < shown.size()) {
            // In UTF-8 a byte of the form 10xxxxxx continues a character; masking with 0xC0 and
            // comparing with 0x80 picks out exactly those.
            EXPECT_NE(static_cast<uint8_t>(shown[dots + 3]) & 0xC0, 0x80) << shown;
        }
        EXPECT_EQ(line.compare(0, dots, shown, 0, dots), 0) << shown;
    }
}

// `label` in the first cell of a two-column table; the cell stays the last item.
void DrawInTableCell(Gui& g, const std::string& label) {
    g.BeginTable("t", 2);
    g.TableNextRow();
    g.TableNextCell();
    g.Text(label);
    // EndTable replaces the last item, and the test reads lastItemRect after the frame to know the
    // room the label had.
    const Rect cell = g.lastItemRect;
    g.EndTable();
    g.lastItemRect = cell;
}

// A widget given less width than its label draws the label's start and an ellipsis
// inside its rectangle, nothing a clip cuts; one given room enough draws it whole.
// The item still answers to the whole label.
TEST_F(TextElide, WidgetsGivenTooLittleWidthEndTheirLabelInAnEllipsis) {
    // Without this glyph in the font, the expected ending could not be drawn at all.
    ASSERT_TRUE(test::TestFont().HasGlyph(0x2026));
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        float windowWidth;
        std::string label;
        void (*draw)(Gui&, const std::string&);
        bool whole;
    } const cases[] = {
        {"a button given a size", 400, "Destroy Entity", [](Gui& g, const std::string& l) { g.SizedButton(l, {70, 0}); }, false},
        {"a button whose size fits", 400, "Save", [](Gui& g, const std::string& l) { g.SizedButton(l, {70, 0}); }, true},
        {"a table cell", 200, "Static Mesh Component", DrawInTableCell, false},
        {"a table cell that fits", 200, "Crate", DrawInTableCell, true},
        {"a tree node in a narrow window, in two-byte letters", 100,
         "\xC3\xA9t\xC3\xA9 \xC3\x97\xC3\x97\xC3\x97\xC3\x97 \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9",
         [](Gui& g, const std::string& l) { g.TreeNode(l, 2); }, false},
    };
    for (const Case& c : cases) {
        Frame([&] {
            // Nothing stands before the ##, so the window adds no words of its own and the
            // widget's label is the single text in the list.
            gui.Begin("##window", {0, 0, c.windowWidth, height}, 1);
            c.draw(gui, c.label);
            gui.End();
        });
        const Rect r = gui.lastItemRect;
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        const TextCmd& t = *texts[0];
        if (c.whole) {
            EXPECT_EQ(t.text, c.label) << c.name;
        } else {
            ASSERT_TRUE(t.text.ends_with(ellipsis)) << c.name << ": " << t.text;
            const size_t kept = t.text.size() - ellipsis.size();
            EXPECT_GT(kept, 0u) << c.name;
            EXPECT_EQ(c.label.compare(0, kept, t.text, 0, kept), 0) << c.name << ": " << t.text;
            // The first byte left out must start a character. If nothing was left out, the index
            // equals the length and reads the string's terminating zero, which passes too.
            EXPECT_NE(static_cast<uint8_t>(c.label[kept]) & 0xC0, 0x80) << c.name << ": " << t.text;
        }
        const float w = test::TestFont().MeasureText(t.text, t.size).x;
        EXPECT_GE(t.position.x, r.x) << c.name;
        EXPECT_LE(t.position.x + w, r.x + r.w + 0.5f) << c.name << ": " << t.text;
        std::string found;
        for (const TextClashFinding& f : FindTextClashes(gui.drawList, test::TestFont(), {0, 0, width, height}))
            found += DescribeTextClash(f) + "\n";
        EXPECT_EQ(found, "") << c.name;
        // Plain text in a cell may leave no id behind, and then there is no label to look up.
        if (gui.lastItemId != 0) EXPECT_EQ(gui.GetItemLabel(gui.lastItemId), c.label) << c.name;
    }
}

}  // namespace
