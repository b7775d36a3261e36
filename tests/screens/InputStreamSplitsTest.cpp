// One ordered input stream read by two readers as the engine runs them: the
// game's input state, stepped once a frame (or at each fixed step) with its
// menus reading every step, and the UI's queue, replayed in passes of a Gui
// with a button, a list, a number field, shortcuts and the fields they open.
// Each sequence a hand types is delivered one event a frame and in every
// other split over frames; whatever the split, both readers end the same.

#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>

#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "screens/MenuScreen.h"
#include "tests/ui/GuiTestFixture.h"
#include "ui/GuiInputQueue.h"

namespace zorv::screens {
namespace {

using platform::KeyCode;

SDL_Event KeyEvent(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.scancode = code;
    e.key.down = down;
    return e;
}

using Events = std::vector<SDL_Event>;

struct Hand {
    Events events;
    float x = 0.0f, y = 0.0f;

    Hand& Key(SDL_Scancode code, bool down) {
        events.push_back(KeyEvent(code, down));
        return *this;
    }
    Hand& Tap(SDL_Scancode code) { return Key(code, true).Key(code, false); }
    // Letters as a keyboard types them: the key, its character, the key let go.
    Hand& Type(const char* letters) {
        static std::deque<std::string> kept;  // an event points at its text
        for (const char* c = letters; *c; ++c) {
            const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (*c - 'a'));
            Key(code, true);
            SDL_Event text{};
            text.type = SDL_EVENT_TEXT_INPUT;
            text.text.text = kept.emplace_back(1, *c).c_str();
            events.push_back(text);
            Key(code, false);
        }
        return *this;
    }
    Hand& Move(float toX, float toY) {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.x = toX;
        e.motion.y = toY;
        e.motion.xrel = toX - x;
        e.motion.yrel = toY - y;
        x = toX;
        y = toY;
        events.push_back(e);
        return *this;
    }
    Hand& Button(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = down;
        e.button.x = x;
        e.button.y = y;
        events.push_back(e);
        return *this;
    }
    Hand& Click(float atX, float atY) { return Move(atX, atY).Button(true).Button(false); }
};

// Where the Gui's widgets are drawn, window pixels.
struct Layout {
    ui::Vec2 apply, yField;
};

// The two readers and what they did.
class Readers {
public:
    Readers() : m_title(60, "TITLE", 1.0f), m_pause(61, "PAUSED", 0.6f) {
        for (const char* row : {"Start Game", "How to Play", "Settings", "Credits", "Quit"}) {
            const std::string name = row;
            m_title.AddItem(name, [this, name] {
                m_journal.push_back(name);
                if (name == "Start Game") m_top = nullptr;  // playing
            });
        }
        for (const char* row : {"Resume", "Settings", "Quit to Desktop"}) {
            const std::string name = row;
            m_pause.AddItem(name, [this, name] {
                m_journal.push_back(name);
                if (name == "Resume") m_top = nullptr;
            });
        }
        m_title.OnEnter();
        m_top = &m_title;
        m_gui.font = &ui::test::TestFont();
    }

    // One frame: the window's events arrive, the game's input takes `steps`
    // steps (the frame's and its fixed steps'), the UI up to four passes.
    void Frame(const Events& arrived, int steps) {
        m_input.BeginFrame();
        for (const SDL_Event& e : arrived) m_input.HandleEvent(e);
        m_input.EndFrame();
        GameStep();
        for (int s = 1; s < steps; ++s) {
            m_input.NextStep();
            GameStep();
        }
        m_queue.Push(m_input.TakeEvents());
        for (int pass = 0; pass < 4; ++pass) {
            ui::GuiInput in;
            m_queue.BuildFrame(in);
            m_gui.NewFrame(in, 1920.0f, 1080.0f);
            Widgets();
            m_gui.EndFrame();
            if (!m_queue.HasPending()) break;
        }
    }
    bool Pending() const { return m_input.HasPendingEvents() || m_queue.HasPending(); }
    const Layout& Drawn() const { return m_layout; }

    // Everything the readers hold at the end, one line.
    std::string EndState() const {
        std::ostringstream s;
        s << "chosen:";
        for (const std::string& row : m_journal) s << " [" << row << "]";
        s << " | title row " << m_title.selectedIndex << ", pause row " << m_pause.selectedIndex
          << (m_top == &m_pause ? ", paused" : m_top ? ", on the title" : ", playing");
        s << " | applied " << m_applied << ", delete saw " << m_deleteSaw << " | selected ";
        for (bool on : m_selected) s << (on ? '1' : '0');
        s << " | y " << m_y << " | gizmo " << m_gizmo << " | palette '" << m_palette << "' find '" << m_find << "'";
        return s.str();
    }

private:
    // Like a game's screens: Escape while playing pauses, else the top menu reads the step.
    void GameStep() {
        const bool back = m_input.IsKeyDown(KeyCode::Escape);
        const bool backPressed = back && !m_backHeld;
        m_backHeld = back;
        if (!m_top) {
            if (backPressed) {
                m_pause.OnEnter();
                m_top = &m_pause;
            }
            return;
        }
        m_top->HandleMenuInput(m_input, 1.0f, 1.0f, 0.0f, 0.0f, backPressed);
    }

    // Like the editor's panels: a button, a list, a number field, and the
    // shortcuts that open a palette and a find bar, whose fields take the typing.
    void Widgets() {
        m_gui.Begin("W", {0, 0, 400, 300}, 1);
        if (m_gui.SizedButton("Apply", {100, 26})) ++m_applied;
        m_layout.apply = Centre(m_gui.lastItemRect);
        for (int i = 0; i < 3; ++i) {
            if (m_gui.Selectable("Row " + std::to_string(i), m_selected[i])) {
                for (bool& on : m_selected) on = false;
                m_selected[i] = true;
            }
        }
        m_gui.DragFloat("Y", &m_y, 0.1f);
        m_layout.yField = {m_gui.lastItemRect.x + m_gui.lastItemRect.w * 0.8f, Centre(m_gui.lastItemRect).y};
        if (m_paletteOpen) m_gui.InputText("##palette", m_palette, sizeof(m_palette), ui::Gui::kInputOpensForTyping);
        if (m_findOpen) m_gui.InputText("##find", m_find, sizeof(m_find), ui::Gui::kInputOpensForTyping);
        m_gui.End();
        const ui::GuiInput& in = m_gui.input;
        const auto pressed = [&](KeyCode k) { return in.keyPressed[static_cast<int>(k)] != 0; };
        const bool typing = m_gui.focusedId != 0;
        if (in.ctrl && in.shift && pressed(KeyCode::P)) m_paletteOpen = true;
        if (in.ctrl && in.shift && pressed(KeyCode::A))
            for (bool& on : m_selected) on = false;  // Select None
        if (in.ctrl && !in.shift && pressed(KeyCode::F)) m_findOpen = true;
        if (!typing && !in.ctrl && pressed(KeyCode::E)) m_gizmo = "rotate";
        if (!typing && pressed(KeyCode::Delete)) m_deleteSaw = m_applied;
    }

    static ui::Vec2 Centre(const ui::Rect& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

    platform::Input m_input;
    Layout m_layout;
    MenuScreen m_title, m_pause;
    MenuScreen* m_top = nullptr;
    bool m_backHeld = false;
    std::vector<std::string> m_journal;
    ui::GuiInputQueue m_queue;
    ui::Gui m_gui;
    int m_applied = 0, m_deleteSaw = -1;
    bool m_selected[3] = {false, true, false};
    float m_y = 0.5f;
    std::string m_gizmo = "translate";
    bool m_paletteOpen = false, m_findOpen = false;
    char m_palette[32] = "";
    char m_find[32] = "";
};

// The window at 1920 x 1080 pixels: the menus' rows (x 600..1320, the title's
// from y 398 a row every 80) and the Gui's window (0..400, 0..300) lie apart.
constexpr float kCreditsRow = 398 + 3 * 80 + 32, kHowToPlayRow = 398 + 1 * 80 + 32;

struct Sequence {
    const char* name;
    Hand hand;
    const char* ends;  // a part of the end state the sequence must reach
};

std::vector<Sequence> Sequences(const Layout& at) {
    std::vector<Sequence> table;
    table.push_back({"Down Down Enter", Hand().Tap(SDL_SCANCODE_DOWN).Tap(SDL_SCANCODE_DOWN).Tap(SDL_SCANCODE_RETURN),
                     "chosen: [Settings] | title row 2"});
    table.push_back({"a click with motion after the release",
                     Hand().Click(960, kCreditsRow).Move(100, 900).Click(at.apply.x, at.apply.y).Move(700, 200),
                     "chosen: [Credits] | title row 3, pause row 0, on the title | applied 1"});
    // The modifiers let go before the letter: the letter keeps them, the typing after has none.
    table.push_back({"Ctrl+Shift+P then letters",
                     Hand().Key(SDL_SCANCODE_LCTRL, true).Key(SDL_SCANCODE_LSHIFT, true).Key(SDL_SCANCODE_P, true)
                         .Key(SDL_SCANCODE_LSHIFT, false).Key(SDL_SCANCODE_LCTRL, false).Key(SDL_SCANCODE_P, false).Type("ea"),
                     "selected 010 | y 0.5 | gizmo translate | palette 'ea'"});
    table.push_back({"Ctrl+F then letters",
                     Hand().Key(SDL_SCANCODE_LCTRL, true).Key(SDL_SCANCODE_F, true).Key(SDL_SCANCODE_LCTRL, false)
                         .Key(SDL_SCANCODE_F, false).Type("here"),
                     "gizmo translate | palette '' find 'here'"});
    // From far off straight onto the Y field, pressed, then 20 pixels while held: 0.5 + 20 x 0.1.
    table.push_back({"a press on a number field right after a long move",
                     Hand().Move(20, 1000).Move(at.yField.x, at.yField.y).Button(true).Move(at.yField.x + 20, at.yField.y).Button(false),
                     "y 2.5"});
    table.push_back({"a menu opened then a key",
                     Hand().Tap(SDL_SCANCODE_RETURN).Tap(SDL_SCANCODE_ESCAPE).Tap(SDL_SCANCODE_UP).Tap(SDL_SCANCODE_RETURN),
                     "chosen: [Start Game] [Quit to Desktop] | title row 0, pause row 2, paused"});
    Hand burst;
    burst.Move(960, kHowToPlayRow).Move(at.apply.x, at.apply.y);
    for (int click = 0; click < 8; ++click) burst.Button(true).Button(false);
    burst.Tap(SDL_SCANCODE_DELETE);
    for (int click = 0; click < 8; ++click) burst.Click(960, kHowToPlayRow);
    burst.Tap(SDL_SCANCODE_DOWN);
    table.push_back({"eight clicks then a key", burst, "title row 2, pause row 0, on the title | applied 8, delete saw 8"});
    return table;
}

// The frames of one split: how many of the events each frame delivers.
struct Split {
    std::string name;
    std::vector<size_t> sizes;
    int steps = 1;  // input steps a frame takes (fixed steps)
};

std::vector<Split> Splits(size_t count) {
    std::vector<Split> splits;
    splits.push_back({"one per frame", std::vector<size_t>(count, 1)});
    splits.push_back({"all in one frame", {count}});
    splits.push_back({"all in one frame of three fixed steps", {count}, 3});
    splits.push_back({"pairs", std::vector<size_t>((count + 1) / 2, 2)});
    for (unsigned seed : {7u, 8u, 9u}) {
        std::mt19937 random(seed);
        Split cuts{"random cuts, seed " + std::to_string(seed), {}};
        for (size_t left = count; left > 0;) {
            const size_t take = std::min<size_t>(left, std::uniform_int_distribution<size_t>(1, 5)(random));
            cuts.sizes.push_back(take);
            left -= take;
        }
        splits.push_back(cuts);
    }
    return splits;
}

std::string Replay(const Events& events, const Split& split) {
    Readers readers;
    readers.Frame({}, 1);  // lays the Gui out
    size_t at = 0;
    for (size_t size : split.sizes) {
        const Events frame(events.begin() + static_cast<std::ptrdiff_t>(at),
                           events.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, events.size())));
        at += size;
        readers.Frame(frame, split.steps);
    }
    for (int frame = 0; frame < 200 && readers.Pending(); ++frame) readers.Frame({}, split.steps);
    readers.Frame({}, split.steps);  // what the last pass changed, drawn
    return readers.EndState();
}

TEST(InputStreamSplits, EverySplitOfASequenceOverFramesEndsTheSame) {
    Readers laidOut;
    laidOut.Frame({}, 1);
    for (const Sequence& sequence : Sequences(laidOut.Drawn())) {
        SCOPED_TRACE(sequence.name);
        const Events& events = sequence.hand.events;
        const std::vector<Split> splits = Splits(events.size());
        const std::string first = Replay(events, splits.front());
        EXPECT_NE(first.find(sequence.ends), std::string::npos) << first;
        for (size_t i = 1; i < splits.size(); ++i) EXPECT_EQ(Replay(events, splits[i]), first) << splits[i].name;
    }
}

}  // namespace
}  // namespace zorv::screens
