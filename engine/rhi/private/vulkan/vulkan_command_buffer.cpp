/*
 * Translates device-layer calls into Vulkan commands on one command buffer. Create has to succeed
 * first; after that a recording runs from Begin through the recording calls to End, and nothing
 * here submits it or waits for it. Interface pointers are turned into backend objects by unchecked
 * static_cast, so each must point to an object of this backend and of the kind the method expects.
 * Layouts, access bits, stages and load and store ops go through the ToVk conversions before they
 * reach a Vulkan struct. Begin and End only log a failure, while Create and
 * BuildTopLevelAccelerationStructure also return it.
 */
#include "rhi/private/vulkan/vulkan_command_buffer.h"

#include <vector>


#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_acceleration_structure.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_conversions.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"

namespace zorv::rhi::vulkan {

// The view's image must already be in the colour attachment layout when rendering begins, because
// dynamic rendering performs no layout transition; a PipelineBarrier recorded earlier does that.
VkRenderingAttachmentInfo MakeColorAttachmentInfo(const ColorAttachmentDesc& color) {
    VkRenderingAttachmentInfo info{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    info.imageView = color.view;
    info.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    info.resolveMode = VK_RESOLVE_MODE_NONE;
    info.loadOp = ToVkLoadOp(color.loadOp);
    info.storeOp = ToVkStoreOp(color.storeOp);
    // Vulkan reads the clear colour only when the load op is clear, so it can be copied
    // unconditionally.
    for (int i = 0; i < 4; ++i) info.clearValue.color.float32[i] = color.clearColor[i];
    return info;
}

// Converts the description's values into an ImageTransition and hands it to the overload taking
// that type. Fields not set here keep the defaults of ImageTransition. Stage masks are not part of
// the barrier struct; PipelineBarrier passes them separately.
VkImageMemoryBarrier MakeImageBarrier(const ImageBarrierDesc& barrier) {
    ImageTransition t;
    t.image = barrier.image;
    t.from = ToVkImageLayout(barrier.oldLayout);
    t.to = ToVkImageLayout(barrier.newLayout);
    t.srcAccess = ToVkAccess(barrier.srcAccess);
    t.dstAccess = ToVkAccess(barrier.dstAccess);
    return MakeImageBarrier(t);
}

// Also handles a partly completed Create: a handle that was never made is null and is skipped, and
// a null device means Create never ran. The VulkanDevice must still be alive, and the GPU must
// have finished with the command buffer, since Vulkan forbids freeing one that is pending.
VulkanCommandBuffer::~VulkanCommandBuffer() {
    if (!device) return;
    if (commandBuffer) vkFreeCommandBuffers(device->device, commandPool, 1, &commandBuffer);
    if (commandPool) vkDestroyCommandPool(device->device, commandPool, nullptr);
}

bool VulkanCommandBuffer::Create(VulkanDevice* dev) {
    device = dev;
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Begin resets the command buffer individually, which Vulkan allows only for pools created
    // with this flag.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = device->graphicsQueueFamily;
    if (!ZORV_VK_CHECK(vkCreateCommandPool(device->device, &poolInfo, nullptr, &commandPool))) {
        // A failed call leaves no usable handle, so the member is nulled to keep the destructor
        // from destroying it.
        commandPool = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create command buffer: no command pool");
        return false;
    }
    VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    alloc.commandPool = commandPool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    if (!ZORV_VK_CHECK(vkAllocateCommandBuffers(device->device, &alloc, &commandBuffer))) {
        commandBuffer = VK_NULL_HANDLE;
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create command buffer: allocation failed");
        // The pool stays in its member here and is released by the destructor.
        return false;
    }
    return true;
}

// Discards the previous recording and starts a new one, so the GPU must be done with the earlier
// submission. One-time submit means each recording may be submitted once and must be recorded
// again before the next submission.
void VulkanCommandBuffer::Begin() {
    ZORV_VK_CHECK(vkResetCommandBuffer(commandBuffer, 0));
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    ZORV_VK_CHECK(vkBeginCommandBuffer(commandBuffer, &begin));
}

void VulkanCommandBuffer::End() { ZORV_VK_CHECK(vkEndCommandBuffer(commandBuffer)); }

// Starts dynamic rendering with one colour attachment, one layer and no depth or stencil
// attachment, whose pointers stay null. The render area starts at the origin and must fit inside
// the attachment. Vulkan reads the structs during the call, so locals are enough.
void VulkanCommandBuffer::BeginRendering(const ColorAttachmentDesc& color, const Extent2D& extent) {
    VkRenderingAttachmentInfo attachment = MakeColorAttachmentInfo(color);
    VkRenderingInfo info{VK_STRUCTURE_TYPE_RENDERING_INFO};
    info.renderArea = {{0, 0}, {extent.width, extent.height}};
    info.layerCount = 1;
    info.viewMask = 0;
    info.colorAttachmentCount = 1;
    info.pColorAttachments = &attachment;
    vkCmdBeginRendering(commandBuffer, &info);
}

void VulkanCommandBuffer::EndRendering() { vkCmdEndRendering(commandBuffer); }

void VulkanCommandBuffer::BindPipeline(IRHIPipeline* pipeline) {
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS,
                      static_cast<VulkanGraphicsPipeline*>(pipeline)->pipeline);
}

// The offset is in bytes from the start of the buffer. One binding slot is set per call, and other
// slots keep what they had.
void VulkanCommandBuffer::BindVertexBuffer(uint32_t binding, IRHIBuffer* buffer, uint64_t offset) {
    VkBuffer vkBuffer = static_cast<VulkanBuffer*>(buffer)->buffer;
    VkDeviceSize vkOffset = offset;
    vkCmdBindVertexBuffers(commandBuffer, binding, 1, &vkBuffer, &vkOffset);
}

void VulkanCommandBuffer::Draw(uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex,
                               uint32_t firstInstance) {
    vkCmdDraw(commandBuffer, vertexCount, instanceCount, firstVertex, firstInstance);
}

// The byte offset must be a multiple of the index size, 2 or 4 bytes.
void VulkanCommandBuffer::BindIndexBuffer(IRHIBuffer* buffer, uint64_t offset, bool sixteenBitIndices) {
    vkCmdBindIndexBuffer(commandBuffer, static_cast<VulkanBuffer*>(buffer)->buffer, offset,
                         sixteenBitIndices ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
}

// firstIndex counts indices, not bytes, and vertexOffset is added to each index read: index 5 with
// a vertexOffset of 100 fetches vertex 105.
void VulkanCommandBuffer::DrawIndexed(uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex,
                                      int32_t vertexOffset, uint32_t firstInstance) {
    vkCmdDrawIndexed(commandBuffer, indexCount, instanceCount, firstIndex, vertexOffset, firstInstance);
}

// The set must be compatible with the layout of the given pipeline at setIndex. No dynamic offsets
// are passed.
void VulkanCommandBuffer::BindDescriptorSet(IRHIPipeline* pipeline, uint32_t setIndex, VkDescriptorSet set) {
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS,
                            static_cast<VulkanGraphicsPipeline*>(pipeline)->layout, setIndex, 1, &set, 0, nullptr);
}

// The values reach Vulkan unchanged, without a Y flip, so the caller decides the orientation.
void VulkanCommandBuffer::SetViewport(const Viewport& viewport) {
    VkViewport vp{viewport.x, viewport.y, viewport.width, viewport.height, viewport.minDepth, viewport.maxDepth};
    vkCmdSetViewport(commandBuffer, 0, 1, &vp);
}

void VulkanCommandBuffer::SetScissor(const Rect2D& rect) {
    VkRect2D r{{rect.x, rect.y}, {rect.width, rect.height}};
    vkCmdSetScissor(commandBuffer, 0, 1, &r);
}

void VulkanCommandBuffer::PipelineBarrier(const ImageBarrierDesc& barrier) {
    VkImageMemoryBarrier b = MakeImageBarrier(barrier);
    vkCmdPipelineBarrier(commandBuffer, ToVkPipelineStages(barrier.srcStages), ToVkPipelineStages(barrier.dstStages),
                         0, 0, nullptr, 0, nullptr, 1, &b);
}

// Compute and graphics have separate bind points, so this leaves the bound graphics pipeline and
// its descriptor sets in place.
void VulkanCommandBuffer::BindComputePipeline(IRHIPipeline* pipeline) {
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE,
                      static_cast<VulkanComputePipeline*>(pipeline)->pipeline);
}

void VulkanCommandBuffer::BindComputeDescriptorSet(IRHIPipeline* pipeline, uint32_t setIndex, VkDescriptorSet set) {
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE,
                            static_cast<VulkanComputePipeline*>(pipeline)->layout, setIndex, 1, &set, 0, nullptr);
}

// Counts are workgroups, not invocations: with a shader local size of 8, 10 groups cover 80
// invocations along that axis.
void VulkanCommandBuffer::Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) {
    vkCmdDispatch(commandBuffer, groupsX, groupsY, groupsZ);
}

// Makes compute shader writes visible to later compute work, vertex shaders and vertex fetch.
// Other uses, such as a fragment shader read, need a barrier of their own.
void VulkanCommandBuffer::ComputeBufferBarrier(IRHIBuffer* const* buffers, uint32_t count) {
    std::vector<VkBufferMemoryBarrier> barriers;
    barriers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Null entries are allowed and skipped, so a caller can pass a fixed array with optional
        // slots.
        if (!buffers[i]) continue;
        VkBufferMemoryBarrier b{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
        b.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
        b.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT;
        // Ignored on both sides means no queue family ownership transfer.
        b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.buffer = static_cast<VulkanBuffer*>(buffers[i])->buffer;
        b.offset = 0;
        b.size = VK_WHOLE_SIZE;
        barriers.push_back(b);
    }
    // With a count of 0 or nothing but null entries there is nothing to synchronise, and no
    // command is recorded.
    if (barriers.empty()) return;
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                             VK_PIPELINE_STAGE_VERTEX_SHADER_BIT,
                         0, 0, nullptr, uint32_t(barriers.size()), barriers.data(), 0, nullptr);
}

void VulkanCommandBuffer::DrawMeshTasks(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) {
    // The extension entry point is held as a pointer on the device; null means it is unavailable,
    // and calling through it would crash.
    if (!device->vkCmdDrawMeshTasksEXT) {
        core::Log<"Rendering">(core::LogLevel::Error, "DrawMeshTasks: the device has no mesh shaders; draw skipped");
        return;
    }
    device->vkCmdDrawMeshTasksEXT(commandBuffer, groupsX, groupsY, groupsZ);
}

// Checks everything before recording, so a false return leaves the command buffer untouched. The
// conditions form an else-if chain, so the first failing one supplies the logged cause and later
// ones may rely on the earlier ones having passed.
bool VulkanCommandBuffer::BuildTopLevelAccelerationStructure(IRHIAccelerationStructure* topLevel,
                                                             IRHIBuffer* instances, uint32_t instanceCount) {
    auto* tlas = static_cast<VulkanAccelerationStructure*>(topLevel);
    auto* records = static_cast<VulkanBuffer*>(instances);
    const char* cause = nullptr;
    if (!tlas || !tlas->IsTopLevel() || tlas->GetMaxInstances() == 0 || !tlas->handle) {
        cause = "it needs a top level";
    } else if (instanceCount == 0 || instanceCount > tlas->GetMaxInstances()) {
        cause = "the instance count is 0 or above the top level's limit";
    } else if (!records || records->deviceAddress == 0 ||
               records->size < uint64_t(instanceCount) * sizeof(VkAccelerationStructureInstanceKHR)) {
        cause = "the instance records lie outside a buffer with a device address";
    }
    if (cause) {
        core::Log<"Rendering">(core::LogLevel::Error, "BuildTopLevelAccelerationStructure: {}; build skipped", cause);
        return false;
    }
    tlas->RecordRebuild(commandBuffer, records->deviceAddress, instanceCount);
    return true;
}

}  // namespace zorv::rhi::vulkan
