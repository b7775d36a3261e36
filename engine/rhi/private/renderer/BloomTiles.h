#pragma once
// Where the bloom's tent up-samples can be skipped: a small compute pass
// marks, per tile of 8 x 8 texels of the pyramid level an up-sample reads,
// whether any texel the tent reads from a pixel centred in the tile is not
// zero. Where none is the sum is exactly zero and the additive blend adds
// nothing, so the up-sample discards and draws the same picture. Thresholded
// content is zero wherever nothing was above the threshold, which is most of
// a scene. The up-sample reads the tiles through its set 1; a draw without
// them binds a stand-in that never skips.

#include <array>
#include <cstdint>

#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/SkipTiles.h"

namespace zorv::rhi {

inline constexpr uint32_t kBloomTileSize = 8;
// The shader keeps a mark per tile column in shared memory for 2048 of them.
inline constexpr uint32_t kBloomTilesMaxWidth = 16384;

class BloomTiles {
public:
    // The sampler, the stand-in's set in the bloom's layout and the compute
    // pipeline; what exists is kept. False (logged) only without the stand-in,
    // which the bloom cannot draw without; a missing pipeline only means
    // nothing is skipped.
    bool Create(RendererCore& r, VkDescriptorSetLayout fragmentLayout);
    // One tile image per pyramid level, after every new pyramid.
    bool CreateTargets(RendererCore& r, const std::array<GpuImage, 2>& levels);
    void DestroyTargets(RendererCore& r);
    void Destroy(RendererCore& r);

    bool CanRecord(uint32_t level) const { return shared.pipeline && level < tiles.size() && tiles[level].image; }
    // Records the level's tiles into the open frame, outside any rendering,
    // with the level already sampled by the compute stage.
    void Record(RendererCore& r, uint32_t level);
    // The set a draw binds at 1: the level's tiles when Record made them for it.
    VkDescriptorSet DrawSet(uint32_t level, bool recorded) const {
        return recorded ? tileSets[level] : shared.standInSet;
    }
    VkImage TileImage(uint32_t level) const { return tiles[level].image; }
    // Each tile image's layout after the last frame that made it, for the barriers.
    std::array<uint32_t, 2> layouts{VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_UNDEFINED};

    SkipTiles shared;
    std::array<GpuImage, 2> tiles{};

private:
    VkDescriptorSetLayout drawLayout = VK_NULL_HANDLE;  // the bloom's, not owned
    std::array<VkDescriptorSet, 2> computeSets{};
    std::array<VkDescriptorSet, 2> tileSets{};
};

}  // namespace zorv::rhi
