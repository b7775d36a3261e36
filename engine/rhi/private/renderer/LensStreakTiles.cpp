#include "rhi/private/renderer/LensStreakTiles.h"

#include <algorithm>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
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
    if (!nearest) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;
        nearest = detail::CreateSampler(r.vk, s);
    }
    (void)standIn.Create(r, compositeLayout, nearest, "StreakTilesStandIn");
    if (!compositeLayout || !standIn.set) {
        core::Log<"Rendering">(LogLevel::Error, "Lens streak tiles: the composite's set or its stand-in not created");
        return false;
    }

    if (!computeLayout) {
        computeLayout = detail::CreateSetLayout(r.vk, {{0, kSampler, VK_SHADER_STAGE_COMPUTE_BIT},
                                                       {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    }
    if (!shader) shader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::StreakTiles, ShaderStage::Compute);
    if (computeLayout && shader && !pipeline) pipeline = detail::CreateComputePipeline(r.vk, shader.get(), {computeLayout});
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Lens streak tiles: pipeline not created; the streak is computed everywhere");
    }
    return true;
}

bool LensStreakTiles::CreateTargets(RendererCore& r) {
    DestroyTargets(r);
    if (!pipeline || !r.hdrTarget.view) return false;
    // One image serves every source: the larger of the render and the display size.
    const uint32_t width = std::max(r.renderWidth, r.view.width);
    const uint32_t height = std::max(r.renderHeight, r.view.height);
    if (width > kStreakTilesMaxWidth) return false;
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R32_SFLOAT;
    spec.width = (width + kStreakTileWidth - 1) / kStreakTileWidth;
    spec.height = (height + kStreakTileRows - 1) / kStreakTileRows;
    spec.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    spec.debugName = "StreakTiles";
    bool ok = true;
    for (VkDescriptorSet& set : computeSets) {
        if (!set) set = r.AllocateSet(computeLayout, nullptr);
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
    const VkImageView sources[3] = {r.hdrTarget.view, r.upscale->targets[0].view, r.upscale->targets[1].view};
    for (size_t i = 0; i < computeSets.size(); ++i) {
        sourceWritten[i] = sources[i] != VK_NULL_HANDLE;
        detail::WriteImages(r.vk, computeSets[i],
                            {{0, kSampler, sources[i], nearest, kRead},
                             {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, tiles.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    }
    detail::WriteImages(r.vk, tilesSet, {{0, kSampler, tiles.view, nearest, kRead}});
    return true;
}

void LensStreakTiles::DestroyTargets(RendererCore& r) {
    detail::DestroyGpuImage(r.vk, tiles);
    layout = VK_IMAGE_LAYOUT_UNDEFINED;
    sourceWritten.fill(false);
}

void LensStreakTiles::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    standIn.Destroy(r);
    for (VkDescriptorSet* set : {&computeSets[0], &computeSets[1], &computeSets[2], &tilesSet}) {
        if (*set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, set);
        *set = VK_NULL_HANDLE;
    }
    pipeline.reset();
    shader.reset();
    detail::DestroySampler(r.vk, nearest);
    detail::DestroySetLayout(r.vk, computeLayout);
    detail::DestroySetLayout(r.vk, compositeLayout);
}

bool LensStreakTiles::CanRecord(Source source, uint32_t width, uint32_t height) const {
    return pipeline && tiles.image && sourceWritten[source] &&
           (width + kStreakTileWidth - 1) / kStreakTileWidth <= tiles.width &&
           (height + kStreakTileRows - 1) / kStreakTileRows <= tiles.height;
}

void LensStreakTiles::Record(RendererCore& r, Source source, uint32_t height) {
    const VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const VkPipelineLayout pipelineLayout = detail::PipelineLayoutHandle(pipeline.get());
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline.get()));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipelineLayout, 0, 1, &computeSets[source], 0,
                            nullptr);
    // One workgroup per row of the source's tiles, across the whole width.
    vkCmdDispatch(cmd, 1, (height + kStreakTileRows - 1) / kStreakTileRows, 1);
}

}  // namespace zorv::rhi
