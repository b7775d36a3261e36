#pragma once
// A window's part in presenting with Vulkan, for the device layer that knows
// no windowing library. Vulkan handles travel as plain values so this header
// needs no Vulkan headers. The platform layer sits below the logger: failures
// hand their cause back to the caller, who logs it.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace zorv::platform {

// The instance extensions the windowing system needs; empty when the video
// subsystem offers no Vulkan support (the cause in `error`).
std::vector<const char*> VulkanInstanceExtensions(std::string* error = nullptr);

// A VkSurfaceKHR of the window on the given VkInstance, as its 64-bit handle;
// 0 on failure (the cause in `error`).
uint64_t CreateVulkanSurface(SDL_Window* window, void* vkInstance, std::string* error = nullptr);

}  // namespace zorv::platform
