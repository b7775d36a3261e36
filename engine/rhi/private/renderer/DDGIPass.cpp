/*
 * Creates the probe volume's GPU objects once and then records its work into the current frame's
 * command buffer. Setup builds images, pipelines and descriptor sets and marks the pass ready;
 * Record traces rays into the ray data image, folds them into the atlases, applies those to the GI
 * image and may then move the probes. The atlases and offsets persist between frames, so each run
 * builds on the last. The pass's own five images stay in the general layout, which is why memory
 * barriers alone order the work on them. Destroy returns the object to a state from which Setup
 * can start again.
 */
#include "rhi/private/renderer/DDGIPass.h"

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/DDGIMath.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using detail::HasPipelines;

constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkPipelineStageFlags kRayStage = VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
constexpr VkShaderStageFlags kCs = VK_SHADER_STAGE_COMPUTE_BIT;
constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
constexpr VkDescriptorType kSampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
// The ray data and the irradiance, distance and radiance atlases.
constexpr detail::LayoutBinding kUpdateBindings[] = {{0, kStorage, kCs}, {1, kStorage, kCs}, {2, kStorage, kCs},
                                                     {3, kStorage, kCs}};
// The ray data and the probe offsets.
constexpr detail::LayoutBinding kRelocateBindings[] = {{0, kStorage, kCs}, {1, kStorage, kCs}};
// Storage entries are the images the apply shader accesses without a sampler: the GI image at 1,
// the probe offsets at 5 and the reflection image at 7. Types and numbers must agree with the
// writes in UpdateDescriptors.
constexpr detail::LayoutBinding kApplyBindings[] = {{0, kSampled, kCs}, {1, kStorage, kCs}, {2, kSampled, kCs},
                                                    {3, kSampled, kCs}, {4, kSampled, kCs}, {5, kStorage, kCs},
                                                    {6, kSampled, kCs}, {7, kStorage, kCs}};

// The four scalars fill the first 16 bytes, so the matrix starts on a 16-byte boundary as the
// shader's block layout needs. Record changes only the mode between dispatches.
struct UpdatePush {
    float blendWeight;
    int32_t mode;
    float maxDist;
    int32_t frameIndex;
    glm::mat4 rayRotation;
};
static_assert(sizeof(UpdatePush) == 80);

// One matrix, three vectors and two integer pairs make 64 + 48 + 16 = 128 bytes, the smallest push
// constant limit Vulkan guarantees. Another field would exceed what every device must accept.
struct ApplyPush {
    glm::mat4 invViewProj;
    glm::vec4 gridOrigin;
    glm::vec4 gridSpacing;
    glm::vec4 cameraPos;  // w: 1 when writing glossy reflections
    int32_t renderSize[2];
    int32_t pad[2];
};
static_assert(sizeof(ApplyPush) == 128);

struct RelocatePush {
    glm::mat4 rayRotation;
    glm::vec4 gridSpacing;
};
static_assert(sizeof(RelocatePush) == 80);

// A global barrier that names no image and changes no layout. It suits images that stay in the
// general layout; the reflection image needs image barriers instead because its layout changes.
void MemoryBarrier(VkCommandBuffer cmd, VkPipelineStageFlags src, VkPipelineStageFlags dst, VkAccessFlags srcAccess,
                   VkAccessFlags dstAccess) {
    VkMemoryBarrier b{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    b.srcAccessMask = srcAccess;
    b.dstAccessMask = dstAccess;
    vkCmdPipelineBarrier(cmd, src, dst, 0, 1, &b, 0, nullptr, 0, nullptr);
}

}  // namespace

// Images that already exist are kept, so a call after a partial failure creates just the missing
// ones. The clear then covers all five, old and new.
bool DDGIPass::CreateImages(RendererCore& r) {
    struct Row {
        GpuImage* image;
        glm::uvec2 extent;
        const char* name;
    };
    // Ray data has one row per probe and one column per ray, 64 x 256. The offsets are a single
    // row of 256 texels, one per probe.
    const Row rows[5] = {
        {&rayData, {ddgi::kRaysPerProbe, ddgi::kProbeCount}, "DDGIRayData"},
        {&irradiance, ddgi::AtlasExtent(ddgi::kIrradianceRes), "DDGIIrradiance"},
        {&distance, ddgi::AtlasExtent(ddgi::kDistanceRes), "DDGIDistance"},
        {&probeOffsets, {ddgi::kProbeCount, 1}, "DDGIProbeOffsets"},
        {&radiance, ddgi::AtlasExtent(ddgi::kIrradianceRes), "DDGIRadiance"},
    };
    for (const Row& row : rows) {
        if (row.image->image) continue;
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = row.extent.x;
        spec.height = row.extent.y;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
        // The offsets can be copied out, so where the probes moved can be inspected.
        if (row.image == &probeOffsets) spec.usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        spec.debugName = row.name;
        spec.tag = "RHI/DDGI";
        // Four 16-bit channels take 8 bytes per texel, so the 320 x 80 irradiance atlas counts as
        // 204800 bytes.
        spec.trackedBytes = uint64_t(row.extent.x) * row.extent.y * 8;
        if (!detail::CreateGpuImage(r.vk, spec, *row.image)) return false;
        row.image->width = row.extent.x;
        row.image->height = row.extent.y;
    }
    // Every probe starts with no light, no distance moments and no offset.
    return detail::SubmitOneTime(r.vk, [&rows](VkCommandBuffer cmd) {
        for (const Row& row : rows) {
            // The clear also moves each image to the general layout, which the descriptor writes
            // name, and makes it available to both compute and ray tracing shaders. Without it the
            // first blend would mix in undefined contents.
            detail::RecordClearColorImage(cmd, row.image->image, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
                                          {VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                                           kCompute | kRayStage});
        }
    });
}

// Each step creates only what is still missing, with a false return on failure, so a later call
// can pick up where this one stopped. Once ready is set, further calls return at once. The GI and
// reflection passes must already exist, since both are dereferenced here.
bool DDGIPass::Setup(RendererCore& r) {
    if (ready) return true;
    if (!r.vk || !HasPipelines(r)) return false;
    const RTGIPass& gi = *r.rtgi;
    const RTReflectionPass& refl = *r.rtReflections;
    // The probe trace borrows the reflection pass's set layout and pipeline layout, so neither can
    // be created here as a substitute.
    if (!gi.trace.ready || !refl.setLayout || !refl.pipelineLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "DDGI: RT GI not ready \u2014 skipping");
        return false;
    }
    // The depth, normal and GI views are bound by UpdateDescriptors at the end of Setup, so they
    // must exist before the pass can become ready.
    if (!r.depthTarget.view || !r.normalGBuffer.view || !r.atmosphere->skyViewLut.view || !gi.image.view) return false;
    if (!sampler) {
        // Linear filtering blends neighbouring atlas texels, which is what the tile borders are
        // there for. The same sampler is also bound for depth and normals.
        detail::SamplerSpec s;
        s.filter = VK_FILTER_LINEAR;
        s.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
        s.maxLod = 0.0f;
        sampler = detail::CreateSampler(r.vk, s);
    }
    if (!sampler) return false;
    if (!CreateImages(r)) return false;

    {
        VkResult result = VK_SUCCESS;
        if (!CreateRTShadePipeline(r, refl.pipelineLayout, RTGIShaders(BuiltinShader::DdgiProbeRgen), 3, "DDGI",
                                   probeTrace, result)) {
            // A false return with VK_SUCCESS logs nothing here, so just a real Vulkan error prints
            // a code.
            if (result != VK_SUCCESS) {
                core::Log<"Rendering">(LogLevel::Warning, "DDGI: probe pipeline create failed ({})",
                                       static_cast<int>(result));
            }
            return false;
        }
    }

    // The probe set (GI layout) and the three compute sets.
    if (!pool) {
        // The pool has room for one set of each of the four layouts, so the sets are allocated
        // once and rewritten later, not allocated again.
        pool = detail::CreateDescriptorPool(r.vk, {{kRTShadeSet0Bindings, 1},
                                                   {kUpdateBindings, 1},
                                                   {kApplyBindings, 1},
                                                   {kRelocateBindings, 1}});
    }
    if (!probeSet && !detail::AllocateSets(r.vk, pool, std::span(&refl.setLayout, 1), &probeSet)) {
        // Resetting the handle keeps a failed allocation from looking like a valid set on the next
        // call.
        probeSet = VK_NULL_HANDLE;
    }
    if (!probeSet) {
        core::Log<"Rendering">(LogLevel::Warning, "DDGI: probe descriptor alloc failed");
        return false;
    }

    if (!updateShader) updateShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::DdgiUpdate, ShaderStage::Compute);
    if (!applyShader) applyShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::DdgiApply, ShaderStage::Compute);
    if (!relocateShader) {
        relocateShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::DdgiRelocate, ShaderStage::Compute);
    }
    if (!updateShader || !applyShader || !relocateShader) return false;
    if (!updateLayout) updateLayout = detail::CreateSetLayout(r.vk, kUpdateBindings);
    if (!relocateLayout) relocateLayout = detail::CreateSetLayout(r.vk, kRelocateBindings);
    if (!applyLayout) applyLayout = detail::CreateSetLayout(r.vk, kApplyBindings);
    if (!updateLayout || !relocateLayout || !applyLayout) return false;
    if (!updatePipeline) updatePipeline = detail::CreateComputePipeline(r.vk, updateShader.get(), {updateLayout});
    if (!applyPipeline) applyPipeline = detail::CreateComputePipeline(r.vk, applyShader.get(), {applyLayout});
    if (!relocatePipeline) relocatePipeline = detail::CreateComputePipeline(r.vk, relocateShader.get(), {relocateLayout});
    if (!updatePipeline || !applyPipeline || !relocatePipeline) return false;
    // The three compute sets are allocated in one call, so updateSet stands for all of them. The
    // order of layouts must match the order in which sets is unpacked below.
    if (!updateSet) {
        const VkDescriptorSetLayout layouts[3] = {updateLayout, applyLayout, relocateLayout};
        VkDescriptorSet sets[3]{};
        if (!detail::AllocateSets(r.vk, pool, layouts, sets)) {
            core::Log<"Rendering">(LogLevel::Warning, "DDGI: compute descriptor alloc failed");
            return false;
        }
        updateSet = sets[0];
        applySet = sets[1];
        relocateSet = sets[2];
    }
    // This has to come before UpdateDescriptors, which returns without writing anything while the
    // pass is not ready.
    ready = true;
    UpdateDescriptors(r);
    const glm::uvec2 atlas = ddgi::AtlasExtent(ddgi::kIrradianceRes);
    core::Log<"Rendering">(LogLevel::Info, "DDGI ready ({} probes, {} rays/probe, {}x{} atlas)", ddgi::kProbeCount,
                           ddgi::kRaysPerProbe, atlas.x, atlas.y);
    return true;
}

void DDGIPass::UpdateDescriptors(RendererCore& r) {
    if (!ready || !r.vk) return;
    const GpuImage& gi = r.rtgi->image;
    if (!gi.view) return;
    // The probe set on the GI layout: binding 1 takes the ray data, binding 2 the probe offsets.
    WriteRTShadeSet0(r, probeSet, rayData.view, sampler);
    // Written after the shared set-up, so binding 2 ends up with the offsets. They are sampled in
    // the general layout because the relocation pass writes the same image as storage.
    detail::WriteImages(r.vk, probeSet,
                        {{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, probeOffsets.view, sampler, VK_IMAGE_LAYOUT_GENERAL}});
    constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
    detail::WriteImages(r.vk, updateSet,
                        {{0, kStorage, rayData.view, VK_NULL_HANDLE, kGeneral},
                         {1, kStorage, irradiance.view, VK_NULL_HANDLE, kGeneral},
                         {2, kStorage, distance.view, VK_NULL_HANDLE, kGeneral},
                         {3, kStorage, radiance.view, VK_NULL_HANDLE, kGeneral}});
    detail::WriteImages(r.vk, relocateSet,
                        {{0, kStorage, rayData.view, VK_NULL_HANDLE, kGeneral},
                         {1, kStorage, probeOffsets.view, VK_NULL_HANDLE, kGeneral}});
    // Binding 7 needs a valid view even when there is no reflection image, so the GI view fills
    // in. WritesGlossy is false in that case, and the shader is told so through cameraPos.w.
    const VkImageView glossy = r.rtReflections->image.view ? r.rtReflections->image.view : gi.view;
    detail::WriteImages(r.vk, applySet,
                        {{0, kSampled, irradiance.view, sampler, kGeneral},
                         {1, kStorage, gi.view, VK_NULL_HANDLE, kGeneral},
                         {2, kSampled, r.depthTarget.view, sampler, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
                         {3, kSampled, r.normalGBuffer.view, sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
                         {4, kSampled, distance.view, sampler, kGeneral},
                         {5, kStorage, probeOffsets.view, VK_NULL_HANDLE, kGeneral},
                         {6, kSampled, radiance.view, sampler, kGeneral},
                         {7, kStorage, glossy, VK_NULL_HANDLE, kGeneral}});
}

bool DDGIPass::Active(const RendererCore& r) const { return ready && r.settings.ddgiEnabled; }

// Running RT reflections take priority: they own the reflection image, so the probes write it only
// when that pass is inactive and the image exists.
bool DDGIPass::WritesGlossy(const RendererCore& r) const {
    return Active(r) && r.settings.ddgiGlossy && r.rtReflections->image.view && !r.rtReflections->Active(r);
}

// The set is bound at index 0 and the push data starts at offset 0. The byte count must match the
// push block of the given pipeline; no barrier is recorded, so callers order dependent dispatches
// themselves.
void DDGIPass::Dispatch(VkCommandBuffer cmd, IRHIPipeline* pipeline, VkDescriptorSet set, const void* push,
                        uint32_t bytes, uint32_t x, uint32_t y) {
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, bytes, push);
    vkCmdDispatch(cmd, x, y, 1);
}

// The order is trace, update, apply, relocate, with a barrier wherever a step reads what an
// earlier one wrote. The checks come before the timer and the first barrier, so a false return
// leaves neither open.
bool DDGIPass::Record(RendererCore& r) {
    if (!Active(r) || !r.vk || !r.vk->vkCmdTraceRaysKHR || !r.normalGBuffer.image) return false;
    // Tracing needs a built acceleration structure with at least one instance; an empty scene
    // makes the pass report that it did not run.
    if (!r.rayTracing->tlas || r.rayTracing->tlasAddress == 0 || r.rayTracing->tlasInstanceCount == 0) return false;
    RTReflectionPass& refl = *r.rtReflections;
    GpuImage& gi = r.rtgi->image;
    if (!gi.image || !refl.PrepareSharedSets(r)) return false;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const uint32_t timer = r.BeginGPUTimer("RT-GI");
    // The GI image becomes writable, the normals readable (and the depth's writes visible).
    RecordRTShadeBarriers(r, cmd, gi.image, true);

    // The same rotation in the trace, the update and the relocation.
    const glm::mat4 rotation = ddgi::RayRotation(frameIndex);
    const float maxDist = r.settings.rtgiMaxDist;
    RTShadePush trace = MakeRTShadePush(r, maxDist, 0.0f, frameIndex);
    // The probe trace reuses the shared push block with other contents: the matrix slot carries
    // the ray rotation, the camera slot the grid origin and frame number, and params the ray
    // length followed by the spacing.
    trace.invViewProj = rotation;
    trace.cameraPos = glm::vec4(r.settings.ddgiOrigin, static_cast<float>(frameIndex));
    trace.params = glm::vec4(maxDist, r.settings.ddgiSpacing);
    // The trace size equals the ray data image, 64 x 256, which makes 16384 rays per run.
    RecordRTShadeTrace(r, cmd, probeTrace, refl.pipelineLayout, probeSet, refl.shared, trace, ddgi::kRaysPerProbe,
                       ddgi::kProbeCount);
    // The update must not read ray data before the trace has written it. Fragment work is part of
    // the source, so compute writes below also wait for earlier fragment shader reads.
    MemoryBarrier(cmd, kRayStage | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, kCompute,
                  VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                  VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);

    const bool glossy = r.settings.ddgiGlossy;
    UpdatePush update{r.settings.ddgiBlend, 0, maxDist, static_cast<int32_t>(frameIndex), rotation};
    const glm::uvec2 irrGroups = ddgi::AtlasGroups(ddgi::kIrradianceRes);
    const glm::uvec2 distGroups = ddgi::AtlasGroups(ddgi::kDistanceRes);
    // Each row is one phase, and the barrier comes after the row. Dispatches inside a row may
    // overlap, so they must not depend on each other; a step that needs another's result belongs
    // in the second row. Modes 4 and 5 are left out when glossy is off.
    const struct {
        int32_t mode;
        glm::uvec2 groups;
        bool run;
    } phases[2][3] = {{{0, irrGroups, true}, {1, distGroups, true}, {4, irrGroups, glossy}},
                      {{2, irrGroups, true}, {3, distGroups, true}, {5, irrGroups, glossy}}};
    for (const auto& phase : phases) {
        for (const auto& step : phase) {
            if (!step.run) continue;
            update.mode = step.mode;
            Dispatch(cmd, updatePipeline.get(), updateSet, &update, sizeof(update), step.groups.x, step.groups.y);
        }
        // After the first phase this lets the second read the new texels; after the second it does
        // the same for the apply pass.
        MemoryBarrier(cmd, kCompute, kCompute, VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);
    }

    // The apply set always binds the reflection image, so it is in the general layout while it runs.
    const VkImage reflImage = refl.image.image;
    const bool writesGlossy = WritesGlossy(r);
    // The image is expected in the shader-read layout on entry. It is moved even when nothing
    // glossy is written, because the descriptor names the general layout, and the matching barrier
    // after the dispatch moves it back for fragment shaders.
    if (reflImage) {
        vulkan::RecordImageBarrier(cmd,
                                   {reflImage, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                                    VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_WRITE_BIT, kColor},
                                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, kCompute);
    }
    ApplyPush apply{};
    // The inverse comes from the view-projection without jitter, so positions rebuilt from depth
    // do not shift with the per-frame offset.
    apply.invViewProj = glm::inverse(r.unjitteredViewProj);
    apply.gridOrigin = glm::vec4(r.settings.ddgiOrigin, 0.0f);
    apply.gridSpacing = glm::vec4(r.settings.ddgiSpacing, 0.0f);
    apply.cameraPos = glm::vec4(r.cameraPosition, writesGlossy ? 1.0f : 0.0f);
    apply.renderSize[0] = static_cast<int32_t>(gi.width);
    apply.renderSize[1] = static_cast<int32_t>(gi.height);
    // One group per 8 x 8 pixels, rounded up: a width of 1918 gives 240 groups. renderSize carries
    // the exact size, since the last group can reach past the edge.
    Dispatch(cmd, applyPipeline.get(), applySet, &apply, sizeof(apply), (gi.width + 7) / 8, (gi.height + 7) / 8);
    if (reflImage) {
        vulkan::RecordImageBarrier(cmd,
                                   {reflImage, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                    VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                                   kCompute, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    }

    // Relocation runs after the apply pass, so this frame is shaded with the offsets its rays were
    // traced from; the moved positions take effect in the next run. The barrier keeps the new
    // offsets from being written while the apply pass still reads the old ones.
    if (r.settings.ddgiRelocate) {
        MemoryBarrier(cmd, kCompute, kCompute, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                      VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);
        const RelocatePush relocate{rotation, glm::vec4(r.settings.ddgiSpacing, 0.0f)};
        // The 256 probes are split into (256 + 63) / 64 = 4 groups.
        Dispatch(cmd, relocatePipeline.get(), relocateSet, &relocate, sizeof(relocate),
                 (ddgi::kProbeCount + 63) / 64, 1);
    }
    // Next frame's trace reads the offsets and rewrites the ray data the passes above read.
    MemoryBarrier(cmd, kCompute, kRayStage, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                  VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);
    // Counterpart of the call with true at the start: it hands the GI image back once the last
    // pass here is done with it.
    RecordRTShadeBarriers(r, cmd, gi.image, false);
    r.EndGPUTimer(timer);
    // Counts only recorded runs, so a frame that returned early does not skip a rotation.
    ++frameIndex;
    return true;
}

// The pipeline and the pool are destroyed right away, so the GPU must have finished all work that
// uses them. Clearing each handle matters as much as freeing it, because Setup creates only what
// it finds null.
void DDGIPass::Destroy(RendererCore& r) {
    if (probeTrace.pipeline && r.vk) vkDestroyPipeline(r.vk->device, probeTrace.pipeline, nullptr);
    probeTrace = RTShadePipeline{};
    updatePipeline.reset();
    applyPipeline.reset();
    relocatePipeline.reset();
    updateShader.reset();
    applyShader.reset();
    relocateShader.reset();
    // With ready false, Active, Record and UpdateDescriptors all refuse to touch the released
    // objects.
    ready = false;
    frameIndex = 0;
    if (!r.vk) return;
    if (pool) vkDestroyDescriptorPool(r.vk->device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    // Destroying the pool frees its sets, so the handles are just cleared. A stale updateSet would
    // make the next Setup skip allocating all three compute sets.
    probeSet = updateSet = applySet = relocateSet = VK_NULL_HANDLE;
    detail::DestroySetLayout(r.vk, updateLayout);
    detail::DestroySetLayout(r.vk, applyLayout);
    detail::DestroySetLayout(r.vk, relocateLayout);
    for (GpuImage* image : {&rayData, &irradiance, &distance, &probeOffsets, &radiance}) detail::DestroyGpuImage(r.vk, *image);
    detail::DestroySampler(r.vk, sampler);
}

}  // namespace zorv::rhi
