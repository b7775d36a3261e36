#pragma once
// Ray-traced diffuse indirect light: one cosine ray per pixel and frame,
// shaded at the hit with shadowed sun, environment specular and one further
// diffuse bounce (through the reflections' shared hit shader), blended over
// frames into an RGBA16F image, then optionally smoothed by three edge-aware
// a-trous passes (steps 1, 2 and 4) into a ping-pong pair. The scene shading
// reads the result through lighting-set binding 7. The pass reuses the
// reflection pass's set-0 layout, pipeline layout and shared hit-shader sets,
// so it is set up after the reflections and only when they are ready.

#include <array>
#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RTReflectionPass.h"

namespace zorv::rhi {

inline constexpr uint32_t kRTGIDenoisePasses = 3;

// The GI trace's stages after `raygen`: the GI, shadow and sky misses, the GI and the shared closest hits.
inline std::array<detail::RayTracingShader, 6> RTGIShaders(BuiltinShader raygen) {
    return {{{raygen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
             {BuiltinShader::RtGiMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
             {BuiltinShader::RtShadeShadowMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
             {BuiltinShader::RtShadeSkyMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
             {BuiltinShader::RtGiHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
             {BuiltinShader::RtShadeHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}}};
}

class RTGIPass {
public:
    // The GI trace; then the denoiser, whose failure leaves GI on the raw image.
    bool Setup(RendererCore& r);
    bool SetupDenoiser(RendererCore& r);
    // Points lighting binding 7 at the filtered image when the denoiser runs, else at the raw one.
    void UpdateEnvironmentBinding(RendererCore& r);
    // Between frames: waits for the device (frames in flight read the binding), then moves it.
    void Rebind(RendererCore& r);
    void Resize(RendererCore& r);
    // After the scene pass, outside any rendering: the trace, then the filter passes.
    void Record(RendererCore& r);
    void Destroy(RendererCore& r);

    bool Active(const RendererCore& r) const;
    bool Denoising(const RendererCore& r) const;

    VkSampler sampler = VK_NULL_HANDLE;
    GpuImage image{};
    std::array<GpuImage, 2> pingPong{};  // the filtered result ends in [0]
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    RTShadePipeline trace;
    std::unique_ptr<IRHIShaderModule> denoiseShader;
    VkDescriptorSetLayout denoiseLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> denoisePipeline;
    std::array<VkDescriptorSet, kRTGIDenoisePasses> denoiseSets{};
    bool denoiserReady = false;
    uint32_t denoiseRuns = 0;  // frames whose filter passes were recorded
    bool lightingReadsFiltered = false;
    bool rebindPending = false;  // asked for while a frame was being recorded

private:
    bool CreateImage(RendererCore& r, GpuImage& target, const char* name, VkImageLayout layout);
    bool CreateTargets(RendererCore& r);
    bool CreateDenoiseTargets(RendererCore& r);
    void WriteSet(RendererCore& r);
    void WriteDenoiseSets(RendererCore& r);
    void Denoise(RendererCore& r, VkCommandBuffer cmd);
};

}  // namespace zorv::rhi
