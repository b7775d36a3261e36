// Reflection probes: resources, capture, roughness pre-filter, face read-back
// and the r.reflection.probe.* commands.

#include "rhi/private/renderer/CommandNumbers.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/private/renderer/ReflectionProbePass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/SkyPass.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

using Args = std::vector<std::string>;

// Four 16-bit floats, so 8 bytes a texel. The tracked byte count in Create, the staging size in
// ReadFace and its half-float unpacking all rest on that size and must change together with this
// format.
constexpr VkFormat kProbeFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
// Both the sky and the scene draws in RenderFace push their constants with this mask. Vulkan wants
// the stage flags of a push to match the ranges of the bound pipeline layout, so a layout with
// other stages would need a mask of its own.
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
// The layout the cube array rests in between operations. Capture, Prefilter and ReadFace each hand
// the image back in it, and the next one names it as the old layout of its barrier, so a path that
// left a mip in another layout would break the one after it.
constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;

// Per face: forward and the direction of increasing texel rows, as the sampler
// lays a cube face out (0 = +X, 1 = -X, 2 = +Y, 3 = -Y, 4 = +Z, 5 = -Z).
const ProbeFace kFaces[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},   {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},  {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// Records one layout change and memory dependency for a range of mips and layers. Callers pass 0
// as the source access where no earlier write has to be made visible, as when the old contents are
// discarded or were only read.
void Barrier(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, uint32_t baseMip, uint32_t mips,
             uint32_t baseLayer, uint32_t layers, VkImageLayout from, VkImageLayout to, VkPipelineStageFlags srcStage,
             VkAccessFlags srcAccess, VkPipelineStageFlags dstStage, VkAccessFlags dstAccess) {
    vulkan::RecordImageBarrier(cmd, {image, from, to, srcAccess, dstAccess, {aspect, baseMip, mips, baseLayer, layers}},
                               srcStage, dstStage);
}

// Views exactly one mip and `layers` consecutive layers of a probe-format image. A failed creation
// gives VK_NULL_HANDLE, which Create tests after each call. The caller owns the view: those kept
// in faceViews and mipViews are destroyed in Destroy, ahead of the image.
VkImageView MakeView(vulkan::VulkanDevice* vk, VkImage image, VkImageViewType type, uint32_t mip, uint32_t layer,
                     uint32_t layers) {
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = image;
    info.viewType = type;
    info.format = kProbeFormat;
    info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, mip, 1, layer, layers};
    VkImageView view = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateImageView(vk->device, &info, nullptr, &view))) return VK_NULL_HANDLE;
    return view;
}

// The sky tables exist once a frame that computed them has been submitted.
bool SkyReady(const RendererCore& r) { return r.atmosphere && !r.atmosphere->skyViewNeedsInit && r.framesSubmitted > 0; }

using detail::ToFloat;
using detail::ToInt;

}  // namespace

// An index past the last face is clamped to it, so 9 yields the axes of face 5 rather than a read
// beyond the table.
const ProbeFace& ProbeFaceAxes(uint32_t face) { return kFaces[std::min(face, 5u)]; }

// Builds the 90-degree camera whose image fits a cube face texel for texel. For face 0, forward is
// (1, 0, 0) and up is (0, 1, 0), so screen right is cross(up, forward) = (0, 0, -1): columns run
// towards -Z, as a cube lookup on +X expects. Six such square views meet at their edges without
// gaps or overlap.
glm::mat4 ProbeFaceViewProjection(const glm::vec3& position, uint32_t face) {
    const ProbeFace& f = ProbeFaceAxes(face);
    // Screen up is the face's upward axis; the y-flipped projection then puts
    // texel rows along `down`, as the sampler reads them.
    const glm::mat4 view = glm::lookAtLH(position, position + f.forward, -f.down);
    // The near and far planes bound what a probe can see: geometry closer than 0.1 or farther than
    // 500 units from the probe is clipped from the capture. Depth runs from 0 to 1, which fits the
    // clear value of 1 in RenderFace.
    glm::mat4 projection = glm::perspectiveLH_ZO(glm::radians(90.0f), 1.0f, 0.1f, 500.0f);
    projection[1][1] = -projection[1][1];
    return projection * view;
}

// Works in stages so that binding 1 of the lighting set holds a usable cube array early: first the
// fallback cube, then the real array with its views, then the pre-filter, and only at the end is
// the binding switched to the real array. What was made before a failure stays in the members
// until Destroy.
bool ReflectionProbePass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    // Registered before any test of the device, so the console commands exist even where the
    // probes themselves cannot be created.
    RegisterCommands(r);
    if (!vk || !r.lightingSet) return false;
    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(vk->physicalDevice, &props);
    VkPhysicalDeviceFeatures features{};
    vkGetPhysicalDeviceFeatures(vk->physicalDevice, &features);

    // The scene shaders read binding 1 as a cube array: it holds the fallback cube
    // until the probes exist, whatever else fails.
    {
        // The fallback has the same layer count and view type as the real array, so the shaders'
        // cube-array binding accepts either one. Only the format differs, and the size and mip
        // count stay at the defaults of ImageSpec.
        detail::ImageSpec spec;
        spec.viewType = VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
        spec.format = VK_FORMAT_R8G8B8A8_UNORM;
        spec.layers = kProbeLayers;
        spec.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
        spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = "probeFallbackCube";
        // Cube-array views are an optional Vulkan feature. Without it not even the fallback can be
        // made, so Create gives up and leaves binding 1 unwritten.
        if (!features.imageCubeArray || !detail::CreateGpuImage(vk, spec, fallbackCube)) {
            core::Log<"Rendering">(LogLevel::Warning, "Reflection probes skipped on '{}' (no HDR cube-array support)",
                                   props.deviceName);
            return false;
        }
        detail::SamplerSpec s;
        // Filtering is asked for by the probe format, not the fallback's, because this one sampler
        // serves both images and linear filtering of a format depends on the device.
        s.filter = detail::SupportedFilter(vk, kProbeFormat, VK_FILTER_LINEAR);
        s.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
        // Lets a lookup reach the last pre-filtered mip. ShaderMode hands the same number,
        // kProbeMips - 1, to the shaders.
        s.maxLod = static_cast<float>(kProbeMips - 1);
        sampler = detail::CreateSampler(vk, s);
        if (!sampler) return false;
        const VkImage fallback = fallbackCube.image;
        // A new image starts in an undefined layout with undefined texels, so it is moved to a
        // transfer layout, cleared to opaque black and then moved to the layout named in the
        // descriptor written below.
        if (!detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
                Barrier(cmd, fallback, VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, kProbeLayers, VK_IMAGE_LAYOUT_UNDEFINED,
                        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                        VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
                const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
                const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, kProbeLayers};
                vkCmdClearColorImage(cmd, fallback, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &all);
                Barrier(cmd, fallback, VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, kProbeLayers,
                        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kRead, VK_PIPELINE_STAGE_TRANSFER_BIT,
                        VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
            })) {
            return false;
        }
        detail::WriteImages(vk, r.lightingSet,
                            {{1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, fallbackCube.view, sampler, kRead}});
    }
    // The first letter is left out of the search so that both "Simulator" and "simulator" match.
    // Create still succeeds here: the fallback stays bound at binding 1, and neither the cube
    // array nor the pre-filter is created.
    if (std::strstr(props.deviceName, "imulator")) {
        core::Log<"Rendering">(LogLevel::Warning, "Reflection probes skipped on '{}' (no HDR cube-array support)",
                               props.deviceName);
        return true;
    }

    // The cube array with its views, the capture depth target.
    detail::ImageSpec spec;
    spec.viewType = VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
    spec.format = kProbeFormat;
    spec.width = spec.height = kProbeFaceSize;
    spec.layers = kProbeLayers;
    spec.mipLevels = kProbeMips;
    spec.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    // Each use has its own flag: colour attachment for RenderFace, storage for the mips Prefilter
    // writes, sampled for the shaders, transfer source for ReadFace and transfer destination for
    // the clear below. Dropping one makes the matching step invalid.
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                 VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    spec.debugName = "probeCubeImage";
    spec.tag = "RHI/ReflectionProbes";
    // Sums the size of the whole mip chain for memory tracking. A mip with a side of 128, for
    // example, adds 128 * 128 * 8 = 131072 bytes for each layer. The side is held at 1 so that a
    // long chain never counts a mip as empty.
    for (uint32_t m = 0; m < kProbeMips; ++m) {
        const uint64_t side = std::max(kProbeFaceSize >> m, 1u);
        spec.trackedBytes += side * side * 8 * kProbeLayers;
    }
    if (!detail::CreateGpuImage(vk, spec, cubeImage)) return false;
    // One view for each face of each probe, mip 0 only, as a colour attachment must be a single
    // mip. RenderFace finds its own at probe * 6 + face.
    for (uint32_t layer = 0; layer < kProbeLayers; ++layer) {
        faceViews[layer] = MakeView(vk, cubeImage.image, VK_IMAGE_VIEW_TYPE_2D, 0, layer, 1);
        if (!faceViews[layer]) return false;
    }
    // The pre-filter writes a mip's six faces as a two-dimensional array.
    for (uint32_t p = 0; p < kMaxReflectionProbes; ++p) {
        for (uint32_t m = 0; m < kProbeMips; ++m) {
            // Laid out probe by probe: with p = 2 the views start at 2 * kProbeMips and cover
            // layers 12 to 17. The descriptor sets below and the lookup in Prefilter use the same
            // order.
            VkImageView& v = mipViews[p * kProbeMips + m];
            v = MakeView(vk, cubeImage.image, VK_IMAGE_VIEW_TYPE_2D_ARRAY, m, p * 6, 6);
            if (!v) return false;
        }
    }
    // One depth image serves all faces of all probes, since they are drawn one after another and
    // each clears it first.
    detail::ImageSpec depth;
    depth.format = VK_FORMAT_D32_SFLOAT;
    depth.width = depth.height = kProbeFaceSize;
    depth.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    depth.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    depth.debugName = "probeDepthImage";
    if (!detail::CreateGpuImage(vk, depth, depthImage)) return false;

    // Black until the first capture, so sampling before it reads defined texels.
    const VkImage cube = cubeImage.image;
    if (!detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
            Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, 0, kProbeMips, 0, kProbeLayers, VK_IMAGE_LAYOUT_UNDEFINED,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                    VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
            const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
            const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, kProbeMips, 0, kProbeLayers};
            vkCmdClearColorImage(cmd, cube, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1, &all);
            Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, 0, kProbeMips, 0, kProbeLayers,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kRead, VK_PIPELINE_STAGE_TRANSFER_BIT,
                    VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
        })) {
        return false;
    }
    // Filled anew at every capture rather than here. A failed allocation does not fail Create:
    // Capture then draws the sky alone, because drawGround asks for this set.
    captureLightingSet = r.AllocateSet(r.lightingSetLayout);

    // The pre-filter: mip (p, m) written from mip 0 of probe p, all in GENERAL meanwhile.
    prefilterShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::ProbePrefilter, ShaderStage::Compute);
    if (!prefilterShader) {
        core::Log<"Rendering">(LogLevel::Error, "Reflection prefilter shader compile failed");
        return false;
    }
    prefilterSetLayout = detail::CreateSetLayout(vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT},
                                                      {1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                                       VK_SHADER_STAGE_COMPUTE_BIT}});
    prefilterPipeline =
        prefilterSetLayout ? detail::CreateComputePipeline(vk, prefilterShader.get(), {prefilterSetLayout}) : nullptr;
    if (!prefilterPipeline) return false;
    // Set i pairs with mipViews[i], so set p * kProbeMips + m writes mip m of probe p. Both
    // bindings name the GENERAL layout because the same image is sampled and written in one
    // dispatch; Prefilter has to put the whole array in that layout before it uses the sets.
    for (uint32_t i = 0; i < prefilterSets.size(); ++i) {
        prefilterSets[i] = r.AllocateSet(prefilterSetLayout);
        if (!prefilterSets[i]) return false;
        detail::WriteImages(vk, prefilterSets[i],
                            {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, mipViews[i], VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                             {1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cubeImage.view, sampler,
                              VK_IMAGE_LAYOUT_GENERAL}});
    }
    // Comes last on purpose: any earlier return leaves the fallback bound, so the scene never
    // samples an array whose set-up stopped halfway.
    detail::WriteImages(vk, r.lightingSet,
                        {{1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cubeImage.view, sampler, kRead}});
    captureStale = true;
    core::Log<"Rendering">(LogLevel::Info, "Reflection probes ready ({}x{} R16G16B16A16, {} probes \u00d7 6 faces \u00d7 {} mips)",
                           kProbeFaceSize, kProbeFaceSize, kMaxReflectionProbes, kProbeMips);
    return true;
}

// Builds the new shader and pipeline beside the old ones and swaps them in only when both succeed,
// so a shader that does not compile leaves the working pre-filter in place. Without the set
// layout, which Create makes near its end, there is nothing to rebuild. The mips follow at the
// next capture, which the stale flag asks for.
bool ReflectionProbePass::RebuildPrefilter(RendererCore& r) {
    if (!r.vk || !prefilterSetLayout) return false;
    auto shader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::ProbePrefilter, ShaderStage::Compute);
    auto pipeline = shader ? detail::CreateComputePipeline(r.vk, shader.get(), {prefilterSetLayout}) : nullptr;
    if (!pipeline) return false;
    prefilterPipeline = std::move(pipeline);
    prefilterShader = std::move(shader);
    captureStale = true;
    return true;
}

// The commands go first, and go even without a device, since their handlers hold references to
// this pass and the renderer. After that the views are destroyed before the images they look into.
// Handles are reset to null and the stale flag is set, so a later Create starts from a clean state
// and captures again.
void ReflectionProbePass::Destroy(RendererCore& r) {
    UnregisterCommands();
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !vk->device) return;
    prefilterPipeline.reset();
    prefilterShader.reset();
    detail::DestroySetLayout(vk, prefilterSetLayout);
    prefilterSets.fill(VK_NULL_HANDLE);  // freed with the descriptor pool
    captureLightingSet = VK_NULL_HANDLE;
    for (VkImageView& v : faceViews) {
        if (v) vkDestroyImageView(vk->device, v, nullptr);
        v = VK_NULL_HANDLE;
    }
    for (VkImageView& v : mipViews) {
        if (v) vkDestroyImageView(vk->device, v, nullptr);
        v = VK_NULL_HANDLE;
    }
    detail::DestroyGpuImage(vk, cubeImage);
    detail::DestroyGpuImage(vk, depthImage);
    detail::DestroyGpuImage(vk, fallbackCube);
    detail::DestroySampler(vk, sampler);
    sceneInstances.clear();
    sceneMaterials.clear();
    gpuBlock = {};
    captureStale = true;
    sceneDrawn = false;
}

// Keeps what a later capture needs from the frame and takes over its probes. Probes in the view
// replace the settings every frame, so positions, radii and the count typed at the console last
// only while the view has none.
void ReflectionProbePass::Resolve(RendererCore& r, const FrameView& view) {
    sceneDrawn = true;
    // Copied rather than referenced, because Capture runs from BeginFrame or DumpFace, where no
    // FrameView is at hand. A capture therefore shows the instances, materials and layer mask of
    // the last resolved frame.
    sceneInstances.assign(view.instances.begin(), view.instances.end());
    sceneMaterials.assign(view.materials.begin(), view.materials.end());
    sceneLayerMask = r.settings.visibleLayerMask;

    Block found;
    for (const FrameProbe& p : view.probes) {
        // Probes beyond the limit are dropped in the order the view lists them.
        if (found.count >= kMaxReflectionProbes) break;
        found.probes[found.count++] = glm::vec4(p.position, p.radius);
    }
    if (found.count > 0) {
        for (uint32_t i = 0; i < found.count; ++i) {
            settings.positions[i] = glm::vec3(found.probes[i]);
            // The settings get the floored radius while gpuBlock keeps the raw one, so the change
            // test below compares like with like from frame to frame.
            settings.radii[i] = std::max(found.probes[i].w, 0.001f);
        }
        settings.count = static_cast<int32_t>(found.count);
        // The comparison is exact: any change of a probe's position or radius, or in their number
        // or order, marks the array stale, and a probe that moves continuously asks for a capture
        // every frame. Unchanged probes cost nothing.
        if (found.count != gpuBlock.count || found.probes != gpuBlock.probes) {
            gpuBlock = found;
            captureStale = true;
        }
    } else if (gpuBlock.count != 0) {
        // The last scene probe has gone. The settings keep its position and the old count, so the
        // next capture still works from those values until a command changes them.
        gpuBlock = {};
        captureStale = true;
    }
    if (settings.gizmo) AppendGizmo(r.debugLines);
}

void ReflectionProbePass::BeginFrame(RendererCore& r) {
    // The request turns into the stale flag, which stays set until a capture goes through. A
    // refresh asked for while the probes are off, or before the sky is ready, is therefore delayed
    // and not lost.
    if (settings.refreshRequested) {
        settings.refreshRequested = false;
        captureStale = true;
    }
    // Nothing samples the array while the probes are off: the capture waits until they are on.
    if (captureStale && settings.enabled && HasProbeImage() && SkyReady(r)) (void)Capture(r);
}

// Renders mip 0 of every active probe and then has Prefilter derive the rest. A false return
// leaves the stale flag set, so BeginFrame tries again on the next frame. It stalls the GPU and
// uses a separate submission for each face, so it is meant for changes and not for every frame.
bool ReflectionProbePass::Capture(RendererCore& r) {
    if (!HasProbeImage() || !r.sky->pipeline || !r.vk) return false;
    vulkan::VulkanDevice* vk = r.vk;
    // Frames still in flight may be sampling the array and reading the lighting state that the
    // steps below overwrite, so the device has to be idle first. A descriptor set must not be
    // updated either while a submitted command buffer uses it.
    r.device->WaitIdle();
    // While this is set, ShaderMode reports the probes as off, so the faces are not lit by the
    // array that is being redrawn.
    capturing = true;
    // At least one probe is captured even with a count of 0. Prefilter, ShaderMode and AppendGizmo
    // clamp in the same way, so they agree on the number of probes in use.
    const int32_t n = std::clamp(settings.count, 1, static_cast<int32_t>(kMaxReflectionProbes));
    // The frame's camera state is borrowed for the faces and given back.
    const glm::mat4 savedViewProj = r.cameraViewProj, savedView = r.viewMatrix, savedProjection = r.projectionMatrix;
    const glm::vec3 savedPosition = r.cameraPosition;
    const uint32_t savedCascades = r.shadows ? r.shadows->activeCount : 0;
    if (r.shadows) r.shadows->activeCount = 0;  // the capture is unshadowed

    // The lighting set as the frame has it, but a capture never samples the array it writes.
    if (captureLightingSet && r.lightingSet) {
        // Bindings 0 to 7 are copied at each capture, so the set follows whatever the frame's
        // lighting set holds by then. A lighting layout with more bindings needs a larger array
        // here.
        std::array<VkCopyDescriptorSet, 8> copies{};
        for (uint32_t b = 0; b < copies.size(); ++b) {
            copies[b] = {VK_STRUCTURE_TYPE_COPY_DESCRIPTOR_SET, nullptr, r.lightingSet, b, 0, captureLightingSet, b, 0, 1};
        }
        vkUpdateDescriptorSets(vk->device, 0, nullptr, static_cast<uint32_t>(copies.size()), copies.data());
        // Has to follow the copies, as they have just put the real array into binding 1. It is
        // also a call of its own because vkUpdateDescriptorSets carries out its writes before its
        // copies.
        detail::WriteImages(vk, captureLightingSet,
                            {{1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, fallbackCube.view, sampler, kRead}});
    }

    const VkImage cube = cubeImage.image, depth = depthImage.image;
    (void)detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
        // Starting from UNDEFINED lets the driver drop the old mip 0, which is fine for the faces
        // about to be drawn, as each begins with a clear. The other mips are not touched and stay
        // in the read layout that Prefilter expects.
        Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, kProbeLayers, VK_IMAGE_LAYOUT_UNDEFINED,
                VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0,
                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT);
        Barrier(cmd, depth, VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1, VK_IMAGE_LAYOUT_UNDEFINED,
                VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT);
    });
    const MeshSlot& plane = r.meshes[1];
    // Despite its name this also decides whether the scene instances are drawn: with any part
    // missing, including the buffers of mesh slot 1, a face shows only the sky.
    const bool drawGround = r.scenePipeline && r.sceneSets[r.frameIndex] && plane.vertexBuffer && plane.indexBuffer &&
                            captureLightingSet;
    for (int32_t p = 0; p < n; ++p) {
        for (uint32_t f = 0; f < 6; ++f) RenderFace(r, static_cast<uint32_t>(p), f, drawGround);
    }
    (void)detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
        // Makes the finished faces visible to compute as well as fragment shaders, since the
        // pre-filter samples mip 0 next.
        Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, kProbeLayers, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                kRead, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
    });
    Prefilter(r);

    if (r.shadows) r.shadows->activeCount = savedCascades;
    r.viewMatrix = savedView;
    r.projectionMatrix = savedProjection;
    r.BuildSceneConstants(savedViewProj, savedPosition);
    capturing = false;
    captureStale = false;
    ++captureCount;
    core::Log<"Rendering">(LogLevel::Info, "Reflection probes captured ({} probes \u00d7 6 faces, {}drawing ground)", n,
                           drawGround ? "" : "NOT ");
    return true;
}

// Draws one face in a submission of its own: the sky first, then the ground plane and the
// instances over it. The scene constants are rebuilt for the face's camera before its commands are
// recorded, which is why the faces do not share one command buffer. Capture must already have put
// the colour and depth images in their attachment layouts.
void ReflectionProbePass::RenderFace(RendererCore& r, uint32_t probe, uint32_t face, bool drawGround) {
    const glm::vec3 position = settings.positions[probe];
    const glm::mat4 viewProj = ProbeFaceViewProjection(position, face);
    // The point-light clusters are built from the face's camera.
    const ProbeFace& axes = ProbeFaceAxes(face);
    r.viewMatrix = glm::lookAtLH(position, position + axes.forward, -axes.down);
    // Multiplying by the inverse view takes the view back out of viewProj, as (P * V) * V^-1 = P.
    // That leaves the projection with its flipped y, so the two matrices in the renderer agree
    // with the combined one.
    r.projectionMatrix = viewProj * glm::inverse(r.viewMatrix);
    r.BuildSceneConstants(viewProj, position);

    const VkImageView target = faceViews[probe * 6 + face];
    (void)detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        VkRenderingAttachmentInfo colors[2]{};
        // Both entries need a valid structure type even though the second has no view, because
        // colorAttachmentCount is 2 to match the scene pipelines.
        colors[0].sType = colors[1].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        colors[0].imageView = target;
        colors[0].imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        colors[0].loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        colors[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        colors[0].clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
        // The scene pipelines write a normal too: discarded here (no view), as the
        // frame's normal target need not be as large as a face.
        colors[1].imageView = VK_NULL_HANDLE;
        VkRenderingAttachmentInfo depthInfo{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        depthInfo.imageView = depthImage.view;
        depthInfo.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        depthInfo.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        // Depth is needed only while the face is drawn, so its contents may be discarded
        // afterwards.
        depthInfo.storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        depthInfo.clearValue.depthStencil = {1.0f, 0};
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, {kProbeFaceSize, kProbeFaceSize}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 2;
        rendering.pColorAttachments = colors;
        rendering.pDepthAttachment = &depthInfo;
        vkCmdBeginRendering(cmd, &rendering);
        const VkViewport viewport{0.0f, 0.0f, float(kProbeFaceSize), float(kProbeFaceSize), 0.0f, 1.0f};
        const VkRect2D scissor{{0, 0}, {kProbeFaceSize, kProbeFaceSize}};
        vkCmdSetViewport(cmd, 0, 1, &viewport);
        vkCmdSetScissor(cmd, 0, 1, &scissor);

        // Sky.
        VkPipelineLayout layout = detail::PipelineLayoutHandle(r.sky->pipeline.get());
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, detail::PipelineHandle(r.sky->pipeline.get()));
        // The atmosphere is used without a null test, which relies on SkyReady: BeginFrame and
        // DumpFace both check it before they call Capture.
        if (r.atmosphere->skySampleSet) {
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &r.atmosphere->skySampleSet, 0,
                                    nullptr);
        }
        SkyPushConstants sky;
        // The inverse includes the flipped y of the face projection, so the view directions the
        // sky derives from it line up with the geometry drawn on top.
        sky.inverseVP = glm::inverse(viewProj);
        sky.sunDirIntensity = glm::vec4(glm::normalize(r.settings.sunDirection), r.settings.sunIntensity * 6.0f);
        sky.cameraPosAndPad = glm::vec4(position, r.settings.cloudCoverage);
        vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(sky), &sky);
        // Three vertices without a vertex buffer: the sky shader makes its own covering triangle.
        vkCmdDraw(cmd, 3, 1, 0, 0);

        if (drawGround) {
            IRHIPipeline* pipeline = r.ScenePipeline();
            layout = detail::PipelineLayoutHandle(pipeline);
            vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, detail::PipelineHandle(pipeline));
            VkDescriptorSet set0 = VK_NULL_HANDLE;
            // Set 0 has to match the kind of scene pipeline in use: the whole bindless table, or
            // else the set of the white texture alone. In both cases the surfaces are drawn
            // untextured.
            if (r.sceneBindless && r.bindlessRegistry) {
                set0 = r.bindlessRegistry->set;
            } else if (r.whiteTextureId < r.textureTable.size()) {
                set0 = r.textureTable[r.whiteTextureId].set;
            }
            if (set0) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set0, 0, nullptr);
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 1, 1, &r.sceneSets[r.frameIndex], 0,
                                    nullptr);
            // Set 2 is still bound although the capture has no active cascades, as the scene
            // shaders declare it.
            if (r.shadows && r.shadows->set) {
                vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 2, 1, &r.shadows->set, 0, nullptr);
            }
            // The capture's own lighting set goes in here, with the fallback cube at binding 1.
            // The frame's set would have the shaders read the image they are rendering into, which
            // Vulkan does not allow.
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 3, 1, &captureLightingSet, 0, nullptr);
            uint32_t whiteSlot = 0;
            if (r.whiteTextureId < r.textureTable.size() && r.textureTable[r.whiteTextureId].bindlessSlot >= 0) {
                whiteSlot = static_cast<uint32_t>(r.textureTable[r.whiteTextureId].bindlessSlot);
            }
            auto draw = [&](const MeshSlot& mesh, const InstanceData& block) {
                const VkBuffer vb = detail::BufferHandle(mesh.vertexBuffer.get());
                const VkDeviceSize offset = 0;
                vkCmdBindVertexBuffers(cmd, 0, 1, &vb, &offset);
                vkCmdBindIndexBuffer(cmd, detail::BufferHandle(mesh.indexBuffer.get()), 0, VK_INDEX_TYPE_UINT32);
                vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(block), &block);
                vkCmdDrawIndexed(cmd, mesh.indexCount, 1, 0, 0, 0);
            };
            InstanceData block;
            // Shared by every draw below and never changed, so the probe shows material colours
            // but no textures. The ground is drawn before the loop and so uses the default
            // metallic and roughness; the loop then sets both for each instance.
            block.textureSlot = whiteSlot;
            block.lightmapSlot = 0xFFFFFFFFu;
            if (r.settings.groundPlaneEnabled) {
                block.model = glm::scale(glm::mat4(1.0f), glm::vec3(100.0f, 1.0f, 100.0f));
                block.color = glm::vec4(0.55f, 0.55f, 0.58f, 1.0f);
                draw(r.meshes[1], block);
            }
            for (const FrameInstance& instance : sceneInstances) {
                if (instance.meshID >= kMeshSlotCount) continue;
                // Layers 32 and up skip the mask and are always drawn, because shifting a 32-bit
                // value that far is undefined. Layer 3, for example, is drawn when bit value 8 is
                // set in the mask.
                if (instance.layer < 32 && (sceneLayerMask & (1u << instance.layer)) == 0) continue;
                const MeshSlot& mesh = r.meshes[instance.meshID];
                // Empty or unloaded slots are passed over, since binding their null buffers would
                // be invalid.
                if (!mesh.vertexBuffer || !mesh.indexBuffer || mesh.indexCount == 0) continue;
                block.model = instance.world;
                // The surfaces keep their own colour, so what the probe reflects looks like the scene.
                const MaterialParamsComponent* m =
                    instance.materialIndex < sceneMaterials.size() ? &sceneMaterials[instance.materialIndex] : nullptr;
                const glm::vec4 color = m ? m->baseColor : glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
                block.color = glm::vec4(glm::vec3(color), std::max(color.a, 0.0f));
                block.metallic = m ? m->metallic : 0.0f;
                block.roughness = m ? m->roughness : 0.5f;
                block.emissive = glm::vec4(m ? m->emissive : glm::vec3(0.0f), 0.0f);
                draw(mesh, block);
            }
        }
        vkCmdEndRendering(cmd);
    });
}

// Fills mips 1 and up of each active probe, each one rougher than the last, and leaves mip 0 as
// the sharp capture. It expects the whole array in the read layout and returns it there. Without a
// pipeline it does nothing, so the blurred mips keep their earlier contents.
void ReflectionProbePass::Prefilter(RendererCore& r) {
    if (!HasProbeImage() || !prefilterPipeline) return;
    const int32_t n = std::clamp(settings.count, 1, static_cast<int32_t>(kMaxReflectionProbes));
    const VkImage cube = cubeImage.image;
    IRHIPipeline* pipeline = prefilterPipeline.get();
    (void)detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        // The whole array changes layout, not just the mips written, because the sampled binding
        // covers all of it and its descriptor says GENERAL.
        Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, 0, kProbeMips, 0, kProbeLayers, kRead, VK_IMAGE_LAYOUT_GENERAL,
                VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT,
                VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline));
        const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline);
        for (int32_t p = 0; p < n; ++p) {
            // No barrier is needed between the dispatches: each writes a mip and a set of layers
            // of its own, and all of them read mip 0, which none writes.
            for (uint32_t m = 1; m < kProbeMips; ++m) {
                struct {
                    float roughness;
                    uint32_t faceSize;
                    uint32_t sampleCount;
                    uint32_t probeIdx;
                } push{static_cast<float>(m) / 6.0f, std::max(kProbeFaceSize >> m, 1u), 1024u, static_cast<uint32_t>(p)};
                const VkDescriptorSet set = prefilterSets[static_cast<uint32_t>(p) * kProbeMips + m];
                vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
                vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
                // Rounded up so that partial groups are covered: a side of 16 needs (16 + 7) / 8 =
                // 2 groups, and a side of 4 still gets 1. The third dimension of 6 covers the
                // faces of the probe, which the bound view shows as array layers.
                const uint32_t groups = (push.faceSize + 7) / 8;
                vkCmdDispatch(cmd, groups, groups, 6);
            }
        }
        Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, 0, kProbeMips, 0, kProbeLayers, VK_IMAGE_LAYOUT_GENERAL, kRead,
                VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT,
                VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
    });
}

// Copies one mip of one face into host memory and widens it to floats, four to a texel. Indices
// out of range fail before anything is touched, and `rgba` changes only on success, while `size`
// is set as soon as the indices pass.
bool ReflectionProbePass::ReadFace(RendererCore& r, uint32_t probe, uint32_t face, uint32_t mip, std::vector<float>& rgba,
                                   uint32_t& size) {
    if (!HasProbeImage() || probe >= kMaxReflectionProbes || face >= 6 || mip >= kProbeMips) return false;
    vulkan::VulkanDevice* vk = r.vk;
    size = std::max(kProbeFaceSize >> mip, 1u);
    const uint64_t bytes = uint64_t(size) * size * 8;
    vulkan::StagingBuffer staging;
    if (!vulkan::CreateStagingBuffer(staging, vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
        core::Log<"Rendering">(LogLevel::Error, "Reflection probe read-back: no host-visible buffer of {} bytes", bytes);
        return false;
    }
    // Frames already submitted may still be using the image, and the barriers below change its
    // layout, so the queue is drained first.
    vkQueueWaitIdle(vk->graphicsQueue);
    const VkImage cube = cubeImage.image;
    const uint32_t layer = probe * 6 + face;
    const VkBuffer buffer = staging.buffer;
    if (!detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
            // Only the requested mip and layer leave the read layout, and the second barrier puts
            // them back, so the rest of the array stays as it was. Probe 2, face 3 is layer 2 * 6
            // + 3 = 15.
            Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, mip, 1, layer, 1, kRead, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0,
                    VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_READ_BIT);
            // The buffer row length is left at 0, which means tightly packed rows. That is why the
            // half floats below can be read as one run with no padding between rows.
            VkBufferImageCopy copy{};
            copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, mip, layer, 1};
            copy.imageExtent = {size, size, 1};
            vkCmdCopyImageToBuffer(cmd, cube, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &copy);
            Barrier(cmd, cube, VK_IMAGE_ASPECT_COLOR_BIT, mip, 1, layer, 1, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kRead,
                    VK_PIPELINE_STAGE_TRANSFER_BIT, 0,
                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT);
        })) {
        return false;
    }
    const uint16_t* halves = static_cast<const uint16_t*>(staging.mapped);
    rgba.resize(size_t(size) * size * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = glm::unpackHalf1x16(halves[i]);
    return true;
}

// Writes mip 0 of one face as an 8-bit PNG, capturing first when the array is stale. That capture
// happens even while the probes are switched off. If it cannot run, the file shows whatever the
// array holds, which is black before the first capture.
bool ReflectionProbePass::DumpFace(RendererCore& r, uint32_t probe, uint32_t face, const std::string& path) {
    if (!HasProbeImage()) {
        core::Log<"Rendering">(LogLevel::Error, "CaptureProbeFaceToPNG: no probe image");
        return false;
    }
    if (probe >= kMaxReflectionProbes || face >= 6) {
        core::Log<"Rendering">(LogLevel::Error, "CaptureProbeFaceToPNG: index out of range");
        return false;
    }
    // A stale array is captured first, unless a frame is being recorded (its constants are in use).
    if (captureStale && !r.frameBegun && SkyReady(r)) (void)Capture(r);
    std::vector<float> texels;
    uint32_t size = 0;
    if (!ReadFace(r, probe, face, 0, texels, size)) return false;
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const float v = std::max(texels[i + c], 0.0f);
            // The curve squeezes unbounded light into 0 to 1: a value of 1 gives 0.5 and is stored
            // as 127, and 3 gives 0.75 and is stored as 191. Negative values were raised to 0
            // above. The alpha is written as opaque.
            pixels[i + c] = static_cast<uint8_t>(std::clamp(v / (v + 1.0f), 0.0f, 1.0f) * 255.0f);
        }
        pixels[i + 3] = 255;
    }
    if (!SaveImagePNG(path, size, size, 4, pixels.data(), static_cast<size_t>(size) * 4)) {
        core::Log<"Rendering">(LogLevel::Error, "CaptureProbeFaceToPNG: stbi_write_png failed for {}", path);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "Captured probe {} face {} to {} (Reinhard-tonemapped)", probe, face, path);
    return true;
}

// Packs the switch in x, the last mip in y and the number of probes in z. The switch is 0 while a
// capture runs and while there is no cube array; the count is at least 1 even then, so x is what
// tells whether the probes may be used.
glm::vec4 ReflectionProbePass::ShaderMode() const {
    const bool on = settings.enabled && !capturing && HasProbeImage();
    const int32_t n = std::clamp(settings.count, 1, static_cast<int32_t>(kMaxReflectionProbes));
    return glm::vec4(on ? 1.0f : 0.0f, static_cast<float>(kProbeMips - 1), static_cast<float>(n), 0.0f);
}

// Position in xyz and influence radius in w. An index past the last slot returns the last slot,
// and the radius is never below 0.001, so neither a stray index nor a zero radius reaches the
// shaders.
glm::vec4 ReflectionProbePass::ShaderProbe(uint32_t index) const {
    const uint32_t i = std::min(index, kMaxReflectionProbes - 1);
    return glm::vec4(settings.positions[i], std::max(settings.radii[i], 0.001f));
}

// Adds 3 * 32 = 96 lines for each probe to the renderer's debug lines. It reads the settings and
// not the view, so probes placed from the console are drawn as well.
void ReflectionProbePass::AppendGizmo(std::vector<DebugLine>& lines) const {
    constexpr uint32_t kSegments = 32;
    const int32_t n = std::clamp(settings.count, 1, static_cast<int32_t>(kMaxReflectionProbes));
    for (int32_t p = 0; p < n; ++p) {
        const glm::vec3 c = settings.positions[p];
        const float radius = std::max(settings.radii[p], 0.001f);
        const glm::vec4 colour(0.3f, 0.9f, 1.0f, 1.0f);
        // Three great circles of the influence sphere.
        for (uint32_t axis = 0; axis < 3; ++axis) {
            for (uint32_t s = 0; s < kSegments; ++s) {
                // Segment s runs from s/32 to (s + 1)/32 of a turn, so each segment starts where
                // the one before it ended and the last, at 32/32, closes the circle.
                const float a0 = 6.2831853f * float(s) / kSegments, a1 = 6.2831853f * float(s + 1) / kSegments;
                auto point = [&](float a) {
                    const float x = std::cos(a) * radius, y = std::sin(a) * radius;
                    if (axis == 0) return c + glm::vec3(x, y, 0.0f);
                    if (axis == 1) return c + glm::vec3(x, 0.0f, y);
                    return c + glm::vec3(0.0f, x, y);
                };
                DebugLine line;
                line.from = point(a0);
                line.to = point(a1);
                line.color = colour;
                lines.push_back(line);
            }
        }
    }
}

// The handlers keep references to the settings, this pass and the renderer, so all three have to
// stay alive and in place until UnregisterCommands. The flag makes a second Create harmless. Most
// handlers only change settings; the next frame acts on them.
void ReflectionProbePass::RegisterCommands(RendererCore& r) {
    if (commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    ReflectionProbeSettings& s = settings;
    auto on = [](bool v) { return std::string(v ? "1" : "0"); };
    console.RegisterCommand("r.reflection.probe", "Toggle PBR reflection probe (0 = sky-view LUT, 1 = cubemap probe).",
                            [&s, on](const Args& args) {
                                // Without an argument the command only reports the state. Any word
                                // other than "0" switches the probes on, and a capture that was
                                // put off meanwhile then runs at the next BeginFrame.
                                if (!args.empty()) s.enabled = args[0] != "0";
                                return "r.reflection.probe = " + on(s.enabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.reflection.probe.refresh", "Re-capture the reflection probe (picks up new world entities).",
                            [&s](const Args&) {
                                s.refreshRequested = true;
                                return std::string("Reflection probe refresh requested");
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.reflection.probe.count", "Set active reflection probe count [1..4]. Refresh to recapture.",
                            [&s](const Args& args) {
                                if (!args.empty()) {
                                    int n = 0;
                                    if (!ToInt(args[0], n)) return std::string("usage: r.reflection.probe.count <1..4>");
                                    // The new count reaches the shaders through ShaderMode at
                                    // once, but it does not mark the array stale. The faces of
                                    // added probes are drawn only after a refresh, as the help
                                    // text says.
                                    s.count = std::clamp(n, 1, 4);
                                }
                                return "r.reflection.probe.count = " + std::to_string(s.count);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.reflection.probe.dumpface",
        "Dump probe N face F to PNG. Usage: r.reflection.probe.dumpface <probe> <face> [path]",
        [this, &r](const Args& args) {
            const std::string usage = "usage: r.reflection.probe.dumpface <probe> <face=0..5> [path]";
            int probe = 0, face = 0;
            if (args.size() < 2 || !ToInt(args[0], probe) || !ToInt(args[1], face)) return usage;
            const std::string path = args.size() >= 3 ? args[2]
                                                      : "probe_" + std::to_string(probe) + "_face_" +
                                                            std::to_string(face) + ".png";
            // A negative index is out of range, as the capture reports.
            const uint32_t p = probe < 0 ? kMaxReflectionProbes : static_cast<uint32_t>(probe);
            const uint32_t f = face < 0 ? 6u : static_cast<uint32_t>(face);
            if (!r.CaptureProbeFaceToPNG(p, f, path)) return std::string("dump failed (see log)");
            return "Dumped probe " + std::to_string(probe) + " face " + std::to_string(face) + " \u2192 " + path;
        });
    console.RegisterCommand("r.reflection.probe.gizmo", "Toggle reflection-probe wireframe gizmo (default 0).",
                            [&s, on](const Args& args) {
                                if (!args.empty()) s.gizmo = args[0] != "0";
                                return "r.reflection.probe.gizmo = " + on(s.gizmo);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.reflection.probe.radius",
                            "Set probe N influence radius. Usage: r.reflection.probe.radius <i> <r>",
                            [&s](const Args& args) {
                                const std::string usage = "usage: r.reflection.probe.radius <i> <r>";
                                int i = 0;
                                float radius = 0.0f;
                                if (args.size() < 2 || !ToInt(args[0], i) || !ToFloat(args[1], radius)) return usage;
                                if (i < 0 || i > 3) return std::string("probe index out of range [0..3]");
                                // NaN would pass max(): it takes the floor too.
                                s.radii[static_cast<size_t>(i)] = std::isnan(radius) ? 0.001f : std::max(radius, 0.001f);
                                return "r.reflection.probe.radius[" + std::to_string(i) + "] = " + args[1];
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.reflection.probe.pos",
                            "Set probe N world position. Usage: r.reflection.probe.pos <i> <x> <y> <z>",
                            [&s](const Args& args) {
                                const std::string usage = "usage: r.reflection.probe.pos <i> <x> <y> <z>";
                                int i = 0;
                                glm::vec3 p(0.0f);
                                if (args.size() < 4 || !ToInt(args[0], i) || !ToFloat(args[1], p.x) ||
                                    !ToFloat(args[2], p.y) || !ToFloat(args[3], p.z)) {
                                    return usage;
                                }
                                if (i < 0 || i > 3) return std::string("probe index out of range [0..3]");
                                // Moves the point from which the shaders take the probe at once,
                                // while the captured image still shows the old place until a
                                // refresh.
                                s.positions[static_cast<size_t>(i)] = p;
                                return "r.reflection.probe.pos[" + std::to_string(i) + "] = (" + args[1] + ", " +
                                       args[2] + ", " + args[3] + ")";
                            }, core::ConsoleAccess::Content);
    commandsRegistered = true;
}

// The names must match those in RegisterCommands one for one. A command missing from this list
// would stay in the console after Destroy with references to a pass that may no longer exist.
void ReflectionProbePass::UnregisterCommands() {
    if (!commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const char* name : {"r.reflection.probe", "r.reflection.probe.refresh", "r.reflection.probe.count",
                             "r.reflection.probe.dumpface", "r.reflection.probe.gizmo", "r.reflection.probe.radius",
                             "r.reflection.probe.pos"}) {
        console.UnregisterCommand(name);
    }
    commandsRegistered = false;
}

}  // namespace zorv::rhi
