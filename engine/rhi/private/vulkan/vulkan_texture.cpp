/*
 * Builds a sampled 2D texture in steps and fills it through a temporary staging buffer. Create
 * fixes size, format and level count first, because the image, view and sampler are built from
 * those members. It then takes one of two upload paths: prepared levels copied one by one, or a
 * base level from which the smaller ones are blitted. Both paths pass a recording method to
 * RunUpload, which blocks until the graphics queue is idle. A failing step returns false and
 * leaves what was already made in the members, where the destructor releases it.
 */
#include "rhi/private/vulkan/vulkan_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_conversions.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_memory.h"

namespace zorv::rhi::vulkan {
namespace {

// Carries the prepared levels through RunUpload's untyped context pointer to RecordMipUpload. It
// borrows the caller's array, which must stay alive until recording is done.
struct MipUploadContext {
    const TextureMipData* mips;
    uint32_t count;
};

// Barrier for a single mip level of layer 0, so neighbouring levels can be in different layouts
// while the chain is generated.
VkImageMemoryBarrier LevelBarrier(VkImage image, uint32_t level, VkImageLayout from, VkImageLayout to,
                                  VkAccessFlags srcAccess, VkAccessFlags dstAccess) {
    return MakeImageBarrier({image, from, to, srcAccess, dstAccess, {VK_IMAGE_ASPECT_COLOR_BIT, level, 1, 0, 1}});
}

}  // namespace

bool IsCompressedFormat(Format format) {
    auto v = static_cast<uint32_t>(format);
    // The test uses the numeric enum values, so inserting or reordering Format entries up to 24
    // changes which formats count as compressed.
    return v >= 15 && v <= 24;
}

uint32_t MipLevelCountFor(const TextureDesc& desc) {
    // Same condition as the upload choice in Create, so the level count and the upload path agree.
    // Prepared levels take priority over generateMips.
    if (desc.mips && desc.mipCount != 0) return desc.mipCount;
    if (desc.generateMips && desc.width >= 2 && desc.height >= 2) {
        // The larger side decides the chain length: 300x200 gives floor(log2(300)) = 8, plus the
        // base level, so 9 levels.
        return static_cast<uint32_t>(std::floor(std::log2(static_cast<double>(std::max(desc.width, desc.height))))) + 1;
    }
    return 1;
}

VkSamplerCreateInfo MakeSamplerInfo(uint8_t filter, uint8_t addressMode, uint32_t levels, bool anisotropySupported,
                                    float maxAnisotropy) {
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = filter != 0 ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = info.magFilter;
    // Filter 0 is nearest throughout, 1 is linear within a level but snaps to the nearest level,
    // and 2 also blends between levels.
    info.mipmapMode = filter == 2 ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    VkSamplerAddressMode mode = addressMode == 1   ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE
                                : addressMode == 2 ? VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT
                                                   : VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeU = info.addressModeV = info.addressModeW = mode;
    // Vulkan allows anisotropy only when the device feature is enabled, and nearest filtering goes
    // without it even then.
    info.anisotropyEnable = anisotropySupported && filter != 0;
    // The device limit is capped at 16; a device reporting 8 keeps 8.
    info.maxAnisotropy = anisotropySupported ? std::min(maxAnisotropy, 16.0f) : 1.0f;
    info.mipLodBias = 0.0f;
    info.minLod = 0.0f;
    // One more than the last level index, so the sampler does not cut off any level; the view's
    // level range sets the real limit.
    info.maxLod = static_cast<float>(levels);
    info.compareEnable = VK_FALSE;
    // None of the address modes chosen above samples the border, so this colour has no effect.
    info.borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK;
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

// Also cleans up after a Create that failed halfway, since handles that were not made are still
// null. The view goes before its image, and the image before the memory bound to it. There is no
// wait here, so the GPU must have finished with the texture beforehand.
VulkanTexture::~VulkanTexture() {
    if (!device) return;
    VkDevice dev = device->device;
    if (sampler) vkDestroySampler(dev, sampler, nullptr);
    if (view) vkDestroyImageView(dev, view, nullptr);
    if (image) vkDestroyImage(dev, image, nullptr);
    if (memory) TrackedFreeMemory(dev, memory, nullptr);
}

bool VulkanTexture::Create(VulkanDevice* dev, const TextureDesc& desc) {
    // Stored before any check, because the destructor does nothing without a device.
    device = dev;
    width = desc.width;
    height = desc.height;
    format = desc.format;
    if (width == 0 || height == 0) {
        core::Log<"Rendering">(core::LogLevel::Error, "Texture creation refused: size {}x{}", width, height);
        return false;
    }
    mipLevels = MipLevelCountFor(desc);
    // Longest chain the size permits: 8x8 allows 4 levels (8, 4, 2, 1), so a description with 5
    // prepared levels is refused.
    uint32_t fullChain =
        static_cast<uint32_t>(std::floor(std::log2(static_cast<double>(std::max(width, height))))) + 1;
    if (mipLevels > fullChain) {
        // More levels than the image can have is invalid usage.
        core::Log<"Rendering">(core::LogLevel::Error, "Texture creation refused: {} mip levels for a {}x{} image",
                               mipLevels, width, height);
        return false;
    }
    // The order matters: the view needs an image with memory bound to it. The short circuit stops
    // at the first failure.
    if (!CreateImage() || !CreateImageView() || !CreateSampler(desc.filter, desc.addressMode)) return false;
    // Prepared levels win when pixels are given too. With neither, nothing is uploaded and the
    // image stays in the undefined layout.
    if (desc.mips && desc.mipCount != 0) return UploadMips(desc.mips, desc.mipCount);
    if (desc.pixels) return UploadPixels(desc.pixels);
    return true;
}

bool VulkanTexture::CreateImage() {
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = ToVkFormat(format);
    info.extent = {width, height, 1};
    info.mipLevels = mipLevels;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // RecordPixelUpload reads levels back as blit sources, which needs this usage. Compressed
    // images are created without it.
    if (!IsCompressedFormat(format)) info.usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (!ZORV_VK_CHECK(vkCreateImage(device->device, &info, nullptr, &image))) {
        // Resets the handle so that the destructor does not destroy a value left by a failed call.
        image = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(device->device, image, &req);
    uint32_t type = FindMemoryType(device->physicalDevice, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    // FindMemoryType's result for no match. The image already made stays in its member for the
    // destructor.
    if (type == 0xFFFFFFFFu) {
        core::Log<"Rendering">(core::LogLevel::Error, "No DEVICE_LOCAL memory type for a {}x{} texture", width, height);
        return false;
    }
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = type;
    if (!ZORV_VK_CHECK(ZORV_TRACKED_ALLOCATE(device->device, &alloc, nullptr, &memory))) {
        memory = VK_NULL_HANDLE;
        return false;
    }
    return ZORV_VK_CHECK(vkBindImageMemory(device->device, image, memory, 0));
}

bool VulkanTexture::CreateImageView() {
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = image;
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = ToVkFormat(format);
    info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, mipLevels, 0, 1};
    if (!ZORV_VK_CHECK(vkCreateImageView(device->device, &info, nullptr, &view))) {
        view = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

bool VulkanTexture::CreateSampler(uint8_t filter, uint8_t addressMode) {
    VkSamplerCreateInfo info = MakeSamplerInfo(filter, addressMode, mipLevels, device->caps.samplerAnisotropy,
                                               device->caps.maxSamplerAnisotropy);
    if (!ZORV_VK_CHECK(vkCreateSampler(device->device, &info, nullptr, &sampler))) {
        sampler = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

// Moves all mip levels at once, so they must share oldLayout. The two transitions used by uploads
// get matching access masks and stages; another pair gets a plain layout change with no access
// masks, which makes no writes visible to later reads.
void VulkanTexture::TransitionLayout(VkCommandBuffer cmd, VkImageLayout oldLayout, VkImageLayout newLayout) {
    VkImageMemoryBarrier b =
        MakeImageBarrier({image, oldLayout, newLayout, 0, 0, {VK_IMAGE_ASPECT_COLOR_BIT, 0, mipLevels, 0, 1}});
    VkPipelineStageFlags src = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
    VkPipelineStageFlags dst = VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
    if (oldLayout == VK_IMAGE_LAYOUT_UNDEFINED && newLayout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL) {
        b.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        dst = VK_PIPELINE_STAGE_TRANSFER_BIT;
    } else if (oldLayout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL &&
               newLayout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL) {
        b.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        b.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        src = VK_PIPELINE_STAGE_TRANSFER_BIT;
        // Covers reads in the fragment shader; sampling from another stage would need that stage
        // added here and in RecordPixelUpload.
        dst = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    }
    vkCmdPipelineBarrier(cmd, src, dst, 0, 0, nullptr, 0, nullptr, 1, &b);
}

// Packs the parts back to back into one staging buffer, lets the given method record the copies,
// then submits and waits. The recording method must compute its offsets from the same sizes in the
// same order. Vulkan requires external synchronization of the queue, so no other thread may use it
// during this call.
bool VulkanTexture::RunUpload(const void* const* parts, const uint64_t* partSizes, uint32_t partCount,
                              void (VulkanTexture::*record)(VkCommandBuffer, VkBuffer, const void*),
                              const void* context) {
    VkDevice dev = device->device;
    uint64_t total = 0;
    for (uint32_t i = 0; i < partCount; ++i) total += partSizes[i];

    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceMemory stagingMemory = VK_NULL_HANDLE;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    // Usable from any point of failure because the handles start null and are reset when their
    // creation fails. The command buffer is freed before its pool and the buffer before its
    // memory.
    auto cleanUp = [&] {
        if (cmd) vkFreeCommandBuffers(dev, pool, 1, &cmd);
        if (pool) vkDestroyCommandPool(dev, pool, nullptr);
        if (staging) vkDestroyBuffer(dev, staging, nullptr);
        if (stagingMemory) TrackedFreeMemory(dev, stagingMemory, nullptr);
    };

    VkBufferCreateInfo bufferInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    bufferInfo.size = total;
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (!ZORV_VK_CHECK(vkCreateBuffer(dev, &bufferInfo, nullptr, &staging))) {
        staging = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements req{};
    vkGetBufferMemoryRequirements(dev, staging, &req);
    VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    alloc.allocationSize = req.size;
    // Coherent memory makes the writes below visible to the device without an explicit flush.
    alloc.memoryTypeIndex = FindMemoryType(device->physicalDevice, req.memoryTypeBits,
                                           VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (alloc.memoryTypeIndex == 0xFFFFFFFFu) {
        core::Log<"Rendering">(core::LogLevel::Error, "Texture upload: no host-visible memory for staging");
        cleanUp();
        return false;
    }
    if (!ZORV_VK_CHECK(ZORV_TRACKED_ALLOCATE(dev, &alloc, nullptr, &stagingMemory))) {
        stagingMemory = VK_NULL_HANDLE;
        cleanUp();
        return false;
    }
    void* mapped = nullptr;
    if (!ZORV_VK_CHECK(vkBindBufferMemory(dev, staging, stagingMemory, 0)) ||
        !ZORV_VK_CHECK(vkMapMemory(dev, stagingMemory, 0, total, 0, &mapped))) {
        cleanUp();
        return false;
    }
    uint64_t offset = 0;
    for (uint32_t i = 0; i < partCount; ++i) {
        // An empty part may come with a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (partSizes[i] > 0) std::memcpy(static_cast<uint8_t*>(mapped) + offset, parts[i], partSizes[i]);
        offset += partSizes[i];
    }
    vkUnmapMemory(dev, stagingMemory);

    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    // The recorded commands include blits and fragment shader stages, which need a graphics queue;
    // the pool must match the family of the queue submitted to below.
    poolInfo.queueFamilyIndex = device->graphicsQueueFamily;
    if (!ZORV_VK_CHECK(vkCreateCommandPool(dev, &poolInfo, nullptr, &pool))) {
        pool = VK_NULL_HANDLE;
        cleanUp();
        return false;
    }
    VkCommandBufferAllocateInfo cbAlloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    cbAlloc.commandPool = pool;
    cbAlloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    cbAlloc.commandBufferCount = 1;
    if (!ZORV_VK_CHECK(vkAllocateCommandBuffers(dev, &cbAlloc, &cmd))) {
        cmd = VK_NULL_HANDLE;
        cleanUp();
        return false;
    }
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (!ZORV_VK_CHECK(vkBeginCommandBuffer(cmd, &begin))) {
        cleanUp();
        return false;
    }
    (this->*record)(cmd, staging, context);
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cmd;
    // Stops at the first failure, so a command buffer that did not end properly is not submitted.
    // Waiting for the queue replaces a fence and lets the staging objects be freed right away.
    bool ok = ZORV_VK_CHECK(vkEndCommandBuffer(cmd)) &&
              ZORV_VK_CHECK(vkQueueSubmit(device->graphicsQueue, 1, &submit, VK_NULL_HANDLE)) &&
              ZORV_VK_CHECK(vkQueueWaitIdle(device->graphicsQueue));
    if (!ok) vkDeviceWaitIdle(dev);  // nothing may still read the staging buffer
    cleanUp();
    return ok;
}

// Copies the staging data into level 0, then makes each further level by halving the one before
// it. At the end all levels are in the shader-read-only layout.
void VulkanTexture::RecordPixelUpload(VkCommandBuffer cmd, VkBuffer staging, const void*) {
    // Starting from the undefined layout discards old contents, which is fine as every level is
    // written below.
    TransitionLayout(cmd, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.imageExtent = {width, height, 1};
    vkCmdCopyBufferToImage(cmd, staging, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
    if (mipLevels == 1) {
        TransitionLayout(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        return;
    }
    int32_t w = static_cast<int32_t>(width);
    int32_t h = static_cast<int32_t>(height);
    // At the top of each pass w and h are the size of level i - 1. For 8x2 the passes write 4x1,
    // 2x1 and 1x1.
    for (uint32_t i = 1; i < mipLevels; ++i) {
        // The level just written by the copy or the previous blit must be finished and in the
        // source layout before this blit reads it.
        VkImageMemoryBarrier toSrc = LevelBarrier(image, i - 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                                  VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                                  VK_ACCESS_TRANSFER_READ_BIT);
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                             nullptr, 1, &toSrc);
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, i - 1, 0, 1};
        blit.srcOffsets[1] = {w, h, 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, i, 0, 1};
        // A side that has reached 1 stays 1, since an empty blit region would write nothing.
        blit.dstOffsets[1] = {std::max(w / 2, 1), std::max(h / 2, 1), 1};
        vkCmdBlitImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                       &blit, VK_FILTER_LINEAR);
        // Level i - 1 is not read again by this upload, so it can take its final layout now.
        VkImageMemoryBarrier toRead = LevelBarrier(image, i - 1, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                                   VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_SHADER_READ_BIT);
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0, nullptr,
                             0, nullptr, 1, &toRead);
        if (w >= 2) w /= 2;
        if (h >= 2) h /= 2;
    }
    // The last level is never a blit source, so it is still in the transfer destination layout and
    // needs its own barrier.
    VkImageMemoryBarrier last = LevelBarrier(image, mipLevels - 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                             VK_ACCESS_SHADER_READ_BIT);
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 0, nullptr, 0,
                         nullptr, 1, &last);
}

void VulkanTexture::RecordMipUpload(VkCommandBuffer cmd, VkBuffer staging, const void* context) {
    const auto* ctx = static_cast<const MipUploadContext*>(context);
    TransitionLayout(cmd, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    uint64_t offset = 0;
    for (uint32_t k = 0; k < ctx->count; ++k) {
        const TextureMipData& level = ctx->mips[k];
        VkBufferImageCopy copy{};
        // Levels lie in the buffer without padding, so each size must keep the next offset a
        // multiple of the format's texel block size.
        copy.bufferOffset = offset;
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, k, 0, 1};
        // A zero side is taken as 1, because a copy extent must not be zero.
        copy.imageExtent = {level.width ? level.width : 1, level.height ? level.height : 1, 1};
        vkCmdCopyBufferToImage(cmd, staging, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
        offset += level.size;
    }
    TransitionLayout(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}

bool VulkanTexture::UploadPixels(const void* pixels) {
    const void* parts[1] = {pixels};
    // Reads four bytes per texel, so 256x128 takes 131072 bytes from the caller. The cast comes
    // first to keep the product in 64 bits.
    uint64_t sizes[1] = {static_cast<uint64_t>(width) * height * 4};
    return RunUpload(parts, sizes, 1, &VulkanTexture::RecordPixelUpload, nullptr);
}

// Levels go from largest to smallest, index k filling mip level k, so count must not exceed
// mipLevels.
bool VulkanTexture::UploadMips(const TextureMipData* mips, uint32_t count) {
    if (count == 0 || !mips) return false;
    std::vector<const void*> parts(count);
    std::vector<uint64_t> sizes(count);
    uint64_t total = 0;
    for (uint32_t k = 0; k < count; ++k) {
        parts[k] = mips[k].data;
        sizes[k] = mips[k].size;
        total += mips[k].size;
    }
    // A Vulkan buffer cannot have size zero.
    if (total == 0) return false;
    // May live on the stack because RunUpload finishes recording before it returns.
    MipUploadContext ctx{mips, count};
    return RunUpload(parts.data(), sizes.data(), count, &VulkanTexture::RecordMipUpload, &ctx);
}

}  // namespace zorv::rhi::vulkan
