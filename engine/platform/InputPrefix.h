#pragma once
// How much of the input stream one step of a reader takes (a frame or a fixed
// step of the game's input state, a pass of the UI): the events in order up to
// the first one the step cannot take, which waits with everything after it for
// the next step. A prefix, never a selection, so every reader sees the events
// in the order the hand made them, however they were split over frames.

#include <bitset>

#include "platform/InputCodes.h"
#include "platform/InputEvent.h"

namespace zorv::platform {

class InputPrefix {
public:
    // Starts the next step.
    void Reset() { *this = InputPrefix{}; }
    // Whether the step can take `event` after those it took; when it can, the
    // event is counted in. `changes`: the event changes what the reader holds
    // (an auto-repeat, a key already down going down or a button already up
    // going up change nothing, and are taken, but for the auto-repeat of an
    // editing key, below). A step cannot take:
    // - a second change of one key, mouse button or gamepad button;
    // - a modifier change after a key press, a button change or typing, which
    //   would change what that press or text meant (text typed before Ctrl went
    //   down is text, not a chord);
    // - pointer motion or typing after a button change, nor a button change
    //   elsewhere than the last one or after typing: a click is judged where it happened;
    // - a button press after pointer motion: what moves with a held button
    //   (a drag) moves by the motion made while it is held;
    // - typing after an editing key's press (Backspace, Enter, arrows ...), nor
    //   such a press after typing or another editing key's: their order is what
    //   they mean. A held editing key's auto-repeat counts as its press here.
    bool Take(const InputEvent& event, bool changes);

private:
    std::bitset<kKeyCodeCount> m_keys;
    std::bitset<kMouseButtonCount> m_buttons;
    std::bitset<kGamepadButtonCount> m_gamepadButtons;
    bool m_keyPressed = false;  // a key other than a modifier went down
    bool m_buttonChanged = false;
    bool m_editingKeyPressed = false;
    KeyCode m_editingKey{};  // the editing key pressed (or repeated) in this step
    bool m_textTaken = false;
    bool m_moved = false;  // motion with a distance was taken
    float m_buttonX = 0.0f, m_buttonY = 0.0f;  // where the last button change happened
};

bool IsModifierKey(KeyCode key);
// Keys whose press types a character; the others (Backspace, Enter, arrows,
// Tab ...) edit what was typed.
bool KeyTypesText(KeyCode key);

}  // namespace zorv::platform
