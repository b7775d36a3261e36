#pragma once

#include "platform/InputCodes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv::platform {

enum class BindingKind : std::uint8_t { Key = 0, Mouse = 1, Gamepad = 2 };

// One source of an action or axis. A gamepad binding carries both a button
// and an axis: actions read the button, axes read the axis.
struct InputBinding {
    BindingKind kind = BindingKind::Key;
    KeyCode key = KeyCode::Unknown;
    MouseButton mouseButton = MouseButton::Left;
    GamepadButton gamepadButton = GamepadButton::A;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    // Modifiers that must also be held (key bindings in actions only).
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    float scale = 1.0f; // contribution to an axis; actions ignore it
};

// Parses the text form used by project input rows: a key name ("Space"),
// "Mouse:<button>", "Pad:<button>" or "PadAxis:<axis>", letter case ignored,
// surrounding white space dropped. Empty result when the text names nothing.
std::optional<InputBinding> ParseInputBinding(std::string_view text, float scale = 1.0f);

} // namespace zorv::platform
