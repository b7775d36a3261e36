#pragma once
// Upscaling: below a render scale of 1 the scene is drawn at render size and
// this pass rebuilds a display-size image from the HDR target, the motion
// vectors and its own previous output (two ping-pong targets). The composition
// then reads the upscaled image through one of two input sets that mirror its
// own set with binding 0 replaced. Targets follow the display size; the sets
// are allocated once and rewritten in place.

#include <array>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct UpscalePC {
    float firstFrame = 1.0f;  // above 0.5: no usable history
    float historyBlend = 0.9f;
    float pad0 = 0.0f, pad1 = 0.0f;
};
static_assert(sizeof(UpscalePC) == 16);

class UpscalePass {
public:
    bool CreatePipeline(RendererCore& r);
    // Both targets at display size, the pass's and the composition's sets; requests a history reset.
    bool CreateTargets(RendererCore& r);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);
    // Enabled, built and drawing below a render scale of 0.999.
    bool IsActive(const RendererCore& r) const;
    // Into the open frame, outside any rendering, after the motion vectors and TAA.
    void Record(RendererCore& r);
    // After the frame: the next pass writes the other target.
    void EndFrame();
    void RequestHistoryReset() { historyResetRequested = true; }
    // Copies the composition's set into the two input sets, binding 0 = target i.
    void RefreshCompositeSets(RendererCore& r);
    // The composition's input set this frame, or null when the pass did not run.
    VkDescriptorSet CompositeInputSet() const { return recordedThisFrame ? compositeSets[index] : VK_NULL_HANDLE; }

    std::unique_ptr<IRHIShaderModule> vertexShader, fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    std::array<GpuImage, 2> targets{};
    // Set i writes target i and reads the history from target 1 - i.
    std::array<VkDescriptorSet, 2> sets{};
    std::array<VkDescriptorSet, 2> compositeSets{};
    uint32_t index = 0;
    bool historyResetRequested = true;
    bool recordedThisFrame = false;
    bool lastFirstFrame = false;  // the last recorded pass had no history (observed by tests)
};

}  // namespace zorv::rhi
