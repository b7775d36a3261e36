/*
 * A full-screen pass turns the HDR target, the motion vectors and its previous output into a
 * display-size image for the composition. CreatePipeline has to succeed before CreateTargets,
 * which allocates sets from the layout made there. Record draws into targets[index] while its set
 * samples the other target, and EndFrame swaps the two once a pass was recorded. The flag
 * historyResetRequested links the parts: creating or destroying targets raises it, and the next
 * recorded pass then runs without history and lowers it.
 */
#include "rhi/private/renderer/UpscalePass.h"

#include "core/Log.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/MotionVectorPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RenderGraph;
using vulkan::RGAccess;

namespace {

constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;

}  // namespace

// An existing pipeline is kept. The layout is made only with both shaders and the pipeline only
// with the layout, so an earlier failure falls through to the one check at the end, which releases
// the partial objects through Destroy.
bool UpscalePass::CreatePipeline(RendererCore& r) {
    if (pipeline) return true;
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeVert, ShaderStage::Vertex);
    fragmentShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::UpscaleFrag, ShaderStage::Fragment);
    constexpr VkShaderStageFlags kF = VK_SHADER_STAGE_FRAGMENT_BIT;
    if (vertexShader && fragmentShader) {
        setLayout = detail::CreateSetLayout(r.vk, {{0, kSampler, kF}, {1, kSampler, kF}, {2, kSampler, kF}});
    }
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.cullMode = CullMode::None;
    desc.frontFace = FrontFace::CounterClockwise;
    // Must equal the format CreateTargets gives the targets: dynamic rendering requires the
    // pipeline's colour format to match the attachment.
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R16G16B16A16_SFLOAT);
    desc.setLayouts = {setLayout};
    if (setLayout) pipeline = r.device->CreateGraphicsPipeline(desc);
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Upscale pipeline create failed");
        Destroy(r);
        return false;
    }
    return true;
}

// The ping-pong state is reset before the checks, so a refused call also leaves no history in use.
// The HDR target, the motion target and the composition's set have to exist already, since their
// views and bindings are written into the sets here.
bool UpscalePass::CreateTargets(RendererCore& r) {
    historyResetRequested = true;
    index = 0;
    recordedThisFrame = false;
    if (!r.device || !pipeline || !r.hdrTarget.view || !r.motion->target.view || !r.composite->setLayout ||
        !r.composite->set) {
        return false;
    }
    if (!sampler) {
        detail::SamplerSpec s;  // linear, nearest mip, clamp to edge
        sampler = detail::CreateSampler(r.vk, s);
    }
    static const char* kNames[2] = {"UpscalePing", "UpscalePong"};
    bool ok = sampler != VK_NULL_HANDLE;
    for (uint32_t i = 0; i < 2 && ok; ++i) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = r.view.width;
        spec.height = r.view.height;
        spec.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = kNames[i];
        ok = detail::CreateGpuImage(r.vk, spec, targets[i]);
    }
    for (uint32_t i = 0; i < 2 && ok; ++i) {
        if (!sets[i]) sets[i] = r.AllocateSet(setLayout, nullptr);
        if (!compositeSets[i]) compositeSets[i] = r.AllocateSet(r.composite->setLayout, nullptr);
        ok = sets[i] && compositeSets[i];
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning, "Upscale targets of {}x{} not created; the composition upsamples",
                               r.view.width, r.view.height);
        DestroyTargets(r);
        return false;
    }
    // The sets store views, not images: after the HDR or motion target is recreated this has to
    // run again, or the sets would name destroyed views.
    for (uint32_t i = 0; i < 2; ++i) {
        detail::WriteImages(r.vk, sets[i],
                            {{0, kSampler, r.hdrTarget.view, sampler, kRead},
                             {1, kSampler, r.motion->target.view, sampler, kRead},
                             {2, kSampler, targets[1 - i].view, sampler, kRead}});
    }
    RefreshCompositeSets(r);
    core::Log<"Rendering">(LogLevel::Info, "Upscale targets ready ({}x{} R16G16B16A16_SFLOAT, ping-pong)",
                           r.view.width, r.view.height);
    return true;
}

// The copies are snapshots, so this must be repeated after a change to the composition's set;
// VirtualShadowMapPass does so when it rewrites binding 4. The view of target 1, created last,
// stands for both targets.
void UpscalePass::RefreshCompositeSets(RendererCore& r) {
    if (!r.vk || !r.composite->set || !targets[1].view) return;
    for (uint32_t i = 0; i < 2; ++i) {
        if (!compositeSets[i]) continue;
        std::array<VkCopyDescriptorSet, kCompositeBindingCount> copies{};
        for (uint32_t b = 0; b < kCompositeBindingCount; ++b) {
            copies[b] = {VK_STRUCTURE_TYPE_COPY_DESCRIPTOR_SET, nullptr, r.composite->set, b, 0, compositeSets[i], b, 0,
                         CompositeBindingSize(b)};
        }
        vkUpdateDescriptorSets(r.vk->device, 0, nullptr, kCompositeBindingCount, copies.data());
        // Has to follow the copy, which also brought over the composition's own binding 0 and
        // would otherwise overwrite the upscaled target.
        detail::WriteImages(r.vk, compositeSets[i], {{0, kSampler, targets[i].view, r.hdrSampler, kRead}});
    }
}

// Lowering recordedThisFrame makes CompositeInputSet return null, so the composition is not handed
// a set that names a destroyed view. The sets stay allocated for the next CreateTargets.
void UpscalePass::DestroyTargets(RendererCore& r) {
    for (GpuImage& target : targets) detail::DestroyGpuImage(r.vk, target);
    historyResetRequested = true;
    recordedThisFrame = false;
}

// Also clears up after a half-finished CreatePipeline, so the handles may be null. The sets go
// back one by one because the pool belongs to the renderer and lives on.
void UpscalePass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    for (auto* group : {&sets, &compositeSets}) {
        for (VkDescriptorSet& set : *group) {
            if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
            set = VK_NULL_HANDLE;
        }
    }
    detail::DestroySampler(r.vk, sampler);
    pipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    detail::DestroySetLayout(r.vk, setLayout);
}

// Index 1 is filled last, so its view and set stand for both. A scale of 0.75 passes; 1.0 does
// not, and the composition then reads its own set.
bool UpscalePass::IsActive(const RendererCore& r) const {
    return r.settings.upscaleEnabled && pipeline && targets[1].view && sets[1] && r.settings.renderScale < 0.999f;
}

void UpscalePass::Record(RendererCore& r) {
    recordedThisFrame = false;
    if (!IsActive(r) || !r.hdrTarget.image || !r.motion->target.image) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    const GpuImage& out = targets[index];
    constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    // The barrier on the output below names kRead as the old layout and the set samples the other
    // target in it, so fresh images must be brought there first. UNDEFINED drops their contents,
    // which firstFrame tells the shader to ignore.
    if (historyResetRequested) {
        // Both targets become defined images; the history is not read this frame.
        for (const GpuImage& t : targets) {
            vulkan::RecordImageBarrier(cmd, {t.image, VK_IMAGE_LAYOUT_UNDEFINED, kRead, 0, VK_ACCESS_SHADER_READ_BIT, kColor},
                                       VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
        }
    }
    // The scene (or TAA's copy back) left the HDR target as a colour attachment.
    {
        RenderGraph graph;
        const uint32_t hdr = graph.ImportImage("upscale.hdr", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                               VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment);
        graph.AddPass("upscale.hdr.toSampled", {{hdr, RGAccess::FragmentSampled}}, nullptr);
        graph.Execute(cmd);
    }
    // The fragment stage as source makes the write wait until earlier sampling of this target, as
    // history or by the composition, is done.
    vulkan::RecordImageBarrier(cmd,
                               {out.image, kRead, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, kColor},
                               VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    const VkPipelineLayout layout =
        detail::BeginFullTargetDraw(cb, out.view, out.width, out.height, false, pipeline.get(), sets[index]);
    UpscalePC pc;
    pc.firstFrame = historyResetRequested ? 1.0f : 0.0f;
    pc.historyBlend = 0.9f;
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(pc), &pc);
    vkCmdDraw(cmd, 3, 1, 0, 0);
    vkCmdEndRendering(cmd);
    // Serves two readers: the composition in this frame and the history lookup in the next one.
    vulkan::RecordImageBarrier(cmd,
                               {out.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, kRead,
                                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    // The composition expects the HDR target where the scene leaves it.
    {
        RenderGraph graph;
        const uint32_t hdr = graph.ImportImage("upscale.hdr", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT, kRead,
                                               RGAccess::FragmentSampled);
        graph.AddPass("upscale.hdr.toAttachment", {{hdr, RGAccess::ColorAttachment}}, nullptr);
        graph.Execute(cmd);
    }
    lastFirstFrame = historyResetRequested;
    historyResetRequested = false;
    recordedThisFrame = true;
}

// Call it after the composition is recorded, since CompositeInputSet depends on both fields. A
// recorded frame with index 0 sets it to 1, so the next one writes target 1 and reads target 0; a
// skipped frame keeps the index and so the latest output as history.
void UpscalePass::EndFrame() {
    if (recordedThisFrame) index = 1 - index;
    recordedThisFrame = false;
}

}  // namespace zorv::rhi
