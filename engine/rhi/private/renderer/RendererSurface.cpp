/*
 * Turns an SDL window into the set of extensions and callbacks through which the device layer
 * reaches it. The extension names are fetched at once, while surface creation, showing pixels and
 * asking the size are lambdas run later. They hold the bare window pointer, so the window has to
 * outlive them.
 */
#include "rhi/private/renderer/RendererSurface.h"

#include <memory>
#include <string>

#include "core/Log.h"
#include "platform/VulkanSurface.h"
#include "platform/WindowPixels.h"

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
        // The platform layer hands the surface over as a 64-bit integer, with 0 for failure; the
        // cast gives it back its Vulkan handle type.
        return reinterpret_cast<VkSurfaceKHR>(surface);
    };
    // For other windows showPixels and pixelSize are left as they came in.
    if (platform::WindowTakesPixels(window)) {
        // A failure is logged when it starts and when it ends, not once a frame.
        auto failing = std::make_shared<bool>(false);
        // The flag is held by shared pointer, so copies of this callback share one failure state
        // and do not log the same failure again.
        out.showPixels = [window, failing](const void* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
            std::string why;
            const bool shown = platform::ShowWindowPixels(window, pixels, width, height, pitch, &why);
            if (!shown && !*failing) {
                core::Log<"Rendering">(core::LogLevel::Error, "Showing the frame in the window failed: {}", why);
            } else if (shown && *failing) {
                core::Log<"Rendering">(core::LogLevel::Info, "Frames are shown in the window again");
            }
            *failing = !shown;
            return shown;
        };
        out.pixelSize = [window] {
            Extent2D size;
            // A failed query yields the default extent, not a half-written one.
            if (!platform::WindowPixelSize(window, size.width, size.height)) size = {};
            return size;
        };
    }
    return true;
}

}  // namespace zorv::rhi::detail
