/*
 * Path traces the scene into a floating-point accumulation image over many frames and copies the
 * result, denoised or raw, over the renderer's scene colour. Create builds the targets, pipeline,
 * buffers and descriptor sets in dependency order, and Resize rebuilds the size-dependent images
 * and rewrites the sets that name them. Each frame Record uploads geometry addresses and lights,
 * refreshes the sky table, traces, optionally denoises and copies. The sample count ties the
 * frames together: it restarts with a new target or a moved camera and goes to the shaders with
 * the push data. The sky table and the denoiser are optional, so failing to build their pipelines
 * does not stop tracing.
 */
#include "rhi/private/renderer/PathTracerPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/RayTracingCommon.h"
#include "rhi/private/renderer/RayTracingScene.h"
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

// One mip level and one array layer, which is all that the images put through layout transitions
// here use.
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkPipelineStageFlags kRayStage = VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR;
// Per mesh slot: the vertex and the index buffer's device address.
constexpr uint64_t kGeometryTableBytes = uint64_t(kMeshSlotCount) * 16;


// A null buffer gives address 0, the same value that the geometry table holds for slots with no
// geometry.
uint64_t AddressOf(const IRHIBuffer* buffer) {
    // The cast is unchecked, so the buffer must come from the Vulkan backend.
    return buffer ? static_cast<const vulkan::VulkanBuffer*>(buffer)->deviceAddress : 0;
}



}  // namespace

// Replaces the accumulation image with a cleared one at the current render size and restarts the
// sample count. The early return leaves an existing target alone, but a later failure leaves none,
// because the old image is destroyed first. WillTrace tests accum.image for that reason.
bool PathTracerPass::CreateTarget(RendererCore& r) {
    if (!r.vk || r.renderWidth == 0 || r.renderHeight == 0) return false;
    detail::DestroyGpuImage(r.vk, accum);
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    // Storage is for the trace and the denoiser, transfer source for the copy into the scene
    // colour, and transfer destination for the clear below.
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                 VK_IMAGE_USAGE_STORAGE_BIT;
    spec.debugName = "PathTracerAccum";
    if (!detail::CreateGpuImage(r.vk, spec, accum)) {
        core::Log<"Rendering">(LogLevel::Warning, "Path tracer: accumulation target {}x{} could not be created",
                               r.renderWidth, r.renderHeight);
        return false;
    }
    accum.width = r.renderWidth;
    accum.height = r.renderHeight;
    const VkImage image = accum.image;
    // The clear also moves the new image out of its undefined layout into GENERAL, which is the
    // layout WriteSets declares for it and which Record expects at the start of a frame.
    const bool cleared = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
        detail::RecordClearColorImage(
            cmd, image, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
            {VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, kRayStage});
    });
    if (!cleared) {
        detail::DestroyGpuImage(r.vk, accum);
        return false;
    }
    // These sizes drive the trace, the denoise dispatch and the copy extent, so they change only
    // once the new image is usable.
    accumWidth = accum.width;
    accumHeight = accum.height;
    // The new image holds no samples, so a count kept from the old one would describe data that is
    // gone.
    sampleCount = 0;
    return true;
}

// Points the descriptor sets at the current images, buffers and TLAS. It has to run again whenever
// one of those views or handles is replaced, as Resize does after making a new target. If a
// resource of the main set is missing, nothing is written at all, which lets Resize call this even
// when Create stopped before allocating the sets.
void PathTracerPass::WriteSets(RendererCore& r) {
    if (!r.vk || !set || !accum.view || !linearSampler || !r.atmosphere->skyViewLut.view || !envCdf.view ||
        !lightBuffer || !emissiveBuffer || !r.rayTracing->tlas) {
        return;
    }
    detail::WriteAccelerationStructure(r.vk, set, 0, r.rayTracing->tlas);
    detail::WriteImages(r.vk, set,
                        {{1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, accum.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                         {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.atmosphere->skyViewLut.view, linearSampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
                         {3, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, envCdf.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    detail::WriteBuffers(r.vk, set,
                         {{4, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, lightBuffer.get(), VK_WHOLE_SIZE},
                          {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, emissiveBuffer.get(), VK_WHOLE_SIZE}});
    // Each frame slot has its own geometry set, pairing that slot's address table with the same
    // slot's instance materials.
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
        if (!geometrySets[i] || !geometryTables[i] || !r.rayTracing->rtInstanceMaterialBuffers[i]) continue;
        detail::WriteBuffers(r.vk, geometrySets[i],
                             {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometryTables[i].get(), VK_WHOLE_SIZE},
                              {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, r.rayTracing->rtInstanceMaterialBuffers[i].get(),
                               VK_WHOLE_SIZE}});
    }
}

// Builds the set layouts, pipeline layout, pipeline and shader binding table. Create must have
// checked the bindless registry first, because its layout is used here without a test.
bool PathTracerPass::CreatePipeline(RendererCore& r) {
    // Binding numbers and types must agree with WriteSets. Only ray generation can see this set,
    // so a hit or miss shader that needs the lights or the TLAS would need its stage flag added
    // here.
    setLayout = detail::CreateSetLayout(
        r.vk, {{0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
               {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
               {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
               {3, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
               {4, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
               {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_RAYGEN_BIT_KHR}});
    // This set is separate because it varies per frame slot and is read by the closest-hit stage,
    // while the set above is shared by all frames.
    geometrySetLayout = detail::CreateSetLayout(
        r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
               {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}});
    if (!setLayout || !geometrySetLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "Path tracer: descriptor set layouts could not be created");
        return false;
    }
    // The order of the layouts fixes the set numbers: 0 for the main set, 1 for geometry, 2 for
    // bindless. Record binds its three sets in the same order. Push constants are visible to ray
    // generation only, so Record has to push with exactly that stage flag.
    pipelineLayout = detail::CreatePipelineLayout(r.vk, {setLayout, geometrySetLayout, r.bindlessRegistry->layout},
                                                  {VK_SHADER_STAGE_RAYGEN_BIT_KHR, 0, kPTPushBytes}, "Path tracer");
    if (!pipelineLayout) return false;

    // Stages: ray generation, surface miss, shadow miss, surface closest hit.
    const detail::RayTracingShader shaders[4] = {{BuiltinShader::PtRgen, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
                                                 {BuiltinShader::PtMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                                 {BuiltinShader::RtVisibilityMiss, VK_SHADER_STAGE_MISS_BIT_KHR},
                                                 {BuiltinShader::PtHit, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR}};
    VkResult result = VK_SUCCESS;
    pipeline = detail::CreateRayTracingPipeline(r.vk, pipelineLayout, shaders, 1, result);
    if (!pipeline) {
        // A null pipeline with a success code has no Vulkan error to report, so nothing is logged
        // here in that case.
        if (result != VK_SUCCESS) {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create path tracer pipeline ({})",
                                   static_cast<int>(result));
        }
        return false;
    }
    // The table is built from the same shader array as the pipeline, which keeps the two in the
    // same order. A shader added or moved in the array affects both.
    return detail::BuildShaderBindingTable(r.vk, r.device.get(), pipeline, shaders, "Path tracer", sbt);
}

// Prepares the compute pass that fills the 64x32 sky table. The result says whether the image
// exists, not whether the table can be built: false stops Create, while true with envIsReady still
// unset lets tracing go on with the feature switched off in the push data.
bool PathTracerPass::SetupEnvIS(RendererCore& r) {
    if (!r.vk) return false;
    // An image left by an earlier Create that failed later on is kept. Its size does not depend on
    // the render size, so Resize never touches it.
    if (!envCdf.image) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = 64;
        spec.height = 32;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
        spec.debugName = "PathTracerEnvCdf";
        if (!detail::CreateGpuImage(r.vk, spec, envCdf)) {
            core::Log<"Rendering">(LogLevel::Warning, "Path-tracer env-IS: CDF image could not be created");
            return false;
        }
        envCdf.width = 64;
        envCdf.height = 32;
        const VkImage image = envCdf.image;
        // The clear gives the image defined contents and the GENERAL layout, which the trace's set
        // needs even if the compute pass never runs.
        const bool cleared = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
            detail::RecordClearColorImage(cmd, image, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
                                          {VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                                           VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT});
        });
        if (!cleared) {
            detail::DestroyGpuImage(r.vk, envCdf);
            return false;
        }
    }
    // From here on the image exists, so the path tracer's set can bind it
    // whether or not the table can be built.
    envShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::PtEnvCdf, ShaderStage::Compute);
    if (!envShader) {
        core::Log<"Rendering">(LogLevel::Warning, "Path-tracer env-IS: CDF shader load failed");
        return true;
    }
    envSetLayout = detail::CreateSetLayout(r.vk, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_COMPUTE_BIT},
                                                  {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    if (!envSetLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "Path-tracer env-IS: CDF set layout failed");
        return true;
    }
    envPipeline = detail::CreateComputePipeline(r.vk, envShader.get(), {envSetLayout});
    if (!envPipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Path-tracer env-IS: CDF pipeline init failed");
        return true;
    }
    envSet = r.AllocateSet(envSetLayout);
    if (!envSet) {
        core::Log<"Rendering">(LogLevel::Warning, "Path-tracer env-IS: CDF descriptor set alloc failed");
        return true;
    }
    // Create has already checked the sampler and the sky-view LUT's view before calling this, so
    // both can be written without a test.
    detail::WriteImages(r.vk, envSet,
                        {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.atmosphere->skyViewLut.view, linearSampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
                         {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, envCdf.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    // Set only after every step has succeeded. DispatchEnvCdf and BuildPush both test this flag,
    // so the shader is not told to use a table that nothing fills.
    envIsReady = true;
    core::Log<"Rendering">(LogLevel::Info, "Path-tracer env-IS ready ({}x{} luminance CDF)", 64, 32);
    return true;
}

// Rebuilds the sky table inside the frame's command buffer, before the trace that reads it. When
// it returns early no commands are recorded, and the table keeps its earlier contents.
void PathTracerPass::DispatchEnvCdf(RendererCore& r, VkCommandBuffer cmd) {
    if (!envIsReady || !settings.envIsEnabled || !envPipeline) return;
    // The last trace's reads, and this frame's sky-view LUT, before the table is rewritten.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    before.srcAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    before.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    vkCmdPipelineBarrier(cmd, kRayStage | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         0, 1, &before, 0, nullptr, 0, nullptr);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(envPipeline.get()));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineLayoutHandle(envPipeline.get()), 0, 1,
                            &envSet, 0, nullptr);
    // One workgroup whatever the render size, since the table has fixed dimensions.
    vkCmdDispatch(cmd, 1, 1, 1);
    VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    after.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    after.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    // Makes the new table visible to the ray-tracing stage. Without it the trace could read texels
    // still being written.
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, kRayStage, 0, 1, &after, 0, nullptr, 0, nullptr);
    ++envCdfBuilds;
}

// Recreates the two images that the filter passes alternate between, then rewrites the denoise
// sets. If the second image fails, the first stays allocated until the next call or Destroy frees
// it. The accumulation image must already have its new size, because its view is written into the
// same sets.
bool PathTracerPass::CreateDenoiseTargets(RendererCore& r) {
    for (GpuImage& image : denoisePing) detail::DestroyGpuImage(r.vk, image);
    const char* names[2] = {"PathTracerDenoiseA", "PathTracerDenoiseB"};
    for (size_t i = 0; i < denoisePing.size(); ++i) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = r.renderWidth;
        spec.height = r.renderHeight;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                     VK_IMAGE_USAGE_STORAGE_BIT;
        spec.debugName = names[i];
        if (!detail::CreateGpuImage(r.vk, spec, denoisePing[i])) return false;
        denoisePing[i].width = r.renderWidth;
        denoisePing[i].height = r.renderHeight;
    }
    const VkImage a = denoisePing[0].image, b = denoisePing[1].image;
    // Both images are cleared in one submission and end in GENERAL, the layout that the sets
    // declare for reading as well as writing.
    const bool cleared = detail::SubmitOneTime(r.vk, [a, b](VkCommandBuffer cmd) {
        for (VkImage image : {a, b}) {
            detail::RecordClearColorImage(cmd, image, VkClearColorValue{{0.0f, 0.0f, 0.0f, 0.0f}},
                                          {VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                                           VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT});
        }
    });
    if (!cleared) {
        for (GpuImage& image : denoisePing) detail::DestroyGpuImage(r.vk, image);
        return false;
    }
    WriteDenoiseSets(r);
    return true;
}

// Gives each of the three passes a set of its own, so Record only has to switch sets between
// passes instead of updating descriptors while commands are being recorded.
void PathTracerPass::WriteDenoiseSets(RendererCore& r) {
    if (!denoisePing[0].view || !denoisePing[1].view || !accum.view || !r.normalGBuffer.view || !linearSampler) return;
    // (in, out): accumulation -> A, A -> B, B -> A; every pass also reads the raw accumulation.
    const VkImageView ins[3] = {accum.view, denoisePing[0].view, denoisePing[1].view};
    const VkImageView outs[3] = {denoisePing[0].view, denoisePing[1].view, denoisePing[0].view};
    // Pass 0 reads the accumulation and writes A, pass 1 reads A and writes B, pass 2 reads B and
    // writes A. The result therefore ends in denoisePing[0], the image Record copies from. An even
    // number of passes would end in B and need that choice changed.
    for (uint32_t i = 0; i < 3; ++i) {
        if (!denoiseSets[i]) return;
        detail::WriteImages(r.vk, denoiseSets[i],
                            {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, ins[i], VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                             {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, outs[i], VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                             {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.normalGBuffer.view, linearSampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
                             {3, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, accum.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    }
}

// Builds the denoiser's pipeline, sets and images. Any failure leaves denoiseReady false, which
// makes DispatchDenoise decline and Record copy the raw accumulation.
bool PathTracerPass::SetupDenoiser(RendererCore& r) {
    if (!r.vk) return false;
    denoiseShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::PtDenoise, ShaderStage::Compute);
    if (!denoiseShader) return false;
    denoiseSetLayout =
        detail::CreateSetLayout(r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT},
                                       {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT},
                                       {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_COMPUTE_BIT},
                                       {3, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    if (!denoiseSetLayout) return false;
    denoisePipeline = detail::CreateComputePipeline(r.vk, denoiseShader.get(), {denoiseSetLayout});
    if (!denoisePipeline) return false;
    // The loop variable hides the member of the same name, so the path tracer's main set is not
    // changed here.
    for (VkDescriptorSet& set : denoiseSets) {
        set = r.AllocateSet(denoiseSetLayout);
        if (!set) {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate path-tracer denoise descriptor sets");
            return false;
        }
    }
    // Comes after the allocation loop because creating the targets ends by writing the sets.
    if (!CreateDenoiseTargets(r)) return false;
    denoiseReady = true;
    core::Log<"Rendering">(LogLevel::Info, "Path-tracer denoiser ready ({} a-trous passes)", 3);
    return true;
}

// Filters the accumulation into denoisePing[0] and reports whether it did. Every reason to decline
// is tested before the first command, so after a false result the normal buffer is still in its
// attachment layout and the caller can use the accumulation directly.
bool PathTracerPass::DispatchDenoise(RendererCore& r, VkCommandBuffer cmd) {
    if (!denoiseReady || !settings.denoiseEnabled || !denoisePipeline || !r.normalGBuffer.image) return false;
    // The normal buffer must arrive in the colour attachment layout. It is borrowed for sampling
    // and handed back in the same layout at the end.
    const vulkan::ImageTransition normals{r.normalGBuffer.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                          VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor};
    // One call does two jobs: it moves the normals to a readable layout, and its memory barrier
    // makes the trace's writes to the accumulation visible to the first compute pass.
    vulkan::RecordImageBarriers(cmd, {normals},
                                kRayStage | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                                VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                                {VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT});
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(denoisePipeline.get()));
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(denoisePipeline.get());
    for (uint32_t pass = 0; pass < 3; ++pass) {
        // Each pass reads what the one before it wrote, and pass 2 also overwrites A, which pass 1
        // was reading. The barrier orders both.
        if (pass > 0) {
            VkMemoryBarrier between{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
            between.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
            between.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
            vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1,
                                 &between, 0, nullptr, 0, nullptr);
        }
        // The sample count has not been raised for this frame yet, so the first frame after a
        // restart passes 0.
        const PTDenoisePush push = PTDenoisePass(settings, pass, accumWidth, accumHeight, sampleCount);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &denoiseSets[pass], 0, nullptr);
        vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
        // Rounds up to whole 8x8 groups so that the right and bottom edges are covered. At
        // 1920x1080 this gives 240x135 groups, and at 1920x1081 the last row of pixels brings it
        // to 136.
        vkCmdDispatch(cmd, (accumWidth + 7) / 8, (accumHeight + 7) / 8, 1);
    }
    vulkan::RecordImageBarrier(cmd,
                               vulkan::Reversed(normals, VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT),
                               VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    ++denoisedFrames;
    return true;
}

// Brings the pass up once and returns true at once if it is already ready. The order matters:
// WriteSets needs the target, the sky table image, both light buffers and the sets, and the sets
// need the layouts from CreatePipeline. False means the pass stays inert, since WillTrace requires
// ready.
bool PathTracerPass::Create(RendererCore& r) {
    if (ready) return true;
    if (!r.vk || !r.device || r.renderWidth == 0 || r.renderHeight == 0) return false;
    if (!linearSampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_LINEAR;
        linearSampler = detail::CreateSampler(r.vk, s);
    }
    if (!linearSampler) return false;
    if (!accum.image && !CreateTarget(r)) return false;
    if (!HasPipelines(r)) {
        core::Log<"Rendering">(LogLevel::Info, "Path tracer: hardware not available \u2014 inert");
        return false;
    }
    if (!r.atmosphere->skyViewLut.view) return false;
    if (!r.rayTracing->tlas || !r.rayTracing->rtInstanceMaterialBuffers[0]) {
        core::Log<"Rendering">(LogLevel::Warning, "Path tracer: RT chit/material sets not ready \u2014 skipping");
        return false;
    }
    if (!r.bindlessRegistry || !r.bindlessRegistry->layout || !r.bindlessRegistry->set) {
        core::Log<"Rendering">(LogLevel::Warning, "Path tracer: bindless registry unavailable \u2014 skipping");
        return false;
    }
    if (!SetupEnvIS(r)) return false;
    if (!CreatePipeline(r)) return false;

    // The light and emissive buffers have fixed sizes and are refilled by Record, so a change of
    // lights does not replace a buffer and the descriptors stay valid.
    lightBuffer = r.device->CreateBuffer(BufferUsage::Storage, kPTLightBufferBytes, nullptr);
    if (!lightBuffer) core::Log<"Rendering">(LogLevel::Warning, "Path tracer: light buffer create failed");
    emissiveBuffer = r.device->CreateBuffer(BufferUsage::Storage, kPTEmissiveBufferBytes, nullptr);
    if (!emissiveBuffer) {
        core::Log<"Rendering">(LogLevel::Warning, "Path tracer: emissive-triangle buffer create failed");
    }
    if (!lightBuffer || !emissiveBuffer) return false;
    // One table per frame slot, so filling this frame's table does not overwrite one that another
    // frame in flight may still be reading.
    for (auto& table : geometryTables) {
        table = r.device->CreateBuffer(BufferUsage::Storage, kGeometryTableBytes, nullptr);
        if (!table) {
            core::Log<"Rendering">(LogLevel::Warning, "Path tracer: mesh address table create failed");
            return false;
        }
    }
    set = r.AllocateSet(setLayout);
    for (auto& s : geometrySets) s = set ? r.AllocateSet(geometrySetLayout) : VK_NULL_HANDLE;
    if (!set || !geometrySets[kFramesInFlight - 1]) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to allocate path tracer descriptor set");
        return false;
    }
    WriteSets(r);
    // Set before the denoiser is tried, because tracing does not depend on it.
    ready = true;
    core::Log<"Rendering">(LogLevel::Info, "Path tracer ready ({}x{} RGBA16F; SBT {} B)", accumWidth, accumHeight,
                           sbt.bytes);
    // Optional: without it the raw mean is shown.
    if (!SetupDenoiser(r)) {
        core::Log<"Rendering">(LogLevel::Warning, "Path-tracer denoiser setup failed — copying raw accumulation");
    }
    return true;
}

// Call this after the renderer has rebuilt its own targets: the render size and the normal
// buffer's view are read here. The accumulation target comes first, since both the main set and
// the denoise sets refer to its view.
void PathTracerPass::Resize(RendererCore& r) {
    // Create makes the sampler before anything else, so without one there is nothing to resize.
    if (!linearSampler) return;
    if (!CreateTarget(r)) {
        // Without a target nothing can be traced; the raster frame shows.
        ready = false;
        return;
    }
    WriteSets(r);
    if (denoiseReady && !CreateDenoiseTargets(r)) {
        core::Log<"Rendering">(LogLevel::Warning, "Path-tracer denoiser targets lost on resize — copying raw accumulation");
        denoiseReady = false;
    }
}

// The one test of whether this frame will be path traced. Record uses it too, so a caller that
// asks beforehand gets the same answer as long as the state does not change in between. An empty
// TLAS counts as nothing to trace.
bool PathTracerPass::WillTrace(const RendererCore& r) const {
    return ready && enabled && accum.image && r.vk && r.vk->vkCmdTraceRaysKHR && r.rayTracing->tlas &&
           r.rayTracing->tlasInstanceCount > 0 && r.hdrTarget.image;
}

// Packs settings, camera and sun into the push constants. Spare vector components carry unrelated
// scalars, so the position of each value is part of the contract with the shader.
PTPushData PathTracerPass::BuildPush(const RendererCore& r) const {
    const PathTracerSettings& s = settings;
    PTPushData p;
    p.invViewProj = glm::inverse(r.unjitteredViewProj);
    // The fourth component is the number of frames already accumulated, 0 on the first frame after
    // a restart.
    p.cameraPos = glm::vec4(r.cameraPosition, static_cast<float>(sampleCount));
    // Normalizing a zero vector would divide by zero and spread NaN through the image, so a zero
    // sun direction becomes straight up.
    const glm::vec3 sun = glm::length(r.settings.sunDirection) > 0.0f ? glm::normalize(r.settings.sunDirection)
                                                                       : glm::vec3(0.0f, 1.0f, 0.0f);
    p.sunDirection = glm::vec4(sun, s.sssG);
    p.sunColor = glm::vec4(r.settings.sunColor, r.settings.sunIntensity);
    // The sun size goes over as a cosine, with the factor turning degrees into radians: a setting
    // of 60 would give 0.5, and 0 gives 1. The last component is the switch for the sky table.
    p.params = glm::vec4(static_cast<float>(s.maxBounces), 10000.0f, std::cos(s.sunSizeDeg * 0.017453292f),
                         envIsReady && s.envIsEnabled ? 1.0f : 0.0f);
    p.params2 = glm::vec4(maxDispersion, s.dofAperture, s.dofFocus, static_cast<float>(s.dofBlades));
    p.params3 = glm::vec4(s.cameraVelocity, s.fogDensity);
    p.params4 = glm::vec4(s.fogG, s.fogColor);
    p.params5 = glm::vec4(s.fogFalloff, s.fogAlbedo, 0.0f, 0.0f);
    // The second component is a placeholder that Record overwrites with the dispatch index.
    p.params6 = glm::vec4(s.adaptiveSensitivity, 0.0f, 0.0f, 0.0f);
    p.params7 = glm::vec4(s.thinGlass ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    return p;
}

// Records the whole path-traced frame. It must run outside a render pass, after rasterization,
// with the scene colour and normal buffer in the colour attachment layout; both are back in that
// layout when it ends.
void PathTracerPass::Record(RendererCore& r) {
    if (!WillTrace(r)) return;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    // Samples from another view cannot be averaged with new ones. The comparison uses the
    // unjittered matrix, because per-frame jitter would look like camera movement and restart
    // accumulation every frame. Only the camera is covered here; other changes that affect the
    // image must reset the count themselves.
    if (PTViewProjChanged(prevViewProj, r.unjitteredViewProj)) {
        sampleCount = 0;
        prevViewProj = r.unjitteredViewProj;
    }

    // Where each slot's geometry is this frame (a re-upload moves it).
    std::vector<uint64_t> table(size_t(kMeshSlotCount) * 2, 0);
    // Slot id takes entries 2*id for vertices and 2*id+1 for indices, so slot 3 uses entries 6 and
    // 7, at byte 48. Slots without a BLAS keep zeros.
    for (uint32_t id = 0; id < kMeshSlotCount; ++id) {
        if (!r.rayTracing->HasBLAS(id)) continue;
        table[size_t(id) * 2] = AddressOf(r.meshes[id].vertexBuffer.get());
        table[size_t(id) * 2 + 1] = AddressOf(r.meshes[id].indexBuffer.get());
    }
    geometryTables[r.frameIndex]->UpdateData(table.data(), table.size() * sizeof(uint64_t), 0);
    const auto lights = BuildPTLightBuffer(settings);
    lightBuffer->UpdateData(lights.data(), lights.size(), 0);
    const std::vector<uint8_t> emissive = BuildPTEmissiveUpload(settings, emitters);
    emissiveBuffer->UpdateData(emissive.data(), emissive.size(), 0);

    // The last copy out of the target, and this frame's sky-view LUT, come before the trace.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    before.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    before.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, kRayStage, 0, 1,
                         &before, 0, nullptr, 0, nullptr);
    // Has to come before the trace, which samples the table, and before the ray-tracing pipeline
    // and sets are bound.
    DispatchEnvCdf(r, cmd);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, pipeline);
    const VkDescriptorSet sets[3] = {set, geometrySets[r.frameIndex], r.bindlessRegistry->set};
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, pipelineLayout, 0, 3, sets, 0, nullptr);

    // Built after the camera check above, so the sample count it carries already reflects a
    // restart.
    PTPushData push = BuildPush(r);
    const uint32_t dispatches = PTDispatchCount(settings);
    for (uint32_t i = 0; i < dispatches; ++i) {
        // All dispatches of a frame work on the same accumulation image, so each must see the
        // writes of the one before.
        if (i > 0) {
            VkMemoryBarrier between{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
            between.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
            between.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
            vkCmdPipelineBarrier(cmd, kRayStage, kRayStage, 0, 1, &between, 0, nullptr, 0, nullptr);
        }
        // Only the index differs between dispatches. With four of them the shader sees 0, 1, 2 and
        // 3 with the same sample count.
        push.params6.y = static_cast<float>(i);
        vkCmdPushConstants(cmd, pipelineLayout, VK_SHADER_STAGE_RAYGEN_BIT_KHR, 0, kPTPushBytes, &push);
        detail::TraceRays(r.vk, cmd, sbt, accumWidth, accumHeight);
    }

    const bool denoised = DispatchDenoise(r, cmd);
    // The copy source and the stage that last wrote it must be chosen together. A barrier waiting
    // on the wrong stage would let the copy start before the writes finish.
    const VkImage source = denoised ? denoisePing[0].image : accum.image;
    const VkPipelineStageFlags sourceStage = denoised ? VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT : kRayStage;
    // The mean replaces the scene colour; the source is read as a copy source and
    // goes back to GENERAL for the next frame's trace.
    const vulkan::ImageTransition toCopy[2] = {
        {source, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_WRITE_BIT,
         VK_ACCESS_TRANSFER_READ_BIT, kColor},
        {r.hdrTarget.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
         VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, kColor}};
    vulkan::RecordImageBarriers(cmd, toCopy, sourceStage | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkImageCopy copy{};
    copy.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // Clamped to the smaller image in each direction, because a copy region may not reach outside
    // either one. A 1920x1080 source and a 1280x720 target copy 1280x720 texels, cropped and not
    // scaled.
    copy.extent = {std::min(accumWidth, r.hdrTarget.width), std::min(accumHeight, r.hdrTarget.height), 1};
    vkCmdCopyImage(cmd, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, r.hdrTarget.image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
    // Undoes both transitions, so the scene colour is an attachment again for later passes and the
    // source is back in GENERAL, as its descriptors require.
    const vulkan::ImageTransition back[2] = {
        vulkan::Reversed(toCopy[0], VK_ACCESS_TRANSFER_READ_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT),
        vulkan::Reversed(toCopy[1], VK_ACCESS_TRANSFER_WRITE_BIT,
                         VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                             VK_ACCESS_SHADER_READ_BIT)};
    vulkan::RecordImageBarriers(cmd, back, VK_PIPELINE_STAGE_TRANSFER_BIT,
                                kRayStage | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT |
                                    VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    // Raised once per recorded frame, however many dispatches it took, and only after the trace
    // and denoise push data have used the old value.
    ++sampleCount;
    ++framesTraced;
}

// Frees everything Create made and clears the handles, so it also works after a partial Create and
// the pass can be created again. Vulkan requires that no pending commands still use these objects.
// The settings and the enabled switch are not touched.
void PathTracerPass::Destroy(RendererCore& r) {
    if (r.vk) {
        const VkDevice device = r.vk->device;
        if (pipeline) vkDestroyPipeline(device, pipeline, nullptr);
        if (pipelineLayout) vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
        detail::DestroySetLayout(r.vk, setLayout);
        detail::DestroySetLayout(r.vk, geometrySetLayout);
        detail::DestroyGpuImage(r.vk, accum);
        detail::DestroyGpuImage(r.vk, envCdf);
        detail::DestroySetLayout(r.vk, envSetLayout);
        detail::DestroySetLayout(r.vk, denoiseSetLayout);
        for (GpuImage& image : denoisePing) detail::DestroyGpuImage(r.vk, image);
        detail::DestroySampler(r.vk, linearSampler);
    }
    // From here on the resets run even without a device context, so no stale handle or ready flag
    // is left behind.
    envPipeline.reset();
    envShader.reset();
    envSet = VK_NULL_HANDLE;
    envCdf = GpuImage{};
    envSetLayout = VK_NULL_HANDLE;
    envIsReady = false;
    denoisePipeline.reset();
    denoiseShader.reset();
    denoiseSetLayout = VK_NULL_HANDLE;
    denoisePing = {};
    denoiseSets.fill(VK_NULL_HANDLE);
    denoiseReady = false;
    accum = GpuImage{};
    pipeline = VK_NULL_HANDLE;
    pipelineLayout = VK_NULL_HANDLE;
    setLayout = geometrySetLayout = VK_NULL_HANDLE;
    linearSampler = VK_NULL_HANDLE;
    // The sets go back with the renderer's pool.
    set = VK_NULL_HANDLE;
    // Clearing the handles matters even though the pool owns the sets: WriteSets takes a non-null
    // handle as a set it may write to.
    geometrySets.fill(VK_NULL_HANDLE);
    sbt = detail::ShaderBindingTable{};
    lightBuffer.reset();
    emissiveBuffer.reset();
    for (auto& t : geometryTables) t.reset();
    accumWidth = accumHeight = 0;
    sampleCount = 0;
    ready = false;
}

}  // namespace zorv::rhi
