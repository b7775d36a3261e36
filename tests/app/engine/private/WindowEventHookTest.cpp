/*
 * Feeds hand-built SDL events straight to HandleWindowEvent, without an event queue or a real
 * window. Its answer is checked in two places: the returned WindowEventEffect, and what it left in
 * the Input and the text buffer passed to it.
 */
#include "app/engine/private/WindowEventHook.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>

#include <string>

#include "platform/Input.h"

namespace {

using zorv::app::HandleWindowEvent;
using zorv::app::WindowEventEffect;

// Value-initialising the event zeroes the fields not set here, so the outcome depends on the key,
// the modifiers and the repeat flag.
SDL_Event Key(SDL_Keycode key, SDL_Keymod mod, bool repeat) {
    SDL_Event e{};
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = key;
    e.key.mod = mod;
    e.key.repeat = repeat;
    e.key.down = true;
    return e;
}

TEST(WindowEventHook, AltReturnTogglesOnceTextGoesToTheUiBuffer) {
    zorv::platform::Window window;  // no SDL window: density 1, fullscreen switch is a no-op
    zorv::platform::Input input;
    std::string text;

    EXPECT_EQ(HandleWindowEvent(Key(SDLK_RETURN, SDL_KMOD_LALT, false), window, input, text),
              WindowEventEffect::ToggledFullscreen);
    EXPECT_EQ(HandleWindowEvent(Key(SDLK_RETURN, SDL_KMOD_RALT, false), window, input, text),
              WindowEventEffect::ToggledFullscreen);
    EXPECT_EQ(HandleWindowEvent(Key(SDLK_RETURN, SDL_KMOD_LALT, true), window, input, text), WindowEventEffect::None)
        << "a held key repeats without toggling again";
    // Return without Alt, and Alt with another key, must both give None; the toggle needs the
    // pair.
    EXPECT_EQ(HandleWindowEvent(Key(SDLK_RETURN, SDL_KMOD_NONE, false), window, input, text),
              WindowEventEffect::None);
    EXPECT_EQ(HandleWindowEvent(Key(SDLK_A, SDL_KMOD_LALT, false), window, input, text), WindowEventEffect::None);

    SDL_Event typed{};
    typed.type = SDL_EVENT_TEXT_INPUT;
    // The event holds only a pointer to the text, and a string literal stays valid for as long as
    // it is needed. Each event appends to the buffer, so the two together read "hé!".
    typed.text.text = "hé";
    HandleWindowEvent(typed, window, input, text);
    typed.text.text = "!";
    HandleWindowEvent(typed, window, input, text);
    EXPECT_EQ(text, "hé!");
}

TEST(WindowEventHook, ResizesNeedBothDimensions) {
    zorv::platform::Window window;
    zorv::platform::Input input;
    std::string text;
    SDL_Event e{};
    e.type = SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
    e.window.data1 = 800;
    e.window.data2 = 600;
    EXPECT_EQ(HandleWindowEvent(e, window, input, text), WindowEventEffect::Resized);
    e.type = SDL_EVENT_WINDOW_RESIZED;
    EXPECT_EQ(HandleWindowEvent(e, window, input, text), WindowEventEffect::Resized);
    // The width is still 800, so the zero height alone turns the same event from Resized into
    // None.
    e.window.data2 = 0;
    EXPECT_EQ(HandleWindowEvent(e, window, input, text), WindowEventEffect::None);
}

TEST(WindowEventHook, PointerEventsReachTheInput) {
    zorv::platform::Window window;
    zorv::platform::Input input;
    std::string text;
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = 100.0f;
    e.motion.y = 50.0f;
    HandleWindowEvent(e, window, input, text);
    input.EndFrame();  // the stream reaches the state at its step
    float x = 0, y = 0;
    input.GetMousePosition(x, y);
    // With a density of 1 the event coordinates arrive unscaled.
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
}

}  // namespace
