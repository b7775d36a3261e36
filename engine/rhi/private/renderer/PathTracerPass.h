#pragma once
// The reference path tracer: a ray-tracing pipeline that traces complete light
// paths per pixel of the render extent into an RGBA16F accumulation image,
// keeping a running mean so a still camera converges over frames, and copies
// the mean over the HDR target before the composition. Created once at
// start-up after the other ray-traced features; without ray-tracing pipelines
// it stays inert and the raster frame is drawn.

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/PathTracerTypes.h"
#include "rhi/private/renderer/RayTracingPipeline.h"

namespace zorv::rhi {

class PathTracerPass {
public:
    // Everything the trace needs; false (and logged) leaves the pass inert.
    bool Create(RendererCore& r);
    // A new accumulation image at the render extent; accumulation restarts.
    void Resize(RendererCore& r);
    // After TAA and the upscaler, outside any rendering: the frame's samples,
    // copied into the HDR target. Nothing unless ready and enabled.
    void Record(RendererCore& r);
    void Destroy(RendererCore& r);

    // Whether this frame traces (the composition then shows the traced image).
    bool WillTrace(const RendererCore& r) const;
    void ResetAccumulation() { sampleCount = 0; }

    PathTracerSettings settings;
    PTEmissiveList emitters;  // rebuilt by each frame's instance gathering
    float maxDispersion = 0.0f;  // largest instance dispersion of the frame
    bool enabled = false;     // survives Destroy
    bool ready = false;
    bool envIsReady = false;  // the sky's sampling table can be built and read
    bool denoiseReady = false;
    uint64_t denoisedFrames = 0;
    uint64_t envCdfBuilds = 0;
    uint32_t sampleCount = 0;
    glm::mat4 prevViewProj{1.0f};
    uint32_t accumWidth = 0;
    uint32_t accumHeight = 0;
    detail::ShaderBindingTable sbt;
    uint64_t framesTraced = 0;

private:
    bool CreateTarget(RendererCore& r);
    void WriteSets(RendererCore& r);
    bool CreatePipeline(RendererCore& r);
    PTPushData BuildPush(const RendererCore& r) const;
    // The 64 x 32 sky table; false only when its image cannot be made.
    bool SetupEnvIS(RendererCore& r);
    void DispatchEnvCdf(RendererCore& r, VkCommandBuffer cmd);
    bool SetupDenoiser(RendererCore& r);
    bool CreateDenoiseTargets(RendererCore& r);
    void WriteDenoiseSets(RendererCore& r);
    // True when it ran: the result is then in ping image A.
    bool DispatchDenoise(RendererCore& r, VkCommandBuffer cmd);

    VkSampler linearSampler = VK_NULL_HANDLE;
    GpuImage accum{};
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;          // set 0: scene, target, sky, lights
    VkDescriptorSetLayout geometrySetLayout = VK_NULL_HANDLE;  // set 1: mesh addresses, materials
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    std::unique_ptr<IRHIBuffer> lightBuffer;
    std::unique_ptr<IRHIBuffer> emissiveBuffer;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> geometryTables;
    VkDescriptorSet set = VK_NULL_HANDLE;
    std::array<VkDescriptorSet, kFramesInFlight> geometrySets{};
    GpuImage envCdf{};
    std::unique_ptr<IRHIShaderModule> envShader;
    VkDescriptorSetLayout envSetLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> envPipeline;
    VkDescriptorSet envSet = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> denoiseShader;
    VkDescriptorSetLayout denoiseSetLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> denoisePipeline;
    std::array<GpuImage, 2> denoisePing{};  // A, B
    std::array<VkDescriptorSet, 3> denoiseSets{};
};

}  // namespace zorv::rhi
