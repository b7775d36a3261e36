#pragma once
// Small pieces every ray-tracing pass of the renderer needs alike.

#include <cstdint>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi::detail {

inline uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// The device can build and trace ray-tracing pipelines.
inline bool HasPipelines(const RendererCore& r) {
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

// One side of a layout change: the layout, and the access and stages that use the image in it.
struct ImageUse {
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkAccessFlags access = 0;
    VkPipelineStageFlags stages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
};

// Clears the colour image (one mip, one layer) to `value` and leaves it in the
// layout `after` uses; `before` is what the image held (a new image by default).
inline void RecordClearColorImage(VkCommandBuffer cmd, VkImage image, const VkClearColorValue& value,
                                  const ImageUse& after, const ImageUse& before = {}) {
    constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vulkan::RecordImageBarrier(cmd,
                               {image, before.layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, before.access,
                                VK_ACCESS_TRANSFER_WRITE_BIT, kColor},
                               before.stages, VK_PIPELINE_STAGE_TRANSFER_BIT);
    vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &value, 1, &kColor);
    vulkan::RecordImageBarrier(cmd,
                               {image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, after.layout, VK_ACCESS_TRANSFER_WRITE_BIT,
                                after.access, kColor},
                               VK_PIPELINE_STAGE_TRANSFER_BIT, after.stages);
}

}  // namespace zorv::rhi::detail
