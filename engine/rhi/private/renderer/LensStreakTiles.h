#pragma once
// Where the composite's lens streak can be skipped: a small compute pass
// writes, per tile of 64 x 4 texels of the composite's source (the HDR target
// or the upscaler's output), a bound on every sample
// the streak takes from a pixel of the tile. Where the bound is at or below
// the streak's cut every term is zero, so the composite leaves the taps out
// and draws the same picture. The composite reads the tiles through its own
// set (set 2); a frame without them binds a 1-texel stand-in that never skips.

#include <array>
#include <cstdint>
#include <memory>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/SkipTiles.h"

namespace zorv::rhi {

inline constexpr uint32_t kStreakTileWidth = 64;
inline constexpr uint32_t kStreakTileRows = 4;
// The shader keeps a bound per 8 columns in shared memory for 2048 of them.
inline constexpr uint32_t kStreakTilesMaxWidth = 16384;

class LensStreakTiles {
public:
    // The composite's set layout, the stand-in and the compute pipeline; what
    // exists is kept. False (logged) only without the layout or the stand-in,
    // which the composite cannot draw without; a missing pipeline only means
    // the streak is never skipped.
    bool Create(RendererCore& r);
    // The tile image for the HDR target and the upscaler's outputs of the
    // moment; after every new set of targets.
    bool CreateTargets(RendererCore& r);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);

    // The composite's sources the tiles are made from.
    enum Source : uint32_t { kHdr = 0, kUpscaled0 = 1, kUpscaled1 = 2 };
    // Whether the tiles can be made from this source at its size.
    bool CanRecord(Source source, uint32_t width, uint32_t height) const;
    // Records the tiles of the source into the open frame, outside any
    // rendering, with the source already sampled by the compute stage.
    void Record(RendererCore& r, Source source, uint32_t height);
    // The set the composite binds at 2: the tiles when Record made them this frame.
    VkDescriptorSet CompositeSet(bool recorded) const { return recorded ? tilesSet : shared.standInSet; }

    VkImage TileImage() const { return tiles.image; }
    // The tile image's layout after the last frame that made it, for the composite's barriers.
    uint32_t layout = VK_IMAGE_LAYOUT_UNDEFINED;

    VkDescriptorSetLayout compositeLayout = VK_NULL_HANDLE;
    SkipTiles shared;
    GpuImage tiles{};

private:
    std::array<VkDescriptorSet, 3> computeSets{};  // by Source
    std::array<bool, 3> sourceWritten{};
    VkDescriptorSet tilesSet = VK_NULL_HANDLE;
};

}  // namespace zorv::rhi
