#include "rhi/private/renderer/RendererSurface.h"

#include <string>

#include "core/Log.h"
#include "platform/VulkanSurface.h"

namespace zorv::rhi::detail {

bool MakeWindowSurface(SDL_Window* window, WindowSurface& out) {
    std::string error;
    out.instanceExtensions = platform::VulkanInstanceExtensions(&error);
    if (out.instanceExtensions.empty()) {
        core::Log<"Rendering">(core::LogLevel::Error,
                               "SDL_Vulkan_GetInstanceExtensions failed \u2014 Vulkan not available: {}", error);
        return false;
    }
    out.createSurface = [window](VkInstance instance) {
        std::string why;
        const uint64_t surface = platform::CreateVulkanSurface(window, instance, &why);
        if (surface == 0) {
            core::Log<"Rendering">(core::LogLevel::Error, "SDL_Vulkan_CreateSurface failed: {}", why);
            return VkSurfaceKHR(VK_NULL_HANDLE);
        }
        return reinterpret_cast<VkSurfaceKHR>(surface);
    };
    return true;
}

}  // namespace zorv::rhi::detail
