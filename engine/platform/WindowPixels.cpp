#include "platform/WindowPixels.h"

#include <algorithm>
#include <cstring>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

namespace zorv::platform {

bool WindowTakesPixels(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return window && driver && std::strcmp(driver, "x11") == 0;
}

bool WindowPixelSize(SDL_Window* window, uint32_t& width, uint32_t& height) {
    int w = 0, h = 0;
    if (!window || !SDL_GetWindowSizeInPixels(window, &w, &h) || w <= 0 || h <= 0) return false;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    return true;
}

bool ShowWindowPixels(SDL_Window* window, const void* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                      std::string* error) {
    if (!window || !pixels) {
        if (error) *error = "no window or no pixels";
        return false;
    }
    // Left to itself SDL would make the framebuffer a texture of a renderer of
    // its own; the X11 driver's shared-memory image is the cheap path here.
    // The hint is read when the window's framebuffer is first made.
    if (!SDL_WindowHasSurface(window)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const int w = std::min<int>(surface->w, static_cast<int>(width));
    const int h = std::min<int>(surface->h, static_cast<int>(height));
    if (w > 0 && h > 0) {
        const auto* from = static_cast<const uint8_t*>(pixels);
        if (surface->format == SDL_PIXELFORMAT_XRGB8888 || surface->format == SDL_PIXELFORMAT_ARGB8888) {
            // Both are B, G, R, A bytes in memory on little-endian machines, as the frame is.
            auto* to = static_cast<uint8_t*>(surface->pixels);
            const size_t row = static_cast<size_t>(w) * 4;
            if (surface->pitch == static_cast<int>(pitch) && row == pitch) {
                std::memcpy(to, from, row * static_cast<size_t>(h));
            } else {
                for (int y = 0; y < h; ++y) std::memcpy(to + static_cast<size_t>(y) * surface->pitch, from + y * pitch, row);
            }
        } else if (!SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels, static_cast<int>(pitch), surface->format,
                                      surface->pixels, surface->pitch)) {
            if (error) *error = SDL_GetError();
            return false;
        }
    }
    if (!SDL_UpdateWindowSurface(window)) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace zorv::platform
