// Text fields, number fields, the multi-line box, the edit history and the
// colour editors, driven by scripted frames.

#include <cstring>

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

// Each Push stores a text with its caret. Undo writes the newest stored state into the buffer and
// keeps what stood there for Redo, so the current text need not be pushed first.
TEST(TextEditHistory, KeepsTheLast32StatesAndRedoRestoresWhatUndoReplaced) {
    TextEditHistory history;
    char buf[16] = "";
    int32_t caret = 0;
    // Forty pushes leave only the states 8 to 39, so 32 undos walk back from "39" and stop at "8".
    for (int i = 0; i < 40; ++i) history.Push(std::to_string(i), i);
    int undone = 0;
    std::strcpy(buf, "now");
    caret = 3;
    while (history.Undo(buf, sizeof(buf), caret)) ++undone;
    EXPECT_EQ(undone, 32);
    EXPECT_STREQ(buf, "8");

    // Two edits (a -> ab -> abc), two undos, two redos: back to abc, not an empty slot.
    TextEditHistory h;
    // Only the states before each edit are pushed. "abc" exists in buf alone, so the first Undo
    // has to save it or the second Redo would have nothing to return.
    h.Push("a", 1);
    h.Push("ab", 2);
    std::strcpy(buf, "abc");
    caret = 3;
    ASSERT_TRUE(h.Undo(buf, sizeof(buf), caret));
    EXPECT_STREQ(buf, "ab");
    ASSERT_TRUE(h.Undo(buf, sizeof(buf), caret));
    EXPECT_STREQ(buf, "a");
    EXPECT_FALSE(h.Undo(buf, sizeof(buf), caret));
    ASSERT_TRUE(h.Redo(buf, sizeof(buf), caret));
    EXPECT_STREQ(buf, "ab");
    ASSERT_TRUE(h.Redo(buf, sizeof(buf), caret));
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(caret, 3);
    EXPECT_FALSE(h.Redo(buf, sizeof(buf), caret));
    ASSERT_TRUE(h.Undo(buf, sizeof(buf), caret)) << "what was redone can be undone again";
    EXPECT_STREQ(buf, "ab");
    // A push after an undo leaves nothing to redo; a small destination is cut and terminated.
    h.Push("ab", 2);
    EXPECT_FALSE(h.Redo(buf, sizeof(buf), caret));
    // The newest state is "ab" again. Two bytes hold one character and the terminator, so "a"
    // arrives.
    char tiny[2] = "";
    caret = 0;
    ASSERT_TRUE(h.Undo(tiny, sizeof(tiny), caret));
    EXPECT_STREQ(tiny, "a");
}

// Fixture for one single-line field. The helpers set up the input in next, run one frame and leave
// the return value in result, so a test reads buf, result and the gui state straight after each
// call.
class GuiTextFields : public GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        // Copy and paste go through a member string, so a test can read what was copied and plant
        // what will be pasted.
        gui.clipboardGet = [this] { return clipboard; };
        gui.clipboardSet = [this](const std::string& t) {
            clipboard = t;
            return true;
        };
    }
    // A field of the whole window width at the top.
    void Field(int flags = 0) {
        gui.Begin("W", {0, 0, 400, 200}, 1);
        // The field is told capacity, not sizeof(buf), so a test can make it smaller than the
        // array. The fixed label gives the same field every frame, which lets focus and history
        // carry over even when the flags change.
        result = gui.InputText("##f", buf, capacity, flags);
        gui.End();
    }
    void FieldFrame(int flags = 0) { Frame([&] { Field(flags); }); }
    // A click takes two frames, one with the button down and one with it up, so the frames that
    // follow do not see it held. Pass the flags the test goes on to use, as both frames draw the
    // field.
    void Focus(int flags = 0) {
        MoveMouse(300, 15);
        Press();
        FieldFrame(flags);
        Release();
        FieldFrame(flags);
    }
    void Type(const char* text, int flags = 0) {
        next.text = text;
        FieldFrame(flags);
    }
    // The modifiers are put back after the frame. Left set, they would turn the next Type or Press
    // into a shortcut or a selection.
    void Ctrl(int key, bool shift = false, int flags = 0) {
        next.ctrl = 1;
        Key(key, shift);
        FieldFrame(flags);
        next.ctrl = 0;
        next.shift = 0;
    }
    // A key press for one frame. Declaring this overload hides the mouse Press() of the base
    // class, which Focus calls, hence the using-declaration below it.
    void Press(int key, bool shift = false, int flags = 0) {
        Key(key, shift);
        FieldFrame(flags);
        next.shift = 0;
    }
    using GuiFrames::Press;

    char buf[32] = "";
    uint32_t capacity = sizeof(buf);
    bool result = false;
    std::string clipboard;
};

TEST_F(GuiTextFields, TypingUndoAndRedoThroughTheKeyboard) {
    Focus();
    // The field is the last item drawn, so lastItemId is its id.
    ASSERT_EQ(gui.focusedId, gui.lastItemId);
    // Both letters arrive in one frame and make one undo step. The first Ctrl+Z below therefore
    // removes "c" alone and the second removes "ab" together.
    Type("ab");
    EXPECT_TRUE(result);
    Type("c");
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(gui.caret, 3);
    Ctrl(GuiKey::Z);
    EXPECT_STREQ(buf, "ab");
    EXPECT_TRUE(result);
    Ctrl(GuiKey::Z);
    EXPECT_STREQ(buf, "");
    // With shift, Ctrl+Z redoes.
    Ctrl(GuiKey::Z, true);
    EXPECT_STREQ(buf, "ab");
    Ctrl(GuiKey::Z, true);
    EXPECT_STREQ(buf, "abc") << "redo brings back the text the undo replaced";
    EXPECT_EQ(gui.caret, 3);
}

TEST_F(GuiTextFields, SelectionWordsAndDeletion) {
    std::strcpy(buf, "abc");
    Focus();
    // From the end at 3, two steps left with shift carry the caret to 1 and leave 1 to 3 selected.
    // Which of the two ends is stored as the start is left open, hence min and max.
    Press(GuiKey::End);
    Press(GuiKey::Left, true);
    Press(GuiKey::Left, true);
    EXPECT_EQ(std::min(gui.selectionStart, gui.selectionEnd), 1);
    EXPECT_EQ(std::max(gui.selectionStart, gui.selectionEnd), 3);
    // Without shift, Left drops the selection and puts the caret at its left edge. It does not
    // step on from there, which would give 0. A start of -1 means nothing is selected.
    Press(GuiKey::Left);
    EXPECT_EQ(gui.caret, 1);
    EXPECT_EQ(gui.selectionStart, -1);

    // Typing over a selection is one undo step.
    Ctrl(GuiKey::A);
    Type("z");
    EXPECT_STREQ(buf, "z");
    Ctrl(GuiKey::Z);
    EXPECT_STREQ(buf, "abc");

    // The buffer is rewritten while the field has the focus, so End is needed to bring the caret
    // to the end of the new text before the word is deleted.
    std::strcpy(buf, "x y");
    Press(GuiKey::End);
    // Ctrl+Backspace takes the word "y" and leaves the space before it.
    Ctrl(GuiKey::Backspace);
    EXPECT_STREQ(buf, "x ");
    Press(GuiKey::Home);
    Press(GuiKey::Delete);
    EXPECT_STREQ(buf, " ");
}

TEST_F(GuiTextFields, CutCopyPasteAndAFullBuffer) {
    std::strcpy(buf, "hello world");
    Focus();
    Ctrl(GuiKey::A);
    Ctrl(GuiKey::C);
    EXPECT_EQ(clipboard, "hello world");
    // There is no second Ctrl+A: copying has to leave the selection in place for the cut to take
    // the whole text.
    Ctrl(GuiKey::X);
    EXPECT_STREQ(buf, "");
    Ctrl(GuiKey::Z);
    EXPECT_STREQ(buf, "hello world") << "a cut can be undone";
    // The cut left "hello world" in the clipboard. Other text shows that the paste reads the
    // clipboard as it is now.
    clipboard = "!!";
    Press(GuiKey::End);
    Ctrl(GuiKey::V);
    EXPECT_STREQ(buf, "hello world!!");
    Ctrl(GuiKey::Z);
    EXPECT_STREQ(buf, "hello world") << "a paste can be undone";

    // Capacity 8: seven characters fill it; typing and pasting add nothing, Backspace still works.
    capacity = 8;
    std::strcpy(buf, "1234567");
    Press(GuiKey::End);
    Type("8");
    Ctrl(GuiKey::V);
    EXPECT_STREQ(buf, "1234567");
    Press(GuiKey::Backspace);
    EXPECT_STREQ(buf, "123456");
}

TEST_F(GuiTextFields, FlagsReadOnlyNoHistoryAndEnterReturns) {
    std::strcpy(buf, "keep");
    // In this test flag 2 makes the field read-only, 8 turns the history off and 1 makes Enter the
    // key that reports and releases the focus.
    Focus(2);
    Type("x", 2);
    Ctrl(GuiKey::A, false, 2);
    Ctrl(GuiKey::C, false, 2);
    Press(GuiKey::Backspace, false, 2);
    EXPECT_STREQ(buf, "keep");
    EXPECT_TRUE(clipboard.empty()) << "a read-only field ignores every key, Ctrl+C included";
    EXPECT_EQ(gui.focusedId, gui.lastItemId) << "but it takes the focus";

    // The same field keeps its focus from the read-only frames, with the caret after "keep", so
    // the mark is appended.
    Type("!", 8);
    EXPECT_STREQ(buf, "keep!");
    Ctrl(GuiKey::Z, false, 8);
    EXPECT_STREQ(buf, "keep!") << "no history with flag 8";

    // Enter returns true for its own frame only and sets focusedId to 0, which means no item has
    // the focus. The frame after it returns false.
    Press(GuiKey::Enter, false, 1);
    EXPECT_TRUE(result);
    EXPECT_EQ(gui.focusedId, 0u);
    FieldFrame(1);
    EXPECT_FALSE(result);
}

TEST_F(GuiTextFields, AHintShowsOnlyWhileEmptyAndUnfocused) {
    auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 200}, 1);
            (void)gui.InputTextWithHint("##s", "Search...", buf, sizeof(buf));
            gui.End();
        });
    };
    // Looks through the texts drawn in the last frame, so it tells what was on screen and not what
    // the field was given.
    auto hintShown = [&] {
        for (const TextCmd* t : Texts())
            if (t->text == "Search...") return true;
        return false;
    };
    frame();
    EXPECT_TRUE(hintShown());
    MoveMouse(300, 15);
    Press();
    frame();
    // The buffer is still empty here, so the focus alone hides the hint, and does so in the very
    // frame of the press.
    EXPECT_FALSE(hintShown());
    Release();
    next.text = "a";
    frame();
    EXPECT_FALSE(hintShown());
}

// Fixture for a float field over one window-wide row. A step of zero gives a plain field to type
// into; a step above zero adds the buttons. changed holds the return value of the last frame.
class GuiNumberFields : public GuiFrames {
protected:
    void FloatFrame(float step = 0.0f, float fast = 0.0f) {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 200}, 1);
            changed = gui.InputFloat("##v", &value, step, fast);
            box = gui.lastItemRect;
            gui.End();
        });
    }
    float value = 0.0f;
    bool changed = false;
    Rect box;
};

TEST_F(GuiNumberFields, TypedDigitsAppendToTheFormattedValueAndEnterParsesThem) {
    FloatFrame();
    MoveMouse(200, 15);
    Press();
    FloatFrame();
    Release();
    for (const char* digit : {"1", "2", "5"}) {
        next.text = digit;
        FloatFrame();
    }
    // A click opens the editor on the value with three decimals, "0.000", and keeps that text. The
    // digits go after it, giving 0.000125 and not 125.
    EXPECT_EQ(gui.numericEditBuffer, "0.000125");
    Key(GuiKey::Enter);
    FloatFrame();
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(value, 0.000125f);
    EXPECT_EQ(gui.focusedId, 0u);

    // Text that is not a number: no change, focus released all the same.
    MoveMouse(200, 15);
    Press();
    FloatFrame();
    Release();
    // The editor opens on the rounded "0.000", so the text becomes "0.000--". Reading just its
    // leading number would set the value to 0, which the unchanged 0.000125 rules out.
    next.text = "--";
    FloatFrame();
    Key(GuiKey::Enter);
    FloatFrame();
    EXPECT_FALSE(changed);
    EXPECT_FLOAT_EQ(value, 0.000125f);
    EXPECT_EQ(gui.focusedId, 0u);
}

TEST_F(GuiNumberFields, StepButtonsWithCtrlTakeTheFastStepAndIntegersTruncate) {
    value = 0.0f;
    // The row starts at 8 and is 384 wide, so it ends at 392 and the click lands at 382.
    const float plusX = 8.0f + 384.0f - 10.0f;  // inside the right-hand button of the full-width row
    MoveMouse(plusX, 15);
    // Ctrl stays down for both clicks: the first adds the fast step, 0 + 10, and the second has
    // none and adds the plain step, 10 + 1.
    next.ctrl = 1;
    Press();
    FloatFrame(1.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    Press();
    FloatFrame(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(value, 11.0f) << "without a fast step Ctrl adds the step";
    // Released before the typing below, where Ctrl would change what the keys do.
    next.ctrl = 0;

    struct Case {
        const char* typed;
        int32_t expected;
    };
    // The two signs tell truncation from the alternatives: rounding down would give -4 for -3.9,
    // and rounding to nearest would give 4 and -4.
    for (const Case& c : {Case{"3.9", 3}, Case{"-3.9", -3}}) {
        // 7 differs from both expected results, so each case has to report a change.
        int32_t n = 7;
        bool intChanged = false;
        auto frame = [&] {
            Frame([&] {
                gui.Begin("W", {0, 0, 400, 200}, 1);
                intChanged = gui.InputInt("##i", &n, 0, 0);
                gui.End();
            });
        };
        MoveMouse(200, 15);
        Press();
        frame();
        Release();
        EXPECT_EQ(gui.numericEditBuffer, "7.000");
        // An integer is edited in the same three-decimal form. "7.000" has five characters, and
        // five Backspaces empty the editor before the new number is typed.
        for (int i = 0; i < 5; ++i) {
            Key(GuiKey::Backspace);
            frame();
        }
        next.text = c.typed;
        frame();
        Key(GuiKey::Enter);
        frame();
        EXPECT_TRUE(intChanged);
        EXPECT_EQ(n, c.expected) << c.typed;
    }
}

TEST_F(GuiNumberFields, TheMultilineBoxKeepsItsCapacityAndHomeEndFollowLines) {
    // Seven characters and the terminator fill the array exactly. The line break is at index 2, so
    // the second line starts at 3.
    char text[8] = "ab\ncdef";
    auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 200}, 1);
            changed = gui.InputTextMultiline("##m", text, sizeof(text), {300, 100});
            gui.End();
        });
    };
    MoveMouse(50, 50);
    Press();
    frame();
    Release();
    EXPECT_EQ(gui.caret, 7);
    // A letter and a line break are offered in the same frame, and neither fits.
    next.text = "x";
    Key(GuiKey::Enter);
    frame();
    EXPECT_FALSE(changed);
    EXPECT_STREQ(text, "ab\ncdef");
    Key(GuiKey::Home);
    frame();
    EXPECT_EQ(gui.caret, 3);
    // One step left from 3 crosses the line break to 2, the end of the first line. Home and End
    // then stay within that line, at 0 and 2.
    Key(GuiKey::Left);
    frame();
    Key(GuiKey::Home);
    frame();
    EXPECT_EQ(gui.caret, 0);
    Key(GuiKey::End);
    frame();
    EXPECT_EQ(gui.caret, 2);
    // The caret is at 2, so this removes "b" and leaves the line break alone.
    Key(GuiKey::Backspace);
    frame();
    EXPECT_TRUE(changed);
    EXPECT_STREQ(text, "a\ncdef");
}

TEST_F(GuiFrames, ColourEditorTextPickerTextsPlacementAndHueLimit) {
    float col[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    float y = 10.0f;
    bool changed = false;
    auto frame = [&] {
        Frame([&] {
            // The window follows y, so the test can later move the row down the display.
            gui.Begin("W", {0, y, 400, 30}, 1);
            changed = gui.ColorEdit4("Tint", col);
            gui.End();
        });
    };
    auto hasText = [&](const std::string& s) {
        for (const TextCmd* t : Texts())
            if (t->text == s) return true;
        return false;
    };
    frame();
    EXPECT_TRUE(hasText("1.00, 0.50, 0.00, 1.00"));
    MoveMouse(300, y + 15);
    Press();
    frame();
    Release();
    frame();
    EXPECT_NE(gui.pickerId, 0u);
    // Components are cut, not rounded: 0.5 * 255 is 127.5 and shows as 127, or 7F. The hex text
    // leaves alpha out.
    EXPECT_TRUE(hasText("R: 255  G: 127  B: 0  A: 255"));
    EXPECT_TRUE(hasText("#FF7F00"));

    // Drag the hue bar past its bottom: hue stops below 1.
    const float x0 = 8.0f + 0.35f * 384.0f + 8.0f;  // swatch x + 8
    // With y at 10 this is 51: the row's top at y + 5, its height of 26, a gap of 2 and 8 more. x0
    // comes to 150.4. Both repeat the picker's layout and have to change with it.
    const float y0 = y + 5.0f + 26.0f + 2.0f + 8.0f;
    MoveMouse(x0 + 215.0f, y0 + 5.0f);
    Press();
    frame();
    // The button is still down, so the bar keeps following the mouse far below itself. Hue is a
    // circle on which 1 is the same red as 0, so the limit of 0.999 keeps the bottom distinct from
    // the top.
    MoveMouse(x0 + 215.0f, y0 + 900.0f);
    frame();
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(gui.pickerHue, 0.999f);
    Release();
    frame();

    // Near the display's bottom the picker opens above the row.
    gui.pickerId = 0;
    y = 560.0f;
    MoveMouse(300, y + 15);
    Press();
    frame();
    Release();
    bool above = false;
    for (const auto& c : gui.drawList.commands) {
        // The picker is recognised by its clip rectangle, which replaces the current clip and is
        // 300 high. Kind() is tested first because As reads the command as that type.
        if (c.Kind() == DrawCommandKind::PushClip && c.As<PushClipCmd>().replace &&
            std::abs(c.As<PushClipCmd>().rect.h - 300.0f) < 0.01f) {
            // For y = 560 the row's top is 565, so the picker's top has to be at 265 or higher.
            above = c.As<PushClipCmd>().rect.y + 300.0f <= y + 5.0f;
        }
    }
    EXPECT_TRUE(above);
    // A click outside the picker and the row closes it.
    MoveMouse(780, 20);
    Press();
    frame();
    EXPECT_EQ(gui.pickerId, 0u);
}

}  // namespace
}  // namespace zorv::ui::test

namespace zorv::ui::test {
namespace {

// Enter on a number as its editor opened on it changes nothing: a value shown rounded is not rounded by it.
TEST_F(GuiNumberFields, EnterOnTheNumberAsShownLeavesTheValueAlone) {
    // Shown as "12.346". Parsing that text back would lose the remaining digits, so the value is
    // compared exactly below.
    value = 12.3456789f;
    const float before = value;
    FloatFrame();
    MoveMouse(200, 15);
    Press();
    FloatFrame();
    Release();
    Key(GuiKey::Enter);
    FloatFrame();
    EXPECT_FALSE(changed);
    EXPECT_EQ(value, before);

    // Ctrl+click into a drag field and Enter: the same.
    float dragged = 1.23456f;
    auto drag = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 200}, 1);
            changed = gui.DragFloat("Value", &dragged, 0.1f);
            gui.End();
        });
    };
    drag();
    MoveMouse(200, 15);
    next.ctrl = 1;
    Press();
    drag();
    next.ctrl = 0;
    Release();
    drag();
    Key(GuiKey::Enter);
    drag();
    EXPECT_FALSE(changed);
    EXPECT_EQ(dragged, 1.23456f) << "the shown 1.235 was written back";
}

// A field that opens for typing has the keys from its first frame: a popup's first text field as the popup
// opens, a field flagged so as it appears. A field drawn before keeps out of it, and so does the popup's second.
TEST_F(GuiTextFields, AFieldThatOpensForTypingTakesTheLettersTypedAsItAppears) {
    // Strings of 32 zero bytes serve as the edit buffers. Their size stays 32 whatever is typed,
    // so the checks use c_str(), which ends at the first zero.
    std::string search(32, '\0'), other(32, '\0'), rename(32, '\0'), panel(32, '\0');
    bool popup = false, renaming = false;
    auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1);
            gui.InputText("##panel", panel.data(), 32);
            if (renaming) gui.InputText("##rename", rename.data(), 32, 1 | Gui::kInputOpensForTyping);
            // Asked for in every frame while popup is set. Repeating the call must not give the
            // keys back to the first field, as the click further down shows.
            if (popup) gui.OpenPopup("##palette");
            if (gui.BeginPopup("##palette")) {
                gui.InputTextWithHint("##search", "Search...", search.data(), 32);
                gui.InputText("##other", other.data(), 32);
                gui.EndPopup();
            }
            gui.End();
        });
    };
    frame();
    popup = true;
    frame();  // the popup opens at the next frame's start
    // These letters come in the first frame that shows the popup, so they are lost unless its
    // first field has the focus at once.
    next.text = "fr";
    frame();
    next.text = "es";
    frame();
    EXPECT_STREQ(search.c_str(), "fres");
    EXPECT_STREQ(other.c_str(), "");
    EXPECT_STREQ(panel.c_str(), "");

    // Still open: a click in the second field moves the keys there and they stay.
    const Rect second = [&] {
        Rect r;
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1);
            gui.InputText("##panel", panel.data(), 32);
            if (gui.BeginPopup("##palette")) {
                gui.InputTextWithHint("##search", "Search...", search.data(), 32);
                gui.InputText("##other", other.data(), 32);
                // Read before anything else is drawn, since lastItemRect describes the latest item
                // only.
                r = gui.lastItemRect;
                gui.EndPopup();
            }
            gui.End();
        });
        return r;
    }();
    MoveMouse(second.x + second.w - 4, second.y + second.h / 2);
    Press();
    frame();
    Release();
    next.text = "x";
    frame();
    EXPECT_STREQ(other.c_str(), "x");
    EXPECT_STREQ(search.c_str(), "fres");

    // A rename box that appears takes the keys; one already shown does not take them back.
    popup = false;
    // Ceasing to call OpenPopup does not close a popup, as the frame above without that call
    // shows. It is taken off the list here, and one frame without popup or rename box follows.
    gui.openPopups.clear();
    frame();
    renaming = true;
    next.text = "Door";
    frame();
    EXPECT_STREQ(rename.c_str(), "Door");
    // A click in the panel field, the first in the window, while the rename box is still drawn
    // with its flag. The flag counts when the field appears, not in each frame.
    MoveMouse(20, 15);
    Press();
    frame();
    Release();
    next.text = "a";
    frame();
    EXPECT_STREQ(panel.c_str(), "a");
    EXPECT_STREQ(rename.c_str(), "Door");
}

}  // namespace
}  // namespace zorv::ui::test
