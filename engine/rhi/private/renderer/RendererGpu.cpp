/*
 * Creates, describes and releases the Vulkan objects the renderer needs: images with a view,
 * samplers, descriptor sets, pipelines and short command buffers. CreateGpuImage builds an image
 * in stages and undoes them on failure, and DestroyGpuImage later releases it and its tracked
 * bytes. CreateSetLayout fixes the bindings that WriteImages and WriteBuffers then fill, and
 * BeginFullTargetDraw binds such a set after unwrapping the engine's interface objects into raw
 * handles. No state is kept here between calls, apart from the memory tracker and shader library
 * singletons that are consulted.
 */
#include "rhi/private/renderer/RendererGpu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/ShaderLibrary.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"
#include "rhi/private/vulkan/vulkan_debug.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_pipeline.h"

namespace zorv::rhi::detail {

// Works on a local GpuImage and assigns out as the last step, so a false return leaves the
// caller's object as it was. From the first Vulkan object on, each failure branch releases what
// the earlier stages made; a new stage needs the same unwinding.
bool CreateGpuImage(vulkan::VulkanDevice* vk, const ImageSpec& spec, GpuImage& out) {
    if (!vk) return false;
    // An image beyond the device's limits is undefined behaviour, not an error code.
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vk->physicalDevice, &properties);
    // A 3D image is held to its own limit on all three axes, other types to the 2D limit on width
    // and height. With a limit of 2048, a 3D image of 2048x2048x64 passes and one of 2049x1x1 is
    // refused.
    const uint32_t limit = spec.type == VK_IMAGE_TYPE_3D ? properties.limits.maxImageDimension3D
                                                          : properties.limits.maxImageDimension2D;
    if (spec.width == 0 || spec.height == 0 || spec.depth == 0 || spec.width > limit || spec.height > limit ||
        (spec.type == VK_IMAGE_TYPE_3D && spec.depth > limit)) {
        core::Log<"Rendering">(core::LogLevel::Error, "CreateImage: '{}' of {}x{}x{} is outside the device's limit of {}",
                               spec.debugName ? spec.debugName : "image", spec.width, spec.height, spec.depth, limit);
        return false;
    }
    VkDevice device = vk->device;
    GpuImage image;
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = spec.type;
    info.format = spec.format;
    info.extent = {spec.width, spec.height, spec.depth};
    // Zero levels counts as one, since Vulkan refuses an image without any. The view below repeats
    // the same clamp; the two must agree or the view would name levels the image lacks.
    info.mipLevels = std::max<uint32_t>(spec.mipLevels, 1);
    info.arrayLayers = spec.layers;
    info.flags = spec.flags;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = spec.usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // The contents start undefined, so the image has to be moved to a usable layout by a barrier
    // before its first use.
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (!ZORV_VK_CHECK(vkCreateImage(device, &info, nullptr, &image.image))) return false;

    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(device, image.image, &req);
    // The memory requirements exist only once the image does, which is why allocation comes
    // second. Each set bit of memoryTypeBits marks a memory type this image may live in.
    uint32_t type = vulkan::FindMemoryType(vk->physicalDevice, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    // All bits set is the answer for "no matching type"; it must not reach memoryTypeIndex.
    if (type == 0xFFFFFFFFu) {
        core::Log<"Rendering">(core::LogLevel::Error, "CreateImage: no device-local memory type for '{}'",
                               spec.debugName ? spec.debugName : "image");
        vkDestroyImage(device, image.image, nullptr);
        return false;
    }
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = type;
    // Allocated through the tracking macro, so it is given back with TrackedFreeMemory rather than
    // a plain vkFreeMemory, both below and in DestroyGpuImage.
    if (!ZORV_VK_CHECK(ZORV_TRACKED_ALLOCATE(device, &alloc, nullptr, &image.memory))) {
        vkDestroyImage(device, image.image, nullptr);
        return false;
    }
    // Offset 0, because the allocation serves this image alone. Binding must come before the view,
    // which Vulkan only allows on an image that has memory.
    if (!ZORV_VK_CHECK(vkBindImageMemory(device, image.image, image.memory, 0))) {
        vulkan::TrackedFreeMemory(device, image.memory, nullptr);
        vkDestroyImage(device, image.image, nullptr);
        return false;
    }
    VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    view.image = image.image;
    view.viewType = spec.viewType;
    view.format = spec.format;
    view.subresourceRange = {spec.aspect, 0, std::max<uint32_t>(spec.mipLevels, 1), 0, spec.layers};
    if (!ZORV_VK_CHECK(vkCreateImageView(device, &view, nullptr, &image.view))) {
        vulkan::TrackedFreeMemory(device, image.memory, nullptr);
        vkDestroyImage(device, image.image, nullptr);
        return false;
    }
    // Names only where the instance carries VK_EXT_debug_utils (validation runs).
    if (spec.debugName && vk->debugMessenger != VK_NULL_HANDLE)
        vulkan::SetObjectName(device, VK_OBJECT_TYPE_IMAGE, reinterpret_cast<uint64_t>(image.image), spec.debugName);
    image.width = spec.width;
    image.height = spec.height;
    image.depth = spec.depth;
    // Counted after the last step that can fail, so the error branches have no bytes to take back.
    // Tag and size are stored in the image because DestroyGpuImage must remove exactly the amount
    // added here.
    if (spec.tag && spec.trackedBytes > 0) {
        core::MemoryTracker::Instance().AddTaggedBytes(spec.tag, spec.trackedBytes);
        image.tag = spec.tag;
        image.trackedBytes = spec.trackedBytes;
    }
    // Replaces the handles in out without destroying them; an image still held there has to go
    // through DestroyGpuImage first.
    out = image;
    return true;
}

// The GPU must have finished with the image, as nothing here waits. Without a device the function
// returns early and leaves the handles and the tracked bytes untouched.
void DestroyGpuImage(vulkan::VulkanDevice* vk, GpuImage& image) {
    if (!vk || vk->device == VK_NULL_HANDLE) return;
    VkDevice device = vk->device;
    // The view refers to the image, so it goes first; the memory follows once the image bound to
    // it is gone.
    if (image.view) vkDestroyImageView(device, image.view, nullptr);
    if (image.image) vkDestroyImage(device, image.image, nullptr);
    if (image.memory) vulkan::TrackedFreeMemory(device, image.memory, nullptr);
    // CreateGpuImage sets no sampler. One stored in the image afterwards is owned by it and
    // destroyed here, so it must not be shared with another image.
    if (image.sampler) vkDestroySampler(device, image.sampler, nullptr);
    if (image.tag && image.trackedBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes(image.tag, image.trackedBytes);
    // Clearing the handles and the byte count makes a second call do nothing, instead of
    // destroying or subtracting twice.
    image = GpuImage{};
}

// Needs a valid vk, which is dereferenced unchecked. Failure gives VK_NULL_HANDLE, which
// WriteImages later refuses for a combined image sampler.
VkSampler CreateSampler(vulkan::VulkanDevice* vk, const SamplerSpec& spec) {
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = spec.filter;
    info.minFilter = spec.filter;
    info.mipmapMode = spec.mipmapMode;
    info.addressModeU = spec.addressU;
    info.addressModeV = spec.addressV;
    info.addressModeW = spec.addressW;
    info.anisotropyEnable = VK_FALSE;
    info.maxAnisotropy = 1.0f;
    info.compareEnable = VK_FALSE;
    info.minLod = 0.0f;
    // The default of 0 keeps sampling on the base level even when the image has more. For a chain
    // of five levels, 4 lets the lookup reach the last one.
    info.maxLod = spec.maxLod;
    // Has an effect only when an address mode clamps to the border.
    info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    info.unnormalizedCoordinates = VK_FALSE;
    VkSampler sampler = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateSampler(vk->device, &info, nullptr, &sampler))) return VK_NULL_HANDLE;
    return sampler;
}

// Only a linear request is checked; other filters come back unchanged. The optimal-tiling features
// are the right ones to ask because CreateGpuImage makes its images with that tiling.
VkFilter SupportedFilter(vulkan::VulkanDevice* vk, VkFormat format, VkFilter wanted) {
    if (wanted != VK_FILTER_LINEAR) return wanted;
    VkFormatProperties props{};
    vkGetPhysicalDeviceFormatProperties(vk->physicalDevice, format, &props);
    const bool linear = (props.optimalTilingFeatures & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) != 0;
    return linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}

// Takes the handle by reference and clears it even when there is no device to destroy it with, so
// repeated calls are harmless.
void DestroySampler(vulkan::VulkanDevice* vk, VkSampler& sampler) {
    if (sampler && vk && vk->device) vkDestroySampler(vk->device, sampler, nullptr);
    sampler = VK_NULL_HANDLE;
}

void DestroySetLayout(vulkan::VulkanDevice* vk, VkDescriptorSetLayout& layout) {
    if (layout && vk && vk->device) vkDestroyDescriptorSetLayout(vk->device, layout, nullptr);
    layout = VK_NULL_HANDLE;
}

// An empty span is valid and gives a layout without bindings. The local list has to outlive the
// create call, which reads it through pBindings.
VkDescriptorSetLayout CreateSetLayout(vulkan::VulkanDevice* vk, std::span<const LayoutBinding> bindings) {
    std::vector<VkDescriptorSetLayoutBinding> list;
    for (const LayoutBinding& b : bindings) {
        VkDescriptorSetLayoutBinding v{};
        v.binding = b.binding;
        v.descriptorType = b.type;
        v.descriptorCount = b.count;
        v.stageFlags = b.stages;
        list.push_back(v);
    }
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = static_cast<uint32_t>(list.size());
    info.pBindings = list.data();
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateDescriptorSetLayout(vk->device, &info, nullptr, &layout))) return VK_NULL_HANDLE;
    return layout;
}

// Runs in two passes: the first checks the writes and collects the image infos, the second builds
// the descriptor writes. A bad entry therefore ends the call before the set is touched, never
// halfway through.
void WriteImages(vulkan::VulkanDevice* vk, VkDescriptorSet set, std::initializer_list<ImageWrite> writes) {
    if (!vk || set == VK_NULL_HANDLE) return;
    std::vector<VkDescriptorImageInfo> infos;
    infos.reserve(writes.size());
    for (const ImageWrite& w : writes) {
        if (w.view == VK_NULL_HANDLE) return;
        // A storage image is written without a sampler, so a null one is refused only for the
        // combined type.
        if (w.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER && w.sampler == VK_NULL_HANDLE) return;
        infos.push_back({w.sampler, w.view, w.layout});
    }
    std::vector<VkWriteDescriptorSet> list;
    size_t i = 0;
    for (const ImageWrite& w : writes) {
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.dstBinding = w.binding;
        write.descriptorCount = 1;
        write.descriptorType = w.type;
        // Points into infos, which is complete by now; growing it in this loop could move its
        // storage and leave earlier pointers dangling. Both loops walk the writes in the same
        // order, so the third write gets infos[2].
        write.pImageInfo = &infos[i++];
        list.push_back(write);
    }
    // Vulkan reads the arrays during the call, so the local vectors may go afterwards. The set
    // must not be in use by pending GPU work unless its bindings allow updates after binding.
    vkUpdateDescriptorSets(vk->device, static_cast<uint32_t>(list.size()), list.data(), 0, nullptr);
}

// Same two passes as WriteImages: one null buffer cancels the whole update.
void WriteBuffers(vulkan::VulkanDevice* vk, VkDescriptorSet set, std::initializer_list<BufferWrite> writes) {
    if (!vk || set == VK_NULL_HANDLE) return;
    std::vector<VkDescriptorBufferInfo> infos;
    infos.reserve(writes.size());
    for (const BufferWrite& w : writes) {
        if (!w.buffer) return;
        // The offset is fixed at 0, so range counts from the start of the buffer.
        infos.push_back({BufferHandle(w.buffer), 0, w.range});
    }
    std::vector<VkWriteDescriptorSet> list;
    size_t i = 0;
    for (const BufferWrite& w : writes) {
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstSet = set;
        write.dstBinding = w.binding;
        write.descriptorCount = 1;
        write.descriptorType = w.type;
        write.pBufferInfo = &infos[i++];
        list.push_back(write);
    }
    vkUpdateDescriptorSets(vk->device, static_cast<uint32_t>(list.size()), list.data(), 0, nullptr);
}

// An unchecked downcast: the object must come from the Vulkan backend. Null passes through as
// VK_NULL_HANDLE.
VkBuffer BufferHandle(IRHIBuffer* buffer) {
    return buffer ? static_cast<vulkan::VulkanBuffer*>(buffer)->buffer : VK_NULL_HANDLE;
}

VkCommandBuffer CommandBufferHandle(IRHICommandBuffer* commandBuffer) {
    return commandBuffer ? static_cast<vulkan::VulkanCommandBuffer*>(commandBuffer)->commandBuffer : VK_NULL_HANDLE;
}

// The interface does not tell graphics from compute, so both types are tried. A null pipeline
// fails both casts and ends in VK_NULL_HANDLE.
VkPipeline PipelineHandle(IRHIPipeline* pipeline) {
    if (auto* g = dynamic_cast<vulkan::VulkanGraphicsPipeline*>(pipeline)) return g->pipeline;
    if (auto* c = dynamic_cast<vulkan::VulkanComputePipeline*>(pipeline)) return c->pipeline;
    return VK_NULL_HANDLE;
}

VkPipelineLayout PipelineLayoutHandle(IRHIPipeline* pipeline) {
    if (auto* g = dynamic_cast<vulkan::VulkanGraphicsPipeline*>(pipeline)) return g->layout;
    if (auto* c = dynamic_cast<vulkan::VulkanComputePipeline*>(pipeline)) return c->layout;
    return VK_NULL_HANDLE;
}

// Leaves the rendering open: the caller pushes constants, draws and then ends it. The target must
// already be in the colour attachment layout, since no barrier is recorded here, and commandBuffer
// must not be null.
VkPipelineLayout BeginFullTargetDraw(IRHICommandBuffer* commandBuffer, VkImageView view, uint32_t width, uint32_t height,
                                     bool load, IRHIPipeline* pipeline, VkDescriptorSet set) {
    VkCommandBuffer cmd = CommandBufferHandle(commandBuffer);
    VkRenderingAttachmentInfo color{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    color.imageView = view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Without load the old pixels become undefined, not cleared, so the draw has to cover the
    // whole target.
    color.loadOp = load ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {width, height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &color;
    vkCmdBeginRendering(cmd, &rendering);
    // Recorded as dynamic state, which counts for pipelines that declare viewport and scissor
    // dynamic.
    const VkViewport viewport{0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {width, height}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    commandBuffer->BindPipeline(pipeline);
    const VkPipelineLayout layout = PipelineLayoutHandle(pipeline);
    // Bound at the graphics point with no dynamic offsets, so the pipeline must be a graphics one
    // and the set free of dynamic buffers.
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set, 0, nullptr);
    return layout;
}

// Blocks the calling thread until the GPU is done, so resources used by record may be released on
// return. Vulkan wants queue access serialised; no other thread may use the graphics queue
// meanwhile.
bool SubmitOneTime(vulkan::VulkanDevice* vk, const std::function<void(VkCommandBuffer)>& record) {
    VkDevice device = vk->device;
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = vk->graphicsQueueFamily;
    VkCommandPool pool = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateCommandPool(device, &poolInfo, nullptr, &pool))) return false;
    VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    alloc.commandPool = pool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    // From here on ok carries the result, with no early return, so that each path reaches the
    // pool's destruction.
    bool ok = ZORV_VK_CHECK(vkAllocateCommandBuffers(device, &alloc, &cmd));
    if (ok) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        ok = ZORV_VK_CHECK(vkBeginCommandBuffer(cmd, &begin));
    }
    if (ok) {
        record(cmd);
        ok = ZORV_VK_CHECK(vkEndCommandBuffer(cmd));
    }
    if (ok) {
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        // No fence is passed; the wait that follows covers all work on this queue, not just this
        // submit. Its check stands left of "&& ok" so that it runs regardless, while a failed
        // submit followed by a good wait still gives false.
        ok = ZORV_VK_CHECK(vkQueueSubmit(vk->graphicsQueue, 1, &submit, VK_NULL_HANDLE));
        // Wait even after a failed submit: nothing may still run when the pool goes.
        ok = ZORV_VK_CHECK(vkQueueWaitIdle(vk->graphicsQueue)) && ok;
    }
    // Frees the command buffer along with the pool.
    vkDestroyCommandPool(device, pool, nullptr);
    return ok;
}

// Chooses between two sources of code for the same shader. The built-in entry must exist even if
// reloaded code is used, because its name is the key for the library lookup.
std::unique_ptr<IRHIShaderModule> CreateBuiltinShaderModule(IRHIDevice* device, BuiltinShader shader, uint32_t stage) {
    ShaderWords words = GetBuiltinShader(shader);
    if (!device || !words.words) return nullptr;
    // A source recompiled by hot reload wins over the code built into the program.
    const ShaderLibrary& library = ShaderLibrary::Instance();
    const std::vector<uint8_t>* reloaded = library.GetBytecode(library.GetHandle(words.name));
    // SPIR-V consists of 32-bit words, so a size that is no multiple of 4 falls back to the
    // built-in code: 1024 bytes make 256 words, 1026 are passed over.
    if (reloaded && !reloaded->empty() && reloaded->size() % 4 == 0) {
        std::vector<uint32_t> code(reloaded->size() / 4);
        // Copied because a byte vector's type does not promise the alignment of uint32_t. The size
        // handed on stays in bytes, not words.
        std::memcpy(code.data(), reloaded->data(), reloaded->size());
        return device->CreateShaderModule(stage, code.data(), reloaded->size());
    }
    return device->CreateShaderModule(stage, words.words, words.sizeBytes);
}

// A pipeline whose Initialize fails is destroyed on return, so the caller gets a ready one or
// null.
std::unique_ptr<IRHIPipeline> CreateComputePipeline(vulkan::VulkanDevice* vk, IRHIShaderModule* shader,
                                                    const std::vector<VkDescriptorSetLayout>& layouts) {
    auto pipeline = std::make_unique<vulkan::VulkanComputePipeline>();
    if (!pipeline->Initialize(vk, shader, layouts)) return nullptr;
    return pipeline;
}

}  // namespace zorv::rhi::detail
