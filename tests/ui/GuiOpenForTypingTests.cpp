// A field opened for typing by a key, a click or a shortcut takes every key and letter typed after
// the event that opened it, however the window's events fall into frames and whichever frame first
// draws the field: the level, drawn before the field, sees none of them. The field starts as its
// opener asked (the old name selected, a file's stem selected, a search emptied).

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/ui/GuiTestFixture.h"
#include "ui/GuiInputQueue.h"

namespace zorv::ui::test {
namespace {

using platform::InputEvent;
using platform::KeyCode;

enum class Opener { F2, CtrlF, Click };
enum class Drawn {
    NextFrame,   // a rename box in place of the row, from the frame after (flagged)
    SameFrame,   // a find bar drawn after its opener in the same frame (flagged)
    Popup,       // a modal asked for by the opener, opened by the frame after that (its first field)
    Focused,     // a search always drawn, given the keys by FocusLastItem (the outliner's on Ctrl+F)
};

struct Opening {
    const char* name;
    Opener opener;
    Drawn drawn;
    TypingStart start;
    const char* before;  // the field's text as it opens
    const char* after;   // once "qwer" is typed
};

void PrintTo(const Opening& o, std::ostream* os) { *os << o.name; }

InputEvent KeyEvent(KeyCode key, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    return e;
}

InputEvent TextEvent(char c) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = std::string(1, c);
    return e;
}

InputEvent ButtonEvent(bool down, float x, float y) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseButton;
    e.down = down;
    e.x = x;
    e.y = y;
    return e;
}

class OpenForTyping : public GuiFrames, public ::testing::WithParamInterface<Opening> {
protected:
    GuiInputQueue queue;
    char field[64] = {};
    std::string levelSaw;  // letters the level took: typed text and letter keys (a Ctrl chord's aside)
    bool opened = false, openedBefore = false, popupAsked = false, focusAsked = false;
    Rect menuRow;

    void SetUp() override {
        GuiFrames::SetUp();
        std::strcpy(field, GetParam().before);
    }

    void Open() {
        if (opened) return;
        opened = true;
        gui.OpenForTyping(GetParam().start);
        if (GetParam().drawn == Drawn::Focused) focusAsked = true;
    }

    // One frame as the editor draws it: the level's keys first, then the windows.
    void Widgets() {
        const Opening& o = GetParam();
        const GuiInput& in = gui.input;
        if (!gui.KeyboardTaken()) {
            levelSaw += in.text;
            for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z) && !in.ctrl; ++k)
                if (in.keyPressed[k]) levelSaw += static_cast<char>('A' + k - static_cast<int>(KeyCode::A));
            if (o.opener == Opener::F2 && in.keyPressed[static_cast<int>(KeyCode::F2)]) Open();
            if (o.opener == Opener::CtrlF && in.ctrl && in.keyPressed[static_cast<int>(KeyCode::F)]) Open();
        }
        gui.Begin("W", {0, 0, 400, 300}, 1);
        if (gui.Selectable("Rename", false) && o.opener == Opener::Click) Open();
        menuRow = gui.lastItemRect;
        switch (o.drawn) {
            case Drawn::NextFrame:
                if (openedBefore) gui.InputText("##rename", field, sizeof(field), 1 | Gui::kInputOpensForTyping);
                break;
            case Drawn::SameFrame:
                if (opened) gui.InputText("##find", field, sizeof(field), Gui::kInputOpensForTyping);
                break;
            case Drawn::Focused:
                gui.InputTextWithHint("##search", "Search...", field, sizeof(field));
                if (std::exchange(focusAsked, false)) gui.FocusLastItem();
                break;
            case Drawn::Popup:
                if (popupAsked) gui.OpenPopup("Rename Asset");
                popupAsked = false;
                if (opened && !openedBefore) popupAsked = true;  // asked for, opened by the next frame's start
                if (gui.BeginPopupModal("Rename Asset")) {
                    gui.InputText("##name", field, sizeof(field), 1);
                    gui.EndPopup();
                }
                break;
        }
        gui.End();
        openedBefore = opened;
    }

    void Frame() {
        GuiInput in;
        queue.HoldKeyboard(gui.TypingWaitsForField());
        queue.BuildFrame(in);
        gui.NewFrame(in, width, height);
        Widgets();
        gui.EndFrame();
    }

    // The opener, then "qwer" typed as a hand types it.
    std::vector<InputEvent> Sequence() const {
        std::vector<InputEvent> events;
        switch (GetParam().opener) {
            case Opener::F2:
                events = {KeyEvent(KeyCode::F2, true), KeyEvent(KeyCode::F2, false)};
                break;
            case Opener::CtrlF:
                events = {KeyEvent(KeyCode::LeftCtrl, true), KeyEvent(KeyCode::F, true), KeyEvent(KeyCode::F, false), KeyEvent(KeyCode::LeftCtrl, false)};
                break;
            case Opener::Click: {
                const float x = menuRow.x + 10.0f, y = menuRow.y + menuRow.h / 2.0f;
                events = {ButtonEvent(true, x, y), ButtonEvent(false, x, y)};
                break;
            }
        }
        for (char c : std::string("qwer")) {
            const auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
            events.push_back(KeyEvent(key, true));
            events.push_back(TextEvent(c));
            events.push_back(KeyEvent(key, false));
        }
        // Each with the modifiers held at it, as the stream stamps them.
        uint8_t held = 0;
        for (InputEvent& e : events) {
            if (e.kind == InputEvent::Kind::Key && e.key == KeyCode::LeftCtrl) held = e.down ? platform::InputModifier::Ctrl : 0;
            e.modifiers = held;
        }
        return events;
    }

    // The sequence handed over in pieces of these sizes, a frame after each; then frames until all is taken.
    void Deliver(const std::vector<size_t>& cuts) {
        Frame();  // lays the window out: the menu row's place
        std::vector<InputEvent> events = Sequence();
        size_t at = 0;
        for (size_t size : cuts) {
            std::vector<InputEvent> piece(events.begin() + static_cast<std::ptrdiff_t>(at),
                                          events.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, events.size())));
            at += piece.size();
            queue.Push(std::move(piece));
            Frame();
        }
        for (int i = 0; i < 60 && (queue.HasPending() || i < 3); ++i) Frame();
    }
};

// Every split of the sequence over frames: all in one, one event a frame, pairs, and random cuts.
std::vector<std::vector<size_t>> Splits() {
    std::vector<std::vector<size_t>> splits = {{100}, std::vector<size_t>(20, 1), std::vector<size_t>(10, 2)};
    std::mt19937 random(1405);
    for (int i = 0; i < 6; ++i) {
        std::vector<size_t> cuts;
        for (size_t total = 0; total < 20;) total += cuts.emplace_back(1 + random() % 5);
        splits.push_back(cuts);
    }
    return splits;
}

TEST_P(OpenForTyping, TheFieldTakesWhatIsTypedAfterItsOpenerHoweverTheFramesFall) {
    for (const std::vector<size_t>& cuts : Splits()) {
        std::string split;
        for (size_t c : cuts) split += std::to_string(c) + " ";
        SCOPED_TRACE("events a frame: " + split);
        std::strcpy(field, GetParam().before);
        levelSaw.clear();
        opened = openedBefore = popupAsked = focusAsked = false;
        gui.focusedId = gui.editTargetId = 0;
        gui.openPopups.clear();
        Deliver(cuts);
        EXPECT_STREQ(field, GetParam().after);
        EXPECT_EQ(levelSaw, "") << "letters reached the level behind the field";
        EXPECT_NE(gui.editTargetId, 0u) << "the field keeps the keyboard";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OpenForTyping,
    ::testing::Values(
        Opening{"F2RenameBoxSelectsTheOldName", Opener::F2, Drawn::NextFrame, TypingStart::SelectAll, "Crate", "qwer"},
        Opening{"MenuRowRenameSelectsTheStem", Opener::Click, Drawn::Popup, TypingStart::SelectStem, "notes.txt", "qwer.txt"},
        Opening{"CtrlFFindBarInTheSameFrame", Opener::CtrlF, Drawn::SameFrame, TypingStart::SelectAll, "", "qwer"},
        Opening{"CtrlFSearchAlwaysDrawnKeepsItsText", Opener::CtrlF, Drawn::Focused, TypingStart::KeepText, "ab", "abqwer"},
        Opening{"ClickedPaletteStartsEmpty", Opener::Click, Drawn::Popup, TypingStart::Empty, "branch", "qwer"}),
    [](const ::testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

// A modal that opens for typing over a field that would take the keys (a find bar or a rename box
// flagged to open for typing, drawn before the modal): the modal's field takes them, the one behind
// keeps its text and no focus. Both when the modal was drawn before and when it opens the first time.
TEST(OpenForTypingBehindAModal, TheModalsFieldTakesTheKeysNotTheFieldBehindIt) {
    for (const bool knownModal : {true, false}) {
        SCOPED_TRACE(knownModal ? "a modal begun before" : "a modal begun the first time");
        Gui gui;
        gui.font = &TestFont();
        GuiInputQueue queue;
        char behind[32] = "hello", name[32] = "notes.txt";
        bool ask = false, asked = false;
        const auto frame = [&](std::vector<InputEvent> events) {
            queue.Push(std::move(events));
            GuiInput in;
            queue.HoldKeyboard(gui.TypingWaitsForField());
            queue.BuildFrame(in);
            gui.NewFrame(in, 400, 300);
            gui.Begin("W", {0, 0, 400, 300}, 1);
            gui.InputText("##find", behind, sizeof(behind), Gui::kInputOpensForTyping);
            if (std::exchange(ask, false)) {
                gui.OpenPopup("Rename Asset");
                gui.OpenForTyping(TypingStart::SelectStem);
                asked = true;
            }
            if ((knownModal || asked) && gui.BeginPopupModal("Rename Asset")) {
                gui.InputText("##name", name, sizeof(name), 1);
                gui.EndPopup();
            }
            gui.End();
            gui.EndFrame();
        };
        frame({});
        frame({});
        gui.focusedId = gui.editTargetId = 0;  // the find bar let go
        ask = true;
        frame({});
        std::vector<InputEvent> typed;
        for (char c : std::string("qw")) {
            const auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
            typed.push_back(KeyEvent(key, true));
            typed.push_back(TextEvent(c));
            typed.push_back(KeyEvent(key, false));
        }
        frame(std::move(typed));
        for (int i = 0; i < 8; ++i) frame({});
        EXPECT_STREQ(name, "qw.txt");
        EXPECT_STREQ(behind, "hello");
    }
}

// A field opened for typing that never comes holds the keys back a few frames only, and says so.
TEST(OpenForTypingLapse, AFieldNeverDrawnLetsTheKeysGoOn) {
    LogLines log;
    Gui gui;
    gui.font = &TestFont();
    GuiInputQueue queue;
    std::string levelSaw;
    gui.NewFrame({}, 400, 300);
    gui.OpenForTyping(TypingStart::SelectAll);
    gui.EndFrame();
    queue.Push({KeyEvent(KeyCode::Q, true), TextEvent('q'), KeyEvent(KeyCode::Q, false)});
    for (int frame = 0; frame < Gui::kTypingOpenFrames + 3; ++frame) {
        GuiInput in;
        queue.HoldKeyboard(gui.TypingWaitsForField());
        queue.BuildFrame(in);
        gui.NewFrame(in, 400, 300);
        if (!gui.KeyboardTaken()) levelSaw += gui.input.text;
        gui.EndFrame();
    }
    EXPECT_EQ(levelSaw, "q");
    EXPECT_FALSE(queue.HasPending());
    EXPECT_TRUE(log.Contains("Gui: a field opened for typing was not drawn within"));
}

}  // namespace
}  // namespace zorv::ui::test
