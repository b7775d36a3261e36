/*
 * Produces indirect diffuse light in three compute steps: entities are turned into a 3D distance
 * volume, a coarse grid of screen probes is gathered against it, and the probes are upsampled to
 * render resolution for the lighting set to sample. In a frame, GatherEntities fills the mapped
 * buffer of the current frame slot, then Record dispatches the steps with that slot's descriptor
 * sets. The volume, probe and upsample images are shared by all frame slots and rest in the
 * shader-read layout between recordings, while buffers and entity counts exist once per slot.
 * Create must succeed before anything runs; Resize remakes only the images that follow the render
 * extent.
 */
#include "rhi/private/renderer/RadiantGIPass.h"

#include <cstring>

#include "core/Log.h"
#include "rhi/FrameView.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RTReflectionPass.h"
#include "rhi/private/renderer/RadiantSurfaceCache.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// One mip and one layer. This also covers the whole 3D volume, since the depth slices of a 3D
// image are not array layers.
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkShaderStageFlags kCs = VK_SHADER_STAGE_COMPUTE_BIT;
constexpr VkPipelineStageFlags kCompute = VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
constexpr VkPipelineStageFlags kFragment = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
constexpr VkDescriptorType kSampled = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkDescriptorType kBuffer = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
constexpr uint32_t kLightingBinding = 3;  // uRadiantIndirect of the lighting set
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 500.0f;

// Three 16-byte vectors make the 48 bytes asserted below. Vectors of four are used throughout so
// that the C++ layout needs no padding to match the shader block.
struct VolumePush {
    glm::vec4 volumeOrigin;
    glm::vec4 voxelSize;
    glm::uvec4 counts;
};
static_assert(sizeof(VolumePush) == 48);

// A 64-byte matrix and four 16-byte vectors come to 128 bytes, the smallest push-constant limit
// Vulkan guarantees. Another member could fail on some devices, which is why the entity count
// travels in a spare vector component.
struct GatherPush {
    glm::mat4 invViewProj;
    glm::vec4 sunDirection;
    glm::vec4 sunRadiance;
    glm::uvec4 probeDims;
    glm::vec4 params;
};
static_assert(sizeof(GatherPush) == 128);

// The vectors take 48 bytes and the fractions 4 bytes per entry, so the assert below holds only
// for a probe tile of 16: 48 + 16 * 4 = 112. Changing the tile size changes this block and its
// shader counterpart.
struct UpsamplePush {
    glm::vec4 invResolution;
    glm::uvec4 probeDims;
    glm::vec4 params;
    std::array<float, radiant::kProbeTile> fractions;
};
static_assert(sizeof(UpsamplePush) == 112);

// Binds the whole buffer, header and entities, at offset zero. The descriptor has no dynamic
// offset, so each frame slot needs a set of its own.
void WriteFrameBuffer(VkDevice device, VkDescriptorSet set, uint32_t binding, VkBuffer buffer) {
    const VkDescriptorBufferInfo info{buffer, 0, radiant::kFrameBufferBytes};
    VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    w.dstSet = set;
    w.dstBinding = binding;
    w.descriptorCount = 1;
    w.descriptorType = kBuffer;
    w.pBufferInfo = &info;
    vkUpdateDescriptorSets(device, 1, &w, 0, nullptr);
}

// Covers colour images only, because the range is fixed to kColor. The access masks come before
// the stage masks, and each access must be one its stage can perform.
void Layout(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags srcAccess,
            VkAccessFlags dstAccess, VkPipelineStageFlags src, VkPipelineStageFlags dst) {
    vulkan::RecordImageBarrier(cmd, {image, from, to, srcAccess, dstAccess, kColor}, src, dst);
}

// x, y and z count workgroups, not texels. The set is bound as set 0 and the push range starts at
// byte 0, so each pipeline used here must have that shape.
void Dispatch(VkCommandBuffer cmd, IRHIPipeline* pipeline, VkDescriptorSet set, const void* push, uint32_t bytes,
              uint32_t x, uint32_t y, uint32_t z) {
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
    vkCmdPushConstants(cmd, layout, kCs, 0, bytes, push);
    vkCmdDispatch(cmd, x, y, z);
}

}  // namespace

// Steps up to the descriptor sets first test whether their object exists, so a call after a
// failure goes on from what was already made. Only a complete run sets ready.
bool RadiantGIPass::Create(RendererCore& r) {
    if (ready) return true;
    if (!r.vk || !r.device) return false;
    // WriteSets puts the views of these objects into descriptors, so the atmosphere, the scene
    // targets, the lighting set and the surface cache all have to be created before this pass.
    if (!r.atmosphere->skyViewLut.view || !r.depthTarget.view || !r.normalGBuffer.view || !r.lightingSet ||
        !r.surfaceCache->Ready()) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Radiant GI: sky-view LUT, surface cache or scene targets missing \u2014 bailing");
        return false;
    }
    if (!linearSampler) {
        detail::SamplerSpec s;
        s.maxLod = 1.0f;
        linearSampler = detail::CreateSampler(r.vk, s);
    }
    if (!nearestSampler) {
        detail::SamplerSpec s;
        s.filter = VK_FILTER_NEAREST;
        s.maxLod = 1.0f;
        nearestSampler = detail::CreateSampler(r.vk, s);
    }
    if (!linearSampler || !nearestSampler) return false;
    if (!volume.image) {
        detail::ImageSpec spec;
        spec.type = VK_IMAGE_TYPE_3D;
        spec.viewType = VK_IMAGE_VIEW_TYPE_3D;
        spec.format = VK_FORMAT_R16G16_SFLOAT;
        spec.width = spec.height = spec.depth = radiant::kVolumeSize;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                     VK_IMAGE_USAGE_STORAGE_BIT;
        spec.debugName = "RadiantGlobalSDF";
        spec.tag = "RHI/RadiantGlobalSDF";
        // Two 16-bit floats make 4 bytes per texel. The log line at the end of Create reports this
        // figure in KB.
        spec.trackedBytes = uint64_t(radiant::kVolumeSize) * radiant::kVolumeSize * radiant::kVolumeSize * 4;
        if (!detail::CreateGpuImage(r.vk, spec, volume)) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant global SDF volume creation failed");
            return false;
        }
        const VkImage image = volume.image;
        // The composite's debug views read the volume before any rebuild ran:
        // it starts as "nothing nearer than 100", the rebuild's empty answer.
        const bool moved = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
            Layout(cmd, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                   VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            // Only the first channel gets the distance; the braces leave the others at zero.
            VkClearColorValue empty{};
            empty.float32[0] = 100.0f;
            vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &empty, 1, &kColor);
            Layout(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                   kCompute | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
        });
        // Without this the test on volume.image would let a later Create skip the clear and use a
        // volume with undefined contents.
        if (!moved) {
            detail::DestroyGpuImage(r.vk, volume);
            return false;
        }
    }
    // One buffer per frame in flight, so the CPU can write one slot while the GPU still reads
    // another.
    for (vulkan::StagingBuffer& b : frameBuffers) {
        if (b.buffer) continue;
        if (!vulkan::CreateStagingBuffer(b, r.vk, radiant::kFrameBufferBytes, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT)) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant entity buffer creation failed ({} bytes)",
                                   radiant::kFrameBufferBytes);
            b.Release();
            return false;
        }
        // Until GatherEntities writes a slot for the first time, the shaders find zeros there
        // rather than leftover memory.
        std::memset(b.mapped, 0, radiant::kFrameBufferBytes);
    }
    const struct {
        std::unique_ptr<IRHIShaderModule>* module;
        BuiltinShader shader;
        const char* what;
    } shaders[3] = {{&volumeShader, BuiltinShader::RadiantGlobalSdf, "global SDF"},
                    {&gatherShader, BuiltinShader::RadiantProbeGather, "screen-probe"},
                    {&upsampleShader, BuiltinShader::RadiantProbeUpsample, "probe upsample"}};
    for (const auto& s : shaders) {
        if (!*s.module) *s.module = detail::CreateBuiltinShaderModule(r.device.get(), s.shader, ShaderStage::Compute);
        if (!*s.module) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant {} compute shader load failed", s.what);
            return false;
        }
    }
    if (!volumeLayout) volumeLayout = detail::CreateSetLayout(r.vk, {{0, kStorage, kCs}, {1, kBuffer, kCs}});
    // Binding 0 is the probe output, 1 the volume, 2 the sky view, 3 depth, 4 normals, 5 the frame
    // buffer and 6 the surface cache atlas. WriteSets must fill the same numbers with the same
    // types.
    if (!gatherLayout) {
        gatherLayout = detail::CreateSetLayout(r.vk, {{0, kStorage, kCs},
                                                      {1, kSampled, kCs},
                                                      {2, kSampled, kCs},
                                                      {3, kSampled, kCs},
                                                      {4, kSampled, kCs},
                                                      {5, kBuffer, kCs},
                                                      {6, kSampled, kCs}});
    }
    // No frame buffer is bound here, so nothing in this set differs between frame slots and a
    // single set serves them all.
    if (!upsampleLayout) {
        upsampleLayout = detail::CreateSetLayout(r.vk, {{0, kStorage, kCs}, {1, kSampled, kCs}, {2, kSampled, kCs}});
    }
    if (!volumeLayout || !gatherLayout || !upsampleLayout) return false;
    // Built after the shader and layout checks, because the rows copy raw module pointers and
    // layout handles that must already be valid.
    const struct {
        std::unique_ptr<IRHIPipeline>* pipeline;
        IRHIShaderModule* module;
        VkDescriptorSetLayout layout;
        const char* what;
    } pipelines[3] = {{&volumePipeline, volumeShader.get(), volumeLayout, "global SDF"},
                      {&gatherPipeline, gatherShader.get(), gatherLayout, "screen-probe"},
                      {&upsamplePipeline, upsampleShader.get(), upsampleLayout, "probe upsample"}};
    for (const auto& p : pipelines) {
        if (!*p.pipeline) *p.pipeline = detail::CreateComputePipeline(r.vk, p.module, {p.layout});
        if (!*p.pipeline) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant {} compute pipeline init failed", p.what);
            return false;
        }
    }
    const VkDevice device = r.vk->device;
    if (!pool) {
        // The counts add up the layouts above. Each slot has one storage image in its volume set
        // and one in its gather set, five sampled images in the gather set and a buffer in both;
        // the upsample set adds one storage and two sampled images. With two frames in flight that
        // is 5 storage, 12 sampled and 4 buffer descriptors in 5 sets. A new binding must be
        // counted here too.
        const VkDescriptorPoolSize sizes[3] = {{kStorage, 2 * kFramesInFlight + 1},
                                               {kSampled, 5 * kFramesInFlight + 2},
                                               {kBuffer, 2 * kFramesInFlight}};
        VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
        info.maxSets = 2 * kFramesInFlight + 1;
        info.poolSizeCount = 3;
        info.pPoolSizes = sizes;
        if (vkCreateDescriptorPool(device, &info, nullptr, &pool) != VK_SUCCESS) pool = VK_NULL_HANDLE;
    }
    // All sets come from one allocation that succeeds or fails as a whole, so upsampleSet alone
    // tells whether they exist.
    if (pool && !upsampleSet) {
        std::array<VkDescriptorSetLayout, 2 * kFramesInFlight + 1> layouts{};
        // Volume sets come first, then gather sets, then the upsample set; with two frames that is
        // V V G G U. The loop that hands out the results relies on the same order.
        for (uint32_t f = 0; f < kFramesInFlight; ++f) {
            layouts[f] = volumeLayout;
            layouts[kFramesInFlight + f] = gatherLayout;
        }
        layouts.back() = upsampleLayout;
        std::array<VkDescriptorSet, 2 * kFramesInFlight + 1> sets{};
        VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        alloc.descriptorPool = pool;
        alloc.descriptorSetCount = static_cast<uint32_t>(sets.size());
        alloc.pSetLayouts = layouts.data();
        if (vkAllocateDescriptorSets(device, &alloc, sets.data()) == VK_SUCCESS) {
            for (uint32_t f = 0; f < kFramesInFlight; ++f) {
                volumeSets[f] = sets[f];
                gatherSets[f] = sets[kFramesInFlight + f];
            }
            upsampleSet = sets.back();
        }
    }
    if (!upsampleSet) {
        core::Log<"Rendering">(LogLevel::Error, "Radiant GI descriptor sets could not be allocated");
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info,
                           "Radiant global SDF ready ({}^3 R16G16_SFLOAT, {} KB, world extent \u00b1{} m, max {} entities)",
                           radiant::kVolumeSize, volume.trackedBytes / 1024, static_cast<int>(radiant::kVolumeExtent),
                           radiant::kMaxEntities);
    if (!CreateExtentImages(r)) return false;
    // This has to come before WriteSets, which returns at once while ready is false and would
    // leave the descriptors unwritten.
    ready = true;
    WriteSets(r);
    return true;
}

// Makes the two images that depend on the render extent and clears them. A zero width or height
// returns false before anything is touched. The caller must have released the previous pair and
// must write the descriptor sets afterwards, since they still name the old views.
bool RadiantGIPass::CreateExtentImages(RendererCore& r) {
    if (r.renderWidth == 0 || r.renderHeight == 0) return false;
    probeGrid = radiant::ProbeGrid(r.renderWidth, r.renderHeight);
    const struct {
        GpuImage* image;
        glm::uvec2 extent;
        const char* name;
        const char* tag;
    } rows[2] = {{&probes, probeGrid, "RadiantScreenProbes", "RHI/RadiantScreenProbe"},
                 {&upsample, {r.renderWidth, r.renderHeight}, "RadiantProbeUpsample", "RHI/RadiantProbeUpsample"}};
    for (const auto& row : rows) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = row.extent.x;
        spec.height = row.extent.y;
        spec.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        spec.debugName = row.name;
        spec.tag = row.tag;
        // Four 16-bit floats make 8 bytes per texel: an upsample image of 1920x1080 counts
        // 16,588,800 bytes, logged as 16200 KB.
        spec.trackedBytes = uint64_t(row.extent.x) * row.extent.y * 8;
        if (!detail::CreateGpuImage(r.vk, spec, *row.image)) {
            core::Log<"Rendering">(LogLevel::Error, "Radiant {} image creation failed ({}x{})", row.name, row.extent.x,
                                   row.extent.y);
            return false;
        }
        // Record takes its dispatch size and the resolution it pushes from these two fields.
        row.image->width = row.extent.x;
        row.image->height = row.extent.y;
    }
    // No light until the first gather: the history and the lighting never read undefined texels.
    const VkImage images[2] = {probes.image, upsample.image};
    const bool cleared = detail::SubmitOneTime(r.vk, [&images](VkCommandBuffer cmd) {
        for (VkImage image : images) {
            Layout(cmd, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                   VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
            const VkClearColorValue black{};
            vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &kColor);
            Layout(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                   kCompute | kFragment);
        }
    });
    if (!cleared) return false;
    // The probe history was just cleared, so the ray sequence and the frame number given to the
    // gather start over with it.
    probeFrame = 0;
    core::Log<"Rendering">(LogLevel::Info, "Radiant screen probes ready ({}x{} RGBA16F, {} KB, tile {} px)", probeGrid.x,
                           probeGrid.y, probes.trackedBytes / 1024, radiant::kProbeTile);
    core::Log<"Rendering">(LogLevel::Info, "Radiant probe upsample ready ({}x{} RGBA16F, {} KB)", upsample.width,
                           upsample.height, upsample.trackedBytes / 1024);
    return true;
}

// Points every set at the current views, including those owned by other passes. It must run again
// after any of those views is re-created, and while no submitted frame still uses the sets. The
// layouts named here are the ones Record establishes around each dispatch: general for the image
// being written, shader-read for those sampled.
void RadiantGIPass::WriteSets(RendererCore& r) {
    if (!ready) return;
    constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    for (uint32_t f = 0; f < kFramesInFlight; ++f) {
        // Slot f is tied to buffer f here. GatherEntities and Record pick both by r.frameIndex, so
        // the entities a dispatch reads are those written for its own frame.
        detail::WriteImages(r.vk, volumeSets[f], {{0, kStorage, volume.view, VK_NULL_HANDLE, kGeneral}});
        WriteFrameBuffer(r.vk->device, volumeSets[f], 1, frameBuffers[f].buffer);
        detail::WriteImages(r.vk, gatherSets[f],
                            {{0, kStorage, probes.view, VK_NULL_HANDLE, kGeneral},
                             {1, kSampled, volume.view, linearSampler, kRead},
                             {2, kSampled, r.atmosphere->skyViewLut.view, linearSampler, kRead},
                             {3, kSampled, r.depthTarget.view, nearestSampler,
                              VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
                             {4, kSampled, r.normalGBuffer.view, nearestSampler, kRead}});
        WriteFrameBuffer(r.vk->device, gatherSets[f], 5, frameBuffers[f].buffer);
        detail::WriteImages(r.vk, gatherSets[f],
                            {{6, kSampled, r.surfaceCache->atlas.view, r.surfaceCache->sampler, kRead}});
    }
    // The probes are sampled with the nearest filter, which returns single probes unblended; the
    // shader gets its blend fractions through the push block.
    detail::WriteImages(r.vk, upsampleSet,
                        {{0, kStorage, upsample.view, VK_NULL_HANDLE, kGeneral},
                         {1, kSampled, probes.view, nearestSampler, kRead},
                         {2, kSampled, r.depthTarget.view, nearestSampler,
                          VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL}});
    // The lighting set belongs to the renderer, and this pass only redirects one binding of it.
    // Resize and Destroy must therefore point that binding elsewhere before the image behind it is
    // lost for good.
    detail::WriteImages(r.vk, r.lightingSet, {{kLightingBinding, kSampled, upsample.view, linearSampler, kRead}});
}

// Call it with the GPU done with earlier frames, and after the depth and normal targets have been
// remade at the new extent, because WriteSets binds their views. The volume has a fixed size and
// is kept.
void RadiantGIPass::Resize(RendererCore& r) {
    if (!ready || !r.vk) return;
    detail::DestroyGpuImage(r.vk, probes);
    detail::DestroyGpuImage(r.vk, upsample);
    // On failure Active turns false, so GatherEntities and Record do nothing until a later Create
    // succeeds.
    if (!CreateExtentImages(r)) {
        // The lighting must not keep a view of the destroyed image: it falls back to the harmonics.
        ready = false;
        detail::WriteImages(r.vk, r.lightingSet,
                            {{kLightingBinding, kSampled, r.atmosphere->skyViewLut.view, r.atmosphere->sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
        return;
    }
    WriteSets(r);
}

// Gates both GatherEntities and Record. With r.radiant.indirect at 0 no step is dispatched, even
// when the volume, probe and upsample switches are on, and the images keep their last contents.
bool RadiantGIPass::Active(const RendererCore& r) const {
    return ready && r.settings.radiantIndirectEnabled && upsample.view != VK_NULL_HANDLE;
}

// Runs before Record in the same frame: Record reads the count stored here and then advances
// probeFrame, from which the rays are taken. The GPU must have finished the last frame that used
// this slot, since the mapped memory is overwritten in place.
void RadiantGIPass::GatherEntities(RendererCore& r, const FrameView& view) {
    if (!Active(r)) return;
    vulkan::StagingBuffer& buffer = frameBuffers[r.frameIndex];
    if (!buffer.mapped) return;
    auto* bytes = static_cast<uint8_t*>(buffer.mapped);
    radiant::FrameHeaderGpu header;
    const auto rays = radiant::FrameRays(probeFrame);
    // Rays are widened to four components so that each fills 16 bytes, the stride a shader storage
    // array of three- or four-component vectors has.
    for (uint32_t i = 0; i < radiant::kRaysPerProbe; ++i) header.rays[i] = glm::vec4(rays[i], 0.0f);
    std::memcpy(bytes, &header, sizeof(header));
    // With the rebuild off the volume keeps the entities it was built from, and so does this slot.
    if (!r.settings.radiantGlobalSDFEnabled) return;
    // Entities are written straight into mapped memory right behind the header, at most
    // kMaxEntities of them. The returned count is kept per slot because it describes this buffer
    // and no other.
    auto* entities = reinterpret_cast<radiant::EntityGpu*>(bytes + sizeof(header));
    entityCounts[r.frameIndex] = radiant::GatherEntities(view, entities, radiant::kMaxEntities);
}

// Returns true when the pass recorded work and false when it left the command buffer untouched.
bool RadiantGIPass::Record(RendererCore& r) {
    if (!Active(r) || !r.normalGBuffer.image || !r.depthTarget.image) return false;
    const RendererSettings& s = r.settings;
    // This is the last early return. The barriers below come as a pair, and leaving between them
    // would strand the upsample image and scene targets in the wrong layouts for later passes.
    if (!s.radiantGlobalSDFEnabled && !s.radiantProbesEnabled && !s.radiantUpsampleEnabled) return false;
    const uint32_t f = r.frameIndex;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    // The upsample image becomes writable, the normals readable, the depth's writes visible.
    RecordRTShadeBarriers(r, cmd, upsample.image, true);

    if (s.radiantGlobalSDFEnabled) {
        const uint32_t timer = r.BeginGPUTimer("RadiantSDF");
        // Earlier gathers and debug views may still be sampling the volume, so the source names
        // both compute and fragment stages; the write waits for them.
        Layout(cmd, volume.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
               VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_WRITE_BIT, kCompute | kFragment, kCompute);
        // The volume is a cube centred on the world origin. The push gives its lowest corner and
        // the voxel edge length, and the first count limits how many entities of the slot's buffer
        // are used.
        const VolumePush push{glm::vec4(-radiant::kVolumeExtent, -radiant::kVolumeExtent, -radiant::kVolumeExtent, 0.0f),
                              glm::vec4(radiant::kVoxelSize, radiant::kVoxelSize, radiant::kVoxelSize, 0.0f),
                              glm::uvec4(entityCounts[f], 0u, 0u, 0u)};
        // Exact only while the volume size is a multiple of 8; a size of 128 would give 16 groups
        // per axis. A remainder would leave the far voxels unwritten, unlike the screen dispatches
        // below, which round up.
        const uint32_t groups = radiant::kVolumeSize / 8;
        Dispatch(cmd, volumePipeline.get(), volumeSets[f], &push, sizeof(push), groups, groups, groups);
        // The gather reads it next, the composite's debug views later in the frame.
        Layout(cmd, volume.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
               VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kCompute, kCompute | kFragment);
        r.EndGPUTimer(timer);
    }

    // One timer spans the gather and the upsample, so its figure drops when either is switched
    // off.
    const uint32_t timer = r.BeginGPUTimer("RadiantProbes");
    if (s.radiantProbesEnabled) {
        // Read access is requested along with write because the history lives in this same image:
        // the gather set has no second probe image to read the previous result from.
        Layout(cmd, probes.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
               VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, kCompute | kFragment,
               kCompute);
        GatherPush push{};
        push.invViewProj = glm::inverse(r.unjitteredViewProj);
        // The w component carries the entity count. It comes from the same slot as the buffer at
        // binding 5, so it still fits when the rebuild is off and neither was refreshed.
        push.sunDirection = glm::vec4(glm::normalize(s.sunDirection), static_cast<float>(entityCounts[f]));
        push.sunRadiance = glm::vec4(s.sunColor * s.sunIntensity, 0.0f);
        push.probeDims = glm::uvec4(probeGrid, radiant::kProbeTile, probeFrame);
        // The first component is the weight of the new sample. With 0.1, a probe going from 0 to a
        // steady 1 reads 0.1 after one frame and 0.19 after two; with the temporal switch off, 1
        // discards the history.
        push.params = glm::vec4(s.radiantProbeTemporal ? s.radiantProbeAlpha : 1.0f,
                                s.radiantSurfaceCacheEnabled ? 1.0f : 0.0f, static_cast<float>(upsample.width),
                                static_cast<float>(upsample.height));
        // Rounded up so that a partial group covers the edge: a grid 68 probes high gives (68 + 7)
        // / 8 = 9 groups, which reach 72 rows.
        Dispatch(cmd, gatherPipeline.get(), gatherSets[f], &push, sizeof(push), (probeGrid.x + 7) / 8,
                 (probeGrid.y + 7) / 8, 1);
        // The upsample below samples the probes in this same command buffer, so the writes must be
        // visible to compute before it starts.
        Layout(cmd, probes.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
               VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kCompute, kCompute | kFragment);
        // Advances only when a gather ran. With the probes off the number stands still, and the
        // ray sequence resumes where it stopped.
        ++probeFrame;
    }
    // Independent of the gather: with the probes off it filters the last probe image, which is
    // still in the shader-read layout its binding expects.
    if (s.radiantUpsampleEnabled) {
        UpsamplePush push{};
        push.invResolution = glm::vec4(1.0f / static_cast<float>(upsample.width),
                                       1.0f / static_cast<float>(upsample.height), 0.0f, 0.0f);
        push.probeDims = glm::uvec4(probeGrid, radiant::kProbeTile, 0u);
        push.params = glm::vec4(s.radiantUpsampleSigma, kNearPlane, kFarPlane, 0.0f);
        push.fractions = radiant::UpsampleFractions();
        // Rounded up like the gather: 1080 rows give 135 groups. The barrier pair around the whole
        // pass handles this image's layout, so none is recorded here.
        Dispatch(cmd, upsamplePipeline.get(), upsampleSet, &push, sizeof(push), (upsample.width + 7) / 8,
                 (upsample.height + 7) / 8, 1);
    }
    r.EndGPUTimer(timer);
    // Back to the scene's layouts: the next frame's lighting reads the upsample.
    RecordRTShadeBarriers(r, cmd, upsample.image, false);
    return true;
}

// The GPU must be done with the pass. The counters and ready are reset before the device check, so
// the object reads as not created even when no device is left.
void RadiantGIPass::Destroy(RendererCore& r) {
    volumePipeline.reset();
    gatherPipeline.reset();
    upsamplePipeline.reset();
    volumeShader.reset();
    gatherShader.reset();
    upsampleShader.reset();
    for (vulkan::StagingBuffer& b : frameBuffers) b.Release();
    entityCounts.fill(0);
    ready = false;
    probeFrame = 0;
    probeGrid = glm::uvec2(0u);
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    // The lighting set must not keep a view of the upsample destroyed below.
    if (upsample.view && r.lightingSet && r.atmosphere->skyViewLut.view) {
        detail::WriteImages(r.vk, r.lightingSet,
                            {{kLightingBinding, kSampled, r.atmosphere->skyViewLut.view, r.atmosphere->sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    // Destroying the pool frees its sets, so the handles are only nulled. A stale upsampleSet
    // would make a later Create skip the allocation and write into freed sets.
    if (pool) vkDestroyDescriptorPool(r.vk->device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    volumeSets.fill(VK_NULL_HANDLE);
    gatherSets.fill(VK_NULL_HANDLE);
    upsampleSet = VK_NULL_HANDLE;
    detail::DestroySetLayout(r.vk, volumeLayout);
    detail::DestroySetLayout(r.vk, gatherLayout);
    detail::DestroySetLayout(r.vk, upsampleLayout);
    for (GpuImage* image : {&volume, &probes, &upsample}) detail::DestroyGpuImage(r.vk, *image);
    detail::DestroySampler(r.vk, linearSampler);
    detail::DestroySampler(r.vk, nearestSampler);
    // The composite must not keep a view destroyed here.
    (void)r.composite->PublishDebugInputs(r);
}

}  // namespace zorv::rhi
