#pragma once
// A person's hand on the running editor as --exec words: the pointer moved to a
// spot and clicked there, keys tapped, letters typed, chords held, each a frame
// apart as a hand is at a few frames a second.

#include <cctype>
#include <string>

namespace zorv::test::hand {

inline std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

inline std::string Click(int x, int y) {
    const std::string at = At(x, y);
    return "input.mouse " + at + ";wait;input.mouse " + at + " left down;wait;input.mouse " + at + " left up;wait 2;";
}

inline std::string Tap(const std::string& key) { return "input.key " + key + " down;wait;input.key " + key + " up;wait;"; }

// Each letter as its key down with the text it types, then the key up.
inline std::string Type(const std::string& letters) {
    std::string out;
    for (char c : letters) {
        std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (c == '.') key = "Period";
        else if (c == ' ') key = "Space";
        else if (std::isdigit(static_cast<unsigned char>(c))) key = std::string("Num") + c;
        out += "input.key " + key + " down;input.text " + std::string(1, c) + ";wait;input.key " + key + " up;wait;";
    }
    return out;
}

// `modifier` held (LeftCtrl, LeftShift) over a tap of `key`.
inline std::string Chord(const std::string& modifier, const std::string& key) {
    return "input.key " + modifier + " down;wait;" + Tap(key) + "input.key " + modifier + " up;wait 2;";
}

// A click with `modifier` held, as Ctrl+click opens a number field for typing.
inline std::string ClickWith(const std::string& modifier, int x, int y) {
    return "input.key " + modifier + " down;wait;" + Click(x, y) + "input.key " + modifier + " up;wait;";
}

}  // namespace zorv::test::hand
