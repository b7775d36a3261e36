/*
 * Feeds each window event to Input and reports what else it caused. Input gets a copy with pointer
 * values scaled to pixels, while the switch reads the original event for typed text, Alt+Return
 * and size changes. The installed hook acts on Resized alone and passes the window's pixel size to
 * the engine.
 */
#include "app/engine/private/WindowEventHook.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>

#include "app/engine/Engine.h"
#include "platform/Input.h"
#include "platform/InputEventCallback.h"

namespace zorv::app {

namespace {

// A density of zero or below is read as 1, so it cannot wipe out or flip pointer positions.
float PixelDensity(const platform::Window& window) {
    const float scale = window.GetPixelDensity();
    return scale > 0.0f ? scale : 1.0f;
}

SDL_Event InPixels(const SDL_Event& event, const platform::Window& window) {
    SDL_Event scaled = event;
    platform::ScalePointerEventForDensity(scaled, PixelDensity(window), window.IsRelativeMouse());
    return scaled;
}

}  // namespace

WindowEventEffect HandleWindowEvent(const SDL_Event& event, platform::Window& window, platform::Input& input,
                                    std::string& uiText) {
    const float scale = PixelDensity(window);
    input.HandleEvent(InPixels(event, window));

    switch (event.type) {
        case SDL_EVENT_TEXT_INPUT:
            // Appended, so several text events add up; nothing here empties the string.
            if (event.text.text) uiText += event.text.text;
            return WindowEventEffect::None;
        case SDL_EVENT_KEY_DOWN:
            // Key repeats are skipped, otherwise holding Alt+Return would keep flipping the mode.
            if (!event.key.repeat && event.key.key == SDLK_RETURN && (event.key.mod & SDL_KMOD_ALT) != 0) {
                window.SetFullscreen(!window.IsFullscreen());
                return WindowEventEffect::ToggledFullscreen;
            }
            return WindowEventEffect::None;
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
            // A size with a zero side does not count as a resize.
            return event.window.data1 != 0 && event.window.data2 != 0 ? WindowEventEffect::Resized
                                                                      : WindowEventEffect::None;
        case SDL_EVENT_WINDOW_RESIZED:
            // With a pixel density other than 1 only the pixel-size event carries the drawable size.
            return scale == 1.0f && event.window.data1 != 0 && event.window.data2 != 0 ? WindowEventEffect::Resized
                                                                                       : WindowEventEffect::None;
        default:
            return WindowEventEffect::None;
    }
}

platform::Window::EventCallback MakeWindowEventHook(Engine& engine, platform::Input& input, std::string& uiText) {
    return [&engine, &input, &uiText](const SDL_Event& event) {
        platform::Window& window = engine.GetWindow();
        if (HandleWindowEvent(event, window, input, uiText) == WindowEventEffect::Resized) {
            // The size is asked of the window, because a plain resize event carries window units
            // and not pixels.
            engine.OnWindowResized(window.GetPixelWidth(), window.GetPixelHeight());
        }
    };
}

}  // namespace zorv::app
