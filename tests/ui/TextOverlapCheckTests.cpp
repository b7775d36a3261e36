/*
 * Checks FindTextClashes, which reads a finished draw list and reports words that overlap others,
 * leave their widget, run past the display, are cut by a clip, lack a glyph or are too small. Two
 * tests feed it hand-made lists from tables of cases, each with the findings it should give, often
 * none. The other tests draw real widgets through the fixture's Frame and then run the same check
 * on gui.drawList. Clips, text owner and draw order in the list decide the outcome, so cases often
 * come in pairs that differ in one of these.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/GuiTestFixture.h"
#include "ui/TextOverlapCheck.h"

using namespace zorv::ui;
using zorv::ui::test::TestFont;

namespace {

// The display size the cases are laid out for: words passing x 400 leave it even where their clip
// reaches further.
constexpr Rect kDisplay{0.0f, 0.0f, 400.0f, 300.0f};
constexpr Color kInk{1, 1, 1, 1};

std::vector<std::string> Described(const UIDrawContext& list) {
    std::vector<std::string> out;
    for (const TextClashFinding& f : FindTextClashes(list, TestFont(), kDisplay)) {
        const std::string line = DescribeTextClash(f);
        // Drops the position from " at " onwards, so the expected strings hold the words and the
        // kind of clash alone. Words that contain " at " themselves would be cut there as well, so
        // a new case should avoid them.
        out.push_back(line.substr(0, line.find(" at ")));
    }
    return out;
}

// One row of a table: draw fills an empty list, and expected holds the findings in the order they
// are reported. An empty expected means the drawing must pass unreported, which is as much a part
// of the contract as the findings.
struct TextClashCase {
    const char* name;
    void (*draw)(UIDrawContext&);
    std::vector<std::string> expected;
};

}  // namespace

TEST(TextOverlapCheck, FindsTextOverTextOutsideItsWidgetPastTheDisplayOrCutShort) {
    const TextClashCase cases[] = {
        {"two labels on one spot", [](UIDrawContext& l) {
             l.DrawText("Name", {10, 10}, 16, kInk);
             // The text drawn later is named first, as the one lying over the earlier one.
             l.DrawText("Type", {30, 12}, 16, kInk);
         }, {"\"Type\" over \"Name\""}},
        {"rows a line apart", [](UIDrawContext& l) {
             l.DrawText("Name", {10, 10}, 16, kInk);
             l.DrawText("Type", {10, 30}, 16, kInk);
         }, {}},
        {"one word inside the other's trailing space", [](UIDrawContext& l) {
             l.DrawText("Name    ", {10, 10}, 16, kInk);
             // The four trailing spaces reach under "Type", but blank space has no ink to collide
             // with, so it does not count.
             l.DrawText("Type", {60, 10}, 16, kInk);
         }, {}},
        {"a drop shadow", [](UIDrawContext& l) {
             // The same words one pixel off are taken as a shadow and not as a clash.
             l.DrawText("Title", {11, 11}, 16, {0, 0, 0, 1});
             l.DrawText("Title", {10, 10}, 16, kInk);
         }, {}},
        {"invisible text", [](UIDrawContext& l) {
             l.DrawText("Name", {10, 10}, 16, kInk);
             // Placed as in the first case, but with alpha 0: text that cannot be seen hides
             // nothing.
             l.DrawText("Type", {30, 12}, 16, {1, 1, 1, 0});
         }, {}},
        {"windows over windows", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 200, 100});
             l.DrawText("Name", {10, 10}, 16, kInk);
             l.PopClipRect();
             // Both clips have the same rectangle, so it is the second push, not different bounds,
             // that puts the two texts into separate windows. One window covering another is
             // ordinary, and words are therefore compared within a clip.
             l.PushClipRect({0, 0, 200, 100});
             l.DrawText("Type", {30, 12}, 16, kInk);
             l.PopClipRect();
         }, {}},
        {"the second line of a text over a label", [](UIDrawContext& l) {
             // Each line of a text is checked by itself, so the finding names "second" and not the
             // whole string.
             l.DrawText("first\nsecond", {10, 10}, 16, kInk);
             l.DrawText("label", {10, 30}, 16, kInk);
         }, {"\"label\" over \"second\""}},
        {"centred text over its neighbour", [](UIDrawContext& l) {
             l.DrawText("Left", {10, 10}, 16, kInk);
             l.DrawTextCentered("Middle", {40, 10}, 16, kInk);
         }, {"\"Middle\" over \"Left\""}},
        {"past its widget", [](UIDrawContext& l) {
             // textOwner is the rectangle of the widget the following text belongs to. It spans x
             // 10 to 40 here, and the word starts at 12 and runs past 40. It stays set on the list
             // until it is changed.
             l.textOwner = {10, 10, 30, 20};
             l.DrawText("Crossfade", {12, 12}, 16, kInk);
         }, {"\"Crossfade\" outside its widget"}},
        {"kept in by a clip inside its widget, which cuts it", [](UIDrawContext& l) {
             l.textOwner = {10, 10, 30, 20};
             // The clip equals the widget's rectangle, so nothing shows outside it; what remains
             // to report is that the word is cut.
             l.PushClipRect({10, 10, 30, 20});
             l.DrawText("Crossfade", {12, 12}, 16, kInk);
             l.PopClipRect();
         }, {"\"Crossfade\" cut short"}},
        {"a button's label past a strip's right edge", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 50, 32}, true);
             l.DrawText("Save As...", {10, 8}, 16, kInk);
             l.PopClipRect();
         }, {"\"Save As...\" cut short"}},
        {"a label below a strip too short for it", [](UIDrawContext& l) {
             // With true as second argument, a clip reports words cut by its lower edge too: 16
             // pixel text at y 6 needs to reach about 22, but the strip ends at 16. The row at y
             // 92 further down, under a plain clip, is left alone for the same kind of cut.
             l.PushClipRect({0, 0, 200, 16}, true);
             l.DrawText("Save", {10, 6}, 16, kInk);
             l.PopClipRect();
         }, {"\"Save\" cut short"}},
        {"a version past the display under its strip", [](UIDrawContext& l) {
             // The strip runs to x 500, yet the display ends at 400, so it is the display's edge
             // that cuts the words. Under a clip this counts as cut short; the toast below has no
             // clip and is reported as past the display.
             l.PushClipRect({300, 270, 200, 30}, true);
             l.DrawText("ZorvEngine 1.0.0", {330, 275}, 16, kInk);
             l.PopClipRect();
         }, {"\"ZorvEngine 1.0.0\" cut short"}},
        {"labels that fit their strip, and one in a field inside it", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 200, 32}, true);
             l.DrawText("Save As...", {12, 8}, 16, kInk);
             // The field's own clip is narrower than the name, but it scrolls, so its cut is not
             // reported even inside a strip that is strict about its labels.
             l.PushScrollingClipRect({120, 4, 40, 24});
             l.DrawText("a long name", {124, 8}, 16, kInk);
             l.PopClipRect();
             l.PopClipRect();
         }, {}},
        {"a row scrolled half out of a window, and one its right edge cuts", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 400, 100});
             // Reaches below the clip's bottom at 100, as a row does halfway through scrolling.
             // The next text is cut at the right edge, where a plain clip has nothing to scroll,
             // and is reported.
             l.DrawText("Row", {10, 92}, 16, kInk);
             l.DrawText("Cut on its right", {350, 40}, 16, kInk);
             l.PopClipRect();
         }, {"\"Cut on its right\" cut short"}},
        {"cut by a window narrower than its widget", [](UIDrawContext& l) {
             // This clip ends at 60, past the widget's right edge at 40, so part of the word shows
             // between the two. Leaving the widget is then the one finding, and the cut at 60 is
             // not listed as a second.
             l.PushClipRect({0, 0, 60, 300});
             l.textOwner = {10, 10, 30, 20};
             l.DrawText("Crossfade", {12, 12}, 16, kInk);
             l.PopClipRect();
         }, {"\"Crossfade\" outside its widget"}},
        {"a toast past the right edge", [](UIDrawContext& l) {
             l.DrawText("Saved the level", {360, 280}, 16, kInk);
         }, {"\"Saved the level\" past the display"}},
        {"names in Latin-1 letters", [](UIDrawContext& l) {
             l.DrawText("Z\xC3\xA4\xC3\xB6\xC3\xBC", {10, 10}, 16, kInk);
             // The literal is split after \x9F because a hex escape takes every hex digit that
             // follows, and the "e" is one.
             l.DrawText("\xC3\xA9t\xC3\xA9 Stra\xC3\x9F" "e \xC3\x85\xC3\xB8", {10, 40}, 16, kInk);
         }, {}},
        {"letters the font lacks, among others and alone", [](UIDrawContext& l) {
             l.DrawText("Zorv \xE4\xB8\xAD", {10, 10}, 16, kInk);
             // Both characters are missing from the font, but a text yields one finding, which
             // names the first of them.
             l.DrawText("\xE4\xB8\xAD\xE6\x96\x87", {10, 40}, 16, kInk);
         }, {"\"Zorv \xE4\xB8\xAD\" draws U+4E2D as a blank", "\"\xE4\xB8\xAD\xE6\x96\x87\" draws U+4E2D as a blank"}},
        {"a canvas's pin labels at a size whose strokes drop out, and its title at one that keeps them", [](UIDrawContext& l) {
             l.PushScrollingClipRect({0, 0, 400, 300});
             // Size 11 is reported and size 12 is not, so the limit lies between them.
             l.DrawText("Metallic", {10, 10}, 11, kInk);
             l.DrawText("Output", {10, 40}, 12, kInk);
             l.PopClipRect();
         }, {"\"Metallic\" too small to read (11 px)"}},
        {"scrolled out of a window", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 400, 100});
             l.DrawText("Row", {10, 200}, 16, kInk);
             // The two texts overlap, but both start below the clip's bottom at 100. Neither is
             // visible, so neither a clash nor a cut is reported.
             l.DrawText("Other", {20, 201}, 16, kInk);
             l.PopClipRect();
         }, {}},
    };
    for (const TextClashCase& c : cases) {
        // A fresh list for each case keeps clips and textOwner from carrying over into the next.
        UIDrawContext list;
        c.draw(list);
        EXPECT_EQ(Described(list), c.expected) << c.name;
    }
}

// Words a clip cuts on their left or right are cut short, unless the clip's content runs on under
// that edge: a field's text, a region that scrolls sideways, a canvas that pans.
TEST(TextOverlapCheck, ALabelCutSidewaysIsCutShortUnlessItsClipScrolls) {
    // What decides is the edge that makes the cut, not whether a scrolling clip is somewhere on
    // the stack. The last three cases set a plain edge against a scrolling one in different
    // orders.
    const TextClashCase cases[] = {
        {"a dock window's right edge", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 60, 300});
             l.DrawText("Destroy Entity", {10, 10}, 16, kInk);
             l.PopClipRect();
         }, {"\"Destroy Entity\" cut short"}},
        {"a window's left edge", [](UIDrawContext& l) {
             l.PushClipRect({50, 0, 300, 300});
             l.DrawText("Destroy Entity", {30, 10}, 16, kInk);
             l.PopClipRect();
         }, {"\"Destroy Entity\" cut short"}},
        {"a text field's scrolled text, cut on both sides", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 300, 300});
             l.PushScrollingClipRect({20, 10, 50, 24});
             l.DrawText("Destroy Entity", {0, 14}, 16, kInk);
             l.PopClipRect();
             l.PopClipRect();
         }, {}},
        {"a child region that scrolls sideways", [](UIDrawContext& l) {
             l.PushClipRect({0, 0, 300, 300});
             l.PushScrollingClipRect({20, 20, 100, 200});
             l.DrawText("Destroy Entity", {90, 30}, 16, kInk);
             l.PopClipRect();
             l.PopClipRect();
         }, {}},
        {"a node panned past its canvas's edge", [](UIDrawContext& l) {
             l.PushScrollingClipRect({0, 0, 300, 300});
             // The node's clip would reach x 370, but the canvas ends at 300, so the cut falls on
             // the edge that pans and the words can be brought into view.
             l.PushClipRect({250, 100, 120, 30});
             l.DrawText("Destroy Entity", {252, 105}, 16, kInk);
             l.PopClipRect();
             l.PopClipRect();
         }, {}},
        {"a node's own edge inside a canvas that pans", [](UIDrawContext& l) {
             l.PushScrollingClipRect({0, 0, 300, 300});
             // Now the node's own edge at 140 lies well inside the canvas. Panning moves node and
             // words together, so the rest of the label never shows and the cut is reported.
             l.PushClipRect({100, 100, 40, 30});
             l.DrawText("Destroy Entity", {102, 105}, 16, kInk);
             l.PopClipRect();
             l.PopClipRect();
         }, {"\"Destroy Entity\" cut short"}},
        {"a canvas that pans, past the display's edge", [](UIDrawContext& l) {
             // The canvas reaches x 500 while the display stops at 400. The cut is made by the
             // display, which does not pan, so the scrolling clip does not excuse it.
             l.PushScrollingClipRect({300, 0, 200, 300});
             l.DrawText("Destroy Entity", {330, 50}, 16, kInk);
             l.PopClipRect();
         }, {"\"Destroy Entity\" cut short"}},
    };
    for (const TextClashCase& c : cases) {
        UIDrawContext list;
        c.draw(list);
        EXPECT_EQ(Described(list), c.expected) << c.name;
    }
}

class TextOverlapCheckGui : public zorv::ui::test::GuiFrames {};

// The UI's own widgets in a window, at both UI scales: none of their words clash.
TEST_F(TextOverlapCheckGui, OrdinaryWidgetsDrawNoClashAtEitherScale) {
    for (float scale : {1.0f, 2.0f}) {
        // Set before the frame, so the whole layout and the check after it use the one scale.
        gui.SetUiScale(scale);
        bool tick = true;
        float value = 1.5f;
        char field[32] = "a name";
        Frame([&] {
            gui.Begin("Window", {0, 0, width, height});
            gui.Text("Label");
            gui.Button("Press");
            gui.SameLine();
            gui.Button("Another");
            gui.Checkbox("Ticked", &tick);
            gui.InputText("Field", field, sizeof(field));
            gui.DragFloat("Value", &value);
            // EndTable belongs to a table that was really begun, so it stands inside the
            // condition.
            if (gui.BeginTable("t", 2, 1)) {
                gui.TableColumn("Name");
                gui.TableColumn("Type");
                gui.TableHeaderRow();
                for (const char* row : {"Crate", "Lamp"}) {
                    gui.TableNextRow();
                    gui.TableNextCell();
                    gui.Text(row);
                    gui.TableNextCell();
                    gui.Text("Static Mesh");
                }
                gui.EndTable();
            }
            gui.End();
        });
        // Findings are joined into one string so that a failure prints every clash and not just
        // their number.
        std::string found;
        for (const TextClashFinding& f : FindTextClashes(gui.drawList, TestFont(), {0, 0, width, height}))
            found += DescribeTextClash(f) + "\n";
        EXPECT_EQ(found, "") << "scale " << scale;
    }
}

// A colour field keeps its value to its row: in a side column as narrow as the Material Editor's an opaque
// colour shows its three channels, a translucent one its line cut with an ellipsis; a wide row shows all four.
TEST_F(TextOverlapCheckGui, AColourFieldKeepsItsValueToItsRow) {
    struct Case {
        float windowWidth, alpha;
        const char* value;  // the start of the drawn value
        bool whole;
    };
    const Case cases[] = {{260.0f, 1.0f, "1.00, 1.00, 1.00", true},
                          {260.0f, 0.5f, "1.00, 1.00, 1.0", false},
                          {600.0f, 1.0f, "1.00, 1.00, 1.00, 1.00", true}};
    for (const Case& c : cases) {
        float colour[4] = {1.0f, 1.0f, 1.0f, c.alpha};
        Frame([&] {
            gui.Begin("Properties", {0, 0, c.windowWidth, height}, 1);
            gui.ColorEdit4("Value", colour);
            gui.End();
        });
        std::string found, value;
        for (const TextClashFinding& f : FindTextClashes(gui.drawList, TestFont(), {0, 0, width, height}))
            found += DescribeTextClash(f) + "\n";
        EXPECT_EQ(found, "") << c.windowWidth << " " << c.alpha;
        // The value is found by its leading "1.0", which the label "Value" cannot match. If
        // nothing matches, the string stays empty and the prefix check below fails.
        for (const DrawCommand& command : gui.drawList.commands)
            if (command.Kind() == DrawCommandKind::Text && command.As<TextCmd>().text.starts_with("1.0"))
                value = command.As<TextCmd>().text;
        EXPECT_TRUE(value.starts_with(c.value)) << value;
        // The prefix check alone would accept a fourth channel after the three expected. Equality
        // rules that out for the whole values, and for the cut one it requires that something, the
        // ellipsis, follows the prefix.
        EXPECT_EQ(value == c.value, c.whole) << value;
    }
}

// Words placed on the spot of words before them, as a fixed column offset does.
TEST_F(TextOverlapCheckGui, AnItemPlacedOnAnotherIsFound) {
    Frame([&] {
        gui.Begin("Window", {0, 0, width, height});
        gui.Text("Keyboard Shortcuts");
        // The offset of 40 pixels ignores how wide the first text is, and that text is wider, so
        // the second starts on top of it.
        gui.SameLineAt(40.0f);
        gui.Text("Ctrl+S");
        gui.End();
    });
    const std::vector<TextClashFinding> found = FindTextClashes(gui.drawList, TestFont(), {0, 0, width, height});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, TextClash::OverOtherText);
    EXPECT_EQ(found[0].text, "Ctrl+S");
    EXPECT_EQ(found[0].other, "Keyboard Shortcuts");
}

// A narrow window keeps its words whole: plain text wraps at its edge and a button wider than the window
// ends in an ellipsis there. A canvas that pans draws both whole under its clip, and the check leaves what
// the clip cuts there alone.
TEST_F(TextOverlapCheckGui, ANarrowWindowKeepsWordsWholeUnlessItPans) {
    // Both runs must pass the check without findings, but for opposite reasons: with flags 0 the
    // words are made to fit, and with kWindowPans they overflow an edge that counts as scrolling.
    for (const int flags : {0, Gui::kWindowPans}) {
        char field[64] = "a name far longer than its field";
        Frame([&] {
            gui.Begin("Window", {0, 0, 120, height}, flags);
            gui.Text("Remove the level's cells and lights");
            gui.Button("Destroy Entity and its children");
            // The value is longer than its field in both runs; the field's own clip cuts it, and
            // that must not be reported either.
            gui.InputText("##name", field, sizeof(field));
            gui.End();
        });
        std::vector<std::string> found;
        for (const TextClashFinding& f : FindTextClashes(gui.drawList, TestFont(), {0, 0, width, height}))
            found.push_back(DescribeTextClash(f));
        EXPECT_EQ(found, std::vector<std::string>{}) << "flags " << flags;
        bool whole = false, elided = false;
        int lines = 0;
        for (const DrawCommand& c : gui.drawList.commands) {
            // Other kinds of command hold no TextCmd, so As is called after the kind is known.
            if (c.Kind() != DrawCommandKind::Text) continue;
            const std::string& t = c.As<TextCmd>().text;
            whole = whole || t == "Remove the level's cells and lights";
            elided = elided || (t.rfind("Destroy", 0) == 0 && t.ends_with("\u2026"));
            // joins is nonzero on the pieces of a text that was wrapped, so the count tells real
            // line breaks from separate texts such as the button's label.
            if (c.As<TextCmd>().joins != 0) ++lines;
        }
        EXPECT_EQ(whole, flags != 0) << "flags " << flags;
        EXPECT_EQ(elided, flags == 0) << "flags " << flags;
        if (flags == 0) EXPECT_GE(lines, 2) << "the text goes on over lines of the window's width";
    }
}
