#pragma once
// The one builder of image memory barriers: every layout transition the
// device layer and the renderer record goes through it.

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

struct ImageTransition {
    VkImage image = VK_NULL_HANDLE;
    VkImageLayout from = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageLayout to = VK_IMAGE_LAYOUT_UNDEFINED;
    VkAccessFlags srcAccess = 0;
    VkAccessFlags dstAccess = 0;
    // Level 0 and layer 0 of the colour aspect unless set.
    VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
};

// No queue-family transfer.
VkImageMemoryBarrier MakeImageBarrier(const ImageTransition& transition);
// One vkCmdPipelineBarrier with just this barrier.
void RecordImageBarrier(VkCommandBuffer cmd, const ImageTransition& transition, VkPipelineStageFlags srcStages,
                        VkPipelineStageFlags dstStages);

}  // namespace zorv::rhi::vulkan
