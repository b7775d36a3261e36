#include "rhi/private/renderer/BloomTiles.h"

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {
constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}  // namespace

bool BloomTiles::Create(RendererCore& r, VkDescriptorSetLayout fragmentLayout) {
    drawLayout = fragmentLayout;
    if (!shared.Create(r, drawLayout, BuiltinShader::BloomTiles, "BloomTilesStandIn")) {
        core::Log<"Rendering">(LogLevel::Error, "Bloom tiles: the up-sample's stand-in not created");
        return false;
    }
    if (!shared.pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom tiles: pipeline not created; the up-samples draw everywhere");
    }
    // A failure here does not fail Create, because the up-sample tiles work without this marker.
    if (!down.Create(r, drawLayout, BuiltinShader::BloomDownTiles, "BloomDownTilesStandIn") || !down.pipeline) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Bloom tiles: bound pipeline not created; the down-samples draw everywhere");
    }
    return true;
}

bool BloomTiles::CreateTargets(RendererCore& r, const GpuImage& hdr, const std::array<GpuImage, 2>& levels) {
    DestroyTargets(r);
    if (!shared.pipeline) return false;
    // The bound's tiles are the half-size level's, made from the HDR image.
    const GpuImage* sources[3] = {&levels[0], &levels[1], &hdr};
    // Indexed like the Tiles enum. A bound tile spans 16 HDR texels, which are 8 of the half-size
    // level: for 1920x1080 both grids come to 120x68, with heights rounded up.
    const uint32_t tileSizes[3] = {kBloomTileSize, kBloomTileSize, 2 * kBloomTileSize};
    static const char* kNames[3] = {"BloomTiles0", "BloomTiles1", "BloomDownTiles"};
    bool ok = true;
    for (uint32_t i = 0; i < tiles.size() && ok; ++i) {
        // Leaving the loop keeps ok true, so the up-sample tiles survive. This relies on the bound
        // being the last index.
        if (i == kHdrBound && !down.pipeline) break;
        const GpuImage& source = *sources[i];
        // One source that is too wide gives up all the tiles, including those already made in this
        // call.
        if (!source.view || source.width > kBloomTilesMaxWidth) {
            ok = false;
            break;
        }
        if (!tileSets[i]) tileSets[i] = r.AllocateSet(drawLayout, nullptr);
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R32_SFLOAT;
        spec.width = (source.width + tileSizes[i] - 1) / tileSizes[i];
        spec.height = (source.height + tileSizes[i] - 1) / tileSizes[i];
        // Copied out only to be checked.
        spec.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        spec.debugName = kNames[i];
        ok = tileSets[i] && detail::CreateGpuImage(r.vk, spec, tiles[i]);
        // The existing set is handed back in, as sets outlive the images they point to.
        if (ok) computeSets[i] = Marker(i).ComputeSet(r, computeSets[i], source.view, tiles[i].view);
        ok = ok && computeSets[i];
        if (!ok) break;
        detail::WriteImages(r.vk, tileSets[i], {{0, kSampler, tiles[i].view, shared.nearest, kRead}});
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom tiles for {}x{} not created; the bloom draws everywhere",
                               hdr.width, hdr.height);
        DestroyTargets(r);
    }
    return ok;
}

void BloomTiles::DestroyTargets(RendererCore& r) {
    for (GpuImage& image : tiles) detail::DestroyGpuImage(r.vk, image);
    // New images start undefined, so the layouts of the old ones must be forgotten or the next
    // barrier would name a wrong one.
    layouts.fill(VK_IMAGE_LAYOUT_UNDEFINED);
}

void BloomTiles::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    for (auto* sets : {&computeSets, &tileSets}) {
        for (VkDescriptorSet& set : *sets) {
            if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
            set = VK_NULL_HANDLE;
        }
    }
    shared.Destroy(r);
    down.Destroy(r);
    drawLayout = VK_NULL_HANDLE;
}

// Call only after CanRecord has returned true for this index, since nothing is checked here.
void BloomTiles::Record(RendererCore& r, uint32_t which) {
    Marker(which).Dispatch(r, computeSets[which], tiles[which].height);
}

}  // namespace zorv::rhi
