/*
 * Hands out indices into one descriptor array and writes a texture's view and sampler at the
 * index. Initialize creates layout, pool and set, in that order, and then opens the slot
 * allocator. Register takes a slot and fills it through WriteSlot; Release only returns the
 * number. Shutdown, also run by the destructor, undoes it all and leaves a state in which
 * registering fails quietly.
 */
#include "rhi/private/vulkan/vulkan_bindless_registry.h"

#include <algorithm>

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::vulkan {

// Forgets all slots, live ones included. A capacity of 0 makes Acquire fail and Release ignore its
// argument.
void BindlessSlotAllocator::Reset(uint32_t newCapacity) {
    capacity = newCapacity;
    nextSlot = 0;
    freeSlots.clear();
}

// With a capacity of 2 the first calls give 0 and 1. After Release(0) the next call gives 0 again,
// and the one after that finds no slot.
uint32_t BindlessSlotAllocator::Acquire() {
    if (!freeSlots.empty()) {
        uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    if (nextSlot >= capacity) {
        core::Log<"Rendering">(core::LogLevel::Warning, "BindlessTextureRegistry: out of slots ({} / {})", nextSlot,
                               capacity);
        return kNoBindlessSlot;
    }
    return nextSlot++;
}

// The free list is not searched for duplicates, so a slot must be released once per Acquire; a
// second release would hand it to two owners.
void BindlessSlotAllocator::Release(uint32_t slot) {
    if (slot < capacity) freeSlots.push_back(slot);
}

VkShaderStageFlags BindlessStageFlags(bool rayTracing) {
    VkShaderStageFlags stages = VK_SHADER_STAGE_FRAGMENT_BIT;
    if (rayTracing) stages |= VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
    return stages;
}

BindlessTextureRegistry::~BindlessTextureRegistry() { Shutdown(); }

bool BindlessTextureRegistry::Initialize(VulkanDevice* dev, uint32_t requestedSlots) {
    if (!dev) return false;
    const DeviceCaps& caps = dev->caps;
    if (!caps.bindless || !caps.runtimeDescriptorArray || !caps.descriptorBindingPartiallyBound ||
        !caps.descriptorBindingSampledImageUpdateAfterBind) {
        core::Log<"Rendering">(core::LogLevel::Info,
                               "Bindless registry disabled \u2014 device lacks descriptor indexing features");
        return false;
    }
    // A non-null device marks the registry as initialized, and Shutdown does nothing without it.
    // That is why each failure path below destroys its own objects and then clears the pointer.
    device = dev;
    uint32_t capacity = std::min(caps.bindlessSlots, requestedSlots);
    if (capacity == 0) {
        core::Log<"Rendering">(core::LogLevel::Warning, "Bindless registry: GPU reports 0 sampled-image slots");
        device = nullptr;
        return false;
    }
    VkDevice vk = device->device;

    VkDescriptorSetLayoutBinding binding{};
    binding.binding = 0;
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = capacity;
    binding.stageFlags = BindlessStageFlags(caps.rayTracing);
    // Update-after-bind lets a texture be written while the set is already bound in a command
    // buffer. Partially bound lets slots stay unwritten as long as no shader reads them.
    VkDescriptorBindingFlags bindingFlags =
        VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT | VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT;
    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo{
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO};
    flagsInfo.bindingCount = 1;
    flagsInfo.pBindingFlags = &bindingFlags;
    VkDescriptorSetLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    layoutInfo.pNext = &flagsInfo;
    layoutInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
    layoutInfo.bindingCount = 1;
    layoutInfo.pBindings = &binding;
    if (vkCreateDescriptorSetLayout(vk, &layoutInfo, nullptr, &layout) != VK_SUCCESS) {
        layout = VK_NULL_HANDLE;
        device = nullptr;
        core::Log<"Rendering">(core::LogLevel::Error, "BindlessTextureRegistry: vkCreateDescriptorSetLayout failed");
        return false;
    }

    VkDescriptorPoolSize poolSize{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, capacity};
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // This flag and the matching one on the layout belong together: a set with such a layout can
    // only come from such a pool.
    poolInfo.flags = VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT;
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = 1;
    poolInfo.pPoolSizes = &poolSize;
    if (vkCreateDescriptorPool(vk, &poolInfo, nullptr, &pool) != VK_SUCCESS) {
        pool = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "BindlessTextureRegistry: vkCreateDescriptorPool failed");
        vkDestroyDescriptorSetLayout(vk, layout, nullptr);
        layout = VK_NULL_HANDLE;
        device = nullptr;
        return false;
    }

    VkDescriptorSetVariableDescriptorCountAllocateInfo variable{
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO};
    variable.descriptorSetCount = 1;
    variable.pDescriptorCounts = &capacity;
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.pNext = &variable;
    alloc.descriptorPool = pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layout;
    if (vkAllocateDescriptorSets(vk, &alloc, &set) != VK_SUCCESS) {
        set = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "BindlessTextureRegistry: vkAllocateDescriptorSets failed");
        vkDestroyDescriptorPool(vk, pool, nullptr);
        vkDestroyDescriptorSetLayout(vk, layout, nullptr);
        pool = VK_NULL_HANDLE;
        layout = VK_NULL_HANDLE;
        device = nullptr;
        return false;
    }
    // Opened last, so no slot can be handed out before there is a set to write to.
    slots.Reset(capacity);
    core::Log<"Rendering">(core::LogLevel::Info, "Bindless texture registry online ({} slots)", capacity);
    return true;
}

// The result must be checked, because missing handles, a registry that is off and a full array all
// return kNoBindlessSlot.
uint32_t BindlessTextureRegistry::Register(VkImageView view, VkSampler sampler) {
    if (set == VK_NULL_HANDLE || view == VK_NULL_HANDLE || sampler == VK_NULL_HANDLE) return kNoBindlessSlot;
    uint32_t slot = slots.Acquire();
    if (slot == kNoBindlessSlot) return slot;
    WriteSlot(slot, view, sampler);
    return slot;
}

// Can also replace the texture of a live slot, whose index then stays valid in shaders. The bound
// check drops kNoBindlessSlot too. The image must be in the shader-read-only layout when it is
// sampled.
void BindlessTextureRegistry::WriteSlot(uint32_t slot, VkImageView view, VkSampler sampler) {
    if (set == VK_NULL_HANDLE || slot >= slots.capacity) return;
    VkDescriptorImageInfo image{sampler, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstSet = set;
    write.dstBinding = 0;
    write.dstArrayElement = slot;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(device->device, 1, &write, 0, nullptr);
}

// The descriptor keeps its old content, and the number may be reused by the very next Register.
// Release a slot only when no pending work samples it.
void BindlessTextureRegistry::Release(uint32_t slot) { slots.Release(slot); }

// Can be called repeatedly. Destroying the pool frees the set with it, so the set is only cleared.
// The VulkanDevice must still be alive.
void BindlessTextureRegistry::Shutdown() {
    if (!device) return;
    if (pool) vkDestroyDescriptorPool(device->device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    set = VK_NULL_HANDLE;
    if (layout) vkDestroyDescriptorSetLayout(device->device, layout, nullptr);
    layout = VK_NULL_HANDLE;
    slots.Reset(0);
    device = nullptr;
}

}  // namespace zorv::rhi::vulkan
