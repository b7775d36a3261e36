#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi::vulkan {

VkImageMemoryBarrier MakeImageBarrier(const ImageTransition& t) {
    VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    b.srcAccessMask = t.srcAccess;
    b.dstAccessMask = t.dstAccess;
    b.oldLayout = t.from;
    b.newLayout = t.to;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = t.image;
    b.subresourceRange = t.range;
    return b;
}

void RecordImageBarrier(VkCommandBuffer cmd, const ImageTransition& t, VkPipelineStageFlags srcStages,
                        VkPipelineStageFlags dstStages) {
    const VkImageMemoryBarrier b = MakeImageBarrier(t);
    vkCmdPipelineBarrier(cmd, srcStages, dstStages, 0, 0, nullptr, 0, nullptr, 1, &b);
}

}  // namespace zorv::rhi::vulkan
