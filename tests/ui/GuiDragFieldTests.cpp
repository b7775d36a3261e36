// Drag fields, sliders and combo boxes under scripted mouse and keyboard frames.

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

// Runs drag fields, sliders and combo boxes in a single row of a 400 wide window and checks them
// frame by frame. Row runs the widget on the pending input and stores its return value in changed,
// so an expectation on changed speaks of the latest frame alone. MoveBy shifts the mouse and sets
// the matching delta, which drag fields turn into value steps; the tests set that delta back to 0
// before a release. Values stay with the test and are passed by pointer, while text editing and
// popup state is read from the Gui between frames.
class GuiDrags : public GuiFrames {
protected:
    // A window-wide row at the top: the control spans x 142.4 .. 392.
    template <typename F>
    void Row(F&& widget) {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1);
            changed = widget();
            gui.End();
        });
    }
    void MoveBy(float dx) {
        next.mouseX += dx;
        next.mouseDeltaX = dx;
    }
    bool changed = false;
};

TEST_F(GuiDrags, DraggingMovesBySpeedPerPixelAndBoundsStopTheValueButStillReport) {
    float v = 0.0f;
    // Equal bounds mean no bounds, so drag(0, 0) lets the value run free and drag(0, 1) holds it
    // to that range.
    auto drag = [&](float min, float max) { Row([&] { return gui.DragFloat("Value", &v, 0.1f, min, max); }); };
    MoveMouse(200, 15);
    Press();
    drag(0, 0);
    next.mouseDown[0] = 1;
    MoveBy(10);
    // 10 pixels at a speed of 0.1 add 1.0; the next move of -30 takes off 3.0 and ends at -2.0.
    drag(0, 0);
    EXPECT_TRUE(changed);
    EXPECT_NEAR(v, 1.0f, 1e-5f);
    MoveBy(-30);
    drag(0, 0);
    EXPECT_NEAR(v, -2.0f, 1e-5f) << "unbounded";
    MoveBy(-5);
    // The value enters this frame at -2.0, below the new minimum: -2.0 - 0.5 = -2.5 is clamped to
    // 0.
    drag(0, 1);
    EXPECT_FLOAT_EQ(v, 0.0f);
    MoveBy(-5);
    drag(0, 1);
    EXPECT_TRUE(changed) << "still true while the mouse moves at the bound";
    EXPECT_FLOAT_EQ(v, 0.0f);
    next.mouseDeltaX = 0;
    Release();
    drag(0, 1);
    EXPECT_FALSE(changed);

    // Integer drags round halves away from zero.
    struct Case {
        float moved;
        int32_t expected;
    };
    // 7 + 0.5 = 7.5 becomes 8, where cutting off the fraction would give 7; 7 + 0.49 = 7.49 goes
    // back to 7.
    for (const Case& c : {Case{0.5f, 8}, Case{0.49f, 7}}) {
        int32_t n = 7;
        MoveMouse(200, 15);
        Press();
        Row([&] { return gui.DragInt("Count", &n, 1.0f, 0, 0); });
        next.mouseDown[0] = 1;
        MoveBy(c.moved);
        Row([&] { return gui.DragInt("Count", &n, 1.0f, 0, 0); });
        EXPECT_EQ(n, c.expected) << c.moved;
        next.mouseDeltaX = 0;
        Release();
        Row([&] { return gui.DragInt("Count", &n, 1.0f, 0, 0); });
    }
}

// Ctrl+click the first of two fields, type, Tab, type, Tab: each field keeps what was typed into it.
TEST_F(GuiDrags, TabCarriesTheTypingToTheNextFieldOfARow) {
    // Both start at 1, so typing that gets lost leaves a 1 behind, and typing that lands in the
    // wrong field shows up there.
    float tiling[2] = {1.0f, 1.0f};
    auto row = [&] { Row([&] { return gui.DragFloat2("Tiling", tiling, 0.05f, 0.01f, 1000.0f); }); };
    row();
    MoveMouse(200, 15);  // the first of the two fields
    next.ctrl = 1;
    Press();
    row();
    next.ctrl = 0;
    Release();
    next.text = "3";
    row();
    Key(GuiKey::Tab);
    row();
    next.text = "2.5";
    row();
    Key(GuiKey::Tab);
    row();
    row();
    EXPECT_FLOAT_EQ(tiling[0], 3.0f);
    EXPECT_FLOAT_EQ(tiling[1], 2.5f) << "the second value was lost";
}

TEST_F(GuiDrags, CtrlClickEditsTheValueAsTextAndEscapeKeepsTheOldValue) {
    float v = 1.25f;
    auto drag = [&](float max) { Row([&] { return gui.DragFloat("Value", &v, 0.1f, 0.0f, max); }); };
    MoveMouse(200, 15);
    next.ctrl = 1;
    Press();
    drag(0);
    next.ctrl = 0;
    Release();
    // Text mode starts with the press frame itself: the value is written with three decimals and
    // the caret stands behind its five characters.
    EXPECT_EQ(gui.dragEditBuffer, "1.250");
    EXPECT_EQ(gui.caret, 5);
    next.text = "a2.";
    drag(0);
    EXPECT_EQ(gui.dragEditBuffer, "2.") << "the number, selected whole, is replaced; letters are dropped";
    next.text = "5";
    drag(0);
    EXPECT_EQ(gui.dragEditBuffer, "2.5") << "then typing goes on at the caret";
    Key(GuiKey::Enter);
    drag(0);
    EXPECT_TRUE(changed);
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_FALSE(gui.dragEditActive);

    // Bounded: the typed value (9) is clamped on commit.
    next.ctrl = 1;
    Press();
    drag(1);
    next.ctrl = 0;
    Release();
    next.text = "9";
    drag(1);
    Key(GuiKey::Enter);
    drag(1);
    EXPECT_FLOAT_EQ(v, 1.0f);

    // Escape leaves text mode without committing.
    next.ctrl = 1;
    Press();
    // Needs the unbounded form: with a maximum of 1, a 7 committed by mistake would be clamped to
    // 1 and look just like the old value.
    drag(0);
    next.ctrl = 0;
    Release();
    next.text = "7";
    drag(0);
    Key(GuiKey::Escape);
    drag(0);
    EXPECT_FALSE(changed);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(gui.dragEditActive);
}

// An int field holds every int32 exactly: shown, typed and dragged (through a
// float, 16777217 showed and committed as 16777216).
TEST_F(GuiDrags, AnIntFieldKeepsIntegersAboveTheFloatRangeExact) {
    // This is 2^24 + 1, the first positive whole number a 32-bit float cannot hold.
    int32_t n = 16777217;
    auto field = [&] { Row([&] { return gui.DragInt("Count", &n, 1.0f, 0, 0); }); };
    field();
    bool shown = false;
    for (const TextCmd* t : Texts()) shown = shown || t->text == "16777217";
    EXPECT_TRUE(shown);

    MoveMouse(200, 15);
    next.ctrl = 1;
    Press();
    field();
    next.ctrl = 0;
    Release();
    EXPECT_EQ(gui.dragEditBuffer, "16777217");
    // Enter on the untouched text parses the same number back, so the field must not report a
    // change.
    Key(GuiKey::Enter);
    field();
    EXPECT_FALSE(changed) << "committing the shown text changes nothing";
    EXPECT_EQ(n, 16777217);

    next.ctrl = 1;
    Press();
    field();
    next.ctrl = 0;
    Release();
    Key(GuiKey::Backspace);
    field();
    EXPECT_EQ(gui.dragEditBuffer, "") << "Backspace takes the selected number";
    // Odd again, and floats of this size step by 2, so a detour through float could not give it
    // back.
    next.text = "16777219";
    field();
    Key(GuiKey::Enter);
    field();
    EXPECT_TRUE(changed);
    EXPECT_EQ(n, 16777219);

    Press();
    field();
    next.mouseDown[0] = 1;
    // A press without Ctrl starts a drag instead of text editing; one pixel at speed 1 adds 1 and
    // gives 16777220.
    MoveBy(1);
    field();
    EXPECT_TRUE(changed);
    EXPECT_EQ(n, 16777220);
    next.mouseDeltaX = 0;
    Release();
    field();
}

TEST_F(GuiDrags, ASliderFollowsTheMouseAlongItsTrackAndShowsTwoDecimals) {
    float v = 0.0f;
    auto slider = [&] { Row([&] { return gui.SliderFloat("Level", &v, 0.0f, 10.0f); }); };
    // 400 less 8 on both sides leaves 384; the label takes 35 percent and the track the rest, from
    // 142.4 to 392, 249.6 wide.
    const float trackX = 8.0f + 0.35f * 384.0f, trackW = 0.65f * 384.0f;
    MoveMouse(trackX + trackW / 2.0f, 15);
    Press();
    slider();
    // A slider jumps to the mouse on the press itself, before any movement: halfway along 0..10 is
    // 5.
    EXPECT_TRUE(changed);
    EXPECT_NEAR(v, 5.0f, 1e-4f);
    bool shown = false;
    for (const TextCmd* t : Texts()) shown = shown || t->text == "5.00";
    EXPECT_TRUE(shown);
    // Dragging past the end stops at the maximum.
    next.mouseDown[0] = 1;
    // x = 641.6 lies outside the window; the slider still follows, because the button went down on
    // its track.
    MoveMouse(trackX + trackW * 2.0f, 15);
    slider();
    EXPECT_FLOAT_EQ(v, 10.0f);
    Release();
    slider();
    EXPECT_FALSE(changed);
    // Equal bounds: nothing happens.
    float w = 3.0f;
    MoveMouse(trackX + 10.0f, 15);
    Press();
    // The value 3 lies outside 1..1 and is still left alone, so equal bounds do not even clamp.
    Row([&] { return gui.SliderFloat("Flat", &w, 1.0f, 1.0f); });
    EXPECT_FALSE(changed);
    EXPECT_FLOAT_EQ(w, 3.0f);
    Release();
    int32_t n = 0;
    MoveMouse(trackX + trackW * 0.26f, 15);
    Press();
    Row([&] { return gui.SliderInt("Steps", &n, 0, 10); });
    // 0.26 of the way along 0..10 is 2.6, which rounds to 3 rather than being cut to 2.
    EXPECT_EQ(n, 3);
}

TEST_F(GuiDrags, AComboOpensAListAsWideAsItsFieldAndTakesKeysAndClicks) {
    const char* items[] = {"Low", "Medium", "High"};
    int32_t current = -1;
    auto combo = [&] { Row([&] { return gui.Combo("Quality", &current, items, 3); }); };
    const float fieldX = 8.0f + 0.35f * 384.0f;
    MoveMouse(fieldX + 20.0f, 15);
    Press();
    combo();
    Release();
    combo();
    combo();  // open from this frame
    const Rect list = gui.popupRectMap[gui.GetId("Quality")];
    const float rowStep = gui.style.frameHeight + gui.style.itemSpacingY;
    EXPECT_NEAR(list.w, 0.65f * 384.0f, 1e-3f);
    EXPECT_FLOAT_EQ(list.h, 2.0f + 3.0f * rowStep) << "the list ends below its last row";
    EXPECT_EQ(gui.comboHighlight, -1) << "no entry highlighted while nothing is chosen";
    Key(GuiKey::Down);
    combo();
    EXPECT_EQ(gui.comboHighlight, 0);
    Key(GuiKey::Enter);
    combo();
    EXPECT_TRUE(changed);
    EXPECT_EQ(current, 0);
    combo();
    EXPECT_FALSE(gui.openPopups.count(gui.GetId("Quality"))) << "closed at the frame end";

    // Open again and click the third entry.
    MoveMouse(fieldX + 20.0f, 15);
    Press();
    combo();
    Release();
    combo();
    combo();
    // The third row starts two row steps below the list's 2 pixel inset, and 5 more pixels put the
    // mouse inside it.
    MoveMouse(fieldX + 20.0f, list.y + 2.0f + 2.0f * rowStep + 5.0f);
    Press();
    combo();
    Release();
    combo();
    EXPECT_TRUE(changed);
    EXPECT_EQ(current, 2);
    bool preview = false;
    combo();
    for (const TextCmd* t : Texts()) preview = preview || t->text == "High";
    EXPECT_TRUE(preview);
}

TEST_F(GuiDrags, AComboWithoutAVisibleLabelTakesTheWholeRow) {
    const char* items[] = {"Low", "High"};
    struct Case {
        const char* label;
        float fieldX;
    } cases[] = {{"Quality", 8.0f + 0.35f * 384.0f}, {"##quality", 8.0f}, {"", 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int32_t current = 1;
        auto combo = [&] { Row([&] { return gui.Combo(c.label, &current, items, 2); }); };
        MoveMouse(12.0f, 15);  // just inside the row's start, where a label would be
        Press();
        combo();
        Release();
        combo();
        combo();
        const bool open = gui.openPopups.count(gui.GetId(c.label)) != 0;
        // x = 12 is inside a field that starts at 8 and left of one that starts at 142.4, so the
        // labelled combo stays shut and the other two open.
        EXPECT_EQ(open, c.fieldX < 12.0f) << "a click at the row's start opens only a combo that reaches it";
        const TextCmd* preview = FindText("High");
        ASSERT_NE(preview, nullptr);
        EXPECT_FLOAT_EQ(preview->position.x, c.fieldX + gui.style.framePaddingX) << "the preview starts the field";
        if (open) {
            const Rect list = gui.popupRectMap[gui.GetId(c.label)];
            EXPECT_FLOAT_EQ(list.x, 8.0f);
            EXPECT_FLOAT_EQ(list.w, 384.0f) << "no empty strip is left beside the field";
        }
        // The search is in lower case, so the visible label Quality of the first case does not
        // match it.
        for (const TextCmd* t : Texts()) EXPECT_EQ(t->text.find("quality"), std::string::npos) << "the id is never shown";
        MoveMouse(0, 290);
        Press();
        combo();  // a click elsewhere closes the list for the next case
        Release();
        combo();
    }
}

}  // namespace
}  // namespace zorv::ui::test
