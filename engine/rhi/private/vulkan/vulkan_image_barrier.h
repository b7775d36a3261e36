#pragma once
// The one builder of image memory barriers: every layout transition the
// device layer and the renderer record goes through it.

#include <initializer_list>
#include <span>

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

// A global memory dependency recorded with the image barriers; none when both masks are 0.
struct MemoryAccess {
    VkAccessFlags src = 0;
    VkAccessFlags dst = 0;
};

// No queue-family transfer.
VkImageMemoryBarrier MakeImageBarrier(const ImageTransition& transition);
// One vkCmdPipelineBarrier with just this barrier.
void RecordImageBarrier(VkCommandBuffer cmd, const ImageTransition& transition, VkPipelineStageFlags srcStages,
                        VkPipelineStageFlags dstStages);
// One vkCmdPipelineBarrier with all these barriers (and the memory dependency when given).
void RecordImageBarriers(VkCommandBuffer cmd, std::span<const ImageTransition> transitions,
                         VkPipelineStageFlags srcStages, VkPipelineStageFlags dstStages, MemoryAccess memory = {});
inline void RecordImageBarriers(VkCommandBuffer cmd, std::initializer_list<ImageTransition> transitions,
                                VkPipelineStageFlags srcStages, VkPipelineStageFlags dstStages,
                                MemoryAccess memory = {}) {
    RecordImageBarriers(cmd, std::span<const ImageTransition>(transitions.begin(), transitions.size()), srcStages,
                        dstStages, memory);
}
// The same transition backwards: layouts swapped, `srcAccess` -> `dstAccess` as given.
ImageTransition Reversed(const ImageTransition& transition, VkAccessFlags srcAccess, VkAccessFlags dstAccess);

}  // namespace zorv::rhi::vulkan
