/*
 * Traces indirect light into an image of render size, optionally filters it with compute passes,
 * and points the lighting set at the raw or the filtered image. Setup builds the trace first and
 * then tries the denoiser on top of it. Each frame Record traces, and filters only if
 * lightingReadsFiltered is set; UpdateEnvironmentBinding writes that flag together with the
 * descriptor, so the two stay in agreement. Descriptor sets hold image views, so recreating an
 * image means rewriting the sets that name it, as Resize does.
 */
#include "rhi/private/renderer/RTGIPass.h"

#include <algorithm>

#include "core/Log.h"
#include "rhi/private/renderer/DDGIPass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using detail::HasPipelines;

constexpr uint32_t kLightingBinding = 7;
constexpr uint32_t kGroup = 8;
// Each filter pass: the image it reads, the one it writes, the normals.
constexpr detail::LayoutBinding kDenoiseBindings[] = {
    {0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT},
    {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT},
    {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_COMPUTE_BIT}};

// Pushed to the filter shader as 16 raw bytes, so the order and size of the fields must follow the
// shader's block.
struct DenoisePush {
    int32_t width;
    int32_t height;
    int32_t stepSize;
    int32_t pad;
};

}  // namespace

// The old image is destroyed first, so the GPU must no longer be using it. The caller picks the
// layout the image rests in between passes, and its descriptors must name the same one.
bool RTGIPass::CreateImage(RendererCore& r, GpuImage& target, const char* name, VkImageLayout layout) {
    detail::DestroyGpuImage(r.vk, target);
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = name;
    if (!detail::CreateGpuImage(r.vk, spec, target)) return false;
    // The trace and the filter take their dispatch size from these fields, not from the renderer's
    // current size.
    target.width = r.renderWidth;
    target.height = r.renderHeight;
    const VkImage handle = target.image;
    // New image memory is undefined. The clear gives the first frames zeros to read and also moves
    // the image into its resting layout.
    const bool cleared = detail::SubmitOneTime(r.vk, [handle, layout](VkCommandBuffer cmd) {
        detail::RecordClearColorImage(cmd, handle, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
                                      {layout, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT});
    });
    // An image that was not cleared is still in no usable layout, so it is dropped rather than
    // kept half prepared.
    if (!cleared) {
        detail::DestroyGpuImage(r.vk, target);
        return false;
    }
    return true;
}

bool RTGIPass::CreateTargets(RendererCore& r) {
    // Vulkan does not allow images with a zero extent.
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    return CreateImage(r, image, "RTGI", VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}

bool RTGIPass::CreateDenoiseTargets(RendererCore& r) {
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    // The filter's images stay in the general layout: written by compute, sampled by the lighting.
    return CreateImage(r, pingPong[0], "RTGIPing", VK_IMAGE_LAYOUT_GENERAL) &&
           CreateImage(r, pingPong[1], "RTGIPong", VK_IMAGE_LAYOUT_GENERAL);
}

void RTGIPass::WriteSet(RendererCore& r) { WriteRTShadeSet0(r, set, image.view, sampler); }

void RTGIPass::WriteDenoiseSets(RendererCore& r) {
    if (!r.normalGBuffer.view || !sampler) return;
    // A: raw -> ping, B: ping -> pong, C: pong -> ping.
    const VkImageView in[kRTGIDenoisePasses] = {image.view, pingPong[0].view, pingPong[1].view};
    // An odd number of passes makes the last one write ping, which is the image
    // UpdateEnvironmentBinding offers to the lighting. The raw image is only read here, so the
    // filter never feeds back into it.
    const VkImageView out[kRTGIDenoisePasses] = {pingPong[0].view, pingPong[1].view, pingPong[0].view};
    for (uint32_t i = 0; i < kRTGIDenoisePasses; ++i) {
        // These layouts hold only between the two RecordRTShadeBarriers calls in Record, when the
        // raw image is in the general layout and the normals are readable.
        detail::WriteImages(r.vk, denoiseSets[i],
                            {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, in[i], VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                             {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, out[i], VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                             {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.normalGBuffer.view, sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
}

bool RTGIPass::Denoising(const RendererCore& r) const {
    return denoiserReady && r.settings.rtgiDenoiseEnabled;
}

// Needs just the lighting set, the sampler and the raw image, so it also works when no trace could
// be set up; the lighting then reads the cleared image. If one of them is missing, both the
// descriptor and lightingReadsFiltered keep their last state.
void RTGIPass::UpdateEnvironmentBinding(RendererCore& r) {
    if (!r.lightingSet || !sampler || !image.view) return;
    // The probe volume writes the raw image: the filter does not run over it.
    lightingReadsFiltered = Denoising(r) && pingPong[0].view && !r.ddgi->Active(r);
    if (lightingReadsFiltered) {
        // The named layout must be the one the image is in when the lighting samples it: general
        // for ping, read-only for the raw image below.
        detail::WriteImages(r.vk, r.lightingSet,
                            {{kLightingBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, pingPong[0].view, sampler,
                              VK_IMAGE_LAYOUT_GENERAL}});
    } else {
        detail::WriteImages(r.vk, r.lightingSet,
                            {{kLightingBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, image.view, sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
}

void RTGIPass::Rebind(RendererCore& r) {
    rebindPending = false;
    if (r.device) r.device->WaitIdle();
    UpdateEnvironmentBinding(r);
}

// May be called again after a failure: each object is created only if it is still missing, and
// trace.ready is set only once the set is written.
bool RTGIPass::Setup(RendererCore& r) {
    if (trace.ready) return true;
    if (!r.vk) return false;
    // The sampler and the image come before the hardware check, since the lighting binding needs
    // them even where rays cannot be traced.
    if (!sampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_LINEAR;
        sampler = detail::CreateSampler(r.vk, s);
    }
    if (!sampler) return false;
    if (!image.image && !CreateTargets(r)) return false;
    if (!HasPipelines(r)) {
        core::Log<"Rendering">(LogLevel::Info, "RT GI: hardware not available \u2014 env-set stub only");
        return false;
    }
    if (!r.depthTarget.view || !r.normalGBuffer.view || !r.rayTracing->tlas) return false;
    // These layouts belong to the reflection pass. They are borrowed here, so Destroy leaves them
    // alone, and they must outlive this pass's use of them.
    RTReflectionPass& refl = *r.rtReflections;
    if (!refl.setLayout || !refl.geometryLayout || !refl.materialLayout || !refl.pipelineLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "RT GI: reflection chit/material sets not ready \u2014 skipping");
        return false;
    }
    if (!r.bindlessRegistry || !r.bindlessRegistry->set || !r.lightingSetLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "RT GI: bindless/env not ready \u2014 skipping");
        return false;
    }
    {
        // The helper can also fail with VK_SUCCESS in result, for instance when the shader binding
        // table is not built; no pipeline error is logged then. The recursion limit is 3 here
        // against 2 for reflections, and nesting traces deeper than the limit is undefined.
        VkResult result = VK_SUCCESS;
        if (!CreateRTShadePipeline(r, refl.pipelineLayout, RTGIShaders(BuiltinShader::RtGiRgen), 3, "RT GI", trace,
                                   result)) {
            if (result != VK_SUCCESS) {
                core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT GI pipeline ({})",
                                       static_cast<int>(result));
            }
            return false;
        }
    }
    if (!denoiseLayout) denoiseLayout = detail::CreateSetLayout(r.vk, kDenoiseBindings);
    // Set 0 and the three filter sets.
    if (!pool) pool = detail::CreateDescriptorPool(r.vk, {{kRTShadeSet0Bindings, 1}, {kDenoiseBindings, kRTGIDenoisePasses}});
    // The pool has room for exactly one trace set and three filter sets, so a set that already
    // exists must not be allocated again.
    if (!set && !detail::AllocateSets(r.vk, pool, std::span(&refl.setLayout, 1), &set)) set = VK_NULL_HANDLE;
    if (!set) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate RT GI descriptor set");
        return false;
    }
    WriteSet(r);
    trace.ready = true;
    // Binds before the denoiser is tried, so a first setup whose denoiser fails already has the
    // lighting on the raw image.
    UpdateEnvironmentBinding(r);
    core::Log<"Rendering">(LogLevel::Info, "RT GI ready ({}x{} RGBA16F; SBT {} B)", image.width, image.height,
                           trace.sbt.bytes);
    if (!SetupDenoiser(r)) {
        core::Log<"Rendering">(LogLevel::Warning, "RT GI denoiser setup failed \u2014 sampling raw GI");
    }
    return true;
}

// Relies on the pool and the set layout made by Setup, and returns false until they exist. A
// failure here does not touch the trace.
bool RTGIPass::SetupDenoiser(RendererCore& r) {
    if (denoiserReady) return true;
    if (!r.vk || !pool || !denoiseLayout) return false;
    if (!denoiseShader) {
        denoiseShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::RtGiAtrous, ShaderStage::Compute);
    }
    if (!denoiseShader) return false;
    if (!denoisePipeline) denoisePipeline = detail::CreateComputePipeline(r.vk, denoiseShader.get(), {denoiseLayout});
    if (!denoisePipeline) return false;
    if (!pingPong[0].image && !CreateDenoiseTargets(r)) return false;
    // The sets are allocated together and cleared together on failure, so the first one stands for
    // all three.
    if (!denoiseSets[0]) {
        const VkDescriptorSetLayout layouts[kRTGIDenoisePasses] = {denoiseLayout, denoiseLayout, denoiseLayout};
        if (!detail::AllocateSets(r.vk, pool, layouts, denoiseSets.data())) {
            denoiseSets = {};
            core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate RT GI denoise descriptor sets");
            return false;
        }
    }
    WriteDenoiseSets(r);
    denoiserReady = true;
    // Only now, with images, sets and pipeline in place, may the lighting move to the filtered
    // image.
    UpdateEnvironmentBinding(r);
    core::Log<"Rendering">(LogLevel::Info, "RT GI denoiser ready ({} a-trous passes)", kRTGIDenoisePasses);
    return true;
}

void RTGIPass::Resize(RendererCore& r) {
    // Without a sampler Setup never got as far as creating anything that has a size.
    if (!sampler) return;
    if (!CreateTargets(r)) {
        // Clearing ready makes Active return false, so Record stops tracing into an image that no
        // longer exists.
        trace.ready = false;
        return;
    }
    // Losing the filter images costs only the filter: with denoiserReady false, the binding update
    // at the end selects the raw image.
    if (denoiserReady && !CreateDenoiseTargets(r)) denoiserReady = false;
    // The set also names the depth and normal views, so those targets must have been resized
    // before this runs.
    WriteSet(r);
    if (denoiserReady) WriteDenoiseSets(r);
    UpdateEnvironmentBinding(r);
}

bool RTGIPass::Active(const RendererCore& r) const { return trace.ready && r.settings.rtgiEnabled; }

void RTGIPass::Denoise(RendererCore& r, VkCommandBuffer cmd) {
    const VkPipeline pipeline = detail::PipelineHandle(denoisePipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(denoisePipeline.get());
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    VkMemoryBarrier between{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    between.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    // Writes are included because the third pass overwrites ping, which the second pass has just
    // read.
    between.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    // The trace's writes (and the last frame's lighting reads of ping) come first.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    before.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT;
    before.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &before, 0, nullptr, 0, nullptr);
    // The growing step spaces the filter's samples further apart, so each pass reaches wider
    // without taking more of them.
    const int32_t steps[kRTGIDenoisePasses] = {1, 2, 4};
    for (uint32_t i = 0; i < kRTGIDenoisePasses; ++i) {
        // Each pass reads what the one before wrote, so they cannot overlap; the first is covered
        // by the barrier above.
        if (i > 0) {
            vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1,
                                 &between, 0, nullptr, 0, nullptr);
        }
        const DenoisePush push{static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), steps[i], 0};
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &denoiseSets[i], 0, nullptr);
        vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
        // Rounds up so that a partial group still covers the edge: height 1080 gives 135 groups,
        // 1081 gives 136.
        vkCmdDispatch(cmd, (image.width + kGroup - 1) / kGroup, (image.height + kGroup - 1) / kGroup, 1);
    }
    VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    after.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    after.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 1, &after,
                         0, nullptr, 0, nullptr);
    ++denoiseRuns;
}

void RTGIPass::Record(RendererCore& r) {
    if (!Active(r) || !r.vk || !r.vk->vkCmdTraceRaysKHR || !r.normalGBuffer.image || !set) return;
    // An acceleration structure without an address or instances has nothing to trace, so the image
    // keeps what it last held.
    if (!r.rayTracing->tlas || r.rayTracing->tlasAddress == 0 || r.rayTracing->tlasInstanceCount == 0) return;
    RTReflectionPass& refl = *r.rtReflections;
    // Brings this frame slot's geometry set up to date; the reflection trace uses the same sets.
    if (!refl.PrepareSharedSets(r)) return;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const RTShadePush push = MakeRTShadePush(r, r.settings.rtgiMaxDist, 0.0f, trace.frameCounter);
    const uint32_t timer = r.BeginGPUTimer("RT-GI");
    RecordRTShadeBarriers(r, cmd, image.image, true);
    RecordRTShadeTrace(r, cmd, trace, refl.pipelineLayout, set, refl.shared, push, image.width, image.height);
    // The binding moves only between frames (the command waits for the device), so filter
    // exactly when the lighting reads the filtered image.
    if (lightingReadsFiltered) Denoise(r, cmd);
    // Comes after the filter, which still needs the raw image in the general layout and the
    // normals in the readable one.
    RecordRTShadeBarriers(r, cmd, image.image, false);
    r.EndGPUTimer(timer);
    // Advances only when a trace was recorded; its value reaches the shaders through the push
    // constants.
    ++trace.frameCounter;
}

void RTGIPass::Destroy(RendererCore& r) {
    // The trace pipeline is a raw handle and is destroyed by hand, while the denoise pipeline and
    // shader are owned by pointers that release them. The GPU must be done with all of them.
    if (trace.pipeline && r.vk) vkDestroyPipeline(r.vk->device, trace.pipeline, nullptr);
    trace = RTShadePipeline{};
    denoisePipeline.reset();
    denoiseShader.reset();
    denoiserReady = false;
    lightingReadsFiltered = false;
    rebindPending = false;
    denoiseRuns = 0;
    if (!r.vk) return;
    if (pool) vkDestroyDescriptorPool(r.vk->device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    // Destroying the pool freed its sets, so the handles are cleared to make a later Setup
    // allocate new ones.
    set = VK_NULL_HANDLE;
    denoiseSets = {};
    detail::DestroySetLayout(r.vk, denoiseLayout);
    detail::DestroyGpuImage(r.vk, image);
    for (GpuImage& g : pingPong) detail::DestroyGpuImage(r.vk, g);
    detail::DestroySampler(r.vk, sampler);
}

}  // namespace zorv::rhi
