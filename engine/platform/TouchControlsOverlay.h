/*
 * Holds the control layout, the window-to-canvas mapping and which finger owns which control. The
 * mapping must be set before touches are handled, because samples are converted as they arrive.
 * Buttons are matched by index across the layout, the owning fingers and the draw state, so the
 * three arrays must keep the same length and order.
 */
#pragma once
// On-screen touch controls: a floating stick and five buttons on the 1920 x
// 1080 canvas, written into Input as a virtual gamepad. Main thread only.

#include <array>
#include <cstdint>
#include <string>

#include "platform/InputCodes.h"
#include "platform/TouchCanvasMapping.h"

namespace zorv::platform {

class Input;

struct TouchControlButton {
    GamepadButton button = GamepadButton::A;
    std::string label;
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
};

struct TouchControlsDrawState {
    struct Button {
        float x, y, radius;
        std::string label;
        bool pressed;
    };
    bool visible = true;
    float stickBaseX = 0.0f;
    float stickBaseY = 0.0f;
    float stickZoneRadius = 0.0f;
    float knobX = 0.0f;
    float knobY = 0.0f;
    float knobRadius = 0.0f;
    bool stickHeld = false;
    std::array<Button, 5> buttons{};
};

class TouchControlsOverlay {
public:
    TouchControlsOverlay();

    // Takes effect from the next sample; a held stick keeps the origin it already has in canvas
    // units.
    void SetCanvasMapping(float scaleX, float scaleY, float offsetX, float offsetY);
    void SetCanvasMapping(const TouchCanvasMapping& m) { SetCanvasMapping(m.scaleX, m.scaleY, m.offsetX, m.offsetY); }
    // True when the overlay took the sample (x, y in window pixels).
    bool HandleTouch(std::int32_t finger, std::uint8_t phase, float x, float y);
    // Lets go of every finger; one that is still down is ignored until it goes down again.
    void Reset();
    void WriteToInput(Input& input) const;
    TouchControlsDrawState GetDrawState() const;

    float StickValueX() const { return m_stickValueX; }
    float StickValueY() const { return m_stickValueY; }
    float KnobX() const { return m_knobX; }
    float KnobY() const { return m_knobY; }
    // An index past the last button reads as not held.
    bool IsButtonHeld(std::size_t index) const { return index < m_buttonFingers.size() && m_buttonFingers[index] != -1; }

private:
    void UpdateStick(float cx, float cy);
    void ReleaseStick();

    float m_stickCenterX = 260.0f;
    float m_stickCenterY = 820.0f;
    float m_stickZoneRadius = 170.0f;
    // Canvas units from the touch-down point to full deflection.
    float m_knobTravel = 110.0f;
    float m_knobRadius = 62.0f;
    std::array<TouchControlButton, 5> m_buttons;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    // -1 means that no finger holds the stick.
    std::int32_t m_stickFinger = -1;
    float m_stickOriginX = 0.0f;
    float m_stickOriginY = 0.0f;
    // Each in -1..1; a diagonal is limited by its length, so both cannot reach 1 together.
    float m_stickValueX = 0.0f;
    float m_stickValueY = 0.0f;
    float m_knobX = 0.0f;
    float m_knobY = 0.0f;
    // The finger on the button at the same index in m_buttons, -1 for none.
    std::array<std::int32_t, 5> m_buttonFingers{-1, -1, -1, -1, -1};
};

}  // namespace zorv::platform
