/*
 * Traces two screen-sized visibility masks with hardware rays, one for ambient occlusion and one
 * for sun shadows, and hands them to the lighting set as sampled textures. Both features run
 * through the same setup, trace and teardown code, and a flag or the feature's address picks the
 * few differences. Setup must succeed before Record traces a feature, and Resize replaces the
 * masks and rewrites the descriptors that point at them. Between traces a mask rests in the
 * shader-read layout; each trace borrows it and the normals and then gives both back in the layout
 * it found them in.
 */
#include "rhi/private/renderer/RTVisibilityPass.h"

#include <algorithm>
#include <utility>

#include <glm/glm.hpp>

#include "core/Log.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingPipeline.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using detail::HasPipelines;

// The first mip and first layer of a colour image, which is the whole range the barriers in Trace
// cover.
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkPipelineStageFlags kRayStage = VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
// A mask nothing has traced into yet lets all light through.
constexpr VkClearColorValue kUnoccluded{{1.0f, 0.0f, 0.0f, 0.0f}};
// The state a mask is in whenever no trace is writing it. The clears end in it and the barriers in
// Trace start from and return to the same layout, so the three must change together.
constexpr detail::ImageUse kMaskRead{VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT};
// Set 0 of both masks: the scene structure, the mask, depth and normals.
constexpr detail::LayoutBinding kMaskBindings[] = {
    {0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR}};

// Push block filled by Record for both traces. The AO trace sends kRTAOPushBytes from the start of
// this struct, so moving a field shifts what both ray generation shaders read.
struct MaskPush {
    glm::mat4 invViewProj;
    glm::vec4 cameraPos;
    glm::vec4 params;
    glm::vec4 sunDirection;
};
// One 4x4 float matrix and three vec4 make 64 + 3 * 16 = 112 bytes, and the pipeline layout's push
// range is declared from the constant.
static_assert(sizeof(MaskPush) == kRTShadowPushBytes);

}  // namespace

// Replaces the feature's mask with one at the current render size. The old image goes first, so a
// failure after that point leaves the feature with no mask, and the caller has to treat it as
// unusable.
bool RTVisibilityPass::CreateTarget(RendererCore& r, RTMaskFeature& f, const char* name) {
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    detail::DestroyGpuImage(r.vk, f.image);
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R8_UNORM;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = name;
    if (!detail::CreateGpuImage(r.vk, spec, f.image)) return false;
    // Trace takes its ray grid from these two fields, one ray generation call per mask texel.
    f.image.width = r.renderWidth;
    f.image.height = r.renderHeight;
    const VkImage image = f.image.image;
    // The clear is submitted here and not left to the first frame because Trace's first barrier
    // names the shader-read layout as the old one, and the lighting may sample the mask before
    // anything is traced.
    const bool cleared = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
        detail::RecordClearColorImage(cmd, image, kUnoccluded, kMaskRead);
    });
    if (!cleared) {
        detail::DestroyGpuImage(r.vk, f.image);
        return false;
    }
    // Tells Record that the mask already reads unoccluded, so a feature that is switched off costs
    // no further clear.
    f.maskClean = true;
    return true;
}

// Points set 0 at the current mask, depth, normals and scene structure. A feature has one set, not
// one per frame slot, so it must not be rewritten while a submitted frame still uses it. If any
// input is missing the set is left untouched.
void RTVisibilityPass::WriteSet(RendererCore& r, RTMaskFeature& f) {
    if (!r.vk || !f.set || !f.image.view || !f.sampler || !r.depthTarget.view || !r.normalGBuffer.view ||
        !r.rayTracing->tlas) {
        return;
    }
    detail::WriteAccelerationStructure(r.vk, f.set, 0, r.rayTracing->tlas);
    // The AO set reads normals through the G-buffer's own sampler, the shadow set through its own.
    const VkSampler normalSampler = &f == &ao && r.normalGBuffer.sampler ? r.normalGBuffer.sampler : f.sampler;
    // The mask is declared in the general layout because storage image writes need it, while
    // PublishToLighting declares the same view as shader-read. Both hold, since Trace switches the
    // layout around the dispatch.
    detail::WriteImages(r.vk, f.set,
                        {{1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, f.image.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                         {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.depthTarget.view, f.sampler,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
                         {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.normalGBuffer.view, normalSampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

// Makes the mask visible to the shaders that read the lighting set. It has to run again after each
// CreateTarget, because the new image comes with a new view.
void RTVisibilityPass::PublishToLighting(RendererCore& r, const RTMaskFeature& f, uint32_t binding) {
    if (!r.lightingSet || !f.image.view || !f.sampler) return;
    detail::WriteImages(r.vk, r.lightingSet,
                        {{binding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, f.image.view, f.sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

// Builds whatever the feature still lacks. Each object is created only if its handle is empty, so
// a call after a failed one keeps what already exists and resumes at the missing step. False means
// the feature stays off.
bool RTVisibilityPass::Setup(RendererCore& r, RTMaskFeature& f, bool ambientOcclusion) {
    const char* label = ambientOcclusion ? "RT AO" : "RT shadows";
    if (f.ready) return true;
    if (!r.vk) return false;
    if (!HasPipelines(r)) {
        if (ambientOcclusion) {
            core::Log<"Rendering">(LogLevel::Info, "RT AO: hardware not available \u2014 composite binding stub only");
        } else {
            core::Log<"Rendering">(LogLevel::Info, "RT shadows: hardware not available \u2014 env-set stub only");
        }
        return false;
    }
    // Prologue: the sampler and the mask, cleared to "nothing occluded, fully lit".
    if (!f.sampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;
        f.sampler = detail::CreateSampler(r.vk, s);
    }
    if (!f.sampler) return false;
    if (!f.image.image && !CreateTarget(r, f, ambientOcclusion ? "RTAOMask" : "RTShadowMask")) return false;
    // These inputs belong to other parts of the renderer and may not exist yet. The sampler and
    // cleared mask made above are kept for the next attempt.
    if (!r.depthTarget.view || (!ambientOcclusion && !r.normalGBuffer.view) || !r.rayTracing->tlas) return false;

    if (!f.setLayout) f.setLayout = detail::CreateSetLayout(r.vk, kMaskBindings);
    if (!f.setLayout) return false;
    if (!f.pipelineLayout) {
        f.pipelineLayout = detail::CreatePipelineLayout(
            r.vk, {f.setLayout},
            {VK_SHADER_STAGE_RAYGEN_BIT_KHR, 0, ambientOcclusion ? kRTAOPushBytes : kRTShadowPushBytes}, label);
        if (!f.pipelineLayout) return false;
    }

    // Groups: 0 ray generation, 1 miss, 2 triangles hit (closest hit only).
    const detail::RayTracingShader shaders[3] = {
        {ambientOcclusion ? BuiltinShader::RtAoRgen : BuiltinShader::RtShadowRgen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
        {BuiltinShader::RtVisibilityMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
        {BuiltinShader::RtVisibilityHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};
    VkResult result = VK_SUCCESS;
    if (!f.pipeline) f.pipeline = detail::CreateRayTracingPipeline(r.vk, f.pipelineLayout, shaders, 1, result);
    if (!f.pipeline) {
        // A null pipeline with VK_SUCCESS carries no error code to report, so it returns without a
        // message.
        if (result == VK_SUCCESS) return false;
        if (ambientOcclusion) {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT AO pipeline ({})", static_cast<int>(result));
        } else {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT shadow pipeline ({})",
                                   static_cast<int>(result));
        }
        return false;
    }
    // The table is built from the same shader array as the pipeline, because its records must
    // follow the pipeline's group order.
    if (!f.sbt.buffer && !detail::BuildShaderBindingTable(r.vk, r.device.get(), f.pipeline, shaders, label, f.sbt)) {
        return false;
    }

    if (!f.set) f.set = r.AllocateSet(f.setLayout);
    if (!f.set) {
        if (ambientOcclusion) core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate RT AO descriptor set");
        return false;
    }
    WriteSet(r, f);
    PublishToLighting(r, f, ambientOcclusion ? 4u : 6u);
    f.ready = true;
    if (ambientOcclusion) {
        core::Log<"Rendering">(LogLevel::Info, "RT AO ready ({}x{} R8_UNORM; SBT {} B; handleSize {}, baseAlign {})",
                               f.image.width, f.image.height, f.sbt.bytes, r.vk->caps.shaderGroupHandleSize,
                               std::max(r.vk->caps.shaderGroupBaseAlignment, 1u));
    } else {
        core::Log<"Rendering">(LogLevel::Info, "RT shadows ready ({}x{} R8_UNORM; SBT {} B)", f.image.width,
                               f.image.height, f.sbt.bytes);
    }
    return true;
}

bool RTVisibilityPass::SetupAO(RendererCore& r) { return Setup(r, ao, true); }
bool RTVisibilityPass::SetupShadows(RendererCore& r) { return Setup(r, shadows, false); }

// Needed whenever the render size changes. Only the image and the descriptors naming it are
// replaced; pipeline, layouts, shader table and frame counter carry over.
void RTVisibilityPass::Resize(RendererCore& r) {
    // The binding numbers must match those Setup publishes to: 4 for AO, 6 for shadows.
    const std::pair<RTMaskFeature*, uint32_t> features[] = {{&ao, 4u}, {&shadows, 6u}};
    for (auto [f, binding] : features) {
        // The sampler is the first object Setup creates, so without one there is no mask to
        // replace.
        if (!f->sampler) continue;
        if (!CreateTarget(r, *f, f == &ao ? "RTAOMask" : "RTShadowMask")) {
            // Without a mask the feature cannot trace; the lighting keeps its last binding.
            f->ready = false;
            continue;
        }
        WriteSet(r, *f);
        PublishToLighting(r, *f, binding);
    }
}

// Readers need this answer because, unlike the AO mask, the shadow mask is not cleared when the
// setting goes off and keeps its last traced content.
bool RTVisibilityPass::ShadowsActive(const RendererCore& r) const {
    return shadows.ready && r.settings.rtShadowsEnabled;
}

void RTVisibilityPass::ClearToUnoccluded(RendererCore& r, VkCommandBuffer cmd, RTMaskFeature& f) {
    (void)r;
    // Before and after use are the same, so the clear can sit between frames' reads without any
    // other barrier. Like any image clear it must be recorded outside rendering.
    detail::RecordClearColorImage(cmd, f.image.image, kUnoccluded, kMaskRead, kMaskRead);
    f.maskClean = true;
}

// Records one full-mask dispatch between two barrier sets. The normals must arrive in the colour
// attachment layout and leave in it again, which lets the AO and shadow traces follow each other
// in one command buffer.
void RTVisibilityPass::Trace(RendererCore& r, VkCommandBuffer cmd, RTMaskFeature& f, const void* push,
                             uint32_t pushBytes) {
    // The mask becomes writable, the normals readable; the depth was made readable by the frame.
    const vulkan::ImageTransition toTrace[2] = {
        {f.image.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_SHADER_READ_BIT,
         VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, kColor},
        {r.normalGBuffer.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
         VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor}};
    // The extra memory barrier makes depth writes visible to the ray shaders without a layout
    // change, which is why the late fragment test stage is among the source stages.
    vulkan::RecordImageBarriers(cmd, toTrace,
                                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                                    VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                                kRayStage, {VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT});
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, f.pipeline);
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, f.pipelineLayout, 0, 1, &f.set, 0, nullptr);
    vkCmdPushConstants(cmd, f.pipelineLayout, VK_SHADER_STAGE_RAYGEN_BIT_KHR, 0, pushBytes, push);
    detail::TraceRays(r.vk, cmd, f.sbt, f.image.width, f.image.height);
    // Layouts are swapped back and the access masks given anew: the mask's shader writes must be
    // visible to the fragment shaders that sample it, and the normals become writable as an
    // attachment again.
    const vulkan::ImageTransition back[2] = {
        vulkan::Reversed(toTrace[0], VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT),
        vulkan::Reversed(toTrace[1], VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT)};
    vulkan::RecordImageBarriers(cmd, back, kRayStage,
                                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    // The mask now holds traced data, so switching AO off later triggers one clear, which sets the
    // flag again and stops further ones.
    f.maskClean = false;
    ++f.frameCounter;
}

// Records this frame's traces into the current frame slot's command buffer. Trace dispatches and
// image clears are not allowed inside a render pass, so none may be open here.
void RTVisibilityPass::Record(RendererCore& r) {
    if (!r.vk || !r.vk->vkCmdTraceRaysKHR || !r.normalGBuffer.image) return;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    // A structure with no instances gives the rays nothing to hit, so neither feature traces then.
    const bool traceable = r.rayTracing->tlas && r.rayTracing->tlasAddress != 0 && r.rayTracing->tlasInstanceCount > 0;
    // One block serves both traces: matrix and sun direction are set once, while cameraPos and
    // params are overwritten for each feature before its push.
    MaskPush push{};
    push.invViewProj = glm::inverse(r.unjitteredViewProj);
    push.sunDirection = glm::vec4(glm::normalize(r.settings.sunDirection), 0.0f);
    if (ao.ready) {
        if (r.settings.rtaoEnabled && traceable) {
            // The w component counts the feature's earlier traces: 0 for the first, 1 for the
            // second. Frames without a trace do not advance it, and Resize does not reset it.
            push.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(ao.frameCounter));
            push.params = glm::vec4(r.settings.rtaoRadius, kRTMaskBlend, 0.0f, 0.0f);
            const uint32_t timer = r.BeginGPUTimer("RTAO");
            Trace(r, cmd, ao, &push, kRTAOPushBytes);
            r.EndGPUTimer(timer);
        } else if (!r.settings.rtaoEnabled && !ao.maskClean) {
            // The scene always multiplies by this mask: switched off, it must read "unoccluded".
            ClearToUnoccluded(r, cmd, ao);
        }
    }
    if (shadows.ready && r.settings.rtShadowsEnabled && traceable) {
        push.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(shadows.frameCounter));
        push.params = glm::vec4(r.settings.rtShadowsMaxDist, kRTMaskBlend, 0.0f, 0.0f);
        const uint32_t timer = r.BeginGPUTimer("RTShadows");
        Trace(r, cmd, shadows, &push, kRTShadowPushBytes);
        r.EndGPUTimer(timer);
    }
}

// Returns the feature to its state before Setup, so it can be built again. The GPU must have
// finished with these objects, as they are destroyed at once.
void RTVisibilityPass::DestroyFeature(RendererCore& r, RTMaskFeature& f) {
    if (!r.vk) {
        // Without a device there is nothing to destroy the handles with, so they are only
        // forgotten.
        f = RTMaskFeature{};
        return;
    }
    const VkDevice device = r.vk->device;
    // The set goes back with the renderer's pool.
    f.set = VK_NULL_HANDLE;
    f.sbt = detail::ShaderBindingTable{};
    if (f.pipeline) vkDestroyPipeline(device, f.pipeline, nullptr);
    if (f.pipelineLayout) vkDestroyPipelineLayout(device, f.pipelineLayout, nullptr);
    f.pipeline = VK_NULL_HANDLE;
    f.pipelineLayout = VK_NULL_HANDLE;
    detail::DestroySetLayout(r.vk, f.setLayout);
    detail::DestroyGpuImage(r.vk, f.image);
    detail::DestroySampler(r.vk, f.sampler);
    f.ready = false;
    f.maskClean = true;
    f.frameCounter = 0;
}

void RTVisibilityPass::Destroy(RendererCore& r) {
    DestroyFeature(r, ao);
    DestroyFeature(r, shadows);
    // The composite must not keep a view destroyed here.
    (void)r.composite->PublishDebugInputs(r);
}

}  // namespace zorv::rhi
