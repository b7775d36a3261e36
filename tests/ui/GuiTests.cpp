/*
 * Runs the immediate-mode Gui one frame at a time and checks what each frame returns, stores and
 * draws. The plain tests build a Gui of their own; the others set input in `next`, pass a widget
 * lambda to Frame, and then read ids, flags and the draw list. Press and release edges last one
 * frame while held states stay, so a full click takes two frames. Expected positions rest on the
 * root window's 8 pixel margin on both sides: a display 300 wide leaves 284 for items. Text widths
 * are measured with the test font, so the checks do not hang on its exact metrics. Drawn texts
 * must be read before the next frame replaces them.
 */
#include <gtest/gtest.h>

#include "GuiTestFixture.h"
#include "ui/TextOverlapCheck.h"

using namespace zorv::ui;
using zorv::ui::test::GuiFrames;
using zorv::ui::test::TestFont;

TEST(Gui, StartsDarkWithRootWindow) {
    Gui gui;
    EXPECT_EQ(gui.themeName, "Dark");
    EXPECT_FLOAT_EQ(gui.style[StyleColor::WindowBg].r, 37.0f / 255.0f);
    EXPECT_FLOAT_EQ(gui.style[StyleColor::Selection].a, 0.2f);
    EXPECT_FLOAT_EQ(gui.style[StyleColor::Spinner].b, 1.0f);
    GuiInput in;
    gui.NewFrame(in, 640, 480);
    EXPECT_EQ(gui.frameCount, 1);
    EXPECT_LT(gui.time, 5.0f);
    // NewFrame opens the root window itself, without a Begin. This is an ASSERT because the next
    // lines index the stack, which must not be empty.
    ASSERT_EQ(gui.windowStack.size(), 1u);
    EXPECT_EQ(gui.windowStack[0].width, 640.0f);
    EXPECT_EQ(gui.windowStack[0].height, 480.0f);
    gui.EndFrame();
}

TEST(Gui, IdsFromLabels) {
    Gui gui;
    // Only the text after "##" is hashed, so the two labels share one id, and the label stored for
    // it stays the first one seen, "A".
    const uint32_t a = gui.GetId("A##x");
    EXPECT_EQ(a, gui.GetId("B##x"));
    EXPECT_EQ(gui.GetItemLabel(a), "A");
    EXPECT_EQ(Gui::VisibleLabel("Save##file"), "Save");
    EXPECT_EQ(Gui::VisibleLabel("#"), "#");
    // "##" alone hashes the empty text: the seed itself, and no label is kept.
    EXPECT_EQ(gui.GetId("##"), 0x811c9dc5u);
    EXPECT_EQ(gui.GetItemLabel(0x811c9dc5u), "");
    // One step of 32-bit FNV-1a: the seed is xored with the byte and multiplied by the prime,
    // wrapping on overflow. A single "#" is ordinary text, not a separator.
    EXPECT_EQ(gui.GetId("#"), (0x811c9dc5u ^ '#') * 16777619u);
    const uint32_t root = gui.GetId("OK");
    gui.PushId(7);
    // The pushed id takes part in the hash, so equal labels in different scopes get different ids.
    // Popping it restores the root id exactly.
    EXPECT_NE(gui.GetId("OK"), root);
    gui.PopId();
    gui.PopId();  // extra pop on an empty stack does nothing
    EXPECT_EQ(gui.GetId("OK"), root);
}

TEST(Gui, PushStyleColorIgnoresSlotsOutsideTable) {
    Gui gui;
    const Color red{1, 0, 0, 1};
    const Color before = gui.style[StyleColor::Text];
    gui.PushStyleColor(63, red);
    // Unlike 0x100 + Border below, 200 has no valid slot in its low byte. An ignored push leaves
    // no entry, so a caller that still pops for it would take off someone else's colour.
    gui.PushStyleColor(200, red);
    EXPECT_TRUE(gui.colorStack.empty());
    gui.PushStyleColor(static_cast<uint32_t>(StyleColor::Text), red);
    gui.PushStyleColor(0x100u + static_cast<uint32_t>(StyleColor::Border), red);  // low byte counts
    EXPECT_EQ(gui.style[StyleColor::Text].g, 0.0f);
    EXPECT_EQ(gui.style[StyleColor::Border].g, 0.0f);
    // Five pops meet two entries: both colours are restored and the surplus does nothing.
    gui.PopStyleColor(5);
    EXPECT_EQ(gui.style[StyleColor::Text].g, before.g);
    EXPECT_TRUE(gui.colorStack.empty());
}

TEST_F(GuiFrames, ButtonClickNeedsPressAndReleaseOverIt) {
    int clicks = 0;
    auto ui = [&] { clicks += gui.SizedButton("Go", {80, 0}); };
    MoveMouse(20, 10);
    Frame(ui);
    EXPECT_EQ(gui.lastItemRect.x, 8.0f);
    EXPECT_EQ(gui.hoveredId, gui.GetId("Go"));
    Press();
    Frame(ui);
    // The press only makes the button active; the click is reported in the frame of the release,
    // if the pointer is still over it.
    EXPECT_EQ(gui.activeId, gui.GetId("Go"));
    EXPECT_EQ(clicks, 0);
    Release();
    Frame(ui);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(gui.activeId, 0u);
    EXPECT_EQ(gui.GetItemKind(gui.GetId("Go")), "Button");

    // Pressed, dragged off and released outside: no click, active colour while held.
    Press();
    Frame(ui);
    MoveMouse(400, 400);
    Frame(ui);
    ASSERT_FALSE(gui.drawList.commands.empty());
    // The button is the only widget, so the first command is its background. It keeps the active
    // colour although the pointer is far away, because the button still holds the press.
    const auto& fill = gui.drawList.commands[0];
    ASSERT_EQ(fill.Kind(), DrawCommandKind::FillRoundedRect);
    EXPECT_FLOAT_EQ(fill.As<FillRoundedRectCmd>().color.b, gui.style[StyleColor::ButtonActive].b);
    Release();
    Frame(ui);
    EXPECT_EQ(clicks, 1);
    // A release outside must clear the active id as well, or the button would go on holding the
    // mouse.
    EXPECT_EQ(gui.activeId, 0u);
}

TEST_F(GuiFrames, CheckboxTogglesOncePerClickAndOnEnterWhenFocused) {
    bool v = false;
    int toggles = 0;
    auto ui = [&] { toggles += gui.Checkbox("Snap", &v); };
    MoveMouse(12, 12);
    Press();
    Frame(ui);
    Release();
    Frame(ui);
    EXPECT_TRUE(v);
    EXPECT_EQ(toggles, 1);
    // A frame without new edges must not toggle again: the release counts once.
    Frame(ui);
    EXPECT_EQ(toggles, 1);
    // Check mark drawn as two lines.
    int lines = 0;
    for (auto& c : gui.drawList.commands) lines += c.Kind() == DrawCommandKind::Line;
    EXPECT_EQ(lines, 2);

    // Moved off the box, so that the toggle by Enter can come only from the focus that Tab gives.
    MoveMouse(500, 500);
    Key(GuiKey::Tab);
    Frame(ui);
    EXPECT_EQ(gui.focusedId, gui.GetId("Snap"));
    Key(GuiKey::Enter);
    Frame(ui);
    EXPECT_FALSE(v);
    EXPECT_EQ(toggles, 2);

    // Disabled: Enter is ignored and clicks do nothing.
    auto disabled = [&] {
        gui.BeginDisabled();
        toggles += gui.Checkbox("Snap", &v);
        gui.EndDisabled();
    };
    Key(GuiKey::Enter);
    Frame(disabled);
    EXPECT_FALSE(v);
    // A null pointer reports the click but never toggles.
    MoveMouse(12, 12);
    Press();
    Frame([&] { gui.Checkbox("Null", nullptr); });
    Release();
    bool reported = false, result = true;
    // A click needs the same id in the press frame and in this one. `result` starts true so that
    // false must come from the call, and IsItemClicked is asked inside the frame, while the
    // checkbox is still the last item.
    Frame([&] {
        result = gui.Checkbox("Null", nullptr);
        reported = gui.IsItemClicked(0);
    });
    EXPECT_TRUE(reported);
    EXPECT_FALSE(result);
}

TEST_F(GuiFrames, TabCyclesFocusList) {
    auto ui = [&] {
        gui.SizedButton("a", {});
        gui.SizedButton("b", {});
        gui.SizedButton("c", {});
    };
    // Taken with an empty id stack, as the buttons are inside Frame, so the ids agree.
    const uint32_t a = gui.GetId("a"), b = gui.GetId("b"), c = gui.GetId("c");
    struct Case {
        uint32_t start;
        bool shift;
        uint32_t expected;
    };
    // The list wraps at both ends: c goes on to a, and a goes back to c. No focus behaves like
    // index -1 in a list of three: forward gives -1 + 1 = 0, which is a, and back gives (-1 - 1 +
    // 3) % 3 = 1, which is b and not the last item.
    const Case cases[] = {{0, false, a}, {0, true, b}, {b, false, c}, {b, true, a}, {c, false, a}, {a, true, c}};
    for (const Case& k : cases) {
        // Set directly, so no case depends on where the one before ended. The first case is also
        // the first frame, so Tab has to work with the items of that same frame.
        gui.focusedId = k.start;
        Key(GuiKey::Tab, k.shift);
        Frame(ui);
        EXPECT_EQ(gui.focusedId, k.expected);
        // Shift is a held state that Frame does not clear.
        next.shift = 0;
    }
    // Escape drops the focus; the focus ring goes with it.
    Key(GuiKey::Escape);
    Frame(ui);
    EXPECT_EQ(gui.focusedId, 0u);
}

// A number field typed into with Ctrl+click, then Tab to the next field, then
// the editor holding them closed: the focus goes with the fields, so the
// shortcuts it held back work again. A focus given by code waits a frame for its item.
TEST_F(GuiFrames, AFocusWhoseFieldIsNoLongerDrawnIsDropped) {
    ASSERT_TRUE(gui.RegisterShortcut("Undo", GuiKey::Z, 1));
    float value = 1.0f;
    char name[16] = "base";
    auto editor = [&] {
        gui.Begin("Material", {0, 0, 400, 200}, 1);
        gui.DragFloat("Roughness", &value, 0.1f);
        gui.InputText("Name", name, sizeof(name));
        gui.End();
    };
    const auto undoPressed = [&](const std::function<void()>& ui) {
        bool pressed = false;
        next.ctrl = 1;
        Key(GuiKey::Z);
        Frame([&] {
            // The widgets run first and the shortcut is asked after them in the same frame, so a
            // focused field has had its chance to hold the key back.
            ui();
            pressed = gui.IsShortcutPressed("Undo");
        });
        next.ctrl = 0;
        return pressed;
    };
    Frame(editor);
    MoveMouse(300, 15);
    // Ctrl stays down only for the press frame; a plain press on a number field would not be the
    // case under test.
    next.ctrl = 1;
    Press();
    Frame(editor);
    next.ctrl = 0;
    Release();
    Frame(editor);
    ASSERT_NE(gui.focusedId, 0u) << "Ctrl+click types into the number field";
    Key(GuiKey::Tab);
    Frame(editor);
    ASSERT_EQ(gui.focusedId, gui.GetId("Name"));
    EXPECT_FALSE(undoPressed(editor)) << "the name field has the keys";

    // One frame without the fields is enough: the focus and the edit target are both dropped by
    // its end, and the next Ctrl+Z gets through.
    Frame([] {});  // closed
    EXPECT_EQ(gui.focusedId, 0u);
    EXPECT_EQ(gui.editTargetId, 0u);
    EXPECT_TRUE(undoPressed([] {}));

    Frame([&] {
        editor();
        // End submits no item of its own here, so the last item is still the name field inside the
        // window.
        gui.FocusLastItem();
    });
    Frame(editor);
    EXPECT_EQ(gui.focusedId, gui.GetId("Name")) << "focused by code, kept while drawn";
}

TEST_F(GuiFrames, DisabledAndPopupBlockedItemsAreNotHovered) {
    MoveMouse(20, 10);
    Frame([&] {
        gui.BeginDisabled();
        gui.BeginDisabled();
        // EndDisabled returns the depth that is left: two begins give 1, then 0, and a surplus
        // call stays at 0. The button between them is still disabled at depth 1.
        EXPECT_EQ(gui.EndDisabled(), 1);
        gui.Button("x");
        EXPECT_FALSE(gui.IsItemHovered());
        EXPECT_EQ(gui.EndDisabled(), 0);
        EXPECT_EQ(gui.EndDisabled(), 0);
    });
    Frame([&] {
        gui.Button("before");
        EXPECT_TRUE(gui.IsItemHovered());
        // The rectangle is pushed by hand and covers the pointer at (20, 10). With the cursor back
        // at 0, "after" lies where "before" was hovered, so only the popup can make the
        // difference.
        gui.popupRects.push_back({0, 0, 100, 100});
        gui.SetCursorY(0);
        gui.Button("after");
        EXPECT_FALSE(gui.IsItemHovered());
    });
}

TEST_F(GuiFrames, LayoutCursorSameLineAndWidths) {
    width = 300;
    Frame([&] {
        // A negative width is measured from the right end of the content: 284 - 20 = 264.
        gui.SetNextItemWidth(-20);
        const Rect r = gui.NextItemRect(0, 10);
        EXPECT_EQ(r.x, 8.0f);
        EXPECT_EQ(r.w, 264.0f);
        EXPECT_EQ(gui.NextItemRect(0, 10).w, 284.0f);  // the request was used once

        gui.Dummy({60, 20});
        const Rect first = gui.lastItemRect;
        // A spacing of -1 asks for the default, 5 pixels here: the first item ends at 8 + 60 = 68,
        // so the next starts at 73.
        gui.SameLine(0, -1);
        gui.Dummy({10, 10});
        EXPECT_EQ(gui.lastItemRect.x, 73.0f);
        EXPECT_EQ(gui.lastItemRect.y, first.y);
        // The cursor follows the last item, not the tallest of the line: 10 high plus 3 of
        // spacing, although its neighbour is 20 high.
        EXPECT_EQ(gui.CurrentWindow().cursorY, first.y + 10 + 3);

        // Vertical separator: no cursor move, next SameLine item starts 6 + 5 right of it.
        gui.SameLine(0, -1);
        const float sepX = gui.CurrentWindow().sameLineX;
        const float cursor = gui.CurrentWindow().cursorY;
        gui.Separator();
        EXPECT_EQ(gui.CurrentWindow().cursorY, cursor);
        gui.SameLine(0, -1);
        gui.Dummy({5, 5});
        EXPECT_EQ(gui.lastItemRect.x, sepX + 11.0f);

        gui.Indent();
        EXPECT_EQ(gui.NextItemRect(5, 5).x, 22.0f);
        // One indent moved the item from 8 to 22, so 14 is stored; taking off 100 stops at 0 and
        // does not go negative.
        gui.Unindent(100);
        EXPECT_EQ(gui.CurrentWindow().indent, 0.0f);

        gui.PushItemWidth(200);
        EXPECT_EQ(gui.NextItemRect(0, 5).w, 200.0f);
        // The pushed width serves one item only, and the second falls back to the full 284.
        EXPECT_EQ(gui.NextItemRect(0, 5).w, 284.0f);
        gui.PopItemWidth();
        EXPECT_EQ(gui.nextItemWidth, 0.0f);
    });
}

TEST_F(GuiFrames, TruncatedButtonLabelEndsInEllipsisCentred) {
    const float fs = gui.style.fontSize;
    Frame([&] { gui.SizedButton("A very long label indeed", {80, 0}); });
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string& shown = texts[0]->text;
    // Guards the substr below: with fewer than three bytes, size() - 3 would wrap around and
    // substr would throw.
    ASSERT_GE(shown.size(), 3u);
    // The button ends its label in the single ellipsis character, three bytes in UTF-8, while
    // TruncateWithEllipsis, called directly below, appends three dots.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    const float tw = TestFont().MeasureText(shown, fs).x;
    // The label may use 66 of the 80 pixels, which leaves 7 on each side.
    EXPECT_LE(tw, 66.0f);
    EXPECT_NEAR(texts[0]->position.x, 8.0f + (80.0f - tw) / 2.0f, 1e-3f);

    // A text that fits to within half a pixel stays whole; no room at all gives "...".
    const float w = TestFont().MeasureText("Material", fs).x;
    EXPECT_EQ(gui.TruncateWithEllipsis("Material", w - 0.4f, fs), "Material");
    const float e = TestFont().MeasureText("...", fs).x;
    const float three = TestFont().MeasureText("Mat", fs).x;
    // The hundredth of a pixel keeps rounding from deciding whether the third letter fits.
    EXPECT_EQ(gui.TruncateWithEllipsis("Material", three + e + 0.01f, fs), "Mat...");
    EXPECT_EQ(gui.TruncateWithEllipsis("Material", e * 0.5f, fs), "...");
}

TEST_F(GuiFrames, TextWrappingCollapsesBlankLinesKeepsSpacingAndBreaksWords) {
    width = 200;
    Frame([&] { gui.TextWrapped("a\n\nb"); });
    // DrawnLines is needed here, because Texts would join the wrapped lines back into one.
    auto texts = DrawnLines();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "a");
    EXPECT_EQ(texts[1]->text, "b");
    // The blank line draws nothing and adds just a second spacing, not a whole line's height.
    EXPECT_EQ(texts[1]->position.y - texts[0]->position.y, gui.style.fontSize + 2 * gui.style.itemSpacingY);

    // The indent and the spacing inside a line stay; the spaces at a break go, and come back when the
    // lines are read as one text.
    const std::string spaced = "  one   two three four five six seven    eight nine ten";
    Frame([&] { gui.TextWrapped(spaced); });
    texts = DrawnLines();
    ASSERT_GT(texts.size(), 1u);
    const float wrap = 200 - 16;
    EXPECT_EQ(texts[0]->text.rfind("  one   two", 0), 0u) << texts[0]->text;
    std::string read;
    for (auto* t : texts) {
        if (t != texts[0]) EXPECT_NE(t->text.front(), ' ');
        EXPECT_NE(t->text.back(), ' ');
        EXPECT_LE(TestFont().MeasureText(t->text, gui.style.fontSize).x, wrap) << t->text;
        // JoinsAfter gives back the spaces dropped at a break, so the pieces add up to the source
        // text exactly.
        read += JoinsAfter(*t) + t->text;
    }
    EXPECT_EQ(read, spaced);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->text, spaced);

    // Only 20 - 16 = 4 pixels are left for text.
    width = 20;  // narrower than every letter: one letter a line, none lost
    Frame([&] { gui.TextWrapped("alpha beta gamma"); });
    std::string joined;
    for (auto* t : DrawnLines()) {
        EXPECT_EQ(t->text.size(), 1u) << t->text;
        joined += t->text;
    }
    // Put together without JoinsAfter, so the two spaces dropped at the breaks are missing while
    // every letter is there.
    EXPECT_EQ(joined, "alphabetagamma");
}

TEST_F(GuiFrames, TextWrappingBreaksAWordWiderThanTheLineBetweenWholeCharacters) {
    const float fs = gui.style.fontSize;
    auto measure = [&](std::string_view text) { return TestFont().MeasureText(text, fs).x; };
    const std::string ascii = "Supercalifragilisticexpialidocious";
    // Mixes characters of two and three bytes, so a break made by counting bytes would show.
    const std::string accented = "Übergrößenänderung€€";
    struct Case {
        const char* name;
        std::string word;
        float wrap;
        bool broken;
    } cases[] = {
        {"an ASCII word", ascii, measure(ascii) / 3.5f, true},
        {"a word of multi-byte characters", accented, measure(accented) / 3.5f, true},
        {"a word exactly the line's width", ascii, measure(ascii), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 16 pixels are the window's margins, so the room for text is exactly c.wrap.
        width = c.wrap + 16.0f;
        Frame([&] { gui.TextWrapped("go " + c.word); });
        std::vector<std::string> lines;
        for (auto* t : DrawnLines()) lines.push_back(t->text);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "go") << "the word starts a line of its own";
        std::string joined;
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_LE(measure(lines[i]), c.wrap + 0.5f) << lines[i];
            // In UTF-8 a byte of the form 10xxxxxx continues a character. Were a euro sign (E2 82
            // AC) cut after its first byte, the line would start with 0x82, and 0x82 & 0xC0 is
            // 0x80.
            EXPECT_NE(static_cast<uint8_t>(lines[i].front()) & 0xC0, 0x80) << "line " << i << " starts inside a character";
            joined += lines[i];
        }
        EXPECT_EQ(joined, c.word) << "every character drawn, in order";
        // A word 3.5 lines wide needs at least four lines besides "go". One exactly as wide as the
        // line must stay whole, which makes two lines in all.
        if (c.broken) EXPECT_GE(lines.size(), 4u);
        else EXPECT_EQ(lines.size(), 2u);
    }
}

// A dialog's file name breaks after a folder's separator, as a text does at a space; the
// file's own name stays whole where it fits a line.
TEST_F(GuiFrames, TextWrappingBreaksAPathAfterItsSeparators) {
    const float fs = gui.style.fontSize;
    auto measure = [&](std::string_view text) { return TestFont().MeasureText(text, fs).x; };
    const std::string name = "EveningCourtyardVariations.json?";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"slashes", "Delete projects/Sample/Scenes/" + name},
        {"backslashes", "Delete projects\\Sample\\Scenes\\" + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wide enough for the file name with 4 pixels to spare, so the name fits on one line but
        // the folders before it cannot join it there.
        width = measure(name) + 4.0f + 16.0f;
        Frame([&] { gui.TextWrapped(c.text); });
        const std::vector<const TextCmd*> lines = DrawnLines();
        ASSERT_GE(lines.size(), 2u);
        std::string read;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i]->text;
            read += JoinsAfter(*lines[i]) + line;
            if (i + 1 == lines.size()) continue;
            // A line's `joins` tells how it follows the one before. Above 1 it counts here as a
            // break at spaces; otherwise the line before must end in a separator.
            const bool atSpace = lines[i + 1]->joins > 1;
            EXPECT_TRUE(atSpace || line.back() == '/' || line.back() == '\\') << "broken inside a word: " << line;
        }
        EXPECT_EQ(lines.back()->text, name);
        EXPECT_EQ(read, c.text);
    }
}

TEST_F(GuiFrames, TextAlignment) {
    width = 300;
    const float fs = gui.style.fontSize;
    const float w = TestFont().MeasureText("mid", fs).x;
    const float wide = TestFont().MeasureText(std::string(60, 'W'), fs).x;
    Frame([&] {
        gui.TextAligned("mid", 0);
        gui.TextAligned("mid", 1);
        gui.TextAligned("mid", 2);
        // Wider than the 284 pixels of room, the text keeps its right edge at 292 and runs out on
        // the left past 8; it is not moved back to the margin.
        gui.TextAligned(std::string(60, 'W'), 2);
    });
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_FLOAT_EQ(texts[0]->position.x, 8.0f);
    EXPECT_FLOAT_EQ(texts[1]->position.x, 8.0f + (284.0f - w) / 2.0f);
    EXPECT_FLOAT_EQ(texts[2]->position.x, 292.0f - w);
    EXPECT_FLOAT_EQ(texts[3]->position.x, 292.0f - wide);
    EXPECT_LT(texts[3]->position.x, 8.0f);
}

TEST_F(GuiFrames, WithoutFontItemsLayOutButDrawNoText) {
    gui.font = nullptr;
    Frame([&] {
        EXPECT_EQ(gui.CalcTextSize("abc").x, 0.0f);
        gui.Button("b");
        // With every text measured as 0, what remains is each widget's own width: 40 for a plain
        // button, 60 for a sized one without a width, and the full 800 - 16 = 784 for the
        // checkbox.
        EXPECT_EQ(gui.lastItemRect.w, 40.0f);
        gui.SizedButton("s", {});
        EXPECT_EQ(gui.lastItemRect.w, 60.0f);
        gui.Checkbox("c", nullptr);
        EXPECT_EQ(gui.lastItemRect.w, 784.0f);
        gui.TextWrapped("some words");
        // The tooltip is drawn at the end of the frame, so this takes EndFrame through its text
        // path without a font too.
        gui.tooltipRequested = 1;
        gui.tooltipText = "tip";
    });
    EXPECT_TRUE(Texts().empty());
}

TEST_F(GuiFrames, ProgressBarClampsAndLabels) {
    struct Case {
        float fraction;
        const char* label;
        bool filled;
    };
    // The fraction is clamped to 0..1 before use, and the percentage is cut, not rounded: 0.999
    // gives 99.9 and reads 99%, so 100% appears only when full.
    const Case cases[] = {{1.7f, "100%", true}, {-1.0f, "0%", false}, {0.999f, "99%", true}};
    for (const Case& c : cases) {
        Frame([&] { gui.ProgressBar(c.fraction, {200, 0}, ""); });
        auto texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->text, c.label);
        size_t rects = 0;
        for (auto& cmd : gui.drawList.commands) rects += cmd.Kind() == DrawCommandKind::FillRoundedRect;
        // The track is drawn in each case, and the fill is a second rectangle over it that is left
        // out at 0.
        EXPECT_EQ(rects, c.filled ? 2u : 1u);
        if (c.fraction > 1.0f) {
            EXPECT_EQ(gui.drawList.commands[1].As<FillRoundedRectCmd>().rect.w, 200.0f);
        }
    }
}

TEST_F(GuiFrames, PlotOfEqualValuesIsFlatAtBottom) {
    const float values[] = {1, 1, 1};
    // The values span 1 - 1 = 0, a range that must not be divided by. Three points make two
    // segments, both on the bottom edge, 50 below the top.
    Frame([&] { gui.PlotLines("p", values, 3, 0, "", 0, 0, {100, 50}); });
    int lines = 0;
    for (auto& c : gui.drawList.commands) {
        if (c.Kind() != DrawCommandKind::Line) continue;
        ++lines;
        EXPECT_FLOAT_EQ(c.As<LineCmd>().from.y, gui.lastItemRect.y + 50.0f);
    }
    EXPECT_EQ(lines, 2);
    Frame([&] { gui.PlotLines("p", values, 1, 0, "", 0, 0, {100, 50}); });
    // One value has no segment to draw, so only the background is left.
    EXPECT_EQ(gui.drawList.commands.size(), 1u);
}

TEST_F(GuiFrames, ItemActivityQueries) {
    MoveMouse(12, 10);
    bool deactivated = false;
    auto ui = [&] {
        gui.Text("label");
        EXPECT_FALSE(gui.IsItemActive());
        // Puts the button over the label, under the pointer, so the text and the button share the
        // pressed spot and only the button may react.
        gui.SetCursorY(0);
        gui.Button("b");
        deactivated = gui.IsItemDeactivated();
    };
    Press();
    Frame(ui);
    EXPECT_FALSE(deactivated);
    Release();
    Frame(ui);
    EXPECT_FALSE(deactivated);
    Frame(ui);
    // Reported one frame after the release frame, and for that frame only: press, release, true,
    // then false again.
    EXPECT_TRUE(deactivated);
    Frame(ui);
    EXPECT_FALSE(deactivated);
}

TEST_F(GuiFrames, SelectableDoubleClick) {
    MoveMouse(20, 10);
    int singles = 0, doubles = 0;
    auto click = [&](const std::function<void()>& ui) {
        Press();
        Frame(ui);
        Release();
        Frame(ui);
    };
    auto single = [&] { singles += gui.Selectable("row", false); };
    click(single);
    EXPECT_EQ(singles, 1);
    // The second row has a label, and so an id, of its own: the click on "row" must not count as
    // the first half of its double click.
    auto dbl = [&] { doubles += gui.Selectable("row2", false, 1); };
    click(dbl);
    // With the flag set, a single click returns false; only the second one reports.
    EXPECT_EQ(doubles, 0);
    click(dbl);
    EXPECT_EQ(doubles, 1);
}

TEST_F(GuiFrames, TooltipDrawnAtEndOfFrame) {
    MoveMouse(100, 50);
    Frame([&] {
        gui.tooltipRequested = 1;
        gui.tooltipText = "hint";
    });
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The box starts 8 pixels right of the pointer and its text 4 further in: 100 + 8 = 108 and
    // 108 + 4 = 112.
    EXPECT_EQ(texts[0]->position.x, 112.0f);
    EXPECT_EQ(gui.drawList.commands[0].Kind(), DrawCommandKind::FillRoundedRect);
    EXPECT_EQ(gui.drawList.commands[0].As<FillRoundedRectCmd>().rect.x, 108.0f);
}

// Hovered near an edge, a long tooltip stays whole on the display and its text in its box.
TEST_F(GuiFrames, TooltipNearAnEdgeStaysOnTheDisplay) {
    // Near the right edge, near the bottom, in the corner where both limits apply, and in the
    // middle, where there is room on every side.
    const std::pair<float, float> mice[] = {{790, 50}, {100, 595}, {799, 599}, {400, 300}};
    const std::string tip = "Sculpt the editor landscape (Raise/Lower/Flatten/Smooth via LMB drag)";
    for (const auto& [x, y] : mice) {
        MoveMouse(x, y);
        Frame([&] { gui.SetTooltip(tip); });
        // Looks for text clashes over the whole display area, and each finding is reported with
        // its pointer position, so one run shows every failing place.
        const std::vector<TextClashFinding> clashes = FindTextClashes(gui.drawList, TestFont(), {0, 0, width, height});
        for (const TextClashFinding& f : clashes) ADD_FAILURE() << x << "," << y << ": " << DescribeTextClash(f);
        // The frame submits no widgets, so the first command is the tooltip's box, drawn before
        // its text.
        ASSERT_EQ(gui.drawList.commands[0].Kind(), DrawCommandKind::FillRoundedRect);
        const Rect box = gui.drawList.commands[0].As<FillRoundedRectCmd>().rect;
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.x + box.w, width) << x << "," << y;
        EXPECT_LE(box.y + box.h, height) << x << "," << y;
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_GE(texts[0]->position.x, box.x);
        EXPECT_GE(texts[0]->position.y, box.y);
        // Not over the pointer's tip where it has room below it.
        if (y < 500) EXPECT_GT(box.y, y);
    }
}
