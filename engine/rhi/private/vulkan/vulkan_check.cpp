/*
 * Turns a VkResult into a bool and logs a failure with its numeric code and trimmed source path,
 * without aborting.
 */
#include "rhi/private/vulkan/vulkan_check.h"

#include "core/Log.h"

namespace zorv::rhi::vulkan {

bool CheckVkResult(VkResult result, const char* file, int line) {
    if (result == VK_SUCCESS) return true;
    core::Log<"Rendering">(core::LogLevel::Error, "Vulkan error {} at {}:{}", static_cast<int>(result),
                           TrimSourcePath(file), line);
    return false;
}

}  // namespace zorv::rhi::vulkan
