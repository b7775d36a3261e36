#include "ui/GuiInputQueue.h"

#include <algorithm>
#include <utility>

#include "ui/Gui.h"

namespace zorv::ui {
namespace {

using platform::InputEvent;
using platform::KeyCode;

bool IsModifier(KeyCode key) { return key >= KeyCode::LeftShift && key <= KeyCode::RightAlt; }

// Keys whose press types a character; the others (Backspace, Enter, arrows,
// Tab ...) edit what was typed, so their order against the text matters.
bool TypesText(KeyCode key) {
    return (key >= KeyCode::A && key <= KeyCode::Num9) || key == KeyCode::Space ||
           (key >= KeyCode::Comma && key <= KeyCode::NumPad9) || (key >= KeyCode::NumPadPlus && key <= KeyCode::NumPadDecimal);
}

}  // namespace

void GuiInputQueue::Push(std::vector<InputEvent> events) {
    for (InputEvent& event : events) m_pending.push_back(std::move(event));
    if (m_pending.size() > kMaxPending) m_pending.erase(m_pending.begin(), m_pending.end() - kMaxPending);
}

void GuiInputQueue::BuildFrame(GuiInput& out) {
    out.mouseDeltaX = out.mouseDeltaY = out.mouseWheel = 0.0f;
    out.text.clear();
    for (int b = 0; b < 3; ++b) out.mousePressed[b] = out.mouseReleased[b] = 0, out.mouseEventTime[b] = 0.0;
    std::fill(std::begin(out.keyPressed), std::end(out.keyPressed), uint8_t{0});

    std::array<bool, 3> buttonChanged{};
    std::array<bool, platform::kKeyCodeCount> keyChanged{};
    bool anyButtonChanged = false, anyKeyChanged = false, editingKeyPressed = false, textTaken = false;
    // A click or a command key (Enter, F2, a Ctrl chord) may open a field for typing: the keys and text
    // after it are the field's, so they wait for a frame that can draw it.
    bool mayOpenField = false;
    while (!m_pending.empty()) {
        const InputEvent& e = m_pending.front();
        const bool keyboard = e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Text;
        if (keyboard && (m_keyboardHeld || mayOpenField)) break;
        bool take = true;
        switch (e.kind) {
            case InputEvent::Kind::MouseMove:
                // Where a button changed is where it changed: a later move waits.
                if (anyButtonChanged) {
                    take = false;
                    break;
                }
                m_x = e.x;
                m_y = e.y;
                out.mouseDeltaX += e.dx;
                out.mouseDeltaY += e.dy;
                break;
            case InputEvent::Kind::MouseButton: {
                const auto b = static_cast<size_t>(e.button);
                if (b >= 3) break;  // side buttons: the UI reads none
                if (m_buttons[b] == e.down) break;
                const bool moved = e.x != m_x || e.y != m_y;
                if (buttonChanged[b] || textTaken || (moved && anyButtonChanged)) {
                    take = false;
                    break;
                }
                m_x = e.x;
                m_y = e.y;
                m_buttons[b] = e.down;
                (e.down ? out.mousePressed : out.mouseReleased)[b] = 1;
                out.mouseEventTime[b] = e.time;
                buttonChanged[b] = anyButtonChanged = mayOpenField = true;
                break;
            }
            case InputEvent::Kind::Wheel:
                out.mouseWheel += e.wheel;
                break;
            case InputEvent::Kind::Key: {
                const auto k = static_cast<size_t>(e.key);
                if (k == 0 || k >= m_keys.size() || m_keys[k] == e.down) break;
                const bool editing = e.down && !IsModifier(e.key) && !TypesText(e.key);
                // A modifier changing after a key or click of this frame would
                // change what that key or click meant: it waits.
                if (keyChanged[k] || (IsModifier(e.key) && (anyKeyChanged || anyButtonChanged)) || (editing && textTaken)) {
                    take = false;
                    break;
                }
                m_keys[k] = e.down;
                if (e.down) out.keyPressed[k] = 1;
                keyChanged[k] = true;
                if (!IsModifier(e.key)) anyKeyChanged = true;
                editingKeyPressed = editingKeyPressed || editing;
                const bool chord = m_keys[static_cast<size_t>(KeyCode::LeftCtrl)] || m_keys[static_cast<size_t>(KeyCode::RightCtrl)] ||
                                   m_keys[static_cast<size_t>(KeyCode::LeftAlt)] || m_keys[static_cast<size_t>(KeyCode::RightAlt)];
                mayOpenField = mayOpenField || editing || (e.down && !IsModifier(e.key) && chord);
                break;
            }
            case InputEvent::Kind::Text:
                if (editingKeyPressed || anyButtonChanged) {
                    take = false;
                    break;
                }
                out.text += e.text;
                textTaken = true;
                break;
        }
        if (!take) break;
        m_pending.pop_front();
    }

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
    if (!m_pending.empty()) return;
    m_keys = keys;
    m_buttons = buttons;
    m_x = x;
    m_y = y;
}

}  // namespace zorv::ui
