/*
 * Creates the images a window shows and moves them through acquire and present by one of two
 * routes: a Vulkan swap chain on the window's surface, or a host presenter that works with the
 * window's showPixels function. Create picks the route, and hostPresent then steers acquire,
 * present and resize. Each frame acquires an image, which sets currentImageIndex, and presents
 * that same index; the semaphores for both belong to the device. When either call returns false,
 * Resize can rebuild the images at a new size.
 */
#include "rhi/private/vulkan/vulkan_swapchain.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>

#include "core/Log.h"
#include "rhi/PreRotationSetting.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_conversions.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi::vulkan {
namespace {

// One flag for the whole process, so the suboptimal notice is logged once and not on each frame.
std::atomic<bool> g_suboptimalNoted{false};

bool IsSrgbFormat(VkFormat f) { return f == VK_FORMAT_B8G8R8A8_SRGB || f == VK_FORMAT_R8G8B8A8_SRGB; }

}  // namespace

// Preference runs from B8G8R8A8 sRGB in the sRGB colour space, through B8G8R8A8 UNORM in whatever
// colour space comes first, to the first format offered. {R8G8B8A8_UNORM, B8G8R8A8_UNORM} gives
// the second entry. An empty list gives VK_FORMAT_UNDEFINED, which Build avoids by checking for it
// beforehand.
VkSurfaceFormatKHR ChooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats) {
    for (const auto& f : formats) {
        if (f.format == VK_FORMAT_B8G8R8A8_SRGB && f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) return f;
    }
    if (formats.empty()) return VkSurfaceFormatKHR{VK_FORMAT_UNDEFINED, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    VkSurfaceFormatKHR chosen = formats[0];
    // If the first entry is B8G8R8A8 sRGB at this point, its colour space is a different one; it
    // is still kept ahead of UNORM.
    if (chosen.format != VK_FORMAT_B8G8R8A8_SRGB) {
        for (const auto& f : formats) {
            if (f.format == VK_FORMAT_B8G8R8A8_UNORM) return f;
        }
    }
    return chosen;
}

// Writes the numeric enum values as format/colour space, for example "50/0, 44/0" for B8G8R8A8
// sRGB and UNORM, both in the sRGB colour space.
std::string DescribeSurfaceFormats(const std::vector<VkSurfaceFormatKHR>& formats) {
    std::string text;
    for (size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(static_cast<int>(formats[i].format)) + "/" +
                std::to_string(static_cast<int>(formats[i].colorSpace));
    }
    return text;
}

// FIFO needs no lookup because Vulkan requires every surface to support it, so even an empty list
// gives a usable mode.
VkPresentModeKHR ChoosePresentMode(const std::vector<VkPresentModeKHR>& modes) {
    return std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_MAILBOX_KHR) != modes.end()
               ? VK_PRESENT_MODE_MAILBOX_KHR
               : VK_PRESENT_MODE_FIFO_KHR;
}

// A current width of 0xFFFFFFFF is Vulkan's sign that the swap chain decides the size; only then
// does the request count. 5000x600 with limits 1x1 to 4096x4096 becomes 4096x600. Otherwise the
// surface's own size is returned, including 0x0, which Build refuses.
Extent2D ChooseSwapExtent(const VkSurfaceCapabilitiesKHR& caps, uint32_t width, uint32_t height) {
    if (caps.currentExtent.width != 0xFFFFFFFFu) return {caps.currentExtent.width, caps.currentExtent.height};
    return {std::clamp(width, caps.minImageExtent.width, caps.maxImageExtent.width),
            std::clamp(height, caps.minImageExtent.height, caps.maxImageExtent.height)};
}

// One image above the minimum leaves a spare while the presentation engine holds the others. A
// maximum of 0 means no limit: minimum 2 and maximum 0 give 3, minimum 3 and maximum 3 stay at 3.
uint32_t ChooseImageCount(const VkSurfaceCapabilitiesKHR& caps) {
    uint32_t count = caps.minImageCount + 1;
    if (caps.maxImageCount != 0 && count > caps.maxImageCount) count = caps.maxImageCount;
    return count;
}

// Leaves out the mirrored and inherit transforms, which GetRotation could not express as a number
// of quarter turns.
bool IsPureRotation(uint32_t t) {
    return t == VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR || t == VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR ||
           t == VK_SURFACE_TRANSFORM_ROTATE_180_BIT_KHR || t == VK_SURFACE_TRANSFORM_ROTATE_270_BIT_KHR;
}

const char* TransformName(uint32_t t) {
    switch (t) {
        case VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR: return "identity";
        case VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR: return "rotate90";
        case VK_SURFACE_TRANSFORM_ROTATE_180_BIT_KHR: return "rotate180";
        case VK_SURFACE_TRANSFORM_ROTATE_270_BIT_KHR: return "rotate270";
        default: return "other";
    }
}

// Returning the current rotation means the renderer draws already rotated; identity leaves the
// turn to the presentation engine. With rotate90 current and both supported, preRotate gives
// rotate90, and without it the answer is identity. The current transform is the last resort when
// identity is not supported.
VkSurfaceTransformFlagBitsKHR ChooseTransform(const VkSurfaceCapabilitiesKHR& caps, bool preRotate) {
    VkSurfaceTransformFlagBitsKHR current = caps.currentTransform;
    if (preRotate && IsPureRotation(current) && (caps.supportedTransforms & current)) return current;
    if (caps.supportedTransforms & VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR) return VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    return current;
}

// A quarter turn swaps the sides: a 1080x2400 window at rotate90 needs 2400x1080 images. Identity
// and 180 degrees keep the size.
Extent2D ImageExtentFor(Extent2D e, uint32_t t) {
    if (t == VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR || t == VK_SURFACE_TRANSFORM_ROTATE_270_BIT_KHR) {
        return {e.height, e.width};
    }
    return e;
}

// True for counts 1, 31, 61 and so on: the first suboptimal present is checked at once, later ones
// only every 30th time, so the surface is not queried on each frame.
bool ShouldRecheckTransform(uint32_t count) { return count >= 1 && (count - 1) % 30 == 0; }

// Views go before the swap chain that owns their images, and the surface goes last because it must
// outlive its swap chain. The device is borrowed and has to be alive here.
VulkanSwapchain::~VulkanSwapchain() {
    if (device && device->device) {
        DestroyImageViews();
        if (swapchain) vkDestroySwapchainKHR(device->device, swapchain, nullptr);
    }
    if (surface && device) vkDestroySurfaceKHR(device->instance, surface, nullptr);
}

bool VulkanSwapchain::Create(VulkanDevice* dev, const WindowSurface& window, uint32_t width, uint32_t height) {
    device = dev;
    const char* surfaceAsked = std::getenv("ZORV_PRESENT_SURFACE");
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(device->physicalDevice, &properties);
    // The host route is for Vulkan devices of the CPU type, and only if the window can show pixels
    // and the presenter supports the format. Setting ZORV_PRESENT_SURFACE to "1" keeps such a
    // device on the surface route.
    if (window.showPixels && properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU &&
        !(surfaceAsked && std::string_view(surfaceAsked) == "1") &&
        HostPresenter::Supports(device, VK_FORMAT_B8G8R8A8_SRGB)) {
        showPixels = window.showPixels;
        windowPixelSize = window.pixelSize;
        hostPresent = true;
        if (BuildHost(width, height)) {
            core::Log<"Rendering">(core::LogLevel::Info,
                                   "Swap chain created ({}x{}, {} images, shown through the window's framebuffer)",
                                   extent.width, extent.height, images.size());
            return true;
        }
        // Falls through to the surface route. The flag has to be cleared, or acquire and present
        // would still go to the host presenter.
        hostPresent = false;
        showPixels = nullptr;
        windowPixelSize = nullptr;
    }
    // The surface belongs to this object from here on, so the failure returns below leave it to
    // the destructor.
    surface = window.createSurface ? window.createSurface(device->instance) : VK_NULL_HANDLE;
    if (surface == VK_NULL_HANDLE) {
        core::Log<"Rendering">(core::LogLevel::Error, "Swap chain creation failed: the window gave no surface");
        return false;
    }
    // Presentation support depends on the pair of queue family and surface, so it can be asked
    // only once the surface exists.
    VkBool32 presentSupport = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(device->physicalDevice, device->graphicsQueueFamily, surface, &presentSupport);
    if (!presentSupport) {
        core::Log<"Rendering">(core::LogLevel::Error, "Graphics queue does not support presentation");
        return false;
    }
    if (!Build(width, height)) return false;
    CreateImageViews();
    if (!CheckImageCount()) return false;
    core::Log<"Rendering">(core::LogLevel::Info, "Swap chain created ({}x{}, {} images, transform {}, image {}x{})",
                           extent.width, extent.height, images.size(), TransformName(transform), imageExtent.width,
                           imageExtent.height);
    return true;
}

// Present picks its semaphore by image index, so each image needs a slot of its own. The driver
// may create more images than ChooseImageCount asked for, which is why the real count is checked.
bool VulkanSwapchain::CheckImageCount() const {
    if (images.size() <= kSyncSlotCount) return true;
    core::Log<"Rendering">(core::LogLevel::Error, "Swap chain has {} images but the device syncs at most {} - unsupported",
                           images.size(), kSyncSlotCount);
    return false;
}

bool VulkanSwapchain::BuildHost(uint32_t width, uint32_t height) {
    // As a surface's current extent: the window's own size wins over the one asked for.
    if (windowPixelSize) {
        const Extent2D window = windowPixelSize();
        // Both sides must be positive for the window size to win; a window reporting 0x0 leaves
        // the requested size in place.
        if (window.width > 0 && window.height > 0) {
            width = window.width;
            height = window.height;
        }
    }
    if (width == 0 || height == 0) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create swap chain: surface size is {}x{}", width,
                               height);
        return false;
    }
    // The same format that Create asked HostPresenter::Supports about.
    format = VK_FORMAT_B8G8R8A8_SRGB;
    extent = {width, height};
    // This route never pre-rotates, so both extents are equal and GetRotation returns 0.
    imageExtent = extent;
    transform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    images.clear();
    if (!host.Build(device, format, width, height, images)) {
        images.clear();
        return false;
    }
    CreateImageViews();
    return CheckImageCount();
}

// Replaces the swap chain and its image list but makes no views; the callers do that and then
// check the image count. The images belong to the swap chain and are never destroyed one by one.
bool VulkanSwapchain::Build(uint32_t width, uint32_t height) {
    VkPhysicalDevice pd = device->physicalDevice;
    VkSurfaceCapabilitiesKHR caps{};
    if (!ZORV_VK_CHECK(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(pd, surface, &caps))) return false;
    // Vulkan lists are read in two calls, first the count and then the data. The second call may
    // return fewer entries, so each vector is trimmed to the count it wrote.
    uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(pd, surface, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(pd, surface, &count, formats.data());
    formats.resize(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(pd, surface, &count, nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(pd, surface, &count, modes.data());
    modes.resize(count);

    if (formats.empty()) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create swap chain: the surface offers no format");
        return false;
    }
    VkSurfaceFormatKHR chosen = ChooseSurfaceFormat(formats);
    format = chosen.format;
    core::Log<"Rendering">(core::LogLevel::Info, "Swap chain format {} (sRGB {}); surface offers {}",
                           static_cast<int>(format), IsSrgbFormat(format) ? "yes" : "NO",
                           DescribeSurfaceFormats(formats));

    VkPresentModeKHR presentMode = ChoosePresentMode(modes);
    Extent2D newExtent = ChooseSwapExtent(caps, width, height);
    if (newExtent.width == 0 || newExtent.height == 0) {
        // A minimised window has no drawable area; Vulkan refuses a 0-sized chain.
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create swap chain: surface size is {}x{}",
                               newExtent.width, newExtent.height);
        return false;
    }
    extent = newExtent;
    // The transform must be settled before the image size, which depends on it. extent stays in
    // window orientation, imageExtent in the orientation of the images.
    transform = ChooseTransform(caps, IsPreRotationEnabled());
    imageExtent = ImageExtentFor(extent, transform);
    // Starting again at zero makes the first suboptimal present of the new chain check the
    // transform.
    suboptimalCount = 0;

    VkSwapchainCreateInfoKHR info{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    info.surface = surface;
    info.minImageCount = ChooseImageCount(caps);
    info.imageFormat = chosen.format;
    info.imageColorSpace = chosen.colorSpace;
    info.imageExtent = {imageExtent.width, imageExtent.height};
    info.imageArrayLayers = 1;
    // Transfer source usage allows copying out of the images, besides rendering to them.
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = static_cast<VkSurfaceTransformFlagBitsKHR>(transform);
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = presentMode;
    info.clipped = VK_TRUE;
    // Null on the first build. On a rebuild it lets the driver reuse resources, but the old chain
    // still has to be destroyed by hand.
    info.oldSwapchain = swapchain;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    VkResult result = vkCreateSwapchainKHR(device->device, &info, nullptr, &created);
    if (result != VK_SUCCESS) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to create swap chain ({})", static_cast<int>(result));
        return false;
    }
    // The old chain goes only after the new one exists. Resize has already idled the device and
    // destroyed the views of the old images.
    if (swapchain) vkDestroySwapchainKHR(device->device, swapchain, nullptr);
    swapchain = created;
    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(device->device, swapchain, &imageCount, nullptr);
    images.resize(imageCount);
    vkGetSwapchainImagesKHR(device->device, swapchain, &imageCount, images.data());
    images.resize(imageCount);
    return true;
}

// Views share their index with the images. One that fails stays null in its place, so the others
// keep matching and DestroyImageViews skips it.
void VulkanSwapchain::CreateImageViews() {
    imageViews.assign(images.size(), VK_NULL_HANDLE);
    for (size_t i = 0; i < images.size(); ++i) {
        VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        info.image = images[i];
        info.viewType = VK_IMAGE_VIEW_TYPE_2D;
        info.format = format;
        info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        if (!ZORV_VK_CHECK(vkCreateImageView(device->device, &info, nullptr, &imageViews[i]))) {
            imageViews[i] = VK_NULL_HANDLE;
        }
    }
}

void VulkanSwapchain::DestroyImageViews() {
    for (VkImageView view : imageViews) {
        if (view) vkDestroyImageView(device->device, view, nullptr);
    }
    imageViews.clear();
}

bool VulkanSwapchain::AcquireNextImage(uint64_t timeoutNs) {
    if (hostPresent) {
        // The host route does not use the timeout. The semaphore choice is the same as below.
        return host.Acquire(device->imageAvailableSemaphores[frameSlot < kSyncSlotCount ? frameSlot : 0],
                            currentImageIndex);
    }
    // The chain is null after Resize has dropped one with too many images.
    if (!swapchain) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to acquire swap chain image ({})",
                               static_cast<int>(VK_ERROR_OUT_OF_DATE_KHR));
        return false;
    }
    // The image index is not known before the call, so the semaphore is chosen by frame slot.
    uint32_t slot = frameSlot < kSyncSlotCount ? frameSlot : 0;
    VkResult result = vkAcquireNextImageKHR(device->device, swapchain, timeoutNs,
                                            device->imageAvailableSemaphores[slot], VK_NULL_HANDLE, &currentImageIndex);
    // A suboptimal acquire still delivers an image and signals the semaphore, so the frame goes
    // on. Out of date returns false without an error because a changed window is an ordinary
    // event; a timeout ends in the logged failure.
    if (result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR) return true;
    if (result == VK_ERROR_OUT_OF_DATE_KHR) return false;
    core::Log<"Rendering">(core::LogLevel::Error, "Failed to acquire swap chain image ({})", static_cast<int>(result));
    return false;
}

bool VulkanSwapchain::Present() {
    if (hostPresent) {
        const uint32_t slot = currentImageIndex < kSyncSlotCount ? currentImageIndex : 0;
        return host.Present(currentImageIndex, device->renderFinishedSemaphores[slot], showPixels);
    }
    if (!swapchain) return false;
    // Chosen by image and not by frame: presentation may still be waiting on a semaphore until its
    // image is acquired again, and only then is this slot used again.
    uint32_t slot = currentImageIndex < kSyncSlotCount ? currentImageIndex : 0;
    VkPresentInfoKHR info{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &device->renderFinishedSemaphores[slot];
    info.swapchainCount = 1;
    info.pSwapchains = &swapchain;
    info.pImageIndices = &currentImageIndex;
    VkResult result = vkQueuePresentKHR(device->graphicsQueue, &info);
    if (result == VK_SUCCESS) return true;
    if (result == VK_ERROR_OUT_OF_DATE_KHR) return false;
    if (result == VK_SUBOPTIMAL_KHR) {
        // With pre-rotation on, suboptimal can mean that the screen was turned, for example from
        // identity to rotate90.
        if (IsPreRotationEnabled()) {
            ++suboptimalCount;
            if (ShouldRecheckTransform(suboptimalCount)) {
                VkSurfaceCapabilitiesKHR caps{};
                if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &caps) == VK_SUCCESS) {
                    uint32_t now = caps.currentTransform;
                    // The same conditions as in ChooseTransform, so a rebuild takes on the new
                    // transform and the mismatch ends. A transform it would not choose must not
                    // ask for a rebuild, or the request would keep coming back.
                    if (now != transform && IsPureRotation(now) && (caps.supportedTransforms & now)) {
                        core::Log<"Rendering">(core::LogLevel::Info,
                                               "Surface transform changed ({} -> {}); rebuilding the swap chain",
                                               TransformName(transform), TransformName(now));
                        // The image has already been queued; false here asks the caller for a
                        // rebuild and does not mean a lost frame.
                        return false;
                    }
                }
            }
        }
        // exchange returns the old value, so only the first caller sees false and logs.
        if (!g_suboptimalNoted.exchange(true)) {
            core::Log<"Rendering">(core::LogLevel::Info,
                                   "Present reports VK_SUBOPTIMAL_KHR (surface transform mismatch); presenting as-is, "
                                   "no resize");
        }
        return true;
    }
    core::Log<"Rendering">(core::LogLevel::Error, "Failed to present swap chain image ({})", static_cast<int>(result));
    return false;
}

// The device is idled first because submitted work may still use the views and images. The image
// list is emptied before building, so a failed build leaves no handles from the old chain in it.
void VulkanSwapchain::Resize(uint32_t width, uint32_t height) {
    device->WaitIdle();
    DestroyImageViews();
    images.clear();
    if (hostPresent) {
        if (BuildHost(width, height)) {
            core::Log<"Rendering">(core::LogLevel::Info, "Swap chain resized to {}x{} (shown through the window's framebuffer)",
                                   extent.width, extent.height);
        } else {
            // BuildHost can fail after making views, when the image count is too high, so they are
            // destroyed before the presenter releases its side.
            DestroyImageViews();
            images.clear();
            host.Release();
        }
        return;
    }
    if (!Build(width, height)) return;
    CreateImageViews();
    // The device paces at most kSyncSlotCount images, on a rebuild as at creation.
    if (!CheckImageCount()) {
        DestroyImageViews();
        images.clear();
        // With the handle null, acquire and present return false until a later Resize builds a new
        // chain, which then starts without an old one.
        vkDestroySwapchainKHR(device->device, swapchain, nullptr);
        swapchain = VK_NULL_HANDLE;
        return;
    }
    core::Log<"Rendering">(core::LogLevel::Info, "Swap chain resized to {}x{} (transform {}, image {}x{})",
                           extent.width, extent.height, TransformName(transform), imageExtent.width,
                           imageExtent.height);
}

Format VulkanSwapchain::GetFormat() const { return FromVkFormat(format); }

// Number of quarter turns the images are rotated by, 0 to 3: rotate270 gives 3. Identity and
// transforms that are not pure rotations give 0.
uint32_t VulkanSwapchain::GetRotation() const {
    switch (transform) {
        case VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR: return 1;
        case VK_SURFACE_TRANSFORM_ROTATE_180_BIT_KHR: return 2;
        case VK_SURFACE_TRANSFORM_ROTATE_270_BIT_KHR: return 3;
        default: return 0;
    }
}

}  // namespace zorv::rhi::vulkan
