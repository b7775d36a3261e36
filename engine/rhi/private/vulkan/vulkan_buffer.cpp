/*
 * Creates Vulkan buffers with their own memory and moves bytes between them and the CPU. Create
 * picks the memory type and records in hostVisible whether the CPU can map it, and that flag
 * steers all later access. Host-visible buffers are mapped once and copied directly. For the
 * others, UpdateData goes through StagedWrite, which submits a copy without waiting for it, and
 * ReadbackData copies through a staging buffer with ExecuteImmediate. Ranges are checked by
 * RangeInside before either path starts.
 */
#include "rhi/private/vulkan/vulkan_buffer.h"

#include <cstring>

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_memory.h"

namespace zorv::rhi::vulkan {

// Coherent memory is demanded along with visible, because the code here copies through mappings
// without flushing or invalidating them.
constexpr VkMemoryPropertyFlags kHostVisibleCoherent =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

// Copes with a half-built staging buffer by testing each handle, and can be called twice because
// the handles are cleared. The buffer goes before the memory it is bound to.
void StagingBuffer::Release() {
    if (device == VK_NULL_HANDLE) return;
    if (mapped) vkUnmapMemory(device, memory);
    if (buffer) vkDestroyBuffer(device, buffer, nullptr);
    if (memory) TrackedFreeMemory(device, memory, nullptr);
    mapped = nullptr;
    buffer = VK_NULL_HANDLE;
    memory = VK_NULL_HANDLE;
}

// A failure leaves what was already created in staging, with the device set first, so that Release
// can free it. On success the memory is mapped for the whole size and stays so.
bool CreateStagingBuffer(StagingBuffer& staging, VulkanDevice* device, uint64_t size, uint32_t usage) {
    staging.device = device->device;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device->device, &info, nullptr, &staging.buffer) != VK_SUCCESS) {
        staging.buffer = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements req{};
    vkGetBufferMemoryRequirements(device->device, staging.buffer, &req);
    uint32_t type = FindMemoryType(device->physicalDevice, req.memoryTypeBits, kHostVisibleCoherent);
    // 0xFFFFFFFF is the answer for no matching memory type.
    if (type == 0xFFFFFFFFu) return false;
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = type;
    if (ZORV_TRACKED_ALLOCATE(device->device, &alloc, nullptr, &staging.memory) != VK_SUCCESS) {
        staging.memory = VK_NULL_HANDLE;
        return false;
    }
    if (vkBindBufferMemory(device->device, staging.buffer, staging.memory, 0) != VK_SUCCESS) return false;
    if (vkMapMemory(device->device, staging.memory, 0, size, 0, &staging.mapped) != VK_SUCCESS) {
        staging.mapped = nullptr;
        return false;
    }
    return true;
}

VkBufferUsageFlags ToVkBufferUsage(uint32_t usage) {
    VkBufferUsageFlags out = 0;
    if (usage & BufferUsage::Vertex) out |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (usage & BufferUsage::Index) out |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (usage & BufferUsage::Uniform) out |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (usage & BufferUsage::Storage) out |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    if (usage & BufferUsage::Indirect) out |= VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
    if (usage & BufferUsage::AccelerationStructureInput)
        out |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    if (usage & BufferUsage::AccelerationStructureStorage) out |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR;
    if (usage & BufferUsage::ShaderBindingTable) out |= VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR;
    // Device-local buffers may be out of the CPU's reach, so they need both copy directions:
    // StagedWrite copies in and ReadbackData copies out.
    if (usage & BufferUsage::DeviceLocal) out |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (IsDeviceAddressUse(usage)) out |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    return out;
}

// Decides three things that must agree: the usage bit, the allocation flag and the address query
// in Create. Vulkan refuses an address query on a buffer without that usage bit, so a new usage
// that needs an address belongs in this mask.
bool IsDeviceAddressUse(uint32_t usage) {
    return (usage & (BufferUsage::DeviceAddress | BufferUsage::AccelerationStructureInput |
                     BufferUsage::AccelerationStructureStorage | BufferUsage::ShaderBindingTable)) != 0;
}

// Memory is allocated only after the buffer exists, so a null buffer means there is nothing to
// free. Pending GPU work must be done with the buffer by now.
VulkanBuffer::~VulkanBuffer() {
    if (!device || buffer == VK_NULL_HANDLE) return;
    if (mapped) vkUnmapMemory(device->device, memory);
    vkDestroyBuffer(device->device, buffer, nullptr);
    TrackedFreeMemory(device->device, memory, nullptr);
}

// A failure leaves the object partly filled; the destructor frees what was made. Create is meant
// for a fresh object, since existing handles would be overwritten.
bool VulkanBuffer::Create(VulkanDevice* dev, uint32_t usage, uint64_t bufferSize, const void* initialData) {
    device = dev;
    size = bufferSize;
    if (size == 0) {
        // A zero-sized VkBuffer is invalid usage.
        core::Log<"Rendering">(core::LogLevel::Error, "CreateBuffer: a buffer of 0 bytes cannot be created");
        return false;
    }

    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = ToVkBufferUsage(usage);
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    uint32_t computeFamily =
        device->computeQueueFamily == 0xFFFFFFFFu ? device->graphicsQueueFamily : device->computeQueueFamily;
    // A vertex buffer that is also storage can be written on the compute queue and read on the
    // graphics queue. Concurrent sharing spares it ownership transfers, and with graphics family 0
    // and compute family 2 the list is {0, 2}. The list must not repeat a family, so equal
    // families stay exclusive.
    uint32_t families[2] = {device->graphicsQueueFamily, computeFamily};
    if (device->computeQueue != VK_NULL_HANDLE && (usage & BufferUsage::Vertex) && (usage & BufferUsage::Storage) &&
        computeFamily != device->graphicsQueueFamily) {
        info.sharingMode = VK_SHARING_MODE_CONCURRENT;
        info.queueFamilyIndexCount = 2;
        info.pQueueFamilyIndices = families;
    }
    sharingMode = info.sharingMode;
    if (!ZORV_VK_CHECK(vkCreateBuffer(device->device, &info, nullptr, &buffer))) {
        buffer = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements req{};
    vkGetBufferMemoryRequirements(device->device, buffer, &req);

    MemoryTypeChoice type;
    bool wantDeviceLocal = (usage & BufferUsage::DeviceLocal) != 0;
    if (wantDeviceLocal) {
        type = ChooseMemoryType(device->physicalDevice, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
        if (type.index != 0xFFFFFFFFu) {
            // Some devices have device-local memory that the CPU can map as well. If the chosen
            // type is such a one, later writes and reads skip the staging copies.
            hostVisible = (type.flags & kHostVisibleCoherent) == kHostVisibleCoherent;
        } else {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "No DEVICE_LOCAL memory type for buffer \u2014 falling back to host-visible");
            // Clearing the wish sends the buffer into the host-visible branch below, which makes a
            // second choice and fails only if that finds nothing either.
            wantDeviceLocal = false;
        }
    }
    if (!wantDeviceLocal) {
        type = ChooseMemoryType(device->physicalDevice, req.memoryTypeBits, kHostVisibleCoherent);
        hostVisible = true;
        if (type.index == 0xFFFFFFFFu) {
            core::Log<"Rendering">(core::LogLevel::Error, "Failed to find suitable memory type for buffer");
            return false;
        }
    }

    VkMemoryAllocateFlagsInfo flagsInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO};
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // Memory behind a buffer with a device address must be allocated with the matching flag.
    alloc.pNext = IsDeviceAddressUse(usage) ? &flagsInfo : nullptr;
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = type.index;
    if (!ZORV_VK_CHECK(ZORV_TRACKED_ALLOCATE(device->device, &alloc, nullptr, &memory))) {
        memory = VK_NULL_HANDLE;
        return false;
    }
    if (!ZORV_VK_CHECK(vkBindBufferMemory(device->device, buffer, memory, 0))) return false;

    if (IsDeviceAddressUse(usage)) {
        VkBufferDeviceAddressInfo addressInfo{VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO};
        addressInfo.buffer = buffer;
        deviceAddress = vkGetBufferDeviceAddress(device->device, &addressInfo);
    }
    // Comes last because the upload needs the bound memory and the final hostVisible.
    if (initialData) UpdateData(initialData, size, 0);
    return true;
}

// Repeated calls return the same pointer, since the mapping is kept. It covers the whole buffer
// from offset 0 and is valid until Unmap or destruction. Null means device-local memory or a
// failed mapping.
void* VulkanBuffer::Map() {
    if (!hostVisible) {
        core::Log<"Rendering">(core::LogLevel::Error,
                               "Map() on a DEVICE_LOCAL buffer \u2014 use ReadbackData/UpdateData instead");
        return nullptr;
    }
    if (!mapped) {
        if (!ZORV_VK_CHECK(vkMapMemory(device->device, memory, 0, size, 0, &mapped))) mapped = nullptr;
    }
    return mapped;
}

void VulkanBuffer::Unmap() {
    if (!mapped) return;
    vkUnmapMemory(device->device, memory);
    mapped = nullptr;
}

// Written without adding offset and size, so huge values cannot wrap. For a 100-byte buffer, 60
// bytes at offset 50 fail because 50 > 100 - 60. An empty range at offset 100 passes.
bool VulkanBuffer::RangeInside(uint64_t rangeSize, uint64_t offset, const char* operation) const {
    if (rangeSize <= size && offset <= size - rangeSize) return true;
    core::Log<"Rendering">(core::LogLevel::Error, "{}: range of {} bytes at offset {} lies outside the {}-byte buffer",
                           operation, rangeSize, offset, size);
    return false;
}

// A range outside the buffer is logged and nothing is written, not even the part that would fit.
void VulkanBuffer::UpdateData(const void* data, uint64_t dataSize, uint64_t offset) {
    if (!RangeInside(dataSize, offset, "UpdateData")) return;
    if (!hostVisible) {
        if (dataSize > 0) (void)StagedWrite(data, dataSize, offset);
        return;
    }
    // The memory is host-coherent, so the mapping stays for the buffer's life:
    // buffers written every frame are not mapped afresh by the driver each time.
    void* target = Map();
    if (target && dataSize > 0) std::memcpy(static_cast<uint8_t*>(target) + offset, data, dataSize);
}

// The destination is written only on success. The device-local path runs a copy on the device and
// waits for it, so it is costly inside a frame.
bool VulkanBuffer::ReadbackData(void* destination, uint64_t readSize, uint64_t offset) {
    if (!RangeInside(readSize, offset, "ReadbackData")) return false;
    if (hostVisible) {
        void* source = Map();
        if (!source) return false;
        if (readSize > 0) std::memcpy(destination, static_cast<const uint8_t*>(source) + offset, readSize);
        return true;
    }
    // A staging buffer of 0 bytes would be invalid, so an empty read ends here.
    if (readSize == 0) return true;
    StagingBuffer staging;
    if (!CreateStagingBuffer(staging, device, readSize, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
        core::Log<"Rendering">(core::LogLevel::Error, "ReadbackData: staging buffer creation failed ({} bytes)",
                               readSize);
        return false;
    }
    VkBuffer source = buffer;
    VkBuffer target = staging.buffer;
    bool ok = device->ExecuteImmediate([&](VkCommandBuffer cmd) {
        // The fields are source offset, target offset and size: the staging buffer holds just the
        // requested range, starting at 0.
        VkBufferCopy region{offset, 0, readSize};
        vkCmdCopyBuffer(cmd, source, target, 1, &region);
    });
    if (ok) std::memcpy(destination, staging.mapped, readSize);
    return ok;
}

// The caller's data is copied into staging memory before the return, so it may be freed at once,
// while the GPU copy may still be running. True therefore means submitted, not finished. Until the
// hand-over at the end this method owns the staging objects, the pool and the fence, and each
// early exit must free them.
bool VulkanBuffer::StagedWrite(const void* data, uint64_t writeSize, uint64_t offset) {
    VkDevice dev = device->device;
    VkBuffer stagingBuffer = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = writeSize;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(dev, &info, nullptr, &stagingBuffer) != VK_SUCCESS) {
        core::Log<"Rendering">(core::LogLevel::Error, "StagedWrite: staging buffer creation failed ({} bytes)",
                               writeSize);
        return false;
    }

    auto freeStaging = [&] {
        vkDestroyBuffer(dev, stagingBuffer, nullptr);
        if (stagingMemory) TrackedFreeMemory(dev, stagingMemory, nullptr);
    };
    VkMemoryRequirements req{};
    vkGetBufferMemoryRequirements(dev, stagingBuffer, &req);
    uint32_t type = FindMemoryType(device->physicalDevice, req.memoryTypeBits, kHostVisibleCoherent);
    void* mappedStaging = nullptr;
    bool staged = type != 0xFFFFFFFFu;
    if (staged) {
        VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        alloc.allocationSize = req.size;
        alloc.memoryTypeIndex = type;
        staged = ZORV_TRACKED_ALLOCATE(dev, &alloc, nullptr, &stagingMemory) == VK_SUCCESS;
        if (!staged) stagingMemory = VK_NULL_HANDLE;
    }
    // The chain stops at the first failure, so memory that was not allocated is neither bound nor
    // mapped.
    staged = staged && vkBindBufferMemory(dev, stagingBuffer, stagingMemory, 0) == VK_SUCCESS &&
             vkMapMemory(dev, stagingMemory, 0, writeSize, 0, &mappedStaging) == VK_SUCCESS;
    if (!staged) {
        core::Log<"Rendering">(core::LogLevel::Error, "StagedWrite: staging alloc/map failed ({} bytes)", writeSize);
        freeStaging();
        return false;
    }
    std::memcpy(mappedStaging, data, writeSize);
    vkUnmapMemory(dev, stagingMemory);

    VkCommandPool pool = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    // Frees whatever exists at the time of the call, which is why pool and fence start as null and
    // are set back to null when their creation fails. The pool takes its command buffer with it,
    // before the staging buffer which that refers to.
    auto fail = [&](const char* step) {
        core::Log<"Rendering">(core::LogLevel::Error, "StagedWrite: {} failed", step);
        if (fence) vkDestroyFence(dev, fence, nullptr);
        if (pool) vkDestroyCommandPool(dev, pool, nullptr);
        freeStaging();
        return false;
    };

    // Each upload has a pool of its own, so its command buffer can go away with the pool once the
    // fence has signalled, whatever other uploads are doing.
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = device->graphicsQueueFamily;
    if (vkCreateCommandPool(dev, &poolInfo, nullptr, &pool) != VK_SUCCESS) {
        pool = VK_NULL_HANDLE;
        return fail("command pool");
    }
    VkCommandBufferAllocateInfo cbAlloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    cbAlloc.commandPool = pool;
    cbAlloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    cbAlloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(dev, &cbAlloc, &cmd) != VK_SUCCESS) return fail("command buffer");
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(cmd, &begin) != VK_SUCCESS) return fail("command buffer");

    VkBufferCopy region{0, offset, writeSize};
    vkCmdCopyBuffer(cmd, stagingBuffer, buffer, 1, &region);
    VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    // The barrier also covers later submissions to the same queue, so commands that follow read
    // the new bytes without a wait on the fence.
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier, 0,
                         nullptr, 0, nullptr);
    if (vkEndCommandBuffer(cmd) != VK_SUCCESS) return fail("command buffer");

    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if (vkCreateFence(dev, &fenceInfo, nullptr, &fence) != VK_SUCCESS) {
        fence = VK_NULL_HANDLE;
        return fail("fence");
    }
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cmd;
    if (vkQueueSubmit(device->graphicsQueue, 1, &submit, fence) != VK_SUCCESS) return fail("submit");

    // From here on the device holds all four objects. They must stay alive until the fence
    // signals, so nothing is freed on this path.
    device->QueuePendingUpload(PendingUpload{pool, stagingBuffer, stagingMemory, fence});
    return true;
}

}  // namespace zorv::rhi::vulkan
