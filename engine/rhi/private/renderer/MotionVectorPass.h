#pragma once
// Camera-motion vectors: one full-screen pass reconstructs each pixel's world
// position from depth and projects it with the previous frame's camera. Only
// the camera is reprojected; moving objects are left to the TAA clamp. The
// target follows the render size; its set is allocated once and rewritten.

#include <memory>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct MotionPC {
    glm::mat4 inverseCurrVP{1.0f};
    glm::mat4 prevVP{1.0f};
};
static_assert(sizeof(MotionPC) == 128);

class MotionVectorPass {
public:
    bool CreatePipeline(RendererCore& r);
    bool CreateTarget(RendererCore& r);
    void DestroyTarget(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsAvailable() const { return pipeline && target.view && set; }
    // Into the open frame, outside any rendering, with depth in its read-only layout.
    void Record(RendererCore& r);
    // After the composition: this frame's camera is the next frame's previous one.
    void EndFrame(const glm::mat4& unjitteredViewProj) { previousViewProj = unjitteredViewProj; }

    std::unique_ptr<IRHIShaderModule> vertexShader, fragmentShader;
    std::unique_ptr<IRHIPipeline> pipeline;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    GpuImage target{};
    glm::mat4 previousViewProj{1.0f};
    bool recordedThisFrame = false;
};

}  // namespace zorv::rhi
