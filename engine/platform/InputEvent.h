#pragma once
// One change of the keyboard, the mouse, a gamepad's buttons or typed text, as
// the window delivered it: one ordered stream that every reader (the game's
// input state, the UI, the console) takes in order, each event stamped with
// its own time, the modifiers held and where the pointer was.

#include <cstdint>
#include <string>

#include "platform/InputCodes.h"

namespace zorv::platform {

// The modifier bits of an event: either key of the pair held.
namespace InputModifier {
inline constexpr std::uint8_t Shift = 1;
inline constexpr std::uint8_t Ctrl = 2;
inline constexpr std::uint8_t Alt = 4;
}  // namespace InputModifier

struct InputEvent {
    enum class Kind : std::uint8_t { MouseMove, MouseButton, Wheel, Key, Text, GamepadButton };
    Kind kind = Kind::MouseMove;
    bool down = false;                         // MouseButton, Key and GamepadButton: pressed (true) or released
    bool repeat = false;                       // Key: the keyboard's auto-repeat of a held key (changes nothing)
    MouseButton button = MouseButton::Left;    // MouseButton
    KeyCode key = KeyCode::Unknown;            // Key
    GamepadButton gamepadButton = GamepadButton::A;  // GamepadButton
    float x = 0.0f, y = 0.0f;                  // where the pointer was at this event, window pixels (every kind)
    float dx = 0.0f, dy = 0.0f;                // MouseMove: relative movement
    float wheel = 0.0f;                        // Wheel: steps, positive away from the user
    std::string text;                          // Text: UTF-8
    double time = 0.0;                         // seconds on GetTimeSeconds' clock
    // InputModifier bits held at this event; a modifier key's own event carries them as it left them.
    std::uint8_t modifiers = 0;
    std::uint64_t serial = 0;                  // the event's place in the stream, counting from 1

    bool Shift() const { return (modifiers & InputModifier::Shift) != 0; }
    bool Ctrl() const { return (modifiers & InputModifier::Ctrl) != 0; }
    bool Alt() const { return (modifiers & InputModifier::Alt) != 0; }
};

}  // namespace zorv::platform
