#pragma once
// Debug lines on a software device. Each line is a thin box drawn through the
// wireframe pipeline and lit as the level is, and without depth writes the
// last line fragment over a pixel gives its colour. Where many lines fall on
// the same pixels (the editor's grid towards the horizon) a rasteriser on the
// CPU lights every one of them. So the lines are drawn with a shader that only
// keeps, per pixel, what the lit shader reads of the last fragment there that
// passes the scene's depth (position, normal, the face's normal, colour), and
// one full-screen draw then lights each pixel once from it with the wireframe
// pipeline's own shading (a depth mask first drops, before their shading, the
// pixels no line covers). The inputs are those the kept fragment had, so the
// picture is the one-pass picture.

#include <array>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

class DebugLinePass {
public:
    // The passes' pipelines, from the wireframe pipeline's description, on a CPU device; false
    // (logged but on a GPU) leaves the lines to the wireframe pipeline alone. Only the non-bindless
    // scene shader has the resolve.
    bool CreatePipelines(RendererCore& r, const GraphicsPipelineDesc& wire);
    // Lines go back to the wireframe pipeline alone.
    void DropPipelines();
    // The kept-fragment images at the render extent, written into the resolve's set; none without the pipelines.
    bool CreateTargets(RendererCore& r);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);

    // Only where the scene's shading is the frame's cost: a CPU device.
    bool Usable(const RendererCore& r) const;
    // Off: the lines take the wireframe pipeline alone, as on a GPU (the tests compare the two).
    bool twoPasses = true;

    // Ends the open scene rendering and opens the gathering over the scene's depth, its pipeline bound.
    void BeginGathering(RendererCore& r, VkCommandBuffer cmd);
    // Ends it, reopens the scene rendering and lights the kept fragments.
    void Resolve(RendererCore& r, VkCommandBuffer cmd);

    IRHIPipeline* GatheringPipeline() const { return gatherPipeline.get(); }

private:
    static constexpr uint32_t kKept = 4;  // position, normal, face normal, colour

    void WriteSet(RendererCore& r);

    std::unique_ptr<IRHIPipeline> gatherPipeline;
    std::unique_ptr<IRHIPipeline> resolvePipeline;
    std::unique_ptr<IRHIPipeline> maskPipeline;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    std::array<GpuImage, kKept> kept;
    GpuImage mask;  // depth 1 where a line was kept
    bool cpuDevice = false;
};

}  // namespace zorv::rhi
