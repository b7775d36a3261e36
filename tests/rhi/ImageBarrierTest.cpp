// The one image-barrier builder: what it fills, what it passes through and
// how a transition is turned back.

#include <gtest/gtest.h>

#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi::vulkan {
namespace {

TEST(ImageBarrier, FillsTheTransitionAndKeepsTheGivenRange) {
    const VkImage image = reinterpret_cast<VkImage>(uintptr_t(0x1234));
    ImageTransition level0;
    level0.image = image;
    level0.from = VK_IMAGE_LAYOUT_UNDEFINED;
    level0.to = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    level0.dstAccess = VK_ACCESS_TRANSFER_WRITE_BIT;
    const VkImageMemoryBarrier a = MakeImageBarrier(level0);
    EXPECT_EQ(a.sType, VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    EXPECT_EQ(a.image, image);
    EXPECT_EQ(a.oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(a.newLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(a.srcAccessMask, 0u);
    EXPECT_EQ(a.dstAccessMask, static_cast<VkAccessFlags>(VK_ACCESS_TRANSFER_WRITE_BIT));
    EXPECT_EQ(a.srcQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
    EXPECT_EQ(a.dstQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
    EXPECT_EQ(a.subresourceRange.aspectMask, static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_COLOR_BIT));
    EXPECT_EQ(a.subresourceRange.baseMipLevel, 0u);
    EXPECT_EQ(a.subresourceRange.levelCount, 1u);

    const VkImageMemoryBarrier b =
        MakeImageBarrier({image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                          VK_ACCESS_SHADER_READ_BIT, {VK_IMAGE_ASPECT_DEPTH_BIT, 3, 2, 1, VK_REMAINING_ARRAY_LAYERS}});
    EXPECT_EQ(b.subresourceRange.aspectMask, static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_DEPTH_BIT));
    EXPECT_EQ(b.subresourceRange.baseMipLevel, 3u);
    EXPECT_EQ(b.subresourceRange.levelCount, 2u);
    EXPECT_EQ(b.subresourceRange.baseArrayLayer, 1u);
    EXPECT_EQ(b.subresourceRange.layerCount, VK_REMAINING_ARRAY_LAYERS);
}

TEST(ImageBarrier, ReversedSwapsTheLayoutsTakesTheNewAccessAndKeepsImageAndRange) {
    const VkImage image = reinterpret_cast<VkImage>(uintptr_t(0x5678));
    const ImageTransition there{image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                                {VK_IMAGE_ASPECT_DEPTH_BIT, 2, 3, 4, 5}};
    const ImageTransition back = Reversed(there, VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_SHADER_READ_BIT);
    EXPECT_EQ(back.image, image);
    EXPECT_EQ(back.from, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    EXPECT_EQ(back.to, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(back.srcAccess, static_cast<VkAccessFlags>(VK_ACCESS_TRANSFER_READ_BIT));
    EXPECT_EQ(back.dstAccess, static_cast<VkAccessFlags>(VK_ACCESS_SHADER_READ_BIT));
    EXPECT_EQ(back.range.aspectMask, static_cast<VkImageAspectFlags>(VK_IMAGE_ASPECT_DEPTH_BIT));
    EXPECT_EQ(back.range.baseMipLevel, 2u);
    EXPECT_EQ(back.range.levelCount, 3u);
    EXPECT_EQ(back.range.baseArrayLayer, 4u);
    EXPECT_EQ(back.range.layerCount, 5u);
}

}  // namespace
}  // namespace zorv::rhi::vulkan
