/*
 * Decides, event by event, whether the current step may still take the next input event, by
 * checking it against flags and bitsets that record what the step took before. Each refusal
 * returns before any of that state is written, so a refused event leaves no trace. After Reset the
 * state is empty and refuses nothing, so the event that ended one step can open the next.
 */
#include "platform/InputPrefix.h"

#include <cstddef>

namespace zorv::platform {

// This and KeyTypesText compare ranges, so they depend on the order of the KeyCode enumerators.
bool IsModifierKey(KeyCode key) { return key >= KeyCode::LeftShift && key <= KeyCode::RightAlt; }

bool KeyTypesText(KeyCode key) {
    // The ranges leave out NumPadEnter, which sits between NumPad9 and NumPadPlus and so counts as
    // an editing key, as Enter does.
    return (key >= KeyCode::A && key <= KeyCode::Num9) || key == KeyCode::Space ||
           (key >= KeyCode::Comma && key <= KeyCode::NumPad9) ||
           (key >= KeyCode::NumPadPlus && key <= KeyCode::NumPadDecimal);
}

bool InputPrefix::Take(const InputEvent& event, bool changes) {
    switch (event.kind) {
    case InputEvent::Kind::MouseMove:
        if (m_buttonChanged) return false;
        // Sticky for the whole step; a motion event with zero distance does not set it and so does
        // not block a later press.
        m_moved = m_moved || event.dx != 0.0f || event.dy != 0.0f;
        return true;
    case InputEvent::Kind::Wheel:
        return true;
    case InputEvent::Kind::Text:
        if (m_editingKeyPressed || m_buttonChanged) return false;
        m_textTaken = true;
        return true;
    case InputEvent::Kind::MouseButton: {
        if (!changes) return true;
        const auto b = static_cast<std::size_t>(event.button);
        if (b >= m_buttons.size()) return true;
        const bool elsewhere = event.x != m_buttonX || event.y != m_buttonY;
        // Motion blocks only a press, so a drag's last motion and its release fit in one step.
        if (m_buttons[b] || m_textTaken || (m_buttonChanged && elsewhere) || (event.down && m_moved)) return false;
        m_buttons[b] = true;
        m_buttonChanged = true;
        m_buttonX = event.x;
        m_buttonY = event.y;
        return true;
    }
    case InputEvent::Kind::Key: {
        const auto k = static_cast<std::size_t>(event.key);
        if (k == 0 || k >= m_keys.size()) return true;
        const bool modifier = IsModifierKey(event.key);
        // A held editing key's auto-repeat acts as its press does: its order with the typing and the
        // modifiers it came with are what it means.
        if (!changes && event.repeat && event.down && !modifier && !KeyTypesText(event.key)) {
            // The repeat does not mark m_keys, so the release of the same key can still be taken
            // in this step.
            if (m_textTaken || (m_editingKeyPressed && m_editingKey != event.key)) return false;
            m_keyPressed = m_editingKeyPressed = true;
            m_editingKey = event.key;
            return true;
        }
        if (!changes) return true;
        const bool editing = event.down && !modifier && !KeyTypesText(event.key);
        // Shift down then A down fits in one step, but Shift up after that waits, because A's
        // press was made with Shift held.
        if (m_keys[k] || (modifier && (m_keyPressed || m_buttonChanged || m_textTaken)) ||
            (editing && (m_textTaken || (m_editingKeyPressed && m_editingKey != event.key))))
            return false;
        if (editing) m_editingKey = event.key;
        m_keys[k] = true;
        // Releases do not count here, so a modifier may still change after another key went up.
        m_keyPressed = m_keyPressed || (event.down && !modifier);
        m_editingKeyPressed = m_editingKeyPressed || editing;
        return true;
    }
    case InputEvent::Kind::GamepadButton: {
        if (!changes) return true;
        const auto b = static_cast<std::size_t>(event.gamepadButton);
        if (b >= m_gamepadButtons.size()) return true;
        if (m_gamepadButtons[b]) return false;
        m_gamepadButtons[b] = true;
        return true;
    }
    }
    return true;
}

}  // namespace zorv::platform
