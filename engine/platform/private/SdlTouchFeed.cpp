#include "platform/private/SdlTouchFeed.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include "platform/NativeTouchQueue.h"
#include "platform/Time.h"

namespace zorv::platform {

void QueueSdlFingerEvent(const SDL_Event& event) {
    std::uint8_t phase;
    switch (event.type) {
        case SDL_EVENT_FINGER_DOWN: phase = 0; break;
        case SDL_EVENT_FINGER_MOTION: phase = 1; break;
        case SDL_EVENT_FINGER_UP: phase = 2; break;
        case SDL_EVENT_FINGER_CANCELED: phase = 3; break;
        default: return;
    }
    SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID);
    int width = 0;
    int height = 0;
    if (!window || !SDL_GetWindowSizeInPixels(window, &width, &height)) return;
    NativeTouch touch;
    // Finger ids are 64-bit; id 0 is kept for "no finger" by the recogniser's pair.
    touch.id = static_cast<std::int32_t>(event.tfinger.fingerID & 0x7fffffff);
    if (touch.id == 0) touch.id = 0x7fffffff;
    touch.x = event.tfinger.x * static_cast<float>(width);
    touch.y = event.tfinger.y * static_cast<float>(height);
    touch.phase = phase;
    // The engine clock, so long presses can be checked against it between events.
    touch.timeMs = GetTimeSeconds() * 1000.0;
    NativeTouchQueue::Push(touch);
}

}  // namespace zorv::platform
