#pragma once
// A frame's pixels shown in a window through the windowing system's own
// framebuffer, for a software device: on X11 the framebuffer is a MIT-SHM
// image the server copies from, where a software device's presentation
// surface may send every frame's pixels down the X socket instead.

#include <cstdint>
#include <string>

struct SDL_Window;

namespace zorv::platform {

// True where the window's framebuffer is the windowing system's shared
// memory (the X11 video driver).
bool WindowTakesPixels(SDL_Window* window);

// The window's drawable size in pixels; false when it has none.
bool WindowPixelSize(SDL_Window* window, uint32_t& width, uint32_t& height);

// Copies B8G8R8A8 rows into the window's framebuffer and shows them; a frame
// of another size than the window fills the part both cover. False with the
// cause in `error`.
bool ShowWindowPixels(SDL_Window* window, const void* pixels, uint32_t width, uint32_t height, uint32_t pitch,
                      std::string* error = nullptr);

}  // namespace zorv::platform
