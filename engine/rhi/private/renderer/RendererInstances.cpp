// The per-frame instance buffers grow with the scene. Each frame slot has its
// own buffer behind binding 3 of its own scene set, and a slot's buffer is
// replaced only after BeginFrame waited for that slot's fence and before the
// frame being recorded bound the set: the GPU never reads a buffer that is
// released, and no recorded command uses a set that is rewritten.

#include <algorithm>

#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

uint32_t RendererCore::InstanceLimit() const {
    uint64_t limit = std::max<uint32_t>(settings.maxInstancesPerFrame, 1u);
    if (vk && vk->physicalDevice) {
        VkPhysicalDeviceProperties props{};
        vkGetPhysicalDeviceProperties(vk->physicalDevice, &props);
        limit = std::min<uint64_t>(limit, props.limits.maxStorageBufferRange / sizeof(InstanceData));
    }
    return static_cast<uint32_t>(limit);
}

uint32_t RendererCore::EnsureInstanceCapacity(uint32_t count) {
    const uint32_t slot = frameIndex;
    uint32_t& capacity = instanceCapacity[slot];
    if (count <= capacity || !device || !sceneSets[slot]) return capacity;
    const uint32_t limit = InstanceLimit();
    if (capacity >= limit) return capacity;
    if (sceneSetBound) {
        instanceCapacityWanted[slot] = std::max(instanceCapacityWanted[slot], count);
        return capacity;
    }
    // Doubling keeps a scene that grows a little each frame from reallocating every frame.
    const uint32_t grown = static_cast<uint32_t>(
        std::min<uint64_t>(limit, std::max<uint64_t>(count, uint64_t(capacity) * 2)));
    const uint64_t bytes = uint64_t(grown) * sizeof(InstanceData);
    std::unique_ptr<IRHIBuffer> buffer = device->CreateBuffer(BufferUsage::Storage, bytes, nullptr);
    if (!buffer) {
        core::Log<"Rendering">(LogLevel::Error,
                               "EnsureInstanceCapacity: frame slot {} instance buffer for {} instances ({} bytes) "
                               "could not be created; it keeps {}",
                               slot, grown, bytes, capacity);
        instanceCapacityWanted[slot] = 0;
        return capacity;
    }
    detail::WriteBuffers(vk, sceneSets[slot], {{3, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, buffer.get(), bytes}});
    instanceBuffers[slot] = std::move(buffer);
    capacity = grown;
    instanceCapacityWanted[slot] = 0;
    core::Log<"Rendering">(LogLevel::Info, "Instance buffer of frame slot {} grown to {} instances", slot, grown);
    return capacity;
}

}  // namespace zorv::rhi
