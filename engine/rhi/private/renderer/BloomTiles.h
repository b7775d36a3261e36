#pragma once
// Where the bloom's tent up-samples can be skipped: a small compute pass
// marks, per tile of 8 x 8 texels of the pyramid level an up-sample reads,
// whether any texel the tent reads from a pixel centred in the tile is not
// zero. Where none is the sum is exactly zero and the additive blend adds
// nothing, so the up-sample discards and draws the same picture. Thresholded
// content is zero wherever nothing was above the threshold, which is most of
// a scene. The first down-sample has its own tiles: per tile of 8 x 8 pixels
// of the half-size level, a bound on the HDR texels its taps read; at or below
// the threshold it writes zero without the taps, and the second down-sample,
// reading only such zeros, does the same. A draw reads its tiles through its
// set 1; a draw without them binds a stand-in that never skips.

#include <array>
#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/SkipTiles.h"

namespace zorv::rhi {

inline constexpr uint32_t kBloomTileSize = 8;
// The shaders keep a mark or bound per few columns in shared memory for
// images up to this wide.
inline constexpr uint32_t kBloomTilesMaxWidth = 16384;

class BloomTiles {
public:
    // The sampler, the stand-in's set in the bloom's layout and the compute
    // pipeline; what exists is kept. False (logged) only without the stand-in,
    // which the bloom cannot draw without; a missing pipeline only means
    // nothing is skipped.
    bool Create(RendererCore& r, VkDescriptorSetLayout fragmentLayout);
    // The tile images: the up-samples' per pyramid level, and the first
    // down-sample's bound on the HDR image.
    enum Tiles : uint32_t { kLevel0 = 0, kLevel1 = 1, kHdrBound = 2 };
    // Every tile image, after every new pyramid.
    bool CreateTargets(RendererCore& r, const GpuImage& hdr, const std::array<GpuImage, 2>& levels);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);

    bool CanRecord(uint32_t which) const {
        return Marker(which).pipeline && which < tiles.size() && tiles[which].image;
    }
    // Records the tiles into the open frame, outside any rendering, with
    // their source already sampled by the compute stage.
    void Record(RendererCore& r, uint32_t which);
    // The set a draw binds at 1: the tiles when Record made them for it.
    VkDescriptorSet DrawSet(uint32_t which, bool recorded) const {
        return recorded ? tileSets[which] : shared.standInSet;
    }
    VkImage TileImage(uint32_t which) const { return tiles[which].image; }
    // Each tile image's layout after the last frame that made it, for the barriers.
    std::array<uint32_t, 3> layouts{VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_UNDEFINED};

    SkipTiles shared;  // the up-samples' marker and the stand-in
    SkipTiles down;    // the first down-sample's bound
    std::array<GpuImage, 3> tiles{};

private:
    const SkipTiles& Marker(uint32_t which) const { return which == kHdrBound ? down : shared; }

    VkDescriptorSetLayout drawLayout = VK_NULL_HANDLE;  // the bloom's, not owned
    std::array<VkDescriptorSet, 3> computeSets{};
    std::array<VkDescriptorSet, 3> tileSets{};
};

}  // namespace zorv::rhi
