#pragma once
// The window's surface and swap chain: images acquired and presented with the
// device's frame semaphores, rebuilt on resize, optionally pre-rotated so the
// presentation engine can skip a quarter-turn rotation. A software device
// whose window can take pixels presents through the window instead
// (HostPresenter), with the same semaphores; ZORV_PRESENT_SURFACE=1 keeps it
// on the surface.

#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/vulkan/vulkan_host_present.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

// The pure build rules, kept apart so they can be checked with made-up surfaces.
VkSurfaceFormatKHR ChooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats);
std::string DescribeSurfaceFormats(const std::vector<VkSurfaceFormatKHR>& formats);
VkPresentModeKHR ChoosePresentMode(const std::vector<VkPresentModeKHR>& modes);
Extent2D ChooseSwapExtent(const VkSurfaceCapabilitiesKHR& caps, uint32_t width, uint32_t height);
uint32_t ChooseImageCount(const VkSurfaceCapabilitiesKHR& caps);
VkSurfaceTransformFlagBitsKHR ChooseTransform(const VkSurfaceCapabilitiesKHR& caps, bool preRotate);
bool IsPureRotation(uint32_t transform);
const char* TransformName(uint32_t transform);
Extent2D ImageExtentFor(Extent2D extent, uint32_t transform);
// Suboptimal presents on which the surface transform is read again: 1st, 31st, 61st, ...
bool ShouldRecheckTransform(uint32_t suboptimalCount);

class VulkanSwapchain final : public IRHISwapchain {
public:
    VulkanSwapchain() = default;
    ~VulkanSwapchain() override;
    VulkanSwapchain(const VulkanSwapchain&) = delete;
    VulkanSwapchain& operator=(const VulkanSwapchain&) = delete;

    bool Create(VulkanDevice* device, const WindowSurface& window, uint32_t width, uint32_t height);

    bool AcquireNextImage(uint64_t timeoutNs) override;
    bool Present() override;
    void Resize(uint32_t width, uint32_t height) override;
    Format GetFormat() const override;
    Extent2D GetExtent() const override { return extent; }
    Extent2D GetImageExtent() const override { return imageExtent; }
    uint32_t GetRotation() const override;
    uint32_t GetImageCount() const override { return static_cast<uint32_t>(images.size()); }
    uint32_t GetCurrentImageIndex() const override { return currentImageIndex; }

    VulkanDevice* device = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    Extent2D extent;
    Extent2D imageExtent;
    uint32_t transform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    uint32_t suboptimalCount = 0;
    std::vector<VkImage> images;
    std::vector<VkImageView> imageViews;
    uint32_t currentImageIndex = 0;
    uint32_t frameSlot = 0;  // written by the renderer before each acquire
    // True when the frames go to the window through `host`, with no surface.
    bool hostPresent = false;
    // Shown through the window, the image still holds its last shown frame (general layout).
    bool HoldsShownFrame(uint32_t index) const { return hostPresent && host.HoldsShownFrame(index); }

    // False (logged) when there are more images than the device has semaphore pairs.
    bool CheckImageCount() const;

private:
    bool Build(uint32_t width, uint32_t height);
    bool BuildHost(uint32_t width, uint32_t height);
    void CreateImageViews();
    void DestroyImageViews();

    HostPresenter host;
    HostPresenter::ShowPixels showPixels;
    std::function<Extent2D()> windowPixelSize;
};

}  // namespace zorv::rhi::vulkan
