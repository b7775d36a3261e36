#pragma once
// A software device's stand-in for the presentation engine: the frames are
// drawn into linear images in host memory and shown by the window itself
// (WindowSurface::showPixels). A software device's own surface may copy each
// frame down the display connection while the device waits, the rasteriser
// idle; the window's shared-memory framebuffer takes a memory copy.

#include <cstdint>
#include <functional>
#include <vector>

#include <vulkan/vulkan.h>

namespace zorv::rhi::vulkan {

class VulkanDevice;

class HostPresenter {
public:
    using ShowPixels = std::function<bool(const void*, uint32_t, uint32_t, uint32_t)>;

    HostPresenter() = default;
    ~HostPresenter() { Release(); }
    HostPresenter(const HostPresenter&) = delete;
    HostPresenter& operator=(const HostPresenter&) = delete;

    // Whether the device can draw the frame's format into linear host images.
    static bool Supports(VulkanDevice* device, VkFormat format);

    // Images of the size in `images`; false (logged) when one cannot be made.
    bool Build(VulkanDevice* device, VkFormat format, uint32_t width, uint32_t height, std::vector<VkImage>& images);
    void Release();

    // The next image, and its acquire semaphore signalled as a surface's would be.
    bool Acquire(VkSemaphore imageAvailable, uint32_t& index);
    // Waits for the frame drawn into the image and shows it.
    bool Present(uint32_t index, VkSemaphore renderFinished, const ShowPixels& show);
    // The image still holds the frame last shown from it, in the general layout.
    bool HoldsShownFrame(uint32_t index) const { return index < chain.size() && chain[index].holdsShownFrame; }

private:
    struct Image {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        const uint8_t* pixels = nullptr;
        VkDeviceSize rowPitch = 0;
        VkCommandBuffer toHost = VK_NULL_HANDLE;
        bool holdsShownFrame = false;
    };
    VulkanDevice* device = nullptr;
    std::vector<Image> chain;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkFence shown = VK_NULL_HANDLE;
    bool coherent = true;
    uint32_t width = 0, height = 0;
    uint32_t next = 0;
};

}  // namespace zorv::rhi::vulkan
