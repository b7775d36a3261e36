#pragma once
// The input stream turned into the Gui's frames in order: each frame takes a
// prefix of the waiting events (platform/InputPrefix.h: up to a second change
// of one key or button, a modifier change after a press, motion after a click
// ...) and leaves the rest for the next frame. A press and its release inside
// one slow frame thus reach the UI as two frames, a key keeps the modifiers it
// was pressed with, and nothing typed is lost or reordered.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/InputCodes.h"
#include "platform/InputEvent.h"

namespace zorv::ui {

struct GuiInput;

class GuiInputQueue {
public:
    // At most this many events wait; beyond it the oldest are dropped.
    static constexpr std::size_t kMaxPending = 8192;

    void Push(std::vector<platform::InputEvent> events);
    // Fills the mouse, button, key, wheel and text fields of `out` with the next
    // frame's share of the waiting events.
    void BuildFrame(GuiInput& out);
    // While a field opened for typing has yet to be drawn (Gui::TypingWaitsForField), a frame ends at
    // the first key or text: what is typed after the event that opened the field is the field's.
    void HoldKeyboard(bool hold) { m_keyboardHeld = hold; }
    // Events still wait for a frame (the loop should run one soon).
    bool HasPending() const { return !m_pending.empty(); }
    // Where the queue's held state disagrees with the device's once every event
    // has been replayed (events dropped, a device reset), the device wins.
    void SyncHeld(const std::array<bool, platform::kKeyCodeCount>& keys, const std::array<bool, 3>& buttons, float x, float y);

private:
    // Whether the event changes what the queue holds (see InputPrefix::Take).
    bool Changes(const platform::InputEvent& event) const;

    std::deque<platform::InputEvent> m_pending;
    std::array<bool, platform::kKeyCodeCount> m_keys{};
    std::array<bool, 3> m_buttons{};
    float m_x = 0.0f, m_y = 0.0f;
    bool m_keyboardHeld = false;
};

}  // namespace zorv::ui
