#pragma once
// What a pass that leaves work out per tile binds when no tiles were made this
// frame: one texel holding +infinity, a bound that lets nothing be skipped,
// and the set over it.

#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct SkipTilesStandIn {
    // The image (cleared and readable by draws) and its set in the given layout,
    // whose binding 0 is a combined image sampler. What exists is kept.
    bool Create(RendererCore& r, VkDescriptorSetLayout layout, VkSampler sampler, const char* debugName);
    void Destroy(RendererCore& r);

    GpuImage image{};
    VkDescriptorSet set = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi
