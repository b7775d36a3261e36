#pragma once
// Radiant distance-field GI: a compute pass rebuilds a 64^3 distance volume
// of the scene's entities (±16 m around the origin), one probe per 16 x 16
// tile traces it from the surface the tile sees, and a depth-aware upsample
// brings the probes to the render extent, where the next frame's lighting
// reads them as its diffuse indirect term (binding 3 of the lighting set).
// It runs after the scene pass from that frame's depth and normals, and only
// while r.radiant.indirect is on: nothing else reads its images.

#include <array>
#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RadiantMath.h"
#include "rhi/private/vulkan/vulkan_buffer.h"

namespace zorv::rhi {

class RadiantGIPass {
public:
    // Volume, frame buffers, pipelines and the extent-sized images; false (logged) when a part failed.
    bool Create(RendererCore& r);
    // The probe and upsample images follow the render extent; the history starts again.
    void Resize(RendererCore& r);
    // Fills the current frame slot's entity records from the view (only while active).
    void GatherEntities(RendererCore& r, const FrameView& view);
    // After the scene pass, outside any rendering; false when it did not run.
    bool Record(RendererCore& r);
    void Destroy(RendererCore& r);

    // Ready and switched on: the lighting takes its diffuse indirect light from the upsample.
    bool Active(const RendererCore& r) const;

    GpuImage volume{};
    GpuImage probes{};
    GpuImage upsample{};
    glm::uvec2 probeGrid{0u};
    uint32_t probeFrame = 0;  // gathers since the probe image was made
    bool ready = false;

private:
    bool CreateExtentImages(RendererCore& r);
    void WriteSets(RendererCore& r);

    VkSampler linearSampler = VK_NULL_HANDLE;
    VkSampler nearestSampler = VK_NULL_HANDLE;
    std::array<vulkan::StagingBuffer, kFramesInFlight> frameBuffers{};
    std::array<uint32_t, kFramesInFlight> entityCounts{};
    std::unique_ptr<IRHIShaderModule> volumeShader, gatherShader, upsampleShader;
    VkDescriptorSetLayout volumeLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout gatherLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout upsampleLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> volumePipeline, gatherPipeline, upsamplePipeline;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    std::array<VkDescriptorSet, kFramesInFlight> volumeSets{};
    std::array<VkDescriptorSet, kFramesInFlight> gatherSets{};
    VkDescriptorSet upsampleSet = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi
