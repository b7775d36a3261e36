/*
 * Converts touch samples to canvas coordinates, assigns fingers to controls, and offers the result
 * as gamepad state and as drawing data. A finger claims the stick or a button only when it goes
 * down; from then on its samples belong to that control wherever it moves, until it ends or is
 * cancelled. HandleTouch changes the state while WriteToInput and GetDrawState only read it, so a
 * frame's samples go in before either is called.
 */
#include "platform/TouchControlsOverlay.h"

#include <cmath>

#include "platform/Input.h"
#include "platform/TouchGestureRecognizer.h"

namespace zorv::platform {
namespace {

bool Within(float px, float py, float cx, float cy, float radius) {
    const float dx = px - cx;
    const float dy = py - cy;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

TouchControlsOverlay::TouchControlsOverlay()
    : m_buttons{{
          {GamepadButton::A, "A", 1690.0f, 880.0f, 72.0f},
          {GamepadButton::B, "B", 1830.0f, 760.0f, 62.0f},
          {GamepadButton::X, "X", 1550.0f, 760.0f, 62.0f},
          {GamepadButton::Y, "Y", 1690.0f, 640.0f, 62.0f},
          {GamepadButton::Start, "II", 1870.0f, 50.0f, 40.0f},
      }} {
    // Puts the knob and the origin at the stick's rest position, which their zero initialisers do
    // not hold.
    Reset();
}

void TouchControlsOverlay::SetCanvasMapping(float scaleX, float scaleY, float offsetX, float offsetY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

void TouchControlsOverlay::UpdateStick(float cx, float cy) {
    float ox = cx - m_stickOriginX;
    float oy = cy - m_stickOriginY;
    const float length = std::hypot(ox, oy);
    if (length > m_knobTravel && length > 0.0f) {
        ox *= m_knobTravel / length;
        oy *= m_knobTravel / length;
    }
    if (m_knobTravel > 0.0f) {
        m_stickValueX = ox / m_knobTravel;
        m_stickValueY = oy / m_knobTravel;
    } else {
        m_stickValueX = m_stickValueY = 0.0f;
    }
    m_knobX = m_stickOriginX + ox;
    m_knobY = m_stickOriginY + oy;
}

// Leaves the origin alone: the next touch-down sets it, and GetDrawState shows the rest centre
// until then.
void TouchControlsOverlay::ReleaseStick() {
    m_stickFinger = -1;
    m_stickValueX = m_stickValueY = 0.0f;
    m_knobX = m_stickCenterX;
    m_knobY = m_stickCenterY;
}

bool TouchControlsOverlay::HandleTouch(std::int32_t finger, std::uint8_t phase, float x, float y) {
    if (phase > 3) return false;
    const auto p = static_cast<TouchPhase>(phase);
    const bool ending = p == TouchPhase::Ended || p == TouchPhase::Cancelled;
    const float cx = (x - m_offsetX) * m_scaleX;
    const float cy = (y - m_offsetY) * m_scaleY;

    // Owners are looked up first, so a held finger keeps its control after sliding off it or over
    // another one.
    if (m_stickFinger != -1 && finger == m_stickFinger) {
        if (ending) ReleaseStick();
        else UpdateStick(cx, cy);
        return true;
    }
    for (std::int32_t& held : m_buttonFingers) {
        if (held != -1 && held == finger) {
            if (ending) held = -1;
            return true;
        }
    }
    if (p != TouchPhase::Began) return false;
    if (m_stickFinger == -1 && Within(cx, cy, m_stickCenterX, m_stickCenterY, m_stickZoneRadius)) {
        m_stickFinger = finger;
        // The stick floats: its origin is where the finger landed, so the first value is zero
        // wherever in the zone that was.
        m_stickOriginX = cx;
        m_stickOriginY = cy;
        UpdateStick(cx, cy);
        return true;
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const TouchControlButton& b = m_buttons[i];
        if (!Within(cx, cy, b.x, b.y, b.radius)) continue;
        // A second finger on a held button is refused, and the first one keeps it.
        if (m_buttonFingers[i] != -1) return false;
        m_buttonFingers[i] = finger;
        return true;
    }
    return false;
}

void TouchControlsOverlay::Reset() {
    ReleaseStick();
    m_stickOriginX = m_stickCenterX;
    m_stickOriginY = m_stickCenterY;
    m_buttonFingers.fill(-1);
}

void TouchControlsOverlay::WriteToInput(Input& input) const {
    input.SetGamepadAxis(GamepadAxis::LeftX, m_stickValueX);
    input.SetGamepadAxis(GamepadAxis::LeftY, m_stickValueY);
    // Released buttons are written too, so a lifted finger reaches Input as false on the next
    // call.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) input.SetGamepadButton(m_buttons[i].button, m_buttonFingers[i] != -1);
}

// Positions are in canvas units, not window pixels.
TouchControlsDrawState TouchControlsOverlay::GetDrawState() const {
    TouchControlsDrawState s;
    s.stickHeld = m_stickFinger != -1;
    s.stickBaseX = s.stickHeld ? m_stickOriginX : m_stickCenterX;
    s.stickBaseY = s.stickHeld ? m_stickOriginY : m_stickCenterY;
    s.stickZoneRadius = m_stickZoneRadius;
    s.knobX = s.stickHeld ? m_knobX : m_stickCenterX;
    s.knobY = s.stickHeld ? m_knobY : m_stickCenterY;
    s.knobRadius = m_knobRadius;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const TouchControlButton& b = m_buttons[i];
        s.buttons[i] = TouchControlsDrawState::Button{b.x, b.y, b.radius, b.label, m_buttonFingers[i] != -1};
    }
    return s;
}

}  // namespace zorv::platform
