// Named keyboard shortcuts: registration, this frame's presses and their display text.
#include <string>

#include "ui/Gui.h"

namespace zorv::ui {

// Keeps a list of names, each with a key and modifier bits: 1 for Ctrl, 2 for Shift, 4 for Alt. A
// key and modifier pair can be registered once, but names are not checked for duplicates.
bool Gui::RegisterShortcut(std::string_view name, uint8_t key, uint8_t modifiers) {
    modifiers &= 7;
    for (const Shortcut& s : shortcuts)
        if (s.key == key && s.modifiers == modifiers) return false;
    shortcuts.push_back({std::string(name), key, modifiers});
    return true;
}

bool Gui::IsShortcutPressed(std::string_view name) const {
    // While an item has focus no shortcut fires, so typing does not trigger one.
    if (focusedId != 0) return false;
    const uint8_t held = static_cast<uint8_t>((input.ctrl ? 1 : 0) | (input.shift ? 2 : 0) | (input.alt ? 4 : 0));
    for (const Shortcut& s : shortcuts) {
        // Modifiers must match exactly: Ctrl+Shift+S does not fire Ctrl+S.
        if (s.name == name && input.keyPressed[s.key] && s.modifiers == held) return true;
    }
    return false;
}

std::string Gui::GetShortcutText(std::string_view name) const {
    for (const Shortcut& s : shortcuts) {
        if (s.name != name) continue;
        std::string text;
        if (s.modifiers & 1) text += "Ctrl+";
        if (s.modifiers & 2) text += "Shift+";
        if (s.modifiers & 4) text += "Alt+";
        const unsigned k = s.key;
        if (k >= 1 && k <= 26) {
            // Codes 1 to 26 become A to Z, as 1 + 64 is 65, the letter A.
            text += static_cast<char>(k + 64);
        } else if (k >= 27 && k <= 36) {
            // Codes 27 to 36 become the digits: 27 + 21 is 48, the character 0.
            text += static_cast<char>(k + 21);
        } else if (k == 50) {
            text += "Enter";
        } else if (k == 51) {
            text += "Escape";
        } else if (k == 52) {
            text += "Tab";
        } else if (k == 54) {
            text += "Delete";
        } else if (k >= 37 && k <= 48) {
            text += "F" + std::to_string(k - 36);
        } else {
            text += "Key" + std::to_string(k);
        }
        return text;
    }
    return {};
}

}  // namespace zorv::ui
