/*
 * Builds SDL events by hand, stamps each with the current tick time and a window ID, and pushes
 * them onto SDL's queue. Key, text, drop and pointer events go to a focused window, or carry ID 0
 * when there is none, while window events need an actual window and fail without one. Typed text
 * and dropped paths travel as pointers, so both draw on one store of recent strings. Mouse and
 * wheel calls share a remembered position, so the order of those calls determines the relative
 * motion they report.
 */
#include "platform/KeyEventInjection.h"

#include <cstdio>
#include <deque>

#include <SDL3/SDL.h>

namespace zorv::platform {

bool PushKeyEvent(KeyCode key, bool down, bool repeat) {
    int scancode = -1;
    // Searches the scancode table backwards by trying each scancode until one translates to the
    // key. A scancode without a translation gives an empty optional, which never equals a key, and
    // the lowest match wins.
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
    // Looks up the key the current layout gives this scancode with no modifiers applied.
    event.key.key = SDL_GetKeyFromScancode(event.key.scancode, SDL_KMOD_NONE, false);
    event.key.down = down;
    // A release is never marked as a repeat, whatever the caller passed.
    event.key.repeat = down && repeat;
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) event.key.windowID = SDL_GetWindowID(focus);
    if (!SDL_PushEvent(&event)) {
        std::fprintf(stderr, "[PAL] PushKeyEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool PushMouseEvent(float x, float y, int button, bool down) {
    // The window under the pointer comes first; the one with keyboard focus stands in when the
    // pointer is over none.
    SDL_Window* focus = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
    const SDL_WindowID window = focus ? SDL_GetWindowID(focus) : 0;
    // The relative motion is measured from the last injected position, as a real mouse's would be.
    static float lastX = x, lastY = y;
    // While the window holds the pointer (relative mode) it stays where it was held, as a hand's
    // does: only the motion reports the move.
    static float shownX = x, shownY = y;
    if (!(focus && SDL_GetWindowRelativeMouseMode(focus))) {
        shownX = x;
        shownY = y;
    }
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.timestamp = SDL_GetTicksNS();
    motion.motion.windowID = window;
    motion.motion.x = shownX;
    motion.motion.y = shownY;
    // After a call at (100, 50), one at (130, 40) reports a motion of (30, -10), in relative mode
    // as well, where x and y above stay unchanged.
    motion.motion.xrel = x - lastX;
    motion.motion.yrel = y - lastY;
    lastX = x;
    lastY = y;
    if (!SDL_PushEvent(&motion)) {
        std::fprintf(stderr, "[PAL] PushMouseEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    // A button outside 1 to 3 means a move only, which is how PushMouseWheelEvent uses this
    // function with button 0. The motion is queued before the press, so the pointer has arrived by
    // the time the button changes.
    if (button < 1 || button > 3) return true;
    SDL_Event press{};
    press.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    press.button.timestamp = SDL_GetTicksNS();
    press.button.windowID = window;
    press.button.button = static_cast<Uint8>(button);
    press.button.down = down;
    press.button.clicks = 1;
    press.button.x = shownX;
    press.button.y = shownY;
    if (!SDL_PushEvent(&press)) {
        std::fprintf(stderr, "[PAL] PushMouseEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool PushMouseWheelEvent(float x, float y, float steps) {
    // Moves the pointer first, so the wheel event follows a motion to the same place. If that
    // motion is refused, it has already been logged and no wheel event is sent.
    if (!PushMouseEvent(x, y, 0, false)) return false;
    SDL_Window* focus = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    wheel.wheel.timestamp = SDL_GetTicksNS();
    wheel.wheel.windowID = focus ? SDL_GetWindowID(focus) : 0;
    wheel.wheel.y = steps;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    wheel.wheel.mouse_x = x;
    wheel.wheel.mouse_y = y;
    if (!SDL_PushEvent(&wheel)) {
        std::fprintf(stderr, "[PAL] PushMouseWheelEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

namespace {

// An event carries a pointer: the text stays alive until well after the pump that reads it.
const char* KeptText(const std::string& text) {
    static std::deque<std::string> texts;
    texts.push_back(text);
    // Keeps the last 64 strings, so a returned pointer stays valid through 63 further calls and
    // dies on the 64th. Adding and removing at the ends of a deque does not move the other
    // elements, so the pointers handed out earlier still hold.
    if (texts.size() > 64) texts.pop_front();
    return texts.back().c_str();
}

}  // namespace

bool PushTextInputEvent(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_EVENT_TEXT_INPUT;
    event.text.timestamp = SDL_GetTicksNS();
    // SDL copies the event into its queue but not the characters this pointer refers to, so the
    // caller's string cannot be used directly.
    event.text.text = KeptText(text);
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) event.text.windowID = SDL_GetWindowID(focus);
    if (!SDL_PushEvent(&event)) {
        std::fprintf(stderr, "[PAL] PushTextInputEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool PushFileDropEvent(const std::string& path, float x, float y) {
    SDL_Event event{};
    event.type = SDL_EVENT_DROP_FILE;
    event.drop.timestamp = SDL_GetTicksNS();
    event.drop.x = x;
    event.drop.y = y;
    // Takes a slot in the same store as typed text, so a burst of either kind shortens the life of
    // both.
    event.drop.data = KeptText(path);
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) event.drop.windowID = SDL_GetWindowID(focus);
    if (!SDL_PushEvent(&event)) {
        std::fprintf(stderr, "[PAL] PushFileDropEvent: SDL_PushEvent failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

namespace {

// The window an injected window event goes to: the focused one, else the first.
SDL_Window* EventWindow() {
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) {
        int count = 0;
        if (SDL_Window** windows = SDL_GetWindows(&count)) {
            window = count > 0 ? windows[0] : nullptr;
            // SDL allocates the array for the caller, who must free it; the windows listed in it
            // still belong to SDL.
            SDL_free(windows);
        }
    }
    return window;
}

// Common path of the close and focus events; the operation name only labels the log lines, so they
// point to the public function that was called.
bool PushWindowEvent(SDL_EventType type, const char* operation) {
    SDL_Window* window = EventWindow();
    if (!window) {
        std::fprintf(stderr, "[PAL] %s: no window\n", operation);
        return false;
    }
    SDL_Event event{};
    event.type = type;
    event.window.timestamp = SDL_GetTicksNS();
    event.window.windowID = SDL_GetWindowID(window);
    if (!SDL_PushEvent(&event)) {
        std::fprintf(stderr, "[PAL] %s: SDL_PushEvent failed: %s\n", operation, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

bool PushWindowCloseEvent() { return PushWindowEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED, "PushWindowCloseEvent"); }

bool PushWindowFocusEvent(bool gained) {
    return PushWindowEvent(gained ? SDL_EVENT_WINDOW_FOCUS_GAINED : SDL_EVENT_WINDOW_FOCUS_LOST, "PushWindowFocusEvent");
}

}  // namespace zorv::platform
