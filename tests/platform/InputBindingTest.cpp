/*
 * Checks the input code tables and the binding parser: enum values to names and back, SDL numbers
 * to enum values, and binding text to InputBinding values. Raw enum numbers are pinned along with
 * the names, so moving an entry fails here even when its name still resolves. The SDL headers
 * supply only constants, and the tests share no state, so they can run in any order.
 */
#include "platform/InputBinding.h"
#include "platform/InputCodes.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_scancode.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::platform {
namespace {

TEST(InputCodes, NamesRoundTripForEveryCode) {
    // The loop starts at 1, so code 0 is not covered by the round trip.
    for (int code = 1; code < kKeyCodeCount; ++code) {
        const auto key = static_cast<KeyCode>(code);
        const std::string name(KeyCodeName(key));
        // "?" is the name given to a number outside the table. Stopping here keeps a missing name
        // from also failing the lookup below.
        ASSERT_NE(name, "?") << code;
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
}

// The names project input rows use after "Mouse:", "Pad:" and "PadAxis:", in enumeration order.
TEST(InputCodes, EveryMouseAndGamepadCodeHasItsBindingName) {
    const std::vector<std::string_view> mouse = {"Left", "Right", "Middle", "Button4", "Button5"};
    const std::vector<std::string_view> pad = {"A",         "B",          "X",      "Y",        "LeftBumper",
                                               "RightBumper", "Back",     "Start",  "Guide",    "LeftStick",
                                               "RightStick",  "DPadUp",   "DPadDown", "DPadLeft", "DPadRight"};
    const std::vector<std::string_view> axes = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
    // The sizes come first: a longer list would cast indexes beyond the enum, and a shorter one
    // would leave the last codes unchecked while the loops still pass.
    ASSERT_EQ(mouse.size(), static_cast<std::size_t>(kMouseButtonCount));
    ASSERT_EQ(pad.size(), static_cast<std::size_t>(kGamepadButtonCount));
    ASSERT_EQ(axes.size(), static_cast<std::size_t>(kGamepadAxisCount));
    // The list index is the expected enum value, so "Button4" at index 3 must give value 3.
    for (std::size_t i = 0; i < mouse.size(); ++i) EXPECT_EQ(MouseButtonFromName(mouse[i]), static_cast<MouseButton>(i));
    for (std::size_t i = 0; i < pad.size(); ++i) EXPECT_EQ(GamepadButtonFromName(pad[i]), static_cast<GamepadButton>(i));
    for (std::size_t i = 0; i < axes.size(); ++i) EXPECT_EQ(GamepadAxisFromName(axes[i]), static_cast<GamepadAxis>(i));
    EXPECT_EQ(MouseButtonFromName("Button6"), std::nullopt);
    EXPECT_EQ(GamepadButtonFromName("Paddle1"), std::nullopt);
    EXPECT_EQ(GamepadAxisFromName("LeftZ"), std::nullopt);
}

TEST(InputCodes, FixedNumbersAndNamesOthersRelyOn) {
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 51);
    EXPECT_EQ(static_cast<int>(KeyCode::RightAlt), 69);
    EXPECT_EQ(static_cast<int>(KeyCode::Comma), 70);
    EXPECT_EQ(static_cast<int>(KeyCode::Pause), 101);
    EXPECT_EQ(static_cast<int>(GamepadButton::Start), 7);
    EXPECT_EQ(KeyCodeName(KeyCode::Unknown), "Unknown");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(81)), "NumPad0");
    // Pause is 101 and named, so 102 tests the first number after it.
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(102)), "?");
}

TEST(InputCodes, ScancodeTranslation) {
    struct Case {
        int scancode;
        std::optional<KeyCode> key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Z, KeyCode::Z},
        {SDL_SCANCODE_0, KeyCode::Num0},        {SDL_SCANCODE_1, KeyCode::Num1},
        {SDL_SCANCODE_9, KeyCode::Num9},        {SDL_SCANCODE_F1, KeyCode::F1},
        {SDL_SCANCODE_F12, KeyCode::F12},       {SDL_SCANCODE_RETURN, KeyCode::Enter},
        {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace}, {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
        {SDL_SCANCODE_UP, KeyCode::Up},         {SDL_SCANCODE_RIGHT, KeyCode::Right},
        {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, {SDL_SCANCODE_RCTRL, KeyCode::RightCtrl},
        {SDL_SCANCODE_RALT, KeyCode::RightAlt}, {SDL_SCANCODE_GRAVE, KeyCode::Grave},
        // Not translated: the other punctuation, keypad, lock keys, GUI keys, F13.
        {SDL_SCANCODE_COMMA, std::nullopt},     {SDL_SCANCODE_KP_0, std::nullopt},
        {SDL_SCANCODE_CAPSLOCK, std::nullopt},  {SDL_SCANCODE_LGUI, std::nullopt},
        {SDL_SCANCODE_F13, std::nullopt},       {SDL_SCANCODE_UNKNOWN, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromSDLScancode(c.scancode), c.key) << c.scancode;

    int translated = 0;
    // has_value() adds 1 for each scancode that translates. The rows above only sample the
    // mapping; the total also catches an entry gained or lost elsewhere.
    for (int sc = 0; sc < SDL_SCANCODE_COUNT; ++sc) translated += KeyCodeFromSDLScancode(sc).has_value();
    EXPECT_EQ(translated, 70);
}

TEST(InputCodes, MouseAndGamepadButtonTranslation) {
    // SDL numbers the middle button 2 and the right button 3, while MouseButton puts Right before
    // Middle, so subtracting one from the SDL number would swap them.
    EXPECT_EQ(MouseButtonFromSDLButton(SDL_BUTTON_LEFT), MouseButton::Left);
    EXPECT_EQ(MouseButtonFromSDLButton(SDL_BUTTON_MIDDLE), MouseButton::Middle);
    EXPECT_EQ(MouseButtonFromSDLButton(SDL_BUTTON_RIGHT), MouseButton::Right);
    EXPECT_EQ(MouseButtonFromSDLButton(SDL_BUTTON_X1), MouseButton::Button4);
    EXPECT_EQ(MouseButtonFromSDLButton(SDL_BUTTON_X2), MouseButton::Button5);
    // Unknown mouse numbers fall back to Left instead of giving nullopt.
    EXPECT_EQ(MouseButtonFromSDLButton(0), MouseButton::Left);
    EXPECT_EQ(MouseButtonFromSDLButton(9), MouseButton::Left);

    // The two gamepad enums agree at both ends but not between: SDL's Start is 6 and
    // GamepadButton::Start is 7, SDL's left shoulder is 9 and LeftBumper is 4. A plain cast would
    // therefore press the wrong button.
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_SOUTH), GamepadButton::A);
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_BACK), GamepadButton::Back);
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_GUIDE), GamepadButton::Guide);
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_START), GamepadButton::Start);
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER), GamepadButton::LeftBumper);
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), GamepadButton::DPadRight);
    EXPECT_EQ(GamepadButtonFromSDLButton(SDL_GAMEPAD_BUTTON_MISC1), std::nullopt);
}

TEST(ParseInputBinding, TextForms) {
    struct Case {
        const char* text;
        std::optional<BindingKind> kind; // nullopt: no binding
        int code;                        // key, mouse button, pad button or pad axis
    };
    // Outer whitespace is trimmed and letter case is ignored, but a space after the colon is part
    // of the name, so "Pad: A" gives no binding. "Unknown" gives none either, although KeyCodeName
    // returns it.
    const Case cases[] = {
        {"  Space \t\r\n", BindingKind::Key, 49},
        {"space", BindingKind::Key, 49},
        {"W", BindingKind::Key, 23},
        {"LEFTSHIFT", BindingKind::Key, 64},
        {"Pause", BindingKind::Key, 101},
        {"pad:start", BindingKind::Gamepad, 7},
        {"Pad:RightBumper", BindingKind::Gamepad, 5},
        {"PadAxis:RightY", BindingKind::Gamepad, 3},
        {"PADAXIS:lefttrigger", BindingKind::Gamepad, 4},
        {"Mouse:Button5", BindingKind::Mouse, 4},
        {"mouse:left", BindingKind::Mouse, 0},
        {"", std::nullopt, 0},
        {" \t ", std::nullopt, 0},
        {"F13", std::nullopt, 0},
        {"Unknown", std::nullopt, 0},
        {"UNKNOWN", std::nullopt, 0},
        {"Pad:", std::nullopt, 0},
        {"Pad:Z", std::nullopt, 0},
        {"Pad: A", std::nullopt, 0},
        {"PadAxis:", std::nullopt, 0},
        {"PadAxis:Left", std::nullopt, 0},
        {"PadAxis:A", std::nullopt, 0}, // the button form is not tried after PadAxis:
        {"Mouse:", std::nullopt, 0},
        {"Mouse:Button6", std::nullopt, 0},
        {"Spacebar", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A scale of -1 shows that the argument reaches the binding.
        const auto binding = ParseInputBinding(c.text, -1.0f);
        ASSERT_EQ(binding.has_value(), c.kind.has_value());
        if (!binding) continue;
        EXPECT_EQ(binding->kind, *c.kind);
        EXPECT_FLOAT_EQ(binding->scale, -1.0f);
        EXPECT_FALSE(binding->shift || binding->ctrl || binding->alt);
        const std::string text = c.text;
        switch (binding->kind) {
        case BindingKind::Key: EXPECT_EQ(static_cast<int>(binding->key), c.code); break;
        case BindingKind::Mouse: EXPECT_EQ(static_cast<int>(binding->mouseButton), c.code); break;
        case BindingKind::Gamepad:
            // The colon is at index 3 in "Pad:" and at index 7 in "PadAxis:", which tells the two
            // apart whatever their letter case.
            if (text.find(':') == 3) { // Pad:
                EXPECT_EQ(static_cast<int>(binding->gamepadButton), c.code);
                // The half that the text does not name must keep its default, because actions read
                // the button and axes read the axis of the same binding.
                EXPECT_EQ(binding->gamepadAxis, GamepadAxis::LeftX);
            } else {
                EXPECT_EQ(static_cast<int>(binding->gamepadAxis), c.code);
                EXPECT_EQ(binding->gamepadButton, GamepadButton::A);
            }
            break;
        }
    }
}

} // namespace
} // namespace zorv::platform
