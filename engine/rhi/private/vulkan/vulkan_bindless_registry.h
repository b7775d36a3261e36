#pragma once
// One large, partially bound array of combined image-sampler descriptors in a
// single descriptor set, so shaders reach any registered texture by index.
// Off when the device lacks descriptor indexing; the renderer then runs
// without it.

#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

class VulkanDevice;

constexpr uint32_t kNoBindlessSlot = 0xFFFFFFFFu;

// Slot numbers 0 .. capacity-1: released slots are reused last-in first-out,
// then fresh ones from a high-water mark. Every slot below it is live or free.
class BindlessSlotAllocator {
public:
    void Reset(uint32_t capacity);
    // kNoBindlessSlot when every slot is in use.
    uint32_t Acquire();
    // Slots at or above the capacity are ignored.
    void Release(uint32_t slot);

    uint32_t capacity = 0;
    uint32_t nextSlot = 0;
    std::vector<uint32_t> freeSlots;
};

// Stages that read the array: fragment, plus closest-hit when ray tracing is on.
VkShaderStageFlags BindlessStageFlags(bool rayTracing);

class BindlessTextureRegistry {
public:
    BindlessTextureRegistry() = default;
    ~BindlessTextureRegistry();
    BindlessTextureRegistry(const BindlessTextureRegistry&) = delete;
    BindlessTextureRegistry& operator=(const BindlessTextureRegistry&) = delete;

    bool Initialize(VulkanDevice* device, uint32_t requestedSlots);
    uint32_t Register(VkImageView view, VkSampler sampler);
    void WriteSlot(uint32_t slot, VkImageView view, VkSampler sampler);
    void Release(uint32_t slot);
    void Shutdown();

    VulkanDevice* device = nullptr;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    BindlessSlotAllocator slots;
};

}  // namespace zorv::rhi::vulkan
