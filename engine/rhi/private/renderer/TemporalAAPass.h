#pragma once
// Temporal anti-aliasing: the scene is drawn with a 16-step sub-pixel jitter
// and each frame is blended with the previous result, reprojected by the
// camera's motion from depth. Two ping-pong targets at render size; the one
// written this frame is copied back into the HDR target so the passes after it
// (bloom, composition) read the resolved image unchanged. Targets follow the
// render size; the sets are allocated once and rewritten in place.

#include <array>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct TaaPC {
    glm::mat4 reprojection{1.0f};
    float invScreenSize[2] = {0.0f, 0.0f};
    float blendCurrent = 0.1f;
    float historyValid = 0.0f;
    float sharpAmount = 0.0f;
    float pad0 = 0.0f, pad1 = 0.0f, pad2 = 0.0f;
};
static_assert(sizeof(TaaPC) == 96);

// Jitter of a frame in clip units for the table entry `index & 15`.
glm::vec2 TaaJitter(uint32_t index, uint32_t width, uint32_t height);
// The view-projection offset by a clip-space jitter: x and y move by jitter * w.
glm::mat4 JitterViewProj(const glm::mat4& viewProj, glm::vec2 jitter);

class TemporalAAPass {
public:
    // Shaders, layout and pipeline; false (logged) turns TAA off.
    bool CreatePipeline(RendererCore& r);
    // Both targets at the current render size and the two resolve sets.
    bool CreateTargets(RendererCore& r);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsActive(const RendererCore& r) const;
    // The jittered matrix to draw with this frame; advances the jitter counter.
    glm::mat4 ApplyJitter(RendererCore& r, const glm::mat4& viewProj);
    // Into the open frame, outside any rendering; HDR as colour attachment, depth read-only.
    void Record(RendererCore& r);
    // After the frame: the next resolve writes the other side.
    void EndFrame();
    void ResetHistory();

    std::unique_ptr<IRHIShaderModule> vertexShader, fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    std::array<GpuImage, 2> targets{};
    // Set i reads the history from target 1 - i.
    std::array<VkDescriptorSet, 2> sets{};
    uint32_t index = 0;
    uint32_t jitterCounter = 0;
    bool historyValid = false;
    bool resolvedThisFrame = false;
    glm::vec2 currentJitter{0.0f};
    glm::mat4 previousViewProj{1.0f};  // unjittered, of the frame the history belongs to
};

}  // namespace zorv::rhi
