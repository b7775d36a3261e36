#pragma once
// Which virtual shadow map pages the visible pixels need: after the scene
// pass a compute dispatch over the depth buffer marks, per clipmap level, the
// pages under every pixel's sampling footprint. Each frame slot has its own
// request buffer; the residency of a later frame reads the newest one whose
// frame the device has finished (one frame old when the previous frame is
// done, else two), so pages follow the view with that latency.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/VirtualShadowPageTable.h"

namespace zorv::rhi {

// The page grid requests are counted in: the sparse granularity, or 128 x 128
// pages where the atlas is bound whole.
struct VsmPageGrid {
    uint32_t pageWidth = 128;
    uint32_t pageHeight = 128;
    uint32_t pagesX = kVSMTileSize / 128;
    uint32_t pagesPerTile = (kVSMTileSize / 128) * (kVSMTileSize / 128);
};

class VirtualShadowPageRequests {
public:
    // Pipeline, per-slot buffers and sets; false (logged) leaves the pages unrequested.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    // Into the open frame, outside any rendering, with depth in its read-only layout.
    void Record(RendererCore& r, const VsmPageGrid& grid, const std::array<glm::mat4, kVSMLevels>& matrices,
                const VsmResidencyLimits& limits, const glm::vec3& cameraPosition);
    // Copies the newest finished requests of `grid` into `latest`; false when
    // none exists yet (the first frames after switching on, or a new grid).
    bool Collect(RendererCore& r, const VsmPageGrid& grid);

    bool Available() const { return pipeline != nullptr; }

    // The collected requests: one word per virtual page (level x pages per tile + page), non-zero when requested.
    std::vector<uint32_t> latest;
    bool latestValid = false;
    std::array<uint32_t, kVSMLevels> requestedPerLevel{};

private:
    struct Slot {
        std::unique_ptr<IRHIBuffer> levels;    // matrices, camera, grid
        std::unique_ptr<IRHIBuffer> requests;  // kVSMLevels x kVSMMaxPagesPerTile words
        VkDescriptorSet set = VK_NULL_HANDLE;
        uint64_t frame = 0;  // frames submitted before the dispatch, plus one; 0 = none
        VsmPageGrid grid{};
    };
    std::unique_ptr<IRHIPipeline> pipeline;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    std::array<Slot, kFramesInFlight> slots{};
};

}  // namespace zorv::rhi
