#include "rhi/private/renderer/LensStreakTiles.h"

#include <algorithm>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {
constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}  // namespace

bool LensStreakTiles::Create(RendererCore& r) {
    if (!r.vk) return false;
    if (!compositeLayout) {
        compositeLayout = detail::CreateSetLayout(r.vk, {{0, kSampler, VK_SHADER_STAGE_FRAGMENT_BIT}});
    }
    if (!compositeLayout || !shared.Create(r, compositeLayout, BuiltinShader::StreakTiles, "StreakTilesStandIn")) {
        core::Log<"Rendering">(LogLevel::Error, "Lens streak tiles: the composite's set or its stand-in not created");
        return false;
    }
    if (!shared.pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Lens streak tiles: pipeline not created; the streak is computed everywhere");
    }
    return true;
}

bool LensStreakTiles::CreateTargets(RendererCore& r) {
    // The old image goes first, so every early return below leaves no tiles and CanRecord answers
    // false.
    DestroyTargets(r);
    if (!shared.pipeline || !r.hdrTarget.view) return false;
    // One image serves every source: the larger of the render and the display size.
    const uint32_t width = std::max(r.renderWidth, r.view.width);
    const uint32_t height = std::max(r.renderHeight, r.view.height);
    if (width > kStreakTilesMaxWidth) return false;
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R32_SFLOAT;
    // Rounded up so a partial tile at the edge is covered: 1920 x 1080 gives 30 x 270 tiles, and a
    // width of 1921 gives 31.
    spec.width = (width + kStreakTileWidth - 1) / kStreakTileWidth;
    spec.height = (height + kStreakTileRows - 1) / kStreakTileRows;
    spec.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    spec.debugName = "StreakTiles";
    bool ok = true;
    for (VkDescriptorSet& set : computeSets) {
        // Sets are allocated once and kept over a resize; only their contents are rewritten below.
        if (!set) set = r.AllocateSet(shared.computeLayout, nullptr);
        ok = ok && set;
    }
    if (!tilesSet) tilesSet = r.AllocateSet(compositeLayout, nullptr);
    if (!ok || !tilesSet || !detail::CreateGpuImage(r.vk, spec, tiles)) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Lens streak tiles for {}x{} not created; the streak is computed everywhere", width,
                               height);
        DestroyTargets(r);
        return false;
    }
    layout = VK_IMAGE_LAYOUT_UNDEFINED;
    // The order must match the Source enum, which indexes both computeSets and sourceWritten.
    const VkImageView sources[3] = {r.hdrTarget.view, r.upscale->targets[0].view, r.upscale->targets[1].view};
    for (size_t i = 0; i < computeSets.size(); ++i) {
        sourceWritten[i] = sources[i] != VK_NULL_HANDLE;
        detail::WriteImages(r.vk, computeSets[i],
                            {{0, kSampler, sources[i], shared.nearest, kRead},
                             {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, tiles.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    }
    detail::WriteImages(r.vk, tilesSet, {{0, kSampler, tiles.view, shared.nearest, kRead}});
    return true;
}

void LensStreakTiles::DestroyTargets(RendererCore& r) {
    detail::DestroyGpuImage(r.vk, tiles);
    layout = VK_IMAGE_LAYOUT_UNDEFINED;
    // The sets survive but still name the destroyed view, so no source may be recorded until
    // CreateTargets has written them again.
    sourceWritten.fill(false);
}

void LensStreakTiles::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    for (VkDescriptorSet* set : {&computeSets[0], &computeSets[1], &computeSets[2], &tilesSet}) {
        // Nulling the handle lets a later CreateTargets allocate a new set.
        if (*set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, set);
        *set = VK_NULL_HANDLE;
    }
    shared.Destroy(r);
    detail::DestroySetLayout(r.vk, compositeLayout);
}

bool LensStreakTiles::CanRecord(Source source, uint32_t width, uint32_t height) const {
    // Sizes are compared in tiles, so a smaller source can use part of the image: 1280 x 720 needs
    // 20 x 180 and fits in 30 x 270.
    return shared.pipeline && tiles.image && sourceWritten[source] &&
           (width + kStreakTileWidth - 1) / kStreakTileWidth <= tiles.width &&
           (height + kStreakTileRows - 1) / kStreakTileRows <= tiles.height;
}

void LensStreakTiles::Record(RendererCore& r, Source source, uint32_t height) {
    // One workgroup per row of the source's tiles, across the whole width.
    shared.Dispatch(r, computeSets[source], (height + kStreakTileRows - 1) / kStreakTileRows);
}

}  // namespace zorv::rhi
