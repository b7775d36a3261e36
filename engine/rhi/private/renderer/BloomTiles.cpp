#include "rhi/private/renderer/BloomTiles.h"

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {
constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}  // namespace

bool BloomTiles::Create(RendererCore& r, VkDescriptorSetLayout fragmentLayout) {
    if (!r.vk || !fragmentLayout) return false;
    drawLayout = fragmentLayout;
    if (!nearest) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;
        nearest = detail::CreateSampler(r.vk, s);
    }
    if (!standIn.Create(r, drawLayout, nearest, "BloomTilesStandIn")) {
        core::Log<"Rendering">(LogLevel::Error, "Bloom tiles: the up-sample's stand-in not created");
        return false;
    }
    if (!computeLayout) {
        computeLayout = detail::CreateSetLayout(r.vk, {{0, kSampler, VK_SHADER_STAGE_COMPUTE_BIT},
                                                       {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    }
    if (!shader) shader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::BloomTiles, ShaderStage::Compute);
    if (computeLayout && shader && !pipeline) pipeline = detail::CreateComputePipeline(r.vk, shader.get(), {computeLayout});
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom tiles: pipeline not created; the up-samples draw everywhere");
    }
    return true;
}

bool BloomTiles::CreateTargets(RendererCore& r, const std::array<GpuImage, 2>& levels) {
    DestroyTargets(r);
    if (!pipeline) return false;
    bool ok = true;
    for (size_t i = 0; i < levels.size() && ok; ++i) {
        if (!levels[i].view || levels[i].width > kBloomTilesMaxWidth) {
            ok = false;
            break;
        }
        if (!computeSets[i]) computeSets[i] = r.AllocateSet(computeLayout, nullptr);
        if (!tileSets[i]) tileSets[i] = r.AllocateSet(drawLayout, nullptr);
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R32_SFLOAT;
        spec.width = (levels[i].width + kBloomTileSize - 1) / kBloomTileSize;
        spec.height = (levels[i].height + kBloomTileSize - 1) / kBloomTileSize;
        spec.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = i == 0 ? "BloomTiles0" : "BloomTiles1";
        ok = computeSets[i] && tileSets[i] && detail::CreateGpuImage(r.vk, spec, tiles[i]);
        if (!ok) break;
        detail::WriteImages(r.vk, computeSets[i],
                            {{0, kSampler, levels[i].view, nearest, kRead},
                             {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, tiles[i].view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
        detail::WriteImages(r.vk, tileSets[i], {{0, kSampler, tiles[i].view, nearest, kRead}});
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom tiles for {}x{} not created; the up-samples draw everywhere",
                               levels[0].width, levels[0].height);
        DestroyTargets(r);
    }
    return ok;
}

void BloomTiles::DestroyTargets(RendererCore& r) {
    for (GpuImage& image : tiles) detail::DestroyGpuImage(r.vk, image);
    layouts.fill(VK_IMAGE_LAYOUT_UNDEFINED);
}

void BloomTiles::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    standIn.Destroy(r);
    for (auto* sets : {&computeSets, &tileSets}) {
        for (VkDescriptorSet& set : *sets) {
            if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
            set = VK_NULL_HANDLE;
        }
    }
    pipeline.reset();
    shader.reset();
    detail::DestroySampler(r.vk, nearest);
    detail::DestroySetLayout(r.vk, computeLayout);
    drawLayout = VK_NULL_HANDLE;
}

void BloomTiles::Record(RendererCore& r, uint32_t level) {
    const VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const VkPipelineLayout pipelineLayout = detail::PipelineLayoutHandle(pipeline.get());
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline.get()));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipelineLayout, 0, 1, &computeSets[level], 0,
                            nullptr);
    // One workgroup per row of tiles, across the whole width.
    vkCmdDispatch(cmd, 1, tiles[level].height, 1);
}

}  // namespace zorv::rhi
