#pragma once

#include "platform/Window.h"

union SDL_Event;

namespace zorv::platform {

class Input;

// SDL reports pointer coordinates in logical units; Input works in window
// pixels. Multiplies the pointer coordinates of mouse motion (and its
// relative motion unless relative mouse mode is on), mouse button and wheel
// events by the density; does nothing when the density is exactly 1.
void ScalePointerEventForDensity(SDL_Event& event, float pixelDensity, bool relativeMouse);

// The window event callback the application installs: scales each event for
// the window's pixel density, then hands it to input.HandleEvent. Window and
// input must outlive the callback.
Window::EventCallback MakeInputEventCallback(const Window& window, Input& input);

} // namespace zorv::platform
