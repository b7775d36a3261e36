/*
 * Turns one binding text into an InputBinding: the ends are trimmed, a device prefix picks the
 * name table, and text without one is looked up as a key. The prefix tells like names apart:
 * "Left" is the arrow key, "Mouse:Left" the button.
 */
#include "platform/InputBinding.h"

#include "platform/private/AsciiCase.h"

namespace zorv::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// True when text is longer than prefix and starts with it; rest gets the remainder.
bool SplitPrefix(std::string_view text, std::string_view prefix, std::string_view& rest) {
    // The strict length test means a bare "Pad:" does not split: rest stays untouched and the text
    // falls through to the key lookup, which has no such name.
    if (text.size() <= prefix.size() || !detail::StartsWithIgnoreCase(text, prefix)) return false;
    rest = text.substr(prefix.size());
    return true;
}

} // namespace

std::optional<InputBinding> ParseInputBinding(std::string_view text, float scale) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;

    InputBinding binding;
    // The modifiers stay false, since no text form sets them.
    binding.scale = scale;
    std::string_view rest;
    if (SplitPrefix(text, "PadAxis:", rest)) {
        auto axis = GamepadAxisFromName(rest);
        if (!axis) return std::nullopt;
        binding.kind = BindingKind::Gamepad;
        binding.gamepadAxis = *axis;
        // The kind does not record which half the text named; the other half holds its default.
        binding.gamepadButton = GamepadButton::A;
        return binding;
    }
    if (SplitPrefix(text, "Pad:", rest)) {
        auto button = GamepadButtonFromName(rest);
        if (!button) return std::nullopt;
        binding.kind = BindingKind::Gamepad;
        binding.gamepadButton = *button;
        binding.gamepadAxis = GamepadAxis::LeftX;
        return binding;
    }
    if (SplitPrefix(text, "Mouse:", rest)) {
        auto button = MouseButtonFromName(rest);
        if (!button) return std::nullopt;
        binding.kind = BindingKind::Mouse;
        binding.mouseButton = *button;
        return binding;
    }
    auto key = KeyCodeFromName(text);
    if (!key) return std::nullopt;
    binding.kind = BindingKind::Key;
    binding.key = *key;
    return binding;
}

} // namespace zorv::platform
