// A slow frame's events replayed into Gui frames: a press and its release
// inside one frame still click, a double-click is judged by the events' own
// times, and typed text keeps its order against the editing keys.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/GuiTestFixture.h"
#include "ui/GuiInputQueue.h"

namespace zorv::ui::test {
namespace {

using platform::InputEvent;
using platform::KeyCode;

class GuiInputQueueFrames : public GuiFrames {
protected:
    GuiInputQueue queue;
    std::vector<InputEvent> batch;  // what one slow frame of the window delivered
    double clock = 100.0;           // the events' own clock, in seconds

    void Move(float x, float y, double at) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseMove;
        e.x = x, e.y = y, e.time = at;
        batch.push_back(e);
    }
    void Button(bool down, float x, float y, double at) {
        InputEvent e;
        e.kind = InputEvent::Kind::MouseButton;
        e.down = down, e.x = x, e.y = y, e.time = at;
        batch.push_back(e);
    }
    void Click(float x, float y, double at) {
        Button(true, x, y, at);
        Button(false, x, y, at + 0.08);
    }
    void KeyEvent(KeyCode key, bool down) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = key, e.down = down, e.time = clock;
        batch.push_back(e);
    }
    void Tap(KeyCode key) {
        KeyEvent(key, true);
        KeyEvent(key, false);
    }
    void Text(const char* text) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = text, e.time = clock;
        batch.push_back(e);
    }
    // Hands the batch over, then runs Gui frames until the queue is empty (at
    // most `limit`); returns how many ran.
    int Replay(const std::function<void()>& widgets, int limit = 20) {
        queue.Push(std::move(batch));
        batch.clear();
        int frames = 0;
        do {
            GuiInput in;
            queue.BuildFrame(in);
            gui.NewFrame(in, width, height);
            widgets();
            gui.EndFrame();
            ++frames;
        } while (queue.HasPending() && frames < limit);
        return frames;
    }
};

// Every widget that reacts to a click, clicked by a press and release that came
// in one frame; and a press alone, held over the frame, is no click yet.
TEST_F(GuiInputQueueFrames, APressAndReleaseInOneFrameClickButtonsSelectablesAndCheckboxes) {
    int buttons = 0, selectables = 0;
    bool ticked = false;
    const auto widgets = [&] {
        gui.Begin("W", {0, 0, 400, 300}, 1);
        if (gui.SizedButton("Apply", {100, 26})) ++buttons;
        if (gui.Selectable("Crate", false)) ++selectables;
        gui.Checkbox("Active", &ticked);
        gui.End();
    };
    Replay(widgets);  // lays the window out
    Move(20, 10, clock);
    Click(20, 10, clock);
    EXPECT_EQ(Replay(widgets), 2) << "the press in one frame, the release in the next";
    EXPECT_EQ(buttons, 1);
    Click(20, 40, clock);
    Click(20, 70, clock + 0.5);
    Replay(widgets);
    EXPECT_EQ(selectables, 1);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(buttons, 1);

    Button(true, 20, 10, clock);
    Replay(widgets);
    EXPECT_EQ(buttons, 1) << "held, not released";
    Button(false, 20, 10, clock);
    Replay(widgets);
    EXPECT_EQ(buttons, 2);
}

// Two clicks are a double-click when their own stamps are under 0.3 s apart,
// whenever the frames that replay them run (here a few microseconds apart).
TEST_F(GuiInputQueueFrames, ADoubleClickIsJudgedByTheEventsTimesNotTheFrames) {
    for (const auto& [gap, doubleClick] : {std::pair{0.15, true}, std::pair{0.29, true}, std::pair{0.31, false}, std::pair{0.6, false}}) {
        SCOPED_TRACE(testing::Message() << "presses " << gap << " s apart");
        int opened = 0;
        const auto widgets = [&] {
            gui.Begin("W", {0, 0, 400, 300}, 1);
            if (gui.Selectable("Main.json", false, 1)) ++opened;
            gui.End();
        };
        Move(30, 10, clock);
        Click(30, 10, clock);
        Click(30, 10, clock + gap);
        EXPECT_EQ(Replay(widgets), 4) << "two presses and two releases, one a frame";
        EXPECT_EQ(opened, doubleClick ? 1 : 0);
        clock += 10.0;  // the next case's first click is no second click of this one
    }
}

// A key chord pressed and let go inside one frame: the key's frame still sees
// its modifier held, and a modifier let go first does not lend itself to the key.
TEST_F(GuiInputQueueFrames, AChordInsideOneFrameKeepsItsModifiers) {
    std::vector<std::string> seen;
    const auto widgets = [&] {
        if (gui.input.keyPressed[static_cast<int>(KeyCode::Z)]) seen.push_back(gui.input.ctrl ? "Ctrl+Z" : "Z");
    };
    KeyEvent(KeyCode::LeftCtrl, true);
    Tap(KeyCode::Z);
    KeyEvent(KeyCode::LeftCtrl, false);
    Tap(KeyCode::Z);
    Replay(widgets);
    EXPECT_EQ(seen, (std::vector<std::string>{"Ctrl+Z", "Z"}));
    EXPECT_FALSE(queue.HasPending());
}

// Typing, Backspace and more typing inside one frame edit the field in the
// order they were typed.
TEST_F(GuiInputQueueFrames, TextAndEditingKeysKeepTheirOrder) {
    char buf[32] = "";
    const auto widgets = [&] {
        gui.Begin("W", {0, 0, 400, 200}, 1);
        gui.InputText("##f", buf, sizeof(buf));
        gui.End();
    };
    Move(300, 15, clock);
    Click(300, 15, clock);
    Replay(widgets);
    ASSERT_NE(gui.focusedId, 0u);
    for (const char* typed : {"a", "b"}) {
        KeyEvent(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (typed[0] - 'a')), true);
        Text(typed);
    }
    Tap(KeyCode::Backspace);
    KeyEvent(KeyCode::C, true);
    Text("c");
    Replay(widgets);
    EXPECT_STREQ(buf, "ac");
}

}  // namespace
}  // namespace zorv::ui::test
