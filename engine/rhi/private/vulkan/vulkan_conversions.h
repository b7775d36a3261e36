#pragma once
// Conversions from the device-layer value types to Vulkan.

#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/RHITypes.h"

namespace zorv::rhi::vulkan {

VkFormat ToVkFormat(Format format);
inline VkFormat ToVkFormat(uint32_t format) { return ToVkFormat(static_cast<Format>(format)); }
// Covers the table except R16G16_SFLOAT and R32_UINT, which come back as Undefined.
Format FromVkFormat(VkFormat format);

VkAttachmentLoadOp ToVkLoadOp(uint32_t loadOp);
VkAttachmentStoreOp ToVkStoreOp(uint32_t storeOp);
VkImageLayout ToVkImageLayout(uint32_t layout);
VkPipelineStageFlags ToVkPipelineStages(uint32_t stages);
VkAccessFlags ToVkAccess(uint32_t access);

// Pipeline state: known values pass through, any other becomes the default.
VkPrimitiveTopology ToVkTopology(uint32_t topology);
VkCullModeFlags ToVkCullMode(uint32_t cullMode);
VkFrontFace ToVkFrontFace(uint32_t frontFace);
VkCompareOp ToVkCompareOp(uint32_t compareOp);
VkBlendFactor ToVkBlendFactor(uint32_t factor);
VkBlendOp ToVkBlendOp(uint32_t op);

}  // namespace zorv::rhi::vulkan
