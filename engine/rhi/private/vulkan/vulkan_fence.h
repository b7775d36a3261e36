/*
 * Create fills both handles, and the IRHIFence overrides then work on them; copying is deleted
 * because two owners would destroy the same fence twice.
 */
#pragma once
// A fence that paces the CPU against the GPU.

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

class VulkanFence final : public IRHIFence {
public:
    VulkanFence() = default;
    ~VulkanFence() override;
    VulkanFence(const VulkanFence&) = delete;
    VulkanFence& operator=(const VulkanFence&) = delete;

    bool Create(VulkanDevice* device, bool signaled);

    void Wait(uint64_t timeoutNs) override;
    void Reset() override;
    bool IsSignaled() const override;

    // Borrowed: the destructor uses it but doesn't delete it.
    VulkanDevice* device = nullptr;
    VkFence fence = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi::vulkan
