#pragma once
// The cascaded sun-shadow pass: four depth cascades seen from the sun, the
// sampler and descriptor set (set 2) the lit scene shaders read them through,
// and the per-frame fit and caster draws. The cascades do not depend on the
// window, so a resize or render-scale change keeps them. Its depth-only caster
// pipeline also draws the local-light and virtual shadow maps.

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/CascadedShadowMaps.h"

namespace zorv::rhi {

// Every caster the frame gathered that reaches the light's map, depth-only
// with the light's view-projection, into the open rendering with the shadow
// pipeline bound: one instanced draw per run of one mesh.
void DrawShadowCasters(RendererCore& r, const FrameView& view, const glm::mat4& lightViewProjection);

class ShadowPass {
public:
    // All four cascades, the sampler and the set, or nothing (logged); the frame then draws unshadowed.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsAvailable() const { return set != VK_NULL_HANDLE; }
    // The caster pipeline over the casters' set layout; made aside and swapped in only when complete.
    bool CreatePipeline(RendererCore& r);
    void DestroyPipeline();

    // Fits the cascades to the frame's camera; the scene constants copy the result.
    void Prepare(RendererCore& r, const FrameView& view);
    // Renders the casters into every cascade; records outside any open rendering.
    void Record(RendererCore& r, const FrameView& view);

    std::array<GpuImage, kShadowCascadeSlots> cascades{};
    VkSampler sampler = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    uint32_t resolution = 0;
    uint32_t activeCount = 0;  // cascades drawn this frame (0: no shadows)
    // Every cascade holds only its clear (1.0: lit) and is readable: a frame without casters keeps them.
    bool cascadesClear = false;
    std::array<glm::mat4, kShadowCascadeSlots> matrices{};
    glm::vec4 selection{0.0f};
    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
};

}  // namespace zorv::rhi
