/*
 * Replays queued input events into one GuiInput at a time. Push appends to a bounded queue, and
 * BuildFrame consumes events from its front until one has to wait for the next call. Held keys,
 * buttons and the pointer position persist between calls; each event is compared with them to tell
 * a real change from a repeat. SyncHeld replaces that state with the device's, but only once the
 * queue is empty.
 */
#include "ui/GuiInputQueue.h"

#include <algorithm>
#include <utility>

#include "platform/InputPrefix.h"
#include "ui/Gui.h"

namespace zorv::ui {

using platform::InputEvent;
using platform::KeyCode;

void GuiInputQueue::Push(std::vector<InputEvent> events) {
    for (InputEvent& event : events) m_pending.push_back(std::move(event));
    // With 8200 events waiting, the first 8 go. A release lost this way leaves its key held here
    // until SyncHeld corrects it.
    if (m_pending.size() > kMaxPending) m_pending.erase(m_pending.begin(), m_pending.end() - kMaxPending);
}

// Compares with the state left by the events replayed so far, so it must run before BuildFrame
// stores the event's new state. The range tests come before the array lookups.
bool GuiInputQueue::Changes(const InputEvent& e) const {
    switch (e.kind) {
        case InputEvent::Kind::MouseButton: {
            const auto b = static_cast<size_t>(e.button);
            return b < m_buttons.size() && m_buttons[b] != e.down;  // side buttons: the UI reads none
        }
        case InputEvent::Kind::Key: {
            const auto k = static_cast<size_t>(e.key);
            return !e.repeat && k != 0 && k < m_keys.size() && m_keys[k] != e.down;
        }
        case InputEvent::Kind::GamepadButton:
            return false;  // no widget reads a gamepad
        default:
            return true;
    }
}

void GuiInputQueue::BuildFrame(GuiInput& out) {
    out.mouseDeltaX = out.mouseDeltaY = out.mouseWheel = 0.0f;
    out.text.clear();
    for (int b = 0; b < 3; ++b) out.mousePressed[b] = out.mouseReleased[b] = 0, out.mouseEventTime[b] = 0.0;
    std::fill(std::begin(out.keyPressed), std::end(out.keyPressed), uint8_t{0});
    std::fill(std::begin(out.keyRepeats), std::end(out.keyRepeats), uint8_t{0});

    platform::InputPrefix prefix;
    // A click or a command key (Enter, F2, a Ctrl chord) may open a field for typing: the keys and text
    // after it are the field's, so they wait for a pass that can draw it.
    bool mayOpenField = false;
    while (!m_pending.empty()) {
        const InputEvent& e = m_pending.front();
        const bool keyboard = e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Text;
        // Stops before Take, so the event stays at the front of the queue and the prefix never
        // counts it.
        if (keyboard && (m_keyboardHeld || mayOpenField)) break;
        const bool changes = Changes(e);
        if (!prefix.Take(e, changes)) break;
        switch (e.kind) {
            case InputEvent::Kind::MouseMove:
                m_x = e.x;
                // The position keeps the last value while deltas add up: moves of 3 and 4 report
                // 7.
                m_y = e.y;
                out.mouseDeltaX += e.dx;
                out.mouseDeltaY += e.dy;
                break;
            case InputEvent::Kind::MouseButton: {
                // Buttons outside the three tracked also leave here, which keeps the index below
                // in range.
                if (!changes) break;
                const auto b = static_cast<size_t>(e.button);
                m_x = e.x;
                m_y = e.y;
                m_buttons[b] = e.down;
                (e.down ? out.mousePressed : out.mouseReleased)[b] = 1;
                out.mouseEventTime[b] = e.time;
                mayOpenField = true;
                break;
            }
            case InputEvent::Kind::Wheel:
                out.mouseWheel += e.wheel;
                break;
            case InputEvent::Kind::Key: {
                const auto k = static_cast<size_t>(e.key);
                // A repeat counts only for a key already held, and the count stops at 255.
                if (!changes && e.repeat && e.down && k < m_keys.size() && m_keys[k] && out.keyRepeats[k] < 255) ++out.keyRepeats[k];
                if (!changes) break;
                m_keys[k] = e.down;
                if (e.down) out.keyPressed[k] = 1;
                // A key that types text, pressed without Ctrl or Alt, leaves the flag unset, so
                // ordinary typing is not split on its account.
                if (e.down && !platform::IsModifierKey(e.key) && (!platform::KeyTypesText(e.key) || e.Ctrl() || e.Alt()))
                    mayOpenField = true;
                break;
            }
            case InputEvent::Kind::Text:
                out.text += e.text;
                break;
            case InputEvent::Kind::GamepadButton:
                break;
        }
        // The reference e points into the queue, so the event is removed only after its last use.
        m_pending.pop_front();
    }

    // Held state is copied after the loop, so a key pressed in this frame shows as both pressed
    // and down.
    out.mouseX = m_x;
    out.mouseY = m_y;
    for (int b = 0; b < 3; ++b) out.mouseDown[b] = m_buttons[static_cast<size_t>(b)] ? 1 : 0;
    for (size_t k = 0; k < m_keys.size(); ++k) out.keyDown[k] = m_keys[k] ? 1 : 0;
    for (size_t k = m_keys.size(); k < std::size(out.keyDown); ++k) out.keyDown[k] = 0;
    const auto held = [&](KeyCode a, KeyCode b) -> uint8_t {
        return m_keys[static_cast<size_t>(a)] || m_keys[static_cast<size_t>(b)] ? 1 : 0;
    };
    out.shift = held(KeyCode::LeftShift, KeyCode::RightShift);
    out.ctrl = held(KeyCode::LeftCtrl, KeyCode::RightCtrl);
    out.alt = held(KeyCode::LeftAlt, KeyCode::RightAlt);
}

void GuiInputQueue::SyncHeld(const std::array<bool, platform::kKeyCodeCount>& keys, const std::array<bool, 3>& buttons,
                             float x, float y) {
    // While events wait, the device is ahead of the replay. Taking its state now would make a
    // waiting press look like no change, and the press would be lost.
    if (!m_pending.empty()) return;
    m_keys = keys;
    m_buttons = buttons;
    m_x = x;
    m_y = y;
}

}  // namespace zorv::ui
