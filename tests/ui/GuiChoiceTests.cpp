// Shortcuts, radio buttons, toggle switches and their easing, colour swatches and list boxes.

#include "tests/ui/GuiTestFixture.h"

namespace zorv::ui::test {
namespace {

// Scripts input for shortcuts, toggles, radio buttons, swatches and list boxes and checks what
// they return and draw; the easing curves are called directly, without frames. A test writes the
// coming frame's input through next, Key or Press, Frame runs the widgets, and the expectations
// read return values, the Gui's state or its draw list. A click spans two frames, press and then
// release, so the clicked widget is drawn in both.
TEST_F(GuiFrames, ShortcutsMatchTheirExactModifiersAndNeverFireUnderAFocusedField) {
    EXPECT_TRUE(gui.RegisterShortcut("Save", 19, 1));
    EXPECT_FALSE(gui.RegisterShortcut("Other", 19, 1)) << "one key combination, one entry";
    EXPECT_TRUE(gui.RegisterShortcut("Save", 19, 0));
    EXPECT_TRUE(gui.RegisterShortcut("Jump", 44, 6));
    bool save = false;
    auto frame = [&] { Frame([&] { save = gui.IsShortcutPressed("Save"); }); };
    struct Case {
        uint8_t ctrl, shift;
        bool expected;
    };
    // Save holds two entries by now, key 19 with modifiers 1 and with 0, so Ctrl and no modifier
    // both match. Ctrl with Shift equals neither entry and must not fall back to the Ctrl one.
    for (const Case& c : {Case{1, 0, true}, Case{0, 0, true}, Case{1, 1, false}}) {
        next.ctrl = c.ctrl;
        next.shift = c.shift;
        Key(19, c.shift);
        frame();
        EXPECT_EQ(save, c.expected) << int(c.ctrl) << int(c.shift);
    }
    // Both Save entries must go first, or the pair 19 and 0 would still be taken and registering
    // Plain would return false.
    gui.shortcuts.clear();
    ASSERT_TRUE(gui.RegisterShortcut("Plain", 19, 0));
    next.ctrl = 1;
    Key(19);
    Frame([&] { save = gui.IsShortcutPressed("Plain"); });
    EXPECT_FALSE(save) << "a shortcut without modifiers is not pressed while Ctrl is held";
    next.ctrl = 0;
    // No widget in the frame has this id; focus alone has to hold the shortcut back, since key and
    // modifiers now match Plain exactly.
    gui.focusedId = 77;
    Key(19);
    Frame([&] { save = gui.IsShortcutPressed("Plain"); });
    EXPECT_FALSE(save);

    Gui texts;
    texts.RegisterShortcut("a", 19, 1);
    texts.RegisterShortcut("b", 44, 6);
    texts.RegisterShortcut("c", 27, 0);
    texts.RegisterShortcut("d", 49, 0);
    texts.RegisterShortcut("e", 62, 0);
    EXPECT_EQ(texts.GetShortcutText("a"), "Ctrl+S");
    EXPECT_EQ(texts.GetShortcutText("b"), "Shift+Alt+F8");
    EXPECT_EQ(texts.GetShortcutText("c"), "0");
    // A key code without a name falls back to Key and its number, while an unregistered shortcut
    // name gives an empty text.
    EXPECT_EQ(texts.GetShortcutText("d"), "Key49");
    EXPECT_EQ(texts.GetShortcutText("e"), "Key62");
    EXPECT_EQ(texts.GetShortcutText("none"), "");
}

TEST(GuiEase, EveryCurveIsClampedToItsEnds) {
    for (int e = 0; e <= 9; ++e) {
        EXPECT_NEAR(Ease(1.5f, static_cast<Easing>(e)), 1.0f, 1e-5f) << e;
        EXPECT_NEAR(Ease(-1.0f, static_cast<Easing>(e)), 0.0f, 1e-5f) << e;
    }
    // Midpoints tell the curves apart: QuadOut gives 1 - 0.5 * 0.5 = 0.75 and CubicIn 0.5 * 0.5 *
    // 0.5 = 0.125.
    EXPECT_FLOAT_EQ(Ease(0.5f, Easing::QuadOut), 0.75f);
    EXPECT_FLOAT_EQ(Ease(0.5f, Easing::CubicIn), 0.125f);
}

TEST_F(GuiFrames, AToggleFlipsOnClickAndItsKnobEasesThereOverFiftyFrames) {
    bool value = false, clicked = false;
    auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
            clicked = gui.ToggleSwitch("Snap", &value);
            gui.End();
        });
    };
    MoveMouse(20, 15);
    Press();
    frame();
    Release();
    frame();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(value);
    const uint32_t id = gui.lastItemId;
    // The release frame was the first step toward on; count the rest.
    int frames = 1;
    // The cap of 100 ends the loop if the knob never arrives. Fifty frames from 0 to 1 average
    // 0.02 a frame.
    while (gui.animatedValues[id] < 1.0f && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    // Disabled: no click, not even with Enter while focused.
    gui.focusedId = id;
    Key(GuiKey::Enter);
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 300}, 1 | 2);
        gui.BeginDisabled();
        clicked = gui.ToggleSwitch("Snap", &value);
        gui.EndDisabled();
        gui.End();
    });
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(value);
}

TEST_F(GuiFrames, RadioButtonsSwatchesAndListBoxes) {
    int choice = 0;
    bool clicked = false;
    MoveMouse(20, 13 + 29);
    Press();
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 500}, 1 | 2);
        if (gui.RadioButton("One", choice == 0)) choice = 0;
        if (gui.RadioButton("Two", choice == 1)) choice = 1;
        gui.End();
    });
    Release();
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 500}, 1 | 2);
        if (gui.RadioButton("One", choice == 0)) choice = 0;
        if (gui.RadioButton("Two", choice == 1)) choice = 1;
        clicked = gui.ColorButton("##swatch", {1, 0, 0, 1});
        const Rect swatch = gui.lastItemRect;
        EXPECT_FLOAT_EQ(swatch.w, gui.style.frameHeight);
        EXPECT_FLOAT_EQ(swatch.h, gui.style.frameHeight);
        gui.End();
    });
    EXPECT_EQ(choice, 1);
    int grey = 0;
    // The scan covers the whole frame and not just the swatch, so nothing else in it may fill a
    // rounded rectangle with a red of 0.4.
    for (const auto& c : gui.drawList.commands) {
        if (c.Kind() == DrawCommandKind::FillRoundedRect && c.As<FillRoundedRectCmd>().color.r == 0.4f) ++grey;
    }
    EXPECT_EQ(grey, 0) << "an opaque colour has no grey underlay";

    const char* three[] = {"a", "b", "c"};
    const char* twelve[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    int32_t current = -1;
    float heightThree = 0, heightTwelve = 0;
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 500}, 1 | 2);
        (void)gui.ListBox("##three", &current, three, 3);
        // Read before the next list is drawn, because lastItemRect then holds that list's
        // rectangle.
        heightThree = gui.lastItemRect.h;
        (void)gui.ListBox("##twelve", &current, twelve, 12);
        heightTwelve = gui.lastItemRect.h;
        gui.End();
    });
    EXPECT_FLOAT_EQ(heightThree, 3.0f * gui.style.frameHeight);
    // Twelve entries are held to seven rows, whereas three get just the rows they need.
    EXPECT_FLOAT_EQ(heightTwelve, 7.0f * gui.style.frameHeight);
}

}  // namespace
}  // namespace zorv::ui::test
