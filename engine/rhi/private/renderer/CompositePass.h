#pragma once
// The composition pass: the HDR target, depth and the atmosphere tables
// become the swap-chain image in one full-screen draw. It owns its shaders,
// pipeline, its image set and the per-frame parameter blocks.

#include <array>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/CompositeDebugInputs.h"

namespace zorv::rhi {

class CompositePass {
public:
    bool CreatePipeline(RendererCore& r);
    void DestroyPipeline();
    // Writes the atmosphere's sky-view and aerial tables into the image set.
    void PublishAtmosphere(RendererCore& r);
    // Writes the debug inputs (bindings 5 to 11) into the image set and its
    // upscale mirrors: after every (re)creation of the images they read.
    bool PublishDebugInputs(RendererCore& r);
    // Binding 10 alone, the visibility buffer made again: the other debug
    // inputs may be between their destruction and their next image.
    bool PublishVisibility(RendererCore& r);
    // Records into the open frame; nothing without the pipeline, the HDR target or the tables.
    void Record(RendererCore& r);

    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    // HDR colour, depth, sky view and aerial tables, the shadow atlas and the debug inputs (set 0).
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // The parameters do not fit a push-constant range: one block per frame (set 1).
    VkDescriptorSetLayout paramsSetLayout = VK_NULL_HANDLE;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> paramsBuffers;
    std::array<VkDescriptorSet, kFramesInFlight> paramsSets{};
    CompositeDebugInputs debugInputs;
};

}  // namespace zorv::rhi
