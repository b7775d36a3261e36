#pragma once
// The hook every window event passes before the window's own handling:
// input (scaled to pixels), typed text for the UI, Alt+Return fullscreen.

#include <string>

#include "platform/Window.h"

union SDL_Event;

namespace zorv::platform {
class Input;
}

namespace zorv::app {

class Engine;

// What one event did beyond feeding input.
enum class WindowEventEffect { None, ToggledFullscreen, Resized };

WindowEventEffect HandleWindowEvent(const SDL_Event& event, platform::Window& window, platform::Input& input,
                                    std::string& uiText);

// The callable installed on the window; window, input and text outlive it.
platform::Window::EventCallback MakeWindowEventHook(Engine& engine, platform::Input& input, std::string& uiText);

}  // namespace zorv::app
