#include "rhi/private/renderer/BrdfLutPass.h"

#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr uint32_t kGroup = 8;
// Texels of a row one invocation integrates (the shader's kRun).
constexpr uint32_t kRun = 8;
}  // namespace

bool BrdfLutPass::Create(RendererCore& r) {
    if (ready) return true;
    if (!r.vk || !r.device) return false;
    if (!lut.image) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16_SFLOAT;
        spec.width = spec.height = kBrdfLutSize;
        // Read back by the tests through a copy.
        spec.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        spec.debugName = "BRDFLUT";
        if (!detail::CreateGpuImage(r.vk, spec, lut)) return false;
    }
    if (!sampler) {
        detail::SamplerSpec s;  // linear, nearest mip, clamp to edge, LOD 0..0
        sampler = detail::CreateSampler(r.vk, s);
    }
    if (!shader) shader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::BrdfLut, ShaderStage::Compute);
    if (!shader) return false;
    if (!setLayout) {
        setLayout = detail::CreateSetLayout(
            r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    }
    if (setLayout && !pipeline) pipeline = detail::CreateComputePipeline(r.vk, shader.get(), {setLayout});
    if (!pipeline) return false;
    if (!set) set = r.AllocateSet(setLayout, nullptr);
    if (!set || !sampler) return false;
    detail::WriteImages(r.vk, set,
                        {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, lut.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    const VkPipeline handle = detail::PipelineHandle(pipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    const bool computed = detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0,
                                    VK_ACCESS_SHADER_WRITE_BIT, kColor},
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, handle);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
        vkCmdDispatch(cmd, kBrdfLutSize / (kGroup * kRun), kBrdfLutSize / kGroup, 1);
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                    VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    // A table that was never written must not be published as if it were.
    if (!computed) return false;
    if (r.lightingSet) {
        detail::WriteImages(r.vk, r.lightingSet,
                            {{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, lut.view, sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    ready = true;
    core::Log<"Rendering">(LogLevel::Info, "BRDF integration LUT ready ({}x{} RG16F)", kBrdfLutSize, kBrdfLutSize);
    return true;
}

bool BrdfLutPass::ReadBack(RendererCore& r, std::vector<uint16_t>& rg) const {
    if (!ready || !r.vk) return false;
    const uint64_t bytes = uint64_t(kBrdfLutSize) * kBrdfLutSize * 4;
    vulkan::StagingBuffer staging;
    if (!vulkan::CreateStagingBuffer(staging, r.vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return false;
    const bool ok = detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                    VK_ACCESS_TRANSFER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {kBrdfLutSize, kBrdfLutSize, 1};
        vkCmdCopyImageToBuffer(cmd, lut.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &copy);
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT,
                                    VK_ACCESS_SHADER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!ok) return false;
    rg.resize(bytes / 2);
    std::memcpy(rg.data(), staging.mapped, bytes);
    return true;
}

void BrdfLutPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
    set = VK_NULL_HANDLE;
    pipeline.reset();
    shader.reset();
    detail::DestroySetLayout(r.vk, setLayout);
    detail::DestroySampler(r.vk, sampler);
    detail::DestroyGpuImage(r.vk, lut);
    ready = false;
}

}  // namespace zorv::rhi
