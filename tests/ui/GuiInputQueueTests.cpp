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
public:  // the cases' tables write the events through these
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
    // A field holding "notes", the caret at its end, then what `typed` writes, each event stamped with
    // the modifiers held at it as the stream does, replayed in one batch or one event a frame: the field's text.
    std::string EditNotes(const std::function<void(GuiInputQueueFrames&)>& typed, bool oneAFrame = false) {
        char buf[32] = "";
        const auto widgets = [&] {
            gui.Begin("W", {0, 0, 400, 200}, 1);
            gui.InputText("##f", buf, sizeof(buf));
            gui.End();
        };
        Move(300, 15, clock);
        Click(300, 15, clock);
        Text("notes");
        Replay(widgets);
        typed(*this);
        uint8_t held = 0;
        for (InputEvent& e : batch) {
            if (e.kind == InputEvent::Kind::Key && e.key == KeyCode::LeftCtrl) held = e.down ? platform::InputModifier::Ctrl : 0;
            e.modifiers = held;
        }
        if (oneAFrame) {
            std::vector<InputEvent> events = std::move(batch);
            batch.clear();
            for (InputEvent& e : events) {
                batch.push_back(std::move(e));
                Replay(widgets, 1);
            }
        }
        Replay(widgets);
        gui.focusedId = gui.editTargetId = 0;
        clock += 10.0;
        return buf;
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
    const std::string typed = EditNotes([](GuiInputQueueFrames& f) {
        for (const char* letter : {"a", "b"}) {
            f.KeyEvent(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter[0] - 'a')), true);
            f.Text(letter);
        }
        f.Tap(KeyCode::Backspace);
        f.KeyEvent(KeyCode::C, true);
        f.Text("c");
    });
    EXPECT_EQ(typed, "notesac");
}

// A held key's auto-repeats edit a field as its presses do, in their place among the letters and
// with the modifiers they came with, however many fall into one frame.
TEST_F(GuiInputQueueFrames, AHeldEditingKeyRepeatsInTheFieldInOrder) {
    struct Case {
        const char* name;
        std::function<void(GuiInputQueueFrames&)> held;
        const char* after;  // "notes" typed first, the caret at its end
    };
    const auto repeat = [](GuiInputQueueFrames& f, KeyCode key, int times) {
        f.KeyEvent(key, true);
        for (int i = 0; i < times; ++i) {
            f.KeyEvent(key, true);
            f.batch.back().repeat = true;
        }
        f.KeyEvent(key, false);
    };
    const std::vector<Case> cases = {
        {"Backspace held", [&](GuiInputQueueFrames& f) { repeat(f, KeyCode::Backspace, 3); }, "n"},
        {"Left held, then a letter", [&](GuiInputQueueFrames& f) { repeat(f, KeyCode::Left, 2); f.KeyEvent(KeyCode::X, true); f.Text("x"); }, "noxtes"},
        {"a letter, Backspace held, a letter", [&](GuiInputQueueFrames& f) { f.Text("ab"); repeat(f, KeyCode::Backspace, 2); f.Text("c"); }, "notec"},
        {"Left held, then Delete held", [&](GuiInputQueueFrames& f) { repeat(f, KeyCode::Left, 3); repeat(f, KeyCode::Delete, 1); }, "nes"},
        {"Shift goes down while Left repeats", [&](GuiInputQueueFrames& f) {
             f.KeyEvent(KeyCode::Left, true);
             f.KeyEvent(KeyCode::LeftShift, true);
             f.KeyEvent(KeyCode::Left, true);
             f.batch.back().repeat = true;
             f.KeyEvent(KeyCode::Left, false);
             f.KeyEvent(KeyCode::LeftShift, false);
             f.Text("x");
         }, "notxs"},
    };
    for (const Case& c : cases) EXPECT_EQ(EditNotes(c.held), c.after) << c.name;
}

// Ctrl+A selects the whole field and what is typed next replaces it, wherever the frames fall:
// letters typed before Ctrl goes down stay letters (no chord of it), Ctrl let go before or after
// the A. Each sequence is replayed all in one frame and one event a frame.
TEST_F(GuiInputQueueFrames, CtrlAThenLettersReplaceTheText) {
    const auto ctrl = [](GuiInputQueueFrames& f, bool down) { f.KeyEvent(KeyCode::LeftCtrl, down); };
    const auto letters = [](GuiInputQueueFrames& f, const char* typed, bool withKeys) {
        for (const char* c = typed; *c; ++c) {
            const auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (*c - 'a'));
            if (withKeys) f.KeyEvent(key, true);
            f.Text(std::string(1, *c).c_str());
            if (withKeys) f.KeyEvent(key, false);
        }
    };
    struct Case {
        const char* name;
        std::function<void(GuiInputQueueFrames&)> typed;
        const char* after;  // over "notes"
    };
    const std::vector<Case> cases = {
        {"Ctrl+A, letters", [&](GuiInputQueueFrames& f) { ctrl(f, true); f.Tap(KeyCode::A); ctrl(f, false); letters(f, "qw", true); }, "qw"},
        {"Ctrl let go before the A", [&](GuiInputQueueFrames& f) { ctrl(f, true); f.KeyEvent(KeyCode::A, true); ctrl(f, false); f.KeyEvent(KeyCode::A, false); letters(f, "qw", true); }, "qw"},
        {"letters by the text alone, then Ctrl+A", [&](GuiInputQueueFrames& f) { letters(f, "xy", false); ctrl(f, true); f.Tap(KeyCode::A); ctrl(f, false); letters(f, "qw", false); }, "qw"},
        {"letters by the text alone, then Ctrl+Backspace", [&](GuiInputQueueFrames& f) { letters(f, " xy", false); ctrl(f, true); f.Tap(KeyCode::Backspace); ctrl(f, false); }, "notes "},
        {"letters by the text alone, then Ctrl+Left", [&](GuiInputQueueFrames& f) { letters(f, " xy", false); ctrl(f, true); f.Tap(KeyCode::Left); ctrl(f, false); letters(f, "q", false); }, "notes qxy"},
    };
    for (const Case& c : cases)
        for (const bool oneAFrame : {false, true})
            EXPECT_EQ(EditNotes(c.typed, oneAFrame), c.after) << c.name << (oneAFrame ? ", one event a frame" : ", in one frame");
}

}  // namespace
}  // namespace zorv::ui::test
