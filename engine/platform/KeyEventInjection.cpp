#include "platform/KeyEventInjection.h"

#include <cstdio>
#include <deque>

#include <SDL3/SDL.h>

namespace zorv::platform {

bool PushKeyEvent(KeyCode key, bool down) {
    int scancode = -1;
    for (int s = 0; s < SDL_SCANCODE_COUNT && scancode < 0; ++s) {
        if (KeyCodeFromSDLScancode(s) == key) scancode = s;
    }
    if (scancode < 0) {
        std::fprintf(stderr, "[PAL] PushKeyEvent: key %d has no scancode\n", static_cast<int>(key));
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.timestamp = SDL_GetTicksNS();
    event.key.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.key = SDL_GetKeyFromScancode(event.key.scancode, SDL_KMOD_NONE, false);
    event.key.down = down;
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) event.key.windowID = SDL_GetWindowID(focus);
    if (!SDL_PushEvent(&event)) {
        std::fprintf(stderr, "[PAL] PushKeyEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool PushFileDropEvent(const std::string& path, float x, float y) {
    // The event carries a pointer: the text stays alive until well after the pump that reads it.
    static std::deque<std::string> texts;
    texts.push_back(path);
    if (texts.size() > 64) texts.pop_front();
    SDL_Event event{};
    event.type = SDL_EVENT_DROP_FILE;
    event.drop.timestamp = SDL_GetTicksNS();
    event.drop.x = x;
    event.drop.y = y;
    event.drop.data = texts.back().c_str();
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) event.drop.windowID = SDL_GetWindowID(focus);
    if (!SDL_PushEvent(&event)) {
        std::fprintf(stderr, "[PAL] PushFileDropEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace zorv::platform
