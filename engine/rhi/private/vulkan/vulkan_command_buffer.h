#pragma once
// A thin recorder: one primary command buffer in a command pool of its own on
// the graphics queue family; each operation records one Vulkan command.

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

// The Vulkan attachment info BeginRendering records for a description.
VkRenderingAttachmentInfo MakeColorAttachmentInfo(const ColorAttachmentDesc& color);
// The one image barrier PipelineBarrier records for a description.
VkImageMemoryBarrier MakeImageBarrier(const ImageBarrierDesc& barrier);

class VulkanCommandBuffer final : public IRHICommandBuffer {
public:
    VulkanCommandBuffer() = default;
    ~VulkanCommandBuffer() override;
    VulkanCommandBuffer(const VulkanCommandBuffer&) = delete;
    VulkanCommandBuffer& operator=(const VulkanCommandBuffer&) = delete;

    // False when the pool or the command buffer cannot be created.
    bool Create(VulkanDevice* device);

    void Begin() override;
    void End() override;
    void BeginRendering(const ColorAttachmentDesc& color, const Extent2D& extent) override;
    void EndRendering() override;
    void BindPipeline(IRHIPipeline* pipeline) override;
    void BindVertexBuffer(uint32_t binding, IRHIBuffer* buffer, uint64_t offset) override;
    void Draw(uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance) override;
    void BindIndexBuffer(IRHIBuffer* buffer, uint64_t offset, bool sixteenBitIndices) override;
    void DrawIndexed(uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t vertexOffset,
                     uint32_t firstInstance) override;
    void BindDescriptorSet(IRHIPipeline* pipeline, uint32_t setIndex, VkDescriptorSet set) override;
    void SetViewport(const Viewport& viewport) override;
    void SetScissor(const Rect2D& rect) override;
    void PipelineBarrier(const ImageBarrierDesc& barrier) override;
    void BindComputePipeline(IRHIPipeline* pipeline) override;
    void BindComputeDescriptorSet(IRHIPipeline* pipeline, uint32_t setIndex, VkDescriptorSet set) override;
    void Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) override;
    void ComputeBufferBarrier(IRHIBuffer* const* buffers, uint32_t count) override;
    void DrawMeshTasks(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) override;
    bool BuildTopLevelAccelerationStructure(IRHIAccelerationStructure* topLevel, IRHIBuffer* instances,
                                            uint32_t instanceCount) override;

    VulkanDevice* device = nullptr;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi::vulkan
