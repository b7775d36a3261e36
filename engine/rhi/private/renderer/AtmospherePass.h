#pragma once
// The atmosphere pass: transmittance and multiple-scattering tables computed
// once at start-up, and the sky-view and aerial-perspective tables the frame
// recomputes for the current sun and camera. It owns the four tables, their
// sampler, pipelines and sets, and the sky's sampling set.

#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

class AtmospherePass {
public:
    // Also writes the renderer's lighting set and publishes the tables to the composite.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    // Hot reload: the static tables computed again and the frame pipelines made
    // again from the current shader code; false keeps everything as it was.
    bool RebuildPipelines(RendererCore& r);
    // The sky view is recomputed only when the sun moved or changed strength.
    void DispatchSkyView(RendererCore& r);
    void DispatchAerial(RendererCore& r);
    // The next frame rebuilds the sky view from the current sun.
    void ResetHistory() { skyViewLastSunStrength = -1.0f; }
    // The descriptor pool the sets came from is gone.
    void ForgetSets() { skyViewSet = aerialSet = skySampleSet = VK_NULL_HANDLE; }

    bool ComputeStaticTables(RendererCore& r, bool firstUse);

    GpuImage transmittanceLut;
    GpuImage multiScatterLut;
    GpuImage skyViewLut;
    GpuImage aerialLut;
    VkSampler sampler = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> skyViewShader;
    VkDescriptorSetLayout skyViewSetLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> skyViewPipeline;
    VkDescriptorSet skyViewSet = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> aerialShader;
    VkDescriptorSetLayout aerialSetLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> aerialPipeline;
    VkDescriptorSet aerialSet = VK_NULL_HANDLE;
    // The sky pipeline samples the sky view through this one-binding set.
    VkDescriptorSetLayout skySampleSetLayout = VK_NULL_HANDLE;
    VkDescriptorSet skySampleSet = VK_NULL_HANDLE;
    bool skyViewNeedsInit = true;
    bool aerialNeedsInit = true;
    glm::vec3 skyViewLastSunDir{0.0f};
    float skyViewLastSunStrength = -1.0f;
};

}  // namespace zorv::rhi
