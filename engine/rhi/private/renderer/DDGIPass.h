#pragma once
// The DDGI probe volume: 256 probes on a fixed 8 x 4 x 8 grid each trace 64
// rays per frame through the GI hit shading; compute passes blend the rays
// into octahedral irradiance, distance-moment and (glossy) radiance atlases,
// copy the tile borders, nudge probes out of geometry and interpolate the
// probes per pixel into the GI image the lighting reads. It runs in the GI
// slot of the frame instead of the per-pixel GI trace, on the GI pass's
// layouts, so it is set up after GI and only when GI is ready. Off by default.

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RTReflectionPass.h"

namespace zorv::rhi {

class DDGIPass {
public:
    bool Setup(RendererCore& r);
    // The GI and reflection images are remade on resize: the sets point at the new ones.
    void UpdateDescriptors(RendererCore& r);
    // In the frame's GI slot, outside any rendering; false when it did not run.
    bool Record(RendererCore& r);
    void Destroy(RendererCore& r);

    // Ready and switched on: the GI slot belongs to the probes.
    bool Active(const RendererCore& r) const;
    // The apply pass writes the reflection image this frame (glossy, RT reflections not running).
    bool WritesGlossy(const RendererCore& r) const;

    VkSampler sampler = VK_NULL_HANDLE;
    GpuImage rayData{};
    GpuImage irradiance{};
    GpuImage distance{};
    GpuImage probeOffsets{};
    GpuImage radiance{};
    RTShadePipeline probeTrace;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet probeSet = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> updateShader, applyShader, relocateShader;
    VkDescriptorSetLayout updateLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout applyLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout relocateLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> updatePipeline, applyPipeline, relocatePipeline;
    VkDescriptorSet updateSet = VK_NULL_HANDLE;
    VkDescriptorSet applySet = VK_NULL_HANDLE;
    VkDescriptorSet relocateSet = VK_NULL_HANDLE;
    bool ready = false;
    uint32_t frameIndex = 0;  // runs recorded; seeds the ray rotation

private:
    bool CreateImages(RendererCore& r);
    void Dispatch(VkCommandBuffer cmd, IRHIPipeline* pipeline, VkDescriptorSet set, const void* push, uint32_t bytes,
                  uint32_t x, uint32_t y);
};

}  // namespace zorv::rhi
