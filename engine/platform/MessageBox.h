#pragma once
// A blocking error box for the one message a user must see before the
// program ends (no usable graphics device, for instance).

#include <string>

namespace zorv::platform {

class Window;

// False when no box could be shown (no display, or SDL refuses); the caller
// has already logged the message.
bool ShowErrorMessageBox(const std::string& title, const std::string& text);

// The window's title, empty without a window.
std::string GetWindowTitle(const Window& window);

}  // namespace zorv::platform
