#pragma once
// The backend's one buffer class: one VkBuffer with one device-memory
// allocation of its own. Device-local buffers are filled through a staged
// copy that the device retires later, and read back through a staged copy
// that waits.

#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

// A temporary transfer buffer; cleans itself up when it goes out of scope.
struct StagingBuffer {
    VkDevice device = VK_NULL_HANDLE;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;

    StagingBuffer() = default;
    StagingBuffer(const StagingBuffer&) = delete;
    StagingBuffer& operator=(const StagingBuffer&) = delete;
    ~StagingBuffer() { Release(); }
    void Release();
};

// Host-visible, host-coherent, mapped; false at the first step that fails
// (no log line), leaving what was made for the clean-up.
bool CreateStagingBuffer(StagingBuffer& staging, VulkanDevice* device, uint64_t size, uint32_t usage);

// VkBufferUsageFlags for a set of BufferUsage bits.
VkBufferUsageFlags ToVkBufferUsage(uint32_t usage);
bool IsDeviceAddressUse(uint32_t usage);

class VulkanBuffer final : public IRHIBuffer {
public:
    VulkanBuffer() = default;
    ~VulkanBuffer() override;
    VulkanBuffer(const VulkanBuffer&) = delete;
    VulkanBuffer& operator=(const VulkanBuffer&) = delete;

    bool Create(VulkanDevice* device, uint32_t usage, uint64_t size, const void* initialData);

    void* Map() override;
    void Unmap() override;
    uint64_t GetSize() const override { return size; }
    void UpdateData(const void* data, uint64_t size, uint64_t offset) override;

    bool ReadbackData(void* destination, uint64_t size, uint64_t offset);
    bool StagedWrite(const void* data, uint64_t size, uint64_t offset);

    VulkanDevice* device = nullptr;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    uint64_t size = 0;
    void* mapped = nullptr;
    uint64_t deviceAddress = 0;
    bool hostVisible = true;
    VkSharingMode sharingMode = VK_SHARING_MODE_EXCLUSIVE;

private:
    bool RangeInside(uint64_t rangeSize, uint64_t offset, const char* operation) const;
};

}  // namespace zorv::rhi::vulkan
