/*
 * Wraps the creation and destruction of one Vulkan shader module, whose handle stays null until
 * Create succeeds.
 */
#include "rhi/private/vulkan/vulkan_shader_module.h"

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::vulkan {

// Runs before the device goes away, since it reads the handle through the stored pointer.
VulkanShaderModule::~VulkanShaderModule() {
    if (device && module) vkDestroyShaderModule(device->device, module, nullptr);
}

// The size is in bytes although the code is passed as words: 20 bytes are five words, while 22 are
// refused before Vulkan is called.
bool VulkanShaderModule::Create(VulkanDevice* dev, uint32_t shaderStage, const uint32_t* code,
                                uint64_t codeSizeBytes) {
    device = dev;
    stage = shaderStage;
    // SPIR-V is a whole number of 32-bit words; anything else is not a module.
    if (!code || codeSizeBytes == 0 || codeSizeBytes % 4 != 0) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create shader module ({})",
                               static_cast<int>(VK_ERROR_INITIALIZATION_FAILED));
        return false;
    }
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = static_cast<size_t>(codeSizeBytes);
    info.pCode = code;
    VkResult result = vkCreateShaderModule(device->device, &info, nullptr, &module);
    if (result != VK_SUCCESS) {
        // Vulkan leaves the output undefined on failure; null keeps the destructor from destroying
        // it.
        module = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create shader module ({})", static_cast<int>(result));
        return false;
    }
    return true;
}

}  // namespace zorv::rhi::vulkan
