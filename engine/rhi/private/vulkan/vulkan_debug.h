#pragma once
// VK_EXT_debug_utils: validation and driver messages become "Rendering" log
// lines, and GPU objects get readable names for debugging tools.

#include <cstdint>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

// VK_ERROR_EXTENSION_NOT_PRESENT when the instance lacks the entry point.
VkResult CreateDebugMessenger(VkInstance instance, VkDebugUtilsMessengerEXT* messenger);
void DestroyDebugMessenger(VkInstance instance, VkDebugUtilsMessengerEXT messenger);

VKAPI_ATTR VkBool32 VKAPI_CALL DebugMessengerCallback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                      VkDebugUtilsMessageTypeFlagsEXT types,
                                                      const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                      void* userData);

void SetObjectName(VkDevice device, VkObjectType type, uint64_t handle, const char* name);

}  // namespace zorv::rhi::vulkan
