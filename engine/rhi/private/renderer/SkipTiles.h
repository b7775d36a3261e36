#pragma once
// What every pass that leaves work out per tile shares: the compute pipeline
// that marks the tiles (its set: the source at 0, the tile image at 1, both
// read texel by texel), and the stand-in a draw binds when no tiles were made
// this frame: one texel holding +infinity, which lets nothing be skipped.

#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererShaders.h"

namespace zorv::rhi {

struct SkipTiles {
    // The sampler, the stand-in and its set in the draw's layout (binding 0 a
    // combined image sampler), and the compute pipeline; what exists is kept.
    // False only without the stand-in; a missing pipeline only means nothing
    // is skipped.
    bool Create(RendererCore& r, VkDescriptorSetLayout drawLayout, BuiltinShader marker, const char* standInName);
    void Destroy(RendererCore& r);
    // A compute set over the source and the tile image; null (logged by the caller) when the pool is out.
    VkDescriptorSet ComputeSet(RendererCore& r, VkDescriptorSet set, VkImageView source, VkImageView tiles) const;
    // One workgroup per row of tiles, into the open frame.
    void Dispatch(RendererCore& r, VkDescriptorSet computeSet, uint32_t rows) const;

    VkSampler nearest = VK_NULL_HANDLE;
    GpuImage standIn{};
    VkDescriptorSet standInSet = VK_NULL_HANDLE;
    VkDescriptorSetLayout computeLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> shader;
    std::unique_ptr<IRHIPipeline> pipeline;
};

}  // namespace zorv::rhi
