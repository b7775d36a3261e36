#pragma once
// The renderer's window as the device layer takes it: instance extensions
// and surface creation come from the platform layer's window.

#include "rhi/RHIDevice.h"

struct SDL_Window;

namespace zorv::rhi::detail {

// Fails (logged) with no instance extensions when the window system offers no Vulkan.
bool MakeWindowSurface(SDL_Window* window, WindowSurface& out);

}  // namespace zorv::rhi::detail
