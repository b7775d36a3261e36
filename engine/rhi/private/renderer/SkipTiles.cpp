#include "rhi/private/renderer/SkipTiles.h"

#include <limits>

#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

namespace {
constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
}  // namespace

// Each step runs only if its result is absent and its inputs exist, so a call after a partial
// failure resumes at the missing piece.
bool SkipTiles::Create(RendererCore& r, VkDescriptorSetLayout drawLayout, BuiltinShader marker,
                       const char* standInName) {
    if (!r.vk || !drawLayout) return false;
    if (!nearest) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;
        nearest = detail::CreateSampler(r.vk, s);
    }
    if (!standIn.image && nearest) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R32_SFLOAT;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = standInName;
        VkClearColorValue unbounded{};
        // No finite value compares greater than +infinity, so a depth or distance test against
        // this bound cannot reject anything.
        unbounded.float32[0] = std::numeric_limits<float>::infinity();
        const bool made = detail::CreateGpuImage(r.vk, spec, standIn) &&
                          detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
                              // UNDEFINED drops the old contents, which is fine because the clear
                              // overwrites the whole image.
                              vulkan::RecordImageBarrier(cmd,
                                                         {standIn.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                                                          VK_ACCESS_TRANSFER_WRITE_BIT, kColor},
                                                         VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
                              vkCmdClearColorImage(cmd, standIn.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &unbounded, 1,
                                                   &kColor);
                              vulkan::RecordImageBarrier(cmd,
                                                         {standIn.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kRead,
                                                          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                                                         VK_PIPELINE_STAGE_TRANSFER_BIT,
                                                         VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
                          });
        // Covers both failures, creation and submission: an image that was never cleared must not
        // reach a draw.
        if (!made) detail::DestroyGpuImage(r.vk, standIn);
    }
    if (standIn.view && !standInSet) {
        standInSet = r.AllocateSet(drawLayout, nullptr);
        if (standInSet) detail::WriteImages(r.vk, standInSet, {{0, kSampler, standIn.view, nearest, kRead}});
    }
    if (!standInSet) return false;

    if (!computeLayout) {
        computeLayout = detail::CreateSetLayout(r.vk, {{0, kSampler, VK_SHADER_STAGE_COMPUTE_BIT},
                                                       {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    }
    if (!shader) shader = detail::CreateBuiltinShaderModule(r.device.get(), marker, ShaderStage::Compute);
    // A failure here does not change the return value, so callers have to test `pipeline` before
    // they dispatch.
    if (computeLayout && shader && !pipeline) pipeline = detail::CreateComputePipeline(r.vk, shader.get(), {computeLayout});
    return true;
}

void SkipTiles::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    detail::DestroyGpuImage(r.vk, standIn);
    // The set goes back to the pool it came from; with the pool already gone, its sets went with
    // it and only the handle is dropped.
    if (standInSet && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &standInSet);
    standInSet = VK_NULL_HANDLE;
    pipeline.reset();
    shader.reset();
    detail::DestroySampler(r.vk, nearest);
    detail::DestroySetLayout(r.vk, computeLayout);
}

// Pass the set from an earlier call to rewrite it in place, or null to allocate one. A set that a
// pending frame still uses must not be rewritten. The source has to be in the shader-read layout
// and the tile image in GENERAL when the dispatch runs.
VkDescriptorSet SkipTiles::ComputeSet(RendererCore& r, VkDescriptorSet set, VkImageView source,
                                      VkImageView tiles) const {
    if (!set) set = r.AllocateSet(computeLayout, nullptr);
    if (set) {
        detail::WriteImages(r.vk, set,
                            {{0, kSampler, source, nearest, kRead},
                             {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, tiles, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    }
    return set;
}

// Needs a non-null pipeline and must be recorded outside any rendering, where Vulkan does not
// allow dispatches.
void SkipTiles::Dispatch(RendererCore& r, VkDescriptorSet computeSet, uint32_t rows) const {
    const VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline.get()));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineLayoutHandle(pipeline.get()), 0, 1,
                            &computeSet, 0, nullptr);
    // With 34 rows this starts 34 workgroups stacked in y, so each one learns its row from its
    // workgroup ID.
    vkCmdDispatch(cmd, 1, rows, 1);
}

}  // namespace zorv::rhi
