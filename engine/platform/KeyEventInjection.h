#pragma once
// Synthetic key presses and file drops through SDL's own event queue: they
// reach the input state at the next event pump exactly as a keyboard's or the
// desktop's would. Main thread only.

#include <string>

#include "platform/InputCodes.h"

namespace zorv::platform {

// False, after one log line, for a key without a scancode or when SDL refuses the event.
// `repeat`: the keyboard's auto-repeat of a held key (a key-down only).
bool PushKeyEvent(KeyCode key, bool down, bool repeat = false);
// The mouse moved to window pixels (x, y), then, when `button` is 1 to 3
// (left, middle, right), that button pressed (`down`) or released there; false,
// after one log line, when SDL refuses an event. While the window holds the
// pointer (relative mouse mode) the pointer stays put and only the motion moves.
bool PushMouseEvent(float x, float y, int button, bool down);
// The mouse moved to window pixels (x, y), then the wheel turned by `steps`
// (positive away from the user); false, after one log line, when SDL refuses an event.
bool PushMouseWheelEvent(float x, float y, float steps);
// A file dropped at window pixels (x, y); false, after one log line, when SDL refuses the event.
bool PushFileDropEvent(const std::string& path, float x, float y);
// Text typed into the window (what a keyboard's text input gives a focused field); false,
// after one log line, when SDL refuses the event.
bool PushTextInputEvent(const std::string& text);
// The window's close button pressed: the close request a window manager sends;
// false, after one log line, without a window or when SDL refuses the event.
bool PushWindowCloseEvent();
// The window lost (false) or gained (true) the keyboard focus, as when another window is clicked.
bool PushWindowFocusEvent(bool gained);

}  // namespace zorv::platform
