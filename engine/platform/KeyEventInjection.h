#pragma once
// Synthetic key presses and file drops through SDL's own event queue: they
// reach the input state at the next event pump exactly as a keyboard's or the
// desktop's would. Main thread only.

#include <string>

#include "platform/InputCodes.h"

namespace zorv::platform {

// False, after one log line, for a key without a scancode or when SDL refuses the event.
bool PushKeyEvent(KeyCode key, bool down);
// The mouse moved to window pixels (x, y), then, when `button` is 1 to 3
// (left, middle, right), that button pressed (`down`) or released there; false,
// after one log line, when SDL refuses an event.
bool PushMouseEvent(float x, float y, int button, bool down);
// The mouse moved to window pixels (x, y), then the wheel turned by `steps`
// (positive away from the user); false, after one log line, when SDL refuses an event.
bool PushMouseWheelEvent(float x, float y, float steps);
// Text typed as the keyboard's input method delivers it (UTF-8, letters a key
// alone cannot name such as ä); false, after one log line, when SDL refuses the event.
bool PushTextEvent(const std::string& text);
// A file dropped at window pixels (x, y); false, after one log line, when SDL refuses the event.
bool PushFileDropEvent(const std::string& path, float x, float y);

}  // namespace zorv::platform
