#pragma once
// A sampled 2D texture: one image with its own device-local memory, one view
// over all mip levels and one sampler, filled once at creation and then left
// in the shader-read-only layout. The renderer constructs it itself.

#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

// BC7, ASTC and ETC2 (formats 15 to 24).
bool IsCompressedFormat(Format format);

// Levels Create gives a description: the prepared count, else the full chain
// when mips are generated for a texture at least 2 x 2, else 1.
uint32_t MipLevelCountFor(const TextureDesc& desc);

// The sampler Create makes for a filter and address mode on a device.
VkSamplerCreateInfo MakeSamplerInfo(uint8_t filter, uint8_t addressMode, uint32_t mipLevels, bool anisotropySupported,
                                    float maxAnisotropy);

class VulkanTexture final : public IRHITexture {
public:
    VulkanTexture() = default;
    ~VulkanTexture() override;
    VulkanTexture(const VulkanTexture&) = delete;
    VulkanTexture& operator=(const VulkanTexture&) = delete;

    bool Create(VulkanDevice* device, const TextureDesc& desc);

    uint32_t GetWidth() const override { return width; }
    uint32_t GetHeight() const override { return height; }
    Format GetFormat() const override { return format; }

    bool CreateImage();
    bool CreateImageView();
    bool CreateSampler(uint8_t filter, uint8_t addressMode);
    bool UploadPixels(const void* pixels);
    bool UploadMips(const TextureMipData* mips, uint32_t count);
    void TransitionLayout(VkCommandBuffer cmd, VkImageLayout oldLayout, VkImageLayout newLayout);

    VulkanDevice* device = nullptr;
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    Format format = Format::R8G8B8A8_SRGB;

private:
    // Fills a host-visible staging buffer and runs the recorded copy to completion.
    bool RunUpload(const void* const* parts, const uint64_t* partSizes, uint32_t partCount,
                   void (VulkanTexture::*record)(VkCommandBuffer, VkBuffer, const void*), const void* context);
    void RecordPixelUpload(VkCommandBuffer cmd, VkBuffer staging, const void* context);
    void RecordMipUpload(VkCommandBuffer cmd, VkBuffer staging, const void* context);
};

}  // namespace zorv::rhi::vulkan
