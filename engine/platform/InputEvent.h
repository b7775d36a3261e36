#pragma once
// One change of the keyboard, the mouse or typed text, in the order the window
// delivered it and stamped with its own time: what a UI that runs a few frames
// a second replays, so no press, release or character is lost between frames.

#include <cstdint>
#include <string>

#include "platform/InputCodes.h"

namespace zorv::platform {

struct InputEvent {
    enum class Kind : std::uint8_t { MouseMove, MouseButton, Wheel, Key, Text };
    Kind kind = Kind::MouseMove;
    bool down = false;                         // MouseButton and Key: pressed (true) or released
    MouseButton button = MouseButton::Left;    // MouseButton
    KeyCode key = KeyCode::Unknown;            // Key
    float x = 0.0f, y = 0.0f;                  // MouseMove and MouseButton: window pixels
    float dx = 0.0f, dy = 0.0f;                // MouseMove: relative movement
    float wheel = 0.0f;                        // Wheel: steps, positive away from the user
    std::string text;                          // Text: UTF-8
    double time = 0.0;                         // seconds on GetTimeSeconds' clock
};

}  // namespace zorv::platform
