#pragma once
// Graphics, compute and mesh-shader pipelines for dynamic rendering: no render
// passes, attachment formats in the pipeline, viewport and scissor dynamic.
// The command buffer and the renderer read the handles directly.

#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"

namespace zorv::rhi::vulkan {

class VulkanDevice;

// Colour attachments a pipeline gets from its three format slots: none when the
// first is unused, else up to the last used one.
uint32_t CountColorAttachments(uint32_t format0, uint32_t format1, uint32_t format2, uint32_t format3 = 0);

// Push-constant bytes a pipeline declares: what it wants, never more than the device allows.
uint32_t PushConstantRangeSize(uint32_t wanted, uint32_t deviceLimit);

class VulkanGraphicsPipeline final : public IRHIPipeline {
public:
    VulkanGraphicsPipeline() = default;
    ~VulkanGraphicsPipeline() override;
    VulkanGraphicsPipeline(const VulkanGraphicsPipeline&) = delete;
    VulkanGraphicsPipeline& operator=(const VulkanGraphicsPipeline&) = delete;

    bool Create(VulkanDevice* device, const GraphicsPipelineDesc& desc);

    VulkanDevice* device = nullptr;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    uint32_t pushConstantSize = 0;
    // The stages the push-constant range covers (mesh and task in place of vertex for mesh pipelines).
    VkShaderStageFlags pushStages = 0;
};

class VulkanComputePipeline final : public IRHIPipeline {
public:
    VulkanComputePipeline() = default;
    ~VulkanComputePipeline() override;
    VulkanComputePipeline(const VulkanComputePipeline&) = delete;
    VulkanComputePipeline& operator=(const VulkanComputePipeline&) = delete;

    bool Initialize(VulkanDevice* device, IRHIShaderModule* shader, const std::vector<VkDescriptorSetLayout>& setLayouts);

    VulkanDevice* device = nullptr;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    uint32_t pushConstantSize = 0;
};

class VulkanMeshShaderPipeline final : public IRHIPipeline {
public:
    VulkanMeshShaderPipeline() = default;
    ~VulkanMeshShaderPipeline() override;
    VulkanMeshShaderPipeline(const VulkanMeshShaderPipeline&) = delete;
    VulkanMeshShaderPipeline& operator=(const VulkanMeshShaderPipeline&) = delete;

    bool Create(VulkanDevice* device, IRHIShaderModule* meshShader, IRHIShaderModule* fragmentShader,
                IRHIShaderModule* taskShader, const std::vector<VkDescriptorSetLayout>& setLayouts,
                uint32_t pushConstantSize, uint32_t colorFormat0, uint32_t depthFormat, bool depthTest, bool depthWrite,
                uint32_t colorFormat1, uint32_t colorFormat2);

    VulkanDevice* device = nullptr;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi::vulkan
