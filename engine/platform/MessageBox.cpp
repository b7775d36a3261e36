/*
 * Wraps SDL's simple message box and window title calls, turning SDL's failures and null pointers
 * into a logged false or an empty string.
 */
#include "platform/MessageBox.h"

#include <cstdio>

#include <SDL3/SDL.h>

#include "platform/Window.h"

namespace zorv::platform {

bool ShowErrorMessageBox(const std::string& title, const std::string& text) {
    // The null parent leaves the box unattached, so it needs no window to exist.
    if (!SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr)) {
        std::fprintf(stderr, "[PAL] SDL_ShowSimpleMessageBox failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

std::string GetWindowTitle(const Window& window) {
    SDL_Window* handle = window.GetSDLWindow();
    if (!handle) return {};
    const char* title = SDL_GetWindowTitle(handle);
    return title ? title : "";
}

}  // namespace zorv::platform
