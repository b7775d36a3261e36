#pragma once

#include "platform/Window.h"

union SDL_Event;

namespace zorv::platform {

// SDL reports pointer coordinates in logical units; Input works in window
// pixels. Multiplies the pointer coordinates of mouse motion (and its
// relative motion unless relative mouse mode is on), mouse button and wheel
// events by the density; does nothing when the density is exactly 1.
void ScalePointerEventForDensity(SDL_Event& event, float pixelDensity, bool relativeMouse);

} // namespace zorv::platform
