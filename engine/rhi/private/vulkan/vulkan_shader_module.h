/*
 * Declares a shader module object that owns its Vulkan handle and borrows the device that made it;
 * Create fills it after default construction.
 */
#pragma once
// A SPIR-V shader module with the stage it was made for.

#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

class VulkanShaderModule final : public IRHIShaderModule {
public:
    VulkanShaderModule() = default;
    ~VulkanShaderModule() override;
    // A copy would hold the same handle, and both destructors would destroy it.
    VulkanShaderModule(const VulkanShaderModule&) = delete;
    VulkanShaderModule& operator=(const VulkanShaderModule&) = delete;

    bool Create(VulkanDevice* device, uint32_t stage, const uint32_t* code, uint64_t codeSizeBytes);
    uint32_t GetStage() const override { return stage; }

    // Not owned; must outlive this object.
    VulkanDevice* device = nullptr;
    VkShaderModule module = VK_NULL_HANDLE;
    uint32_t stage = ShaderStage::Vertex;
};

}  // namespace zorv::rhi::vulkan
