#pragma once
// Spot and point light shadows: a 4 x 4 tile depth atlas for up to sixteen
// spot lights, redrawn per tile only when its light changed, and a cube-array
// depth atlas for up to four point lights, drawn every frame. Both are read by
// the lit scene shaders through bindings 5 and 6 of the shadow set. Neither
// depends on the window, so a resize or render-scale change keeps them.

#include <array>
#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/LocalShadowMatrices.h"

namespace zorv::rhi {

class LocalShadowPass {
public:
    // Both atlases cleared to 1.0 and written into `set`, or nothing (logged).
    bool Create(RendererCore& r, VkDescriptorSet set, VkSampler sampler);
    void Destroy(RendererCore& r);
    bool HasSpotAtlas() const { return spotAtlas.view != VK_NULL_HANDLE; }
    bool HasPointAtlas() const { return pointAtlas.view != VK_NULL_HANDLE; }

    // Both record outside any open rendering, with the renderer's light lists.
    void RecordSpot(RendererCore& r, const FrameView& view);
    void RecordPoint(RendererCore& r, const FrameView& view);

    GpuImage spotAtlas{};
    uint32_t spotTile = 0;
    bool spotInitialised = false;
    ShadowSlotHashes spotHashes;
    uint32_t spotTilesDrawn = 0;       // tiles the last spot pass redrew
    uint64_t spotTilesDrawnTotal = 0;  // since the renderer started

    GpuImage pointAtlas{};  // its view is the cube array
    std::array<VkImageView, kPointShadowSlots * 6> pointFaceViews{};
    uint32_t pointFace = 0;
};

}  // namespace zorv::rhi
