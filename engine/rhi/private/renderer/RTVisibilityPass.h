#pragma once
// The two ray-traced visibility masks: ambient occlusion (one cosine ray per
// pixel within a short radius) and sun shadows (one ray towards the sun). Each
// is an R8 image at the render extent, traced after the scene pass against the
// frame's top-level structure and blended over frames; the next frame's scene
// shading samples them through the lighting set (bindings 4 and 6). On a device
// without ray-tracing pipelines nothing is made and the raster lighting stays.

#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RayTracingPipeline.h"

namespace zorv::rhi {

inline constexpr float kRTMaskBlend = 0.125f;
inline constexpr uint32_t kRTAOPushBytes = 96;
inline constexpr uint32_t kRTShadowPushBytes = 112;

// One mask: its image, set, pipeline and shader binding table.
struct RTMaskFeature {
    VkSampler sampler = VK_NULL_HANDLE;
    GpuImage image{};
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    detail::ShaderBindingTable sbt;
    VkDescriptorSet set = VK_NULL_HANDLE;
    bool ready = false;
    bool maskClean = true;  // holds 1.0 everywhere (cleared, nothing traced since)
    uint32_t frameCounter = 0;
};

class RTVisibilityPass {
public:
    // Both masks; each answers whether it is ready. Logs the hardware line
    // once per mask on a device without ray-tracing pipelines.
    bool SetupAO(RendererCore& r);
    bool SetupShadows(RendererCore& r);
    // New images at the render extent, written into their sets and the lighting set.
    void Resize(RendererCore& r);
    // After the scene pass, outside any rendering: the traces of the enabled masks.
    void Record(RendererCore& r);
    void Destroy(RendererCore& r);

    // The scene shader takes its sun visibility from the traced mask.
    bool ShadowsActive(const RendererCore& r) const;

    RTMaskFeature ao;
    RTMaskFeature shadows;

private:
    bool CreateTarget(RendererCore& r, RTMaskFeature& f, const char* name);
    void WriteSet(RendererCore& r, RTMaskFeature& f);
    void PublishToLighting(RendererCore& r, const RTMaskFeature& f, uint32_t binding);
    bool Setup(RendererCore& r, RTMaskFeature& f, bool ambientOcclusion);
    void Trace(RendererCore& r, VkCommandBuffer cmd, RTMaskFeature& f, const void* push, uint32_t pushBytes);
    void ClearToUnoccluded(RendererCore& r, VkCommandBuffer cmd, RTMaskFeature& f);
    void DestroyFeature(RendererCore& r, RTMaskFeature& f);
};

}  // namespace zorv::rhi
