#pragma once
// Clipboard text (UTF-8) through SDL; needs SDL's video subsystem running.

#include <optional>
#include <string>

namespace zorv::platform {

// Empty optional when the clipboard holds no text or cannot be read.
std::optional<std::string> GetClipboardText();
bool HasClipboardText();
bool SetClipboardText(const std::string& text);

}  // namespace zorv::platform
