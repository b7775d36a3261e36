/*
 * Hooks the engine into Vulkan's debug-utils extension through function pointers looked up at run
 * time. When an entry point is absent, messenger creation returns an error, while destruction and
 * naming quietly do nothing. The messenger needs a live instance both when it is made and when it
 * is destroyed, and it delivers its messages to the callback here, which turns them into log
 * lines.
 */
#include "rhi/private/vulkan/vulkan_debug.h"

#include "core/Log.h"

namespace zorv::rhi::vulkan {

VkResult CreateDebugMessenger(VkInstance instance, VkDebugUtilsMessengerEXT* messenger) {
    VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    // The INFO severity is left out, so messages of that level never reach the callback.
    info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_VERBOSE_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = DebugMessengerCallback;
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    if (!create) return VK_ERROR_EXTENSION_NOT_PRESENT;
    return create(instance, &info, nullptr, messenger);
}

void DestroyDebugMessenger(VkInstance instance, VkDebugUtilsMessengerEXT messenger) {
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
    // A null messenger is accepted, so teardown also works when creation failed or was never
    // tried.
    if (destroy && messenger != VK_NULL_HANDLE) destroy(instance, messenger, nullptr);
}

VKAPI_ATTR VkBool32 VKAPI_CALL DebugMessengerCallback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                      VkDebugUtilsMessageTypeFlagsEXT types,
                                                      const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                      void* userData) {
    // Whatever is neither an error nor a warning, such as verbose output, is logged as Debug.
    core::LogLevel level = core::LogLevel::Debug;
    if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        level = core::LogLevel::Error;
    } else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
        level = core::LogLevel::Warning;
    }
    const char* message = (data && data->pMessage) ? data->pMessage : "";
    core::Log<"Rendering">(level, "Vulkan validation: {}", message);
    // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would make it fail
    // with a validation error.
    return VK_FALSE;
}

void SetObjectName(VkDevice device, VkObjectType type, uint64_t handle, const char* name) {
    if (device == VK_NULL_HANDLE || handle == 0 || name == nullptr) return;
    // Looked up on this device every time: an entry point kept from an earlier
    // device of the process would call into a destroyed instance. Objects are
    // named when they are made, not per frame.
    const auto setName = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(
        vkGetDeviceProcAddr(device, "vkSetDebugUtilsObjectNameEXT"));
    // The lookup gives null when debug utils is not enabled, and naming is then skipped.
    if (!setName) return;
    VkDebugUtilsObjectNameInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
    info.objectType = type;
    info.objectHandle = handle;
    info.pObjectName = name;
    (void)setName(device, &info);
}

}  // namespace zorv::rhi::vulkan
