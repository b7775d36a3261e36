/*
 * Wraps one VkFence: Create must succeed before Wait, Reset or IsSignaled, which all go through
 * the stored device, and that device must outlive the fence.
 */
#include "rhi/private/vulkan/vulkan_fence.h"

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::vulkan {

VulkanFence::~VulkanFence() {
    if (device && fence) vkDestroyFence(device->device, fence, nullptr);
}

bool VulkanFence::Create(VulkanDevice* dev, bool signaled) {
    device = dev;
    VkFenceCreateInfo info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    info.flags = signaled ? VK_FENCE_CREATE_SIGNALED_BIT : 0;
    VkResult result = vkCreateFence(device->device, &info, nullptr, &fence);
    if (result != VK_SUCCESS) {
        // Left null so the destructor has nothing to destroy.
        fence = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create fence ({})", static_cast<int>(result));
        return false;
    }
    return true;
}

void VulkanFence::Wait(uint64_t timeoutNs) {
    ZORV_VK_CHECK(vkWaitForFences(device->device, 1, &fence, VK_TRUE, timeoutNs));
}

// The fence must not belong to a submission that is still pending.
void VulkanFence::Reset() { ZORV_VK_CHECK(vkResetFences(device->device, 1, &fence)); }

// Never blocks; VK_NOT_READY and errors both read as false.
bool VulkanFence::IsSignaled() const { return vkGetFenceStatus(device->device, fence) == VK_SUCCESS; }

}  // namespace zorv::rhi::vulkan
