#pragma once
// Device-layer interfaces: the GPU objects every user of the device shares,
// created through IRHIDevice and handed out as unique pointers (empty on
// failure, the failure already logged). Every object must be destroyed before
// the device that made it.
//
// The device layer is Vulkan and says so: these interfaces are the common
// operations, not an opaque boundary. Values carry Vulkan handles (image
// views, descriptor sets) and the renderer works with the Vulkan classes of
// rhi/private/vulkan directly for everything the interfaces do not cover.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rhi/RHITypes.h"

namespace zorv::rhi {

// A window to present to, as the device layer needs it. The platform layer
// knows the windowing system and supplies both parts; the device layer never
// sees a window type.
struct WindowSurface {
    // Instance extensions the windowing system needs: given to the device before it starts.
    std::vector<const char*> instanceExtensions;
    // The presentation surface on the device's instance; VK_NULL_HANDLE on failure (logged).
    std::function<VkSurfaceKHR(VkInstance)> createSurface;
    // Shows a finished frame's B8G8R8A8 rows (pixels, width, height, pitch in
    // bytes) without a presentation surface; unset where the windowing system
    // has no such path. A software device presents through it: its surface
    // may copy every frame down the display connection instead.
    std::function<bool(const void*, uint32_t, uint32_t, uint32_t)> showPixels;
    // The window's size in pixels, which frames shown through showPixels take
    // as a surface's would (0 x 0 when unknown: the size asked for is used).
    std::function<Extent2D()> pixelSize;
};

class IRHISwapchain {
public:
    virtual ~IRHISwapchain() = default;
    virtual bool AcquireNextImage(uint64_t timeoutNs) = 0;
    virtual bool Present() = 0;
    virtual void Resize(uint32_t width, uint32_t height) = 0;
    virtual Format GetFormat() const = 0;
    virtual Extent2D GetExtent() const = 0;
    // Differs from GetExtent when the images are pre-rotated by a quarter turn.
    virtual Extent2D GetImageExtent() const { return GetExtent(); }
    // Quarter turns clockwise, 0 to 3.
    virtual uint32_t GetRotation() const { return 0; }
    virtual uint32_t GetImageCount() const = 0;
    virtual uint32_t GetCurrentImageIndex() const = 0;
};

class IRHIBuffer {
public:
    virtual ~IRHIBuffer() = default;
    // Host address of the whole buffer; null for a buffer in device-local memory.
    virtual void* Map() = 0;
    virtual void Unmap() = 0;
    virtual uint64_t GetSize() const = 0;
    // The range must lie within the buffer.
    virtual void UpdateData(const void* data, uint64_t size, uint64_t offset) = 0;
};

class IRHIFence {
public:
    virtual ~IRHIFence() = default;
    virtual void Wait(uint64_t timeoutNs) = 0;
    virtual void Reset() = 0;
    virtual bool IsSignaled() const = 0;
};

class IRHIShaderModule {
public:
    virtual ~IRHIShaderModule() = default;
    virtual uint32_t GetStage() const = 0;
};

class IRHIPipeline {
public:
    virtual ~IRHIPipeline() = default;
};

class IRHITexture {
public:
    virtual ~IRHITexture() = default;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual Format GetFormat() const = 0;
};

// A bottom- or top-level acceleration structure; ray queries and ray-tracing
// shaders read it. It owns its storage, and a top level also the scratch of
// its rebuilds, so its handle and address never change.
class IRHIAccelerationStructure {
public:
    virtual ~IRHIAccelerationStructure() = default;
    virtual bool IsTopLevel() const = 0;
    virtual uint64_t GetDeviceAddress() const = 0;
    // Bytes of the structure itself, as the device sized it.
    virtual uint64_t GetSize() const = 0;
    // Bytes of the scratch kept for rebuilds; 0 for a bottom level.
    virtual uint64_t GetScratchSize() const { return 0; }
    // Instances a rebuild may hold; 0 for a bottom level.
    virtual uint32_t GetMaxInstances() const { return 0; }
};

class IRHICommandBuffer {
public:
    virtual ~IRHICommandBuffer() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void BeginRendering(const ColorAttachmentDesc& color, const Extent2D& extent) = 0;
    virtual void EndRendering() = 0;
    virtual void BindPipeline(IRHIPipeline* pipeline) = 0;
    virtual void BindVertexBuffer(uint32_t binding, IRHIBuffer* buffer, uint64_t offset) = 0;
    virtual void Draw(uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance) = 0;
    virtual void BindIndexBuffer(IRHIBuffer* buffer, uint64_t offset, bool sixteenBitIndices) = 0;
    virtual void DrawIndexed(uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t vertexOffset,
                             uint32_t firstInstance) = 0;
    virtual void BindDescriptorSet(IRHIPipeline* pipeline, uint32_t setIndex, VkDescriptorSet set) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual void SetScissor(const Rect2D& rect) = 0;
    virtual void PipelineBarrier(const ImageBarrierDesc& barrier) = 0;
    virtual void BindComputePipeline(IRHIPipeline* pipeline) {}
    virtual void BindComputeDescriptorSet(IRHIPipeline* pipeline, uint32_t setIndex, VkDescriptorSet set) {}
    virtual void Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) {}
    // Makes compute-shader writes to the buffers visible to later compute
    // reads and writes and to vertex fetch (one buffer barrier each).
    virtual void ComputeBufferBarrier(IRHIBuffer* const* buffers, uint32_t count) {}
    // Task workgroups with a task shader bound, mesh workgroups otherwise.
    virtual void DrawMeshTasks(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) {}
    // A full build of a top level made by CreateEmptyTopLevelAccelerationStructure
    // from `instanceCount` packed VkAccelerationStructureInstanceKHR records at the
    // start of `instances`, between barriers against the previous build of it and
    // for the ray-tracing readers after it. Outside any rendering; false (logged)
    // when refused.
    virtual bool BuildTopLevelAccelerationStructure(IRHIAccelerationStructure* topLevel, IRHIBuffer* instances,
                                                    uint32_t instanceCount) {
        return false;
    }
};

class IRHIDevice {
public:
    virtual ~IRHIDevice() = default;
    // The swap chain takes over the surface `window` makes.
    virtual std::unique_ptr<IRHISwapchain> CreateSwapchain(const WindowSurface& window, uint32_t width,
                                                           uint32_t height) = 0;
    // usage: BufferUsage bits; initialData may be null.
    virtual std::unique_ptr<IRHIBuffer> CreateBuffer(uint32_t usage, uint64_t size, const void* initialData) = 0;
    // code is SPIR-V; stage is a ShaderStage value.
    virtual std::unique_ptr<IRHIShaderModule> CreateShaderModule(uint32_t stage, const uint32_t* code,
                                                                 uint64_t codeSizeBytes) = 0;
    virtual std::unique_ptr<IRHIPipeline> CreateGraphicsPipeline(const GraphicsPipelineDesc& desc) = 0;
    virtual std::unique_ptr<IRHIPipeline> CreateComputePipeline(const ComputePipelineDesc& desc) { return nullptr; }
    // Built and finished on the device before it returns; empty on a device
    // without acceleration structures or on bad input, logged unless `failure`
    // is given, which then says why for the caller to report.
    virtual std::unique_ptr<IRHIAccelerationStructure> CreateBottomLevelAccelerationStructure(
        const std::vector<AccelerationStructureGeometry>& geometries, AccelerationStructureFailure* failure = nullptr) {
        return nullptr;
    }
    // A top level sized for up to `maxInstances` instances and not built yet:
    // command buffers rebuild it in full (BuildTopLevelAccelerationStructure),
    // so it can be bound once and refilled every frame. Empty on failure, as above.
    virtual std::unique_ptr<IRHIAccelerationStructure> CreateEmptyTopLevelAccelerationStructure(
        uint32_t maxInstances, AccelerationStructureFailure* failure = nullptr) {
        return nullptr;
    }
    virtual std::unique_ptr<IRHICommandBuffer> CreateCommandBuffer() = 0;
    virtual std::unique_ptr<IRHIFence> CreateFence(bool signaled) = 0;
    virtual void WaitIdle() = 0;
    // fence may be null; otherwise it signals when the work completes.
    virtual void Submit(IRHICommandBuffer* commandBuffer, IRHIFence* fence) = 0;
};

}  // namespace zorv::rhi
