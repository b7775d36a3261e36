/*
 * Asks SDL for what Vulkan needs to present in a window: first the instance extensions, then, on
 * an instance created with them, the surface.
 */
#include "platform/VulkanSurface.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_vulkan.h>

namespace zorv::platform {

std::vector<const char*> VulkanInstanceExtensions(std::string* error) {
    Uint32 count = 0;
    const char* const* names = SDL_Vulkan_GetInstanceExtensions(&count);
    if (!names || count == 0) {
        if (error) *error = SDL_GetError();
        return {};
    }
    // Copies the pointers only; the strings stay SDL's.
    return std::vector<const char*>(names, names + count);
}

uint64_t CreateVulkanSurface(SDL_Window* window, void* vkInstance, std::string* error) {
    VkSurfaceKHR surface = 0;
    if (!window) {
        if (error) *error = "no window";
        return 0;
    }
    // No allocator is given, so the surface must be destroyed without one too.
    if (!SDL_Vulkan_CreateSurface(window, static_cast<VkInstance>(vkInstance), nullptr, &surface)) {
        if (error) *error = SDL_GetError();
        return 0;
    }
    return reinterpret_cast<uint64_t>(surface);
}

}  // namespace zorv::platform
