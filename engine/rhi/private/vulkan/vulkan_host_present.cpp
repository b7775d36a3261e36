/*
 * Runs a small ring of linear, host-mapped images in place of a swapchain. Build makes the images
 * and pre-records one command buffer for each, Acquire hands out the next index and signals the
 * caller's semaphore, and Present waits for the drawing and passes the mapped pixels to a
 * callback. The order per frame is Acquire, the caller's own submit, then Present. Since Present
 * blocks on a single fence, frames go through one at a time.
 */
#include "rhi/private/vulkan/vulkan_host_present.h"

#include "core/Log.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_memory.h"

namespace zorv::rhi::vulkan {

namespace {

constexpr uint32_t kImageCount = 2;
// Ten seconds in nanoseconds, so a stuck device makes Present fail instead of hanging.
constexpr uint64_t kShowTimeoutNs = 10'000'000'000ull;
constexpr VkFormatFeatureFlags kNeeded = VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT |
                                         VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT |
                                         VK_FORMAT_FEATURE_TRANSFER_SRC_BIT;

}  // namespace

// Reads the linear-tiling features because Build creates its images with linear tiling. Comparing
// with the whole mask requires every bit: a format that can be drawn to but not blended is
// refused.
bool HostPresenter::Supports(VulkanDevice* device, VkFormat format) {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(device->physicalDevice, format, &properties);
    return (properties.linearTilingFeatures & kNeeded) == kNeeded;
}

// Appends raw image handles to the caller's vector but keeps ownership, so they die with Release.
// Releasing first lets Build be called again, for instance with a new size.
bool HostPresenter::Build(VulkanDevice* dev, VkFormat format, uint32_t w, uint32_t h, std::vector<VkImage>& images) {
    Release();
    device = dev;
    width = w;
    height = h;
    VkDevice vkd = device->device;
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // A command buffer may only go to a queue of its pool's family, and Present submits to the
    // graphics queue.
    poolInfo.queueFamilyIndex = device->graphicsQueueFamily;
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if (!ZORV_VK_CHECK(vkCreateCommandPool(vkd, &poolInfo, nullptr, &pool)) ||
        !ZORV_VK_CHECK(vkCreateFence(vkd, &fenceInfo, nullptr, &shown))) {
        Release();
        return false;
    }
    chain.resize(kImageCount);
    for (Image& slot : chain) {
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = format;
        info.extent = {w, h, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.tiling = VK_IMAGE_TILING_LINEAR;
        info.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        if (!ZORV_VK_CHECK(vkCreateImage(vkd, &info, nullptr, &slot.image))) {
            // Nulled so that Release skips the handle that was never made.
            slot.image = VK_NULL_HANDLE;
            Release();
            return false;
        }
        VkMemoryRequirements req{};
        vkGetImageMemoryRequirements(vkd, slot.image, &req);
        MemoryTypeChoice type = ChooseMemoryType(device->physicalDevice, req.memoryTypeBits,
                                                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        // Coherent memory is preferred because it spares the cache invalidation in Present; any
        // host-visible type will do otherwise.
        if (type.index == 0xFFFFFFFFu) {
            type = ChooseMemoryType(device->physicalDevice, req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT);
        }
        if (type.index == 0xFFFFFFFFu) {
            core::Log<"Rendering">(core::LogLevel::Error, "Frame images for the window: no host-visible memory for {}x{}",
                                   w, h);
            Release();
            return false;
        }
        coherent = (type.flags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) != 0;
        VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        alloc.allocationSize = req.size;
        alloc.memoryTypeIndex = type.index;
        void* mapped = nullptr;
        if (!ZORV_VK_CHECK(ZORV_TRACKED_ALLOCATE(vkd, &alloc, nullptr, &slot.memory))) {
            slot.memory = VK_NULL_HANDLE;
            Release();
            return false;
        }
        if (!ZORV_VK_CHECK(vkBindImageMemory(vkd, slot.image, slot.memory, 0)) ||
            !ZORV_VK_CHECK(vkMapMemory(vkd, slot.memory, 0, VK_WHOLE_SIZE, 0, &mapped))) {
            Release();
            return false;
        }
        const VkImageSubresource colour{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0};
        VkSubresourceLayout layout{};
        vkGetImageSubresourceLayout(vkd, slot.image, &colour, &layout);
        // Linear images may start at an offset and pad their rows: 100 texels of 4 bytes fill 400
        // bytes, yet the pitch may be 448. Readers must step by rowPitch, not by width.
        slot.pixels = static_cast<const uint8_t*>(mapped) + layout.offset;
        slot.rowPitch = layout.rowPitch;

        // The host reads the image in the general layout, after the frame's writes.
        VkCommandBufferAllocateInfo cbInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        cbInfo.commandPool = pool;
        cbInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        cbInfo.commandBufferCount = 1;
        if (!ZORV_VK_CHECK(vkAllocateCommandBuffers(vkd, &cbInfo, &slot.toHost))) {
            Release();
            return false;
        }
        // Recorded once without the one-time flag, because Present submits the same buffer for
        // every frame shown from this image.
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        vkBeginCommandBuffer(slot.toHost, &begin);
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        // No source access is needed: the semaphore wait in Present already covers the frame's
        // writes, and its all-commands wait stage chains with this barrier's source stage.
        barrier.srcAccessMask = 0;
        barrier.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        // The frame must leave the image in this layout, as it would for a real swapchain.
        barrier.oldLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = slot.image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(slot.toHost, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr,
                             0, nullptr, 1, &barrier);
        if (!ZORV_VK_CHECK(vkEndCommandBuffer(slot.toHost))) {
            Release();
            return false;
        }
        images.push_back(slot.image);
    }
    next = 0;
    return true;
}

// Doubles as cleanup for a half-finished Build, hence the null checks. Clearing device at the end
// makes a second call return at once. It doesn't wait for the GPU, so work using these objects
// must be finished first.
void HostPresenter::Release() {
    if (!device) return;
    VkDevice vkd = device->device;
    for (Image& slot : chain) {
        if (slot.image) vkDestroyImage(vkd, slot.image, nullptr);
        if (slot.memory) {
            vkUnmapMemory(vkd, slot.memory);
            TrackedFreeMemory(vkd, slot.memory, nullptr);
        }
    }
    chain.clear();
    // Destroying the pool also frees the toHost command buffers allocated from it.
    if (pool) vkDestroyCommandPool(vkd, pool, nullptr);
    if (shown) vkDestroyFence(vkd, shown, nullptr);
    pool = VK_NULL_HANDLE;
    shown = VK_NULL_HANDLE;
    device = nullptr;
}

bool HostPresenter::Acquire(VkSemaphore imageAvailable, uint32_t& index) {
    if (chain.empty()) return false;
    index = next;
    // With two images the indices run 0, 1, 0, 1.
    next = (next + 1) % static_cast<uint32_t>(chain.size());
    // The image is free: its last frame was shown before this returns. The
    // frame's submit waits on the semaphore, so it is signalled here.
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &imageAvailable;
    return ZORV_VK_CHECK(vkQueueSubmit(device->graphicsQueue, 1, &submit, VK_NULL_HANDLE));
}

bool HostPresenter::Present(uint32_t index, VkSemaphore renderFinished, const ShowPixels& show) {
    if (index >= chain.size()) return false;
    Image& slot = chain[index];
    // Cleared before any step that can fail, so HoldsShownFrame stays false until the fence
    // confirms the new frame.
    slot.holdsShownFrame = false;
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &renderFinished;
    submit.pWaitDstStageMask = &waitStage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &slot.toHost;
    // The fence is still signalled from the previous Present; without the reset, the wait below
    // would return before this frame is done.
    if (!ZORV_VK_CHECK(vkResetFences(device->device, 1, &shown)) ||
        !ZORV_VK_CHECK(vkQueueSubmit(device->graphicsQueue, 1, &submit, shown))) {
        return false;
    }
    const VkResult waited = vkWaitForFences(device->device, 1, &shown, VK_TRUE, kShowTimeoutNs);
    if (waited != VK_SUCCESS) {
        core::Log<"Rendering">(core::LogLevel::Error, "Presenting a frame: its drawing did not finish ({})",
                               static_cast<int>(waited));
        return false;
    }
    slot.holdsShownFrame = true;
    // On non-coherent memory the CPU cache may hold old pixels, so it is invalidated after the
    // fence wait and before the callback reads them.
    if (!coherent) {
        VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
        range.memory = slot.memory;
        range.size = VK_WHOLE_SIZE;
        vkInvalidateMappedMemoryRanges(device->device, 1, &range);
    }
    // A frame the window could not show is still drawn (and captured); the window logs why.
    if (show) (void)show(slot.pixels, width, height, static_cast<uint32_t>(slot.rowPitch));
    return true;
}

}  // namespace zorv::rhi::vulkan
