/*
 * Converts the pointer position in one SDL event from logical units to window pixels, in place,
 * choosing the fields by event type. Each call multiplies again, so an event should pass through
 * once, before anything reads its coordinates as pixels.
 */
#include "platform/InputEventCallback.h"

#include "platform/Input.h"

#include <SDL3/SDL_events.h>

namespace zorv::platform {

void ScalePointerEventForDensity(SDL_Event& event, float pixelDensity, bool relativeMouse) {
    if (pixelDensity == 1.0f) return;
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
        event.motion.x *= pixelDensity;
        event.motion.y *= pixelDensity;
        // Relative mode motion is raw device motion, not a position on the window.
        if (!relativeMouse) {
            event.motion.xrel *= pixelDensity;
            event.motion.yrel *= pixelDensity;
        }
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        event.button.x *= pixelDensity;
        event.button.y *= pixelDensity;
        break;
    case SDL_EVENT_MOUSE_WHEEL:
        // Only the pointer position is scaled, not the wheel steps. At density 2, a position of
        // (100, 50) becomes (200, 100).
        event.wheel.mouse_x *= pixelDensity;
        event.wheel.mouse_y *= pixelDensity;
        break;
    case SDL_EVENT_DROP_FILE:
        event.drop.x *= pixelDensity;
        event.drop.y *= pixelDensity;
        break;
    default:
        break;
    }
}

} // namespace zorv::platform
