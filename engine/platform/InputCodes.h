#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv::platform {

// Engine-wide input codes. Other subsystems pass these numbers around, so the
// values are fixed: Escape is 51, gamepad Start is 7.
enum class KeyCode : std::uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash,
    Minus, Equals, Grave,
    NumPad0, NumPad1, NumPad2, NumPad3, NumPad4, NumPad5, NumPad6, NumPad7, NumPad8, NumPad9,
    NumPadEnter, NumPadPlus, NumPadMinus, NumPadMultiply, NumPadDivide, NumPadDecimal,
    CapsLock, NumLock, ScrollLock, PrintScreen, Pause,
};
inline constexpr int kKeyCodeCount = 102; // codes 0..101, 0 never bound

enum class MouseButton : std::uint8_t { Left = 0, Right, Middle, Button4, Button5 };
inline constexpr int kMouseButtonCount = 5;

enum class GamepadButton : std::uint8_t {
    A = 0, B, X, Y, LeftBumper, RightBumper, Back, Start, Guide, LeftStick, RightStick,
    DPadUp, DPadDown, DPadLeft, DPadRight,
};
inline constexpr int kGamepadButtonCount = 15;

enum class GamepadAxis : std::uint8_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kGamepadAxisCount = 6;

// Display name; "?" for a value outside the enumeration.
std::string_view KeyCodeName(KeyCode key);

// Name lookups ignore letter case. "Unknown" is not a bindable key name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::optional<MouseButton> MouseButtonFromName(std::string_view name);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);

// Translations of SDL's numbers. Only the 69 keyboard scancodes of the key
// table translate; every other scancode gives nothing.
std::optional<KeyCode> KeyCodeFromSDLScancode(int scancode);
MouseButton MouseButtonFromSDLButton(int sdlButton);
std::optional<GamepadButton> GamepadButtonFromSDLButton(int sdlButton);

} // namespace zorv::platform
