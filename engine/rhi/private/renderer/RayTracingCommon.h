#pragma once
// Small pieces every ray-tracing pass of the renderer needs alike.

#include <cstdint>

#include "rhi/Renderer.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::detail {

inline uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// The device can build and trace ray-tracing pipelines.
inline bool HasPipelines(const Renderer& r) {
    return r.vk && r.vk->caps.rayTracing && r.vk->vkCreateRayTracingPipelinesKHR &&
           r.vk->vkGetRayTracingShaderGroupHandlesKHR && r.vk->vkCmdTraceRaysKHR &&
           r.vk->caps.shaderGroupHandleSize > 0;
}

// A module of a built-in shader; null when the shader is missing or refused.
inline VkShaderModule Module(VkDevice device, BuiltinShader shader) {
    const ShaderWords words = GetBuiltinShader(shader);
    if (!words.words) return VK_NULL_HANDLE;
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = words.sizeBytes;
    info.pCode = words.words;
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(device, &info, nullptr, &module) != VK_SUCCESS) return VK_NULL_HANDLE;
    return module;
}

}  // namespace zorv::rhi::detail
