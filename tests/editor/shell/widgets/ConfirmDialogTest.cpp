// The Save / Don't Save / Cancel question drawn frame by frame: each way out
// gives its answer, and only the first two buttons give anything but 3.

#include <gtest/gtest.h>

#include <string>

#include "editor/shell/widgets/ConfirmDialog.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

// Stand for ways out that have no label to click. The brackets keep them from matching any
// button's text.
constexpr const char* kCloseBox = "(close box)";
constexpr const char* kEscape = "(Escape)";

// Draws nothing but the dialog, one frame per Step, and answers it with the mouse and the Escape
// key.
class ConfirmDialogFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1280.0f;
        height = 720.0f;
    }
    void Step() {
        Frame([&] { dialog.Draw(gui); });
    }
    void Ask(const char* third) {
        dialog.Open("Unsaved Changes", "Save the level before closing?", "Save", "Don't Save", third);
        Step();
        Step();
        Step();  // requested, shown, then settled at its measured height
    }
    bool Shows(const std::string& text) const { return FindText(text) != nullptr; }
    // Out of the question the way a user leaves it.
    void Leave(const std::string& how) {
        // `how` is a std::string, so this compares the characters, not the pointers.
        if (how == kEscape) {
            Key(ui::GuiKey::Escape);
            Step();
            Step();
            return;
        }
        if (how == kCloseBox) {
            // The box sits at the right end of the title row.
            const ui::TextCmd* title = FindText("Unsaved Changes");
            ASSERT_NE(title, nullptr);
            // The title starts one padding in from the dialog's left edge, and the dialog is 400
            // px wide. With the title at x 450 and a padding of 10, the right edge is 840 and the
            // click lands at 826.
            const float right = title->position.x - gui.style.windowPaddingX + 400.0f;
            ClickAt(right - 14.0f, title->position.y + title->size * 0.5f);
            return;
        }
        const ui::TextCmd* label = FindText(how);
        // A failed ASSERT leaves this helper but not the test that called it, whose check of the
        // answer then fails as well.
        ASSERT_NE(label, nullptr) << how;
        ClickAt(label->position.x + 3.0f, label->position.y + label->size * 0.5f);
    }
    // Move, press and release each get a frame of their own, so the dialog sees the hover before
    // the button changes.
    void ClickAt(float x, float y) {
        MoveMouse(x, y);
        Step();
        Press();
        Step();
        Release();
        Step();
    }

    ConfirmDialog dialog;
};

TEST_F(ConfirmDialogFrames, EveryWayOutGivesItsAnswer) {
    struct Case {
        const char* third;
        const char* leave;
        uint8_t answer;
    };
    const Case cases[] = {
        {"Cancel", "Save", 1},      {"Cancel", "Don't Save", 2}, {"Cancel", "Cancel", 3},
        {"Cancel", kCloseBox, 3},   {"Cancel", kEscape, 3},      {"", "Don't Save", 2},
        {"", kCloseBox, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.third) + " / " + c.leave);
        // A new dialog for each case, so an answer kept from the last one can't pass for this
        // one's.
        dialog = ConfirmDialog();
        Ask(c.third);
        ASSERT_TRUE(Shows("Save the level before closing?"));
        EXPECT_TRUE(Shows("Save"));
        EXPECT_TRUE(Shows("Don't Save"));
        // Both sides are truth values: Cancel has to be there with its label and absent when the
        // label is empty.
        EXPECT_EQ(Shows("Cancel"), std::string(c.third) == "Cancel") << "a third button only with its label";
        // 0 means that no answer has been given yet.
        EXPECT_EQ(dialog.Answer(), 0);
        Leave(c.leave);
        EXPECT_EQ(dialog.Answer(), c.answer);
        EXPECT_FALSE(dialog.IsOpen());
        Step();
        EXPECT_FALSE(Shows("Save the level before closing?"));
        EXPECT_EQ(dialog.Answer(), c.answer) << "kept until the asker takes it";
    }
}

TEST_F(ConfirmDialogFrames, ANewQuestionDropsAPendingAnswerAndNamesItsAsker) {
    // The asker is told by address, so both can hold the same value; nothing reads the 0.
    const int scene = 0, editor = 0;
    dialog.Open("Unsaved Changes", "first", "Save", "Don't Save", "Cancel", &scene);
    Step();
    Step();
    // A scripted press reports at once whether the button exists, while its answer is read after
    // the next frame.
    ASSERT_TRUE(dialog.Press(2));
    Step();
    ASSERT_EQ(dialog.Answer(), 2);
    dialog.Open("Unsaved Changes", "second", "Save", "Don't Save", "Cancel", &editor);
    // Open itself clears the old answer, with no frame in between, so the second asker can't take
    // an answer meant for the first.
    EXPECT_EQ(dialog.Answer(), 0);
    EXPECT_EQ(dialog.Asker(), &editor);
    Step();
    Step();
    EXPECT_TRUE(Shows("second"));
    // A scripted press only for a button the question has; the close box answers 3.
    dialog.Open("Unsaved Changes", "two buttons", "Save", "Don't Save", "");
    // With an empty third label, 3 is no button here, although it is still what the close box
    // answers.
    EXPECT_FALSE(dialog.Press(3));
    EXPECT_FALSE(dialog.Press(4));
    // 0 presses the close box, and the press is accepted even before this question has been drawn.
    ASSERT_TRUE(dialog.Press(0));
    Step();
    Step();
    EXPECT_EQ(dialog.Answer(), 3);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(dialog.Press(1)) << "nothing to press once it is gone";
}

}  // namespace
}  // namespace zorv::editor
