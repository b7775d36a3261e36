#pragma once

#include <cstdint>

namespace zorv::platform {

enum class MouseCursor : std::uint8_t {
    Arrow = 0,
    Move = 1,
    ResizeEW = 2,
    ResizeNS = 3,
    ResizeNWSE = 4,
    ResizeNESW = 5,
};
inline constexpr int kMouseCursorCount = 6;

// Sets the system mouse cursor. No-op when the shape is the one last set,
// when SDL video is not running, or for values 6 and above.
void SetMouseCursor(MouseCursor shape);
// The shape last set successfully (Arrow at start).
MouseCursor GetMouseCursor();

} // namespace zorv::platform
