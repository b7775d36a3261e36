#pragma once
// The split-sum BRDF table: scale (R) and bias (G) on F0 by N.V (x) and
// roughness (y), computed once on the GPU at start-up and published at
// binding 2 of the lighting set. Never rebuilt: it depends on nothing else.
// The table is kept in the folder ZORV_RENDER_CACHE_DIR names, else in the
// user's cache folder, for the next start on the same device, driver and
// shader, which copies it instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

inline constexpr uint32_t kBrdfLutSize = 512;

class BrdfLutPass {
public:
    // Image and sampler, then the kept table copied in or, failing that, the
    // shader, the pipeline and one dispatch waited for (and the table kept);
    // false when neither fills the image (the image stays for teardown).
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsReady() const { return ready; }
    // The table's texels as half floats, R and G interleaved, row by row (tests read it back).
    bool ReadBack(RendererCore& r, std::vector<uint16_t>& rg) const;

private:
    bool UploadCached(RendererCore& r, const std::string& path);
    bool Compute(RendererCore& r);

public:
    GpuImage lut{};
    VkSampler sampler = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> shader;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> pipeline;
    VkDescriptorSet set = VK_NULL_HANDLE;
    bool ready = false;
};

}  // namespace zorv::rhi
