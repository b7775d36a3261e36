/*
 * Turns ImageTransition descriptions into Vulkan barriers and records them. Both recording
 * functions build through MakeImageBarrier, so its rules hold for single and batched transitions
 * alike.
 */
#include "rhi/private/vulkan/vulkan_image_barrier.h"

#include <vector>

namespace zorv::rhi::vulkan {

VkImageMemoryBarrier MakeImageBarrier(const ImageTransition& t) {
    VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    b.srcAccessMask = t.srcAccess;
    b.dstAccessMask = t.dstAccess;
    b.oldLayout = t.from;
    b.newLayout = t.to;
    // Both sides ignored means ownership stays put; the image must already belong to the family
    // that records this.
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

void RecordImageBarriers(VkCommandBuffer cmd, std::span<const ImageTransition> transitions,
                         VkPipelineStageFlags srcStages, VkPipelineStageFlags dstStages, MemoryAccess memory) {
    std::vector<VkImageMemoryBarrier> barriers;
    barriers.reserve(transitions.size());
    for (const ImageTransition& t : transitions) barriers.push_back(MakeImageBarrier(t));
    VkMemoryBarrier global{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    global.srcAccessMask = memory.src;
    global.dstAccessMask = memory.dst;
    // One non-zero mask is enough to add the global barrier; it shares the stage masks with the
    // image barriers.
    const bool withMemory = memory.src != 0 || memory.dst != 0;
    vkCmdPipelineBarrier(cmd, srcStages, dstStages, 0, withMemory ? 1u : 0u, withMemory ? &global : nullptr, 0,
                         nullptr, static_cast<uint32_t>(barriers.size()), barriers.empty() ? nullptr : barriers.data());
}

// Image and range are kept. A shader-read to transfer-source transition comes back as
// transfer-source to shader-read. One that starts from UNDEFINED can't be reversed, since Vulkan
// forbids UNDEFINED as a new layout.
ImageTransition Reversed(const ImageTransition& t, VkAccessFlags srcAccess, VkAccessFlags dstAccess) {
    ImageTransition back = t;
    back.from = t.to;
    back.to = t.from;
    back.srcAccess = srcAccess;
    back.dstAccess = dstAccess;
    return back;
}

}  // namespace zorv::rhi::vulkan
