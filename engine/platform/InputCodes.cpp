/*
 * Translates between the input enums, their text names and SDL's numeric codes. Names go through
 * constant tables in which an entry's index is its enum value, so one search and one
 * bounds-checked lookup serve them. SDL codes use arithmetic where both sides number a run
 * consecutively and switches for the rest. A name or SDL code without a match gives an empty
 * result, except an unknown mouse button number.
 */
#include "platform/InputCodes.h"

#include "platform/private/AsciiCase.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_scancode.h>

#include <array>

namespace zorv::platform {
namespace {

// Position is meaning: "Unknown" is 0, "A" is 1, so an entry moved or inserted here must move in
// KeyCode too. Too many names fail to compile, but too few leave empty names at the end without an
// error.
constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Comma", "Period", "Slash", "Semicolon", "Quote", "LeftBracket", "RightBracket",
    "Backslash", "Minus", "Equals", "Grave",
    "NumPad0", "NumPad1", "NumPad2", "NumPad3", "NumPad4",
    "NumPad5", "NumPad6", "NumPad7", "NumPad8", "NumPad9",
    "NumPadEnter", "NumPadPlus", "NumPadMinus", "NumPadMultiply", "NumPadDivide", "NumPadDecimal",
    "CapsLock", "NumLock", "ScrollLock", "PrintScreen", "Pause",
};

constexpr std::array<std::string_view, kMouseButtonCount> kMouseNames = {
    "Left", "Right", "Middle", "Button4", "Button5",
};

// This order is not SDL's: "LeftBumper" sits at 4, where SDL has Back, which is why
// GamepadButtonFromSDLButton maps case by case.
constexpr std::array<std::string_view, kGamepadButtonCount> kPadButtonNames = {
    "A", "B", "X", "Y", "LeftBumper", "RightBumper", "Back", "Start", "Guide",
    "LeftStick", "RightStick", "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};

constexpr std::array<std::string_view, kGamepadAxisCount> kPadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// The index of the first match is cast to the enum. Entries below first are skipped without
// shifting the rest: with first 1, "a" still matches at index 1.
template <typename Enum, std::size_t N>
std::optional<Enum> FindName(const std::array<std::string_view, N>& names, std::string_view name,
                             std::size_t first = 0) {
    for (std::size_t i = first; i < N; ++i)
        if (detail::EqualsIgnoreCase(names[i], name)) return static_cast<Enum>(i);
    return std::nullopt;
}

template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, std::size_t index) {
    // An enum can hold a value past the table, so the index is tested first. The view points at a
    // string literal and stays valid after the call.
    return index < N ? names[index] : std::string_view("?");
}

} // namespace

std::string_view KeyCodeName(KeyCode key) { return NameAt(kKeyNames, static_cast<std::size_t>(key)); }

// The search starts at 1 to skip "Unknown", so KeyCodeName's text for KeyCode::Unknown does not
// read back.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) { return FindName<KeyCode>(kKeyNames, name, 1); }
std::optional<MouseButton> MouseButtonFromName(std::string_view name) { return FindName<MouseButton>(kMouseNames, name); }
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return FindName<GamepadButton>(kPadButtonNames, name);
}
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) { return FindName<GamepadAxis>(kPadAxisNames, name); }

std::optional<KeyCode> KeyCodeFromSDLScancode(int scancode) {
    // Letters run consecutively in SDL and must do so in KeyCode: D is 3 past SDL_SCANCODE_A and
    // becomes KeyCode::A + 3.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // SDL orders the main-row digits 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Num1) + (scancode - SDL_SCANCODE_1));
    // F13 and up lie outside this run in SDL and end at the switch's default.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
    // Zero follows 9 in SDL but precedes 1 in kKeyNames, so the offset used for 1 to 9 cannot
    // reach it.
    case SDL_SCANCODE_0: return KeyCode::Num0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Enter;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::Up;
    case SDL_SCANCODE_DOWN: return KeyCode::Down;
    case SDL_SCANCODE_LEFT: return KeyCode::Left;
    case SDL_SCANCODE_RIGHT: return KeyCode::Right;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightCtrl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    // The developer console's toggle: without it the key could never open the console.
    case SDL_SCANCODE_GRAVE: return KeyCode::Grave;
    default: return std::nullopt;
    }
}

// SDL numbers middle 2 and right 3, while kMouseNames has Right before Middle, so a plain offset
// would swap them. The result is not optional: a caller cannot tell an unknown number from the
// left button.
MouseButton MouseButtonFromSDLButton(int sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Button4;
    case SDL_BUTTON_X2: return MouseButton::Button5;
    default: return MouseButton::Left; // SDL_BUTTON_LEFT and any unknown number
    }
}

// SDL names the face buttons by position, so A is the bottom one whatever the pad prints on it.
// Buttons not listed, such as paddles, give an empty result.
std::optional<GamepadButton> GamepadButtonFromSDLButton(int sdlButton) {
    switch (sdlButton) {
    case SDL_GAMEPAD_BUTTON_SOUTH: return GamepadButton::A;
    case SDL_GAMEPAD_BUTTON_EAST: return GamepadButton::B;
    case SDL_GAMEPAD_BUTTON_WEST: return GamepadButton::X;
    case SDL_GAMEPAD_BUTTON_NORTH: return GamepadButton::Y;
    case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: return GamepadButton::LeftBumper;
    case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: return GamepadButton::RightBumper;
    case SDL_GAMEPAD_BUTTON_BACK: return GamepadButton::Back;
    case SDL_GAMEPAD_BUTTON_START: return GamepadButton::Start;
    case SDL_GAMEPAD_BUTTON_GUIDE: return GamepadButton::Guide;
    case SDL_GAMEPAD_BUTTON_LEFT_STICK: return GamepadButton::LeftStick;
    case SDL_GAMEPAD_BUTTON_RIGHT_STICK: return GamepadButton::RightStick;
    case SDL_GAMEPAD_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
    default: return std::nullopt;
    }
}

} // namespace zorv::platform
