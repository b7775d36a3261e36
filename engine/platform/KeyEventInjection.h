#pragma once
// Synthetic key presses through SDL's own event queue: they reach the input
// state at the next event pump exactly as a keyboard's would. Main thread only.

#include "platform/InputCodes.h"

namespace zorv::platform {

// False, after one log line, for a key without a scancode or when SDL refuses the event.
bool PushKeyEvent(KeyCode key, bool down);

}  // namespace zorv::platform
