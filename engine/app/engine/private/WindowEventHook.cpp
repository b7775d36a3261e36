#include "app/engine/private/WindowEventHook.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keyboard.h>

#include "app/engine/Engine.h"
#include "app/render/RenderModule.h"
#include "platform/Input.h"
#include "platform/InputEventCallback.h"

namespace zorv::app {

WindowEventEffect HandleWindowEvent(const SDL_Event& event, platform::Window& window, platform::Input& input,
                                    std::string& uiText) {
    float scale = window.GetPixelDensity();
    if (!(scale > 0.0f)) scale = 1.0f;
    SDL_Event scaled = event;
    platform::ScalePointerEventForDensity(scaled, scale, window.IsRelativeMouse());
    input.HandleEvent(scaled);

    switch (event.type) {
        case SDL_EVENT_TEXT_INPUT:
            if (event.text.text) uiText += event.text.text;
            return WindowEventEffect::None;
        case SDL_EVENT_KEY_DOWN:
            if (!event.key.repeat && event.key.key == SDLK_RETURN && (event.key.mod & SDL_KMOD_ALT) != 0) {
                window.SetFullscreen(!window.IsFullscreen());
                return WindowEventEffect::ToggledFullscreen;
            }
            return WindowEventEffect::None;
        case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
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
            engine.Get<RenderModule>().ResizeToWindow(window.GetPixelWidth(), window.GetPixelHeight());
        }
    };
}

}  // namespace zorv::app
