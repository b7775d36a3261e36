#pragma once
// Small Vulkan helpers of the renderer's set-up code: images with their own
// memory, samplers, descriptor writes and one-time submissions. Every
// creation helper returns false (after the result check logged the failed
// call) rather than leaving a half-made object for the caller to use.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererShaders.h"

namespace zorv::rhi::vulkan {
class VulkanDevice;
}

namespace zorv::rhi::detail {

// An attachment of a rendering, stored at its end; clear values for a CLEAR load.
inline VkRenderingAttachmentInfo ColorAttachment(VkImageView view, VkAttachmentLoadOp load,
                                                 VkClearColorValue clear = {}) {
    VkRenderingAttachmentInfo info{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    info.imageView = view;
    info.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    info.loadOp = load;
    info.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    info.clearValue.color = clear;
    return info;
}
inline VkRenderingAttachmentInfo DepthAttachment(VkImageView view, VkAttachmentLoadOp load) {
    VkRenderingAttachmentInfo info{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    info.imageView = view;
    info.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    info.loadOp = load;
    info.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    info.clearValue.depthStencil = {1.0f, 0};
    return info;
}

struct ImageSpec {
    VkImageType type = VK_IMAGE_TYPE_2D;
    VkImageViewType viewType = VK_IMAGE_VIEW_TYPE_2D;
    VkFormat format = VK_FORMAT_UNDEFINED;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t layers = 1;            // array layers, all in the view
    VkImageCreateFlags flags = 0;   // e.g. cube compatible
    VkImageUsageFlags usage = 0;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    const char* debugName = nullptr;
    const char* tag = nullptr;      // memory-tracker tag, or none
    uint64_t trackedBytes = 0;      // added under the tag on success
    uint32_t mipLevels = 1;         // all in the view
};

// Image, device-local memory of its own, bound view. On false everything made is released again.
bool CreateGpuImage(vulkan::VulkanDevice* vk, const ImageSpec& spec, GpuImage& out);
// View, image, memory and sampler; removes the tracked bytes. Safe on an empty image.
void DestroyGpuImage(vulkan::VulkanDevice* vk, GpuImage& image);

struct SamplerSpec {
    VkFilter filter = VK_FILTER_LINEAR;
    VkSamplerMipmapMode mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    VkSamplerAddressMode addressU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    VkSamplerAddressMode addressV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    VkSamplerAddressMode addressW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    float maxLod = 0.0f;
};
VkSampler CreateSampler(vulkan::VulkanDevice* vk, const SamplerSpec& spec);
// Linear filtering asked for a format that cannot filter linearly falls back to nearest.
VkFilter SupportedFilter(vulkan::VulkanDevice* vk, VkFormat format, VkFilter wanted);

void DestroySampler(vulkan::VulkanDevice* vk, VkSampler& sampler);
void DestroySetLayout(vulkan::VulkanDevice* vk, VkDescriptorSetLayout& layout);

// One binding per entry, count 1 unless given.
struct LayoutBinding {
    uint32_t binding;
    VkDescriptorType type;
    VkShaderStageFlags stages;
    uint32_t count = 1;
};
VkDescriptorSetLayout CreateSetLayout(vulkan::VulkanDevice* vk, std::span<const LayoutBinding> bindings);
inline VkDescriptorSetLayout CreateSetLayout(vulkan::VulkanDevice* vk, std::initializer_list<LayoutBinding> bindings) {
    return CreateSetLayout(vk, std::span<const LayoutBinding>(bindings.begin(), bindings.size()));
}

// A write of one combined image sampler or storage image.
struct ImageWrite {
    uint32_t binding;
    VkDescriptorType type;
    VkImageView view;
    VkSampler sampler;
    VkImageLayout layout;
};
// One update call for the set; writes nothing when the set or any view is missing.
void WriteImages(vulkan::VulkanDevice* vk, VkDescriptorSet set, std::initializer_list<ImageWrite> writes);

struct BufferWrite {
    uint32_t binding;
    VkDescriptorType type;
    IRHIBuffer* buffer;
    VkDeviceSize range;  // VK_WHOLE_SIZE for the whole buffer
};
void WriteBuffers(vulkan::VulkanDevice* vk, VkDescriptorSet set, std::initializer_list<BufferWrite> writes);

VkBuffer BufferHandle(IRHIBuffer* buffer);
VkCommandBuffer CommandBufferHandle(IRHICommandBuffer* commandBuffer);
VkPipeline PipelineHandle(IRHIPipeline* pipeline);
VkPipelineLayout PipelineLayoutHandle(IRHIPipeline* pipeline);

// Begins rendering into one whole colour target (its contents kept when load
// is set), sets the matching viewport and scissor and binds the pipeline with
// its one descriptor set at 0; answers the pipeline's layout for push constants.
VkPipelineLayout BeginFullTargetDraw(IRHICommandBuffer* commandBuffer, VkImageView view, uint32_t width, uint32_t height,
                                     bool load, IRHIPipeline* pipeline, VkDescriptorSet set);

// Records through the callable on a transient pool, submits to the graphics
// queue and waits for it to go idle; false when any step failed (logged).
bool SubmitOneTime(vulkan::VulkanDevice* vk, const std::function<void(VkCommandBuffer)>& record);

// The mesh vertex (100 bytes) as the vertex input of a pipeline: every attribute the
// scene shaders declare, the lightmap coordinates and colour only when asked.
void AddMeshVertexInput(GraphicsPipelineDesc& desc, bool withLightmapAndColor);
std::unique_ptr<IRHIShaderModule> CreateBuiltinShaderModule(IRHIDevice* device, BuiltinShader shader, uint32_t stage);
// A compute pipeline over the module with one 128-byte push range; null on failure (logged).
std::unique_ptr<IRHIPipeline> CreateComputePipeline(vulkan::VulkanDevice* vk, IRHIShaderModule* shader,
                                                    const std::vector<VkDescriptorSetLayout>& layouts);

}  // namespace zorv::rhi::detail
