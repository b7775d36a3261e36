/*
 * Traces either reflections or refraction into one image that the lighting set samples, and
 * supplies the layouts, hit-shader sets and recording helpers that the GI pass uses as well.
 * SetupReflections has to succeed before SetupRefraction, which adds little more than another
 * raygen pipeline. Each frame Record picks one trace, refreshes the slot's geometry set if the
 * meshes changed, builds the push constants, and records the trace between two matching barriers.
 * The geometry and material sets exist once per frame slot, so one frame can update its own while
 * the GPU still reads the other's.
 */
#include "rhi/private/renderer/RTReflectionPass.h"

#include <span>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using detail::HasPipelines;

constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkPipelineStageFlags kRayStage = VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
constexpr VkShaderStageFlags kRaygen = VK_SHADER_STAGE_RAYGEN_BIT_KHR;
constexpr VkShaderStageFlags kMiss = VK_SHADER_STAGE_MISS_BIT_KHR;
constexpr VkShaderStageFlags kHit = VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
constexpr uint32_t kLightingBinding = 5;
// The hit shaders' mesh indices and vertices (set 1), and the instance materials (set 3).
constexpr detail::LayoutBinding kGeometryBindings[] = {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kHit, kMeshSlotCount},
                                                       {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kHit, kMeshSlotCount}};
constexpr detail::LayoutBinding kMaterialBindings[] = {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kHit}};

// The cast assumes that the buffers come from the Vulkan device; a null pointer turns into a null
// handle.
VkBuffer Handle(const IRHIBuffer* b) { return b ? static_cast<const vulkan::VulkanBuffer*>(b)->buffer : VK_NULL_HANDLE; }

}  // namespace

// The size check comes before the destroy, so a zero-sized request fails but leaves the existing
// image in place.
bool RTReflectionPass::CreateTarget(RendererCore& r) {
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    detail::DestroyGpuImage(r.vk, image);
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = "RTReflections";
    if (!detail::CreateGpuImage(r.vk, spec, image)) return false;
    image.width = r.renderWidth;
    image.height = r.renderHeight;
    const VkImage handle = image.image;
    // Until the first trace the lighting samples this image, so it is cleared to zero and left in
    // the layout the lighting binding names.
    const bool cleared = detail::SubmitOneTime(r.vk, [handle](VkCommandBuffer cmd) {
        detail::RecordClearColorImage(cmd, handle, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
                                      {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                       VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT});
    });
    // Without the clear the image has undefined contents and the wrong layout, so it is given up
    // as if creation had failed.
    if (!cleared) {
        detail::DestroyGpuImage(r.vk, image);
        return false;
    }
    return true;
}

// Fills set 0 for any of the traces; the reflection and GI passes differ only in the set, output
// and sampler they pass. If an input is missing it returns without writing or reporting, so the
// callers' setup checks those inputs before marking a trace ready.
void WriteRTShadeSet0(RendererCore& r, VkDescriptorSet set, VkImageView output, VkSampler sampler) {
    const GpuImage& sky = r.atmosphere->skyViewLut;
    if (!r.vk || !set || !output || !sampler || !r.depthTarget.view || !r.normalGBuffer.view || !sky.view ||
        !r.rayTracing->tlas) {
        return;
    }
    detail::WriteAccelerationStructure(r.vk, set, 0, r.rayTracing->tlas);
    // The layouts are those in force during the trace, not at the time of this write:
    // RecordRTShadeBarriers makes the output general and the normals readable, and the frame makes
    // the depth read-only.
    detail::WriteImages(r.vk, set,
                        {{1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, output, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                         {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.depthTarget.view, sampler,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
                         {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.normalGBuffer.view, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
                         {4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, sky.view, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

void RTReflectionPass::WriteSet(RendererCore& r) { WriteRTShadeSet0(r, set, image.view, sampler); }

// Has to be called again whenever the image is recreated, because the descriptor holds the old
// view. The layout is the one RecordRTShadeBarriers returns the image to after tracing.
void RTReflectionPass::PublishToLighting(RendererCore& r) {
    if (!r.lightingSet || !image.view || !sampler) return;
    detail::WriteImages(r.vk, r.lightingSet,
                        {{kLightingBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, image.view, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
}

// Creates the pool, from which the pass's own set 0 is allocated later, and the per-slot sets.
// Material sets are written here once; geometry sets are left for PrepareSharedSets, since their
// contents follow the meshes.
bool RTReflectionPass::CreateSharedSets(RendererCore& r) {
    if (!pool) {
        // Set 0, and per frame slot the 2 x 569 mesh buffers and the material buffer.
        pool = detail::CreateDescriptorPool(
            r.vk, {{kRTShadeSet0Bindings, 1}, {kGeometryBindings, kFramesInFlight}, {kMaterialBindings, kFramesInFlight}});
        if (!pool) {
            core::Log<"Rendering">(LogLevel::Warning, "RT reflections: descriptor pool could not be created");
            return false;
        }
    }
    if (!geometryLayout) geometryLayout = detail::CreateSetLayout(r.vk, kGeometryBindings);
    if (!materialLayout) materialLayout = detail::CreateSetLayout(r.vk, kMaterialBindings);
    if (!geometryLayout || !materialLayout) return false;
    for (uint32_t f = 0; f < kFramesInFlight; ++f) {
        const VkDescriptorSetLayout layouts[2] = {geometryLayout, materialLayout};
        // The pool has room for one pair per frame slot, so a slot filled by an earlier call must
        // not take another.
        if (shared.geometrySets[f] && shared.materialSets[f]) continue;
        VkDescriptorSet sets[2]{};
        if (!detail::AllocateSets(r.vk, pool, layouts, sets)) {
            core::Log<"Rendering">(LogLevel::Warning, "RT reflections: hit-shader sets could not be allocated");
            return false;
        }
        shared.geometrySets[f] = sets[0];
        shared.materialSets[f] = sets[1];
        // A generation that stands for nothing written yet, so the slot's first PrepareSharedSets
        // fills the geometry set.
        shared.geometryWritten[f] = ~0ull;
        IRHIBuffer* materials = r.rayTracing->rtInstanceMaterialBuffers[f].get();
        if (!materials) return false;
        // The whole buffer is bound once, so new material data has to go into this same buffer;
        // replacing the buffer would need this write again.
        detail::WriteBuffers(r.vk, shared.materialSets[f],
                             {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, materials, VK_WHOLE_SIZE}});
    }
    return true;
}

// Called by the reflection and GI passes before they trace. The second caller in a frame finds the
// generation already matching and writes nothing, which matters because changing a set already
// bound in the command buffer being recorded would invalidate that buffer.
bool RTReflectionPass::PrepareSharedSets(RendererCore& r) {
    const uint32_t f = r.frameIndex;
    if (!shared.geometrySets[f] || !shared.materialSets[f]) return false;
    // This slot's previous frame has finished, so its geometry set may be rewritten.
    return shared.geometryWritten[f] == r.rayTracing->meshGeneration || WriteGeometrySet(r, f);
}

// Rewrites both descriptor arrays for one frame slot and notes the mesh generation they reflect.
// Returns false when no mesh can be traced, and the callers then skip their trace.
bool RTReflectionPass::WriteGeometrySet(RendererCore& r, uint32_t frame) {
    // Every element must be valid (no partial binding): slots without a bottom
    // level borrow the first traced slot's buffers, which no instance reads.
    uint32_t first = kMeshSlotCount;
    // Stops at the first usable slot. If that is slot 3, slots 0 to 2 and any later gaps point at
    // the buffers of slot 3.
    for (uint32_t i = 0; i < kMeshSlotCount && first == kMeshSlotCount; ++i) {
        if (r.rayTracing->HasBLAS(i) && r.meshes[i].vertexBuffer && r.meshes[i].indexBuffer) first = i;
    }
    if (first == kMeshSlotCount) return false;
    // One array serves both bindings: index buffers in the first half, vertex buffers in the
    // second. With 569 slots, mesh 2 has its indices at entry 2 and its vertices at entry 571. It
    // is sized up front, so the pointers taken below stay valid.
    std::vector<VkDescriptorBufferInfo> infos(2 * kMeshSlotCount);
    for (uint32_t i = 0; i < kMeshSlotCount; ++i) {
        const bool own = r.rayTracing->HasBLAS(i) && r.meshes[i].vertexBuffer && r.meshes[i].indexBuffer;
        const MeshSlot& slot = r.meshes[own ? i : first];
        infos[i] = {Handle(slot.indexBuffer.get()), 0, VK_WHOLE_SIZE};
        infos[kMeshSlotCount + i] = {Handle(slot.vertexBuffer.get()), 0, VK_WHOLE_SIZE};
    }
    VkWriteDescriptorSet writes[2]{};
    for (uint32_t b = 0; b < 2; ++b) {
        writes[b].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        writes[b].dstSet = shared.geometrySets[frame];
        writes[b].dstBinding = b;
        writes[b].descriptorCount = kMeshSlotCount;
        writes[b].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        // Binding 0 starts at entry 0 and binding 1 at entry kMeshSlotCount, matching the two
        // halves filled above.
        writes[b].pBufferInfo = infos.data() + size_t(b) * kMeshSlotCount;
    }
    vkUpdateDescriptorSets(r.vk->device, 2, writes, 0, nullptr);
    // Stored only after the write, so an earlier return leaves the slot marked as out of date and
    // the next frame tries again.
    shared.geometryWritten[frame] = r.rayTracing->meshGeneration;
    return true;
}

// Builds the pipeline and its shader binding table, keeping whichever part an earlier call already
// made. It does not set ready; each caller does that once its own remaining steps have succeeded.
bool CreateRTShadePipeline(RendererCore& r, VkPipelineLayout layout, std::span<const detail::RayTracingShader> shaders,
                           uint32_t recursionDepth, const char* owner, RTShadePipeline& p, VkResult& result) {
    // Reset first so that a failure outside pipeline creation reports VK_SUCCESS, which the
    // callers use to decide whether there is an error code to log.
    result = VK_SUCCESS;
    if (!p.pipeline) p.pipeline = detail::CreateRayTracingPipeline(r.vk, layout, shaders, recursionDepth, result);
    if (!p.pipeline) return false;
    // The table is built from the same shader list as the pipeline, because its records refer to
    // shader groups by their position in it.
    return p.sbt.buffer || detail::BuildShaderBindingTable(r.vk, r.device.get(), p.pipeline, shaders, owner, p.sbt);
}

// Must be called in pairs, true before the trace and false after it, since each half names the
// layouts the other leaves behind. Restoring the normals to the attachment layout lets another
// pass in the same frame begin with the same first half.
void RecordRTShadeBarriers(RendererCore& r, VkCommandBuffer cmd, VkImage output, bool toTrace) {
    // The output becomes writable, the normals readable; the depth was made readable by the frame.
    const vulkan::ImageTransition toWrite[2] = {
        {output, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_SHADER_READ_BIT,
         VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, kColor},
        {r.normalGBuffer.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
         VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor}};
    if (toTrace) {
        // The wait covers the normals' writes, fragment shaders still sampling the output, and the
        // depth tests. The depth needs only the memory dependency in the last argument, as its
        // layout is already right. Compute is a destination because the GI filter runs before the
        // second half.
        vulkan::RecordImageBarriers(cmd, toWrite,
                                    VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                                        VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                                    kRayStage | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                                    {VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT});
        return;
    }
    const vulkan::ImageTransition back[2] = {
        vulkan::Reversed(toWrite[0], VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_READ_BIT),
        vulkan::Reversed(toWrite[1], VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT)};
    // The output's new contents become visible to the lighting's fragment shaders, and the normals
    // can be rendered to again.
    vulkan::RecordImageBarriers(cmd, back, kRayStage | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

// Expects the output in the general layout and the slot's shared sets prepared, so it belongs
// between the two barrier calls and after PrepareSharedSets.
void RecordRTShadeTrace(RendererCore& r, VkCommandBuffer cmd, const RTShadePipeline& p, VkPipelineLayout layout,
                        VkDescriptorSet set0, const RTShadeSets& shared, const RTShadePush& push, uint32_t width,
                        uint32_t height) {
    const uint32_t f = r.frameIndex;
    // The position in this array is the set number, so the order has to match the layouts given to
    // the pipeline layout in SetupReflections.
    const VkDescriptorSet sets[5] = {set0, shared.geometrySets[f], r.bindlessRegistry->set, shared.materialSets[f],
                                     r.lightingSet};
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, p.pipeline);
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, layout, 0, 5, sets, 0, nullptr);
    // Vulkan requires the stages given here to include every stage of the range declared in the
    // pipeline layout, so this mask and that range must change together.
    vkCmdPushConstants(cmd, layout, kRaygen | kMiss | kHit, 0, kRTShadePushBytes, &push);
    detail::TraceRays(r.vk, cmd, p.sbt, width, height);
}

// Gathers camera, sun, ambient and probe values for one trace. Scalars travel in spare vector
// components: the frame counter in cameraPos.w, the ray length, blend factor and index of
// refraction in params. Reflection and GI pass 0 for the index of refraction.
RTShadePush MakeRTShadePush(const RendererCore& r, float rayLength, float ior, uint32_t frameCounter) {
    RTShadePush push;
    // Leaving out the jitter makes a pixel map to the same view ray each frame while the camera
    // stands still.
    push.invViewProj = glm::inverse(r.unjitteredViewProj);
    push.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(frameCounter));
    push.params = glm::vec4(rayLength, kRTReflectionBlend, ior, 0.0f);
    // The sun direction must not be zero, as normalising a zero vector gives values that are not
    // numbers.
    push.sunDirection = glm::vec4(glm::normalize(r.settings.sunDirection), 0.0f);
    push.sunColor = glm::vec4(r.settings.sunColor, r.settings.sunIntensity);
    push.ambientColor = glm::vec4(r.settings.ambientColor, r.settings.ambientIntensity);
    push.reflectionProbeMode = r.probes->ShaderMode();
    for (uint32_t i = 0; i < 4; ++i) push.reflectionProbePositions[i] = r.probes->ShaderProbe(i);
    return push;
}

// Returns early on whatever is missing and can be called again later; finished objects are kept,
// so a retry resumes where the last one stopped.
bool RTReflectionPass::SetupReflections(RendererCore& r) {
    if (reflection.ready) return true;
    if (!r.vk) return false;
    // Prologue: the sampler and the image, cleared to black, before the hardware check.
    if (!sampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_LINEAR;
        sampler = detail::CreateSampler(r.vk, s);
    }
    if (!sampler) return false;
    if (!image.image && !CreateTarget(r)) return false;
    if (!HasPipelines(r)) {
        core::Log<"Rendering">(LogLevel::Info, "RT reflections: hardware not available \u2014 env-set stub only");
        return false;
    }
    // WriteRTShadeSet0 would skip its write silently if one of these were missing, so they are
    // required before the pass can become ready.
    if (!r.depthTarget.view || !r.normalGBuffer.view || !r.atmosphere->skyViewLut.view || !r.rayTracing->tlas) {
        return false;
    }
    if (!setLayout) setLayout = detail::CreateSetLayout(r.vk, kRTShadeSet0Bindings);
    if (!setLayout || !CreateSharedSets(r)) return false;
    if (!r.bindlessRegistry || !r.bindlessRegistry->set) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "RT reflections: bindless registry unavailable \u2014 skipping material sampling");
        return false;
    }
    // The lighting set is the last of the five sets in the pipeline layout, so that layout cannot
    // be made without it.
    if (!r.lightingSetLayout) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "RT reflections: environment set layout missing \u2014 skipping prefiltered probe sample");
        return false;
    }
    if (!pipelineLayout) {
        // The miss shaders share the block's declaration, so the range covers them too.
        pipelineLayout = detail::CreatePipelineLayout(
            r.vk, {setLayout, geometryLayout, r.bindlessRegistry->layout, materialLayout, r.lightingSetLayout},
            {kRaygen | kMiss | kHit, 0, kRTShadePushBytes}, "RT reflections");
        if (!pipelineLayout) return false;
    }
    {
        // The order decides the miss indices that the shaders trace with. The shadow miss is the
        // second miss in the reflection, refraction and GI lists alike, so the hit shader they
        // share can use one index for it.
        const detail::RayTracingShader shaders[4] = {{BuiltinShader::RtReflectionRgen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                                                     {BuiltinShader::RtShadeSkyMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                                     {BuiltinShader::RtShadeShadowMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                                     {BuiltinShader::RtShadeHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};
        VkResult result = VK_SUCCESS;
        if (!CreateRTShadePipeline(r, pipelineLayout, shaders, 2, "RT reflections", reflection, result)) {
            if (result != VK_SUCCESS) {
                core::Log<"Rendering">(LogLevel::Warning, "Failed to create RT reflection pipeline ({})",
                                       static_cast<int>(result));
            }
            return false;
        }
    }
    if (!set && !detail::AllocateSets(r.vk, pool, std::span(&setLayout, 1), &set)) set = VK_NULL_HANDLE;
    if (!set) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate RT reflection descriptor set");
        return false;
    }
    // The set is filled and the image published before ready is set, because Record relies on
    // ready to mean both were done.
    WriteSet(r);
    PublishToLighting(r);
    reflection.ready = true;
    core::Log<"Rendering">(LogLevel::Info, "RT reflections ready ({}x{} RGBA16F; SBT {} B)", image.width, image.height,
                           reflection.sbt.bytes);
    return true;
}

// Reuses the reflections' image, set 0, pipeline layout and shared sets, so those must be ready
// first. Only the raygen shader differs, which leaves just a pipeline and its binding table to
// create.
bool RTReflectionPass::SetupRefraction(RendererCore& r) {
    if (refraction.ready) return true;
    if (!HasPipelines(r)) return false;
    if (!reflection.ready || !pipelineLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "RT refraction: RT reflections not ready \u2014 skipping");
        return false;
    }
    {
        const detail::RayTracingShader shaders[4] = {{BuiltinShader::RtRefractionRgen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                                                     {BuiltinShader::RtShadeSkyMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                                     {BuiltinShader::RtShadeShadowMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                                     {BuiltinShader::RtShadeHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};
        VkResult result = VK_SUCCESS;
        if (!CreateRTShadePipeline(r, pipelineLayout, shaders, 2, "RT refraction", refraction, result)) {
            if (result != VK_SUCCESS) {
                core::Log<"Rendering">(LogLevel::Warning, "RT refraction: pipeline create failed ({})",
                                       static_cast<int>(result));
            }
            return false;
        }
    }
    refraction.ready = true;
    core::Log<"Rendering">(LogLevel::Info, "RT refraction ready (SBT {} B)", refraction.sbt.bytes);
    return true;
}

// Replaces the image at the new render size and rewrites the two descriptors that name its view.
// The depth and normal targets must already be recreated, as WriteSet picks up their current views
// too.
void RTReflectionPass::Resize(RendererCore& r) {
    // No sampler means setup never began, so there is nothing to resize.
    if (!sampler) return;
    if (!CreateTarget(r)) {
        // Without the image nothing can be traced; the lighting keeps its last binding.
        reflection.ready = refraction.ready = false;
        return;
    }
    WriteSet(r);
    PublishToLighting(r);
}

// Both traces write the same image, so at most one runs per frame; refraction wins when both are
// ready and enabled. Returns 2 for refraction, 1 for reflection and 0 for none.
int RTReflectionPass::ChosenTrace(const RendererCore& r) const {
    if (refraction.ready && r.settings.rtRefractionEnabled) return 2;
    if (reflection.ready && r.settings.rtReflectionsEnabled) return 1;
    return 0;
}

bool RTReflectionPass::Active(const RendererCore& r) const { return ChosenTrace(r) != 0; }

void RTReflectionPass::Trace(RendererCore& r, VkCommandBuffer cmd, RTShadePipeline& p, const RTShadePush& push) {
    RecordRTShadeBarriers(r, cmd, image.image, true);
    RecordRTShadeTrace(r, cmd, p, pipelineLayout, set, shared, push, image.width, image.height);
    RecordRTShadeBarriers(r, cmd, image.image, false);
    // Each pipeline has its own counter, so switching between the two traces resumes that trace's
    // count rather than sharing one.
    ++p.frameCounter;
}

void RTReflectionPass::Record(RendererCore& r) {
    const int chosen = ChosenTrace(r);
    // With no trace chosen or an input missing, nothing is recorded and the image stays in its
    // readable layout with its last contents, which the lighting can still sample.
    if (chosen == 0 || !r.vk || !r.vk->vkCmdTraceRaysKHR || !r.normalGBuffer.image || !set) return;
    if (!r.rayTracing->tlas || r.rayTracing->tlasAddress == 0 || r.rayTracing->tlasInstanceCount == 0) return;
    const uint32_t f = r.frameIndex;
    // This slot's previous frame has finished, so its geometry set may be rewritten.
    if (!PrepareSharedSets(r)) return;
    // From here the two traces differ only in pipeline, index of refraction and timer name; the
    // ray length setting is common to both.
    RTShadePipeline& p = chosen == 2 ? refraction : reflection;
    const RTShadePush push = MakeRTShadePush(r, r.settings.rtReflectionsMaxDist,
                                             chosen == 2 ? r.settings.rtRefractionIor : 0.0f, p.frameCounter);
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    const uint32_t timer = r.BeginGPUTimer(chosen == 2 ? "RTRefraction" : "RTReflections");
    Trace(r, cmd, p, push);
    r.EndGPUTimer(timer);
}

void RTReflectionPass::DestroyPipeline(RendererCore& r, RTShadePipeline& p) {
    // The pipeline is a raw handle, so it is destroyed before the assignment below drops it. That
    // assignment also clears ready, the binding table and the frame counter.
    if (p.pipeline && r.vk) vkDestroyPipeline(r.vk->device, p.pipeline, nullptr);
    p = RTShadePipeline{};
}

// The GI pass borrows the layouts and shared sets released here, so it must not record again until
// reflections have been set up anew. The GPU must be finished with them as well.
void RTReflectionPass::Destroy(RendererCore& r) {
    DestroyPipeline(r, reflection);
    DestroyPipeline(r, refraction);
    if (!r.vk) return;
    const VkDevice device = r.vk->device;
    if (pipelineLayout) vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
    pipelineLayout = VK_NULL_HANDLE;
    // The sets go back with the pool.
    if (pool) vkDestroyDescriptorPool(device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    set = VK_NULL_HANDLE;
    // The shared set handles died with the pool; clearing them makes CreateSharedSets allocate and
    // write new ones instead of skipping the slots.
    shared = RTShadeSets{};
    detail::DestroySetLayout(r.vk, setLayout);
    detail::DestroySetLayout(r.vk, geometryLayout);
    detail::DestroySetLayout(r.vk, materialLayout);
    detail::DestroyGpuImage(r.vk, image);
    detail::DestroySampler(r.vk, sampler);
}

}  // namespace zorv::rhi
