#pragma once
// Bloom: the HDR image filtered down to half and quarter size (the first step
// keeping only what lies above the threshold) and back up, each level added
// onto the one above and the last onto the HDR image itself, before the
// composition. The mips follow the render size: rebuilt on resize and on a
// render-scale change, their three sets rewritten in place. The up-samples
// leave out the tiles where everything they read is zero.

#include <array>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/BloomTiles.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct BloomPC {
    float invSourceSize[2] = {0.0f, 0.0f};
    float threshold = 0.0f;
    float intensity = 0.0f;
    int32_t mode = 0;  // 0 threshold and down-sample, 1 down-sample, 2 up-sample
    int32_t pad0 = 0, pad1 = 0, pad2 = 0;
};
static_assert(sizeof(BloomPC) == 32);

// The modes each pipeline draws (the shader's kModes, a bit per mode): each
// is built with only its own side of the filter.
inline constexpr uint32_t kBloomDownModes = (1u << 0) | (1u << 1);
inline constexpr uint32_t kBloomUpModes = 1u << 2;

class BloomPass {
public:
    // Shaders, layout, pipelines and sampler; false (logged) leaves bloom off.
    bool CreatePipelines(RendererCore& r);
    // Both mips at the current render size and the sets over them and the HDR target.
    bool CreateTargets(RendererCore& r);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsAvailable() const { return downPipeline && upPipeline && mips[1].view; }
    // Into the open frame, outside any rendering, with the HDR target as a colour attachment.
    void Record(RendererCore& r);

    std::unique_ptr<IRHIShaderModule> vertexShader, fragmentShader;
    std::unique_ptr<IRHIPipeline> downPipeline, upPipeline;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    std::array<GpuImage, 2> mips{};
    // Sources: the HDR target, mip 0, mip 1. Allocated once, rewritten on resize.
    std::array<VkDescriptorSet, 3> sets{};
    BloomTiles tiles;
};

}  // namespace zorv::rhi
