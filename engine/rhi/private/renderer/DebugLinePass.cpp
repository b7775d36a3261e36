/*
 * Draws a CPU device's debug lines in two passes: the first stores the fragment left at a pixel,
 * the second shades it. CreatePipelines comes first and CreateTargets after it, since targets are
 * made only once the gather pipeline exists. In a frame the caller asks Usable, calls
 * BeginGathering, draws its lines and calls Resolve, which turns the stored images into a depth
 * mask and lights through it. One descriptor set, bound after the scene's own, carries the images
 * to both full-screen draws. A failed step leaves something missing that Usable checks, so the
 * lines fall back to one pass.
 */
#include "rhi/private/renderer/DebugLinePass.h"

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkShaderStageFlags kFragment = VK_SHADER_STAGE_FRAGMENT_BIT;
// The scene pipelines' sets 0-3 come first: the kept fragments follow them.
constexpr uint32_t kKeptSet = 4;
// Has to stay the format CreateTargets gives the images: dynamic rendering requires a pipeline's
// attachment formats to match the views it draws into.
constexpr uint32_t kKeptFormat = static_cast<uint32_t>(Format::R32G32B32A32_SFLOAT);

}  // namespace

// Derives all three pipelines from copies of the wireframe description and keeps either all of
// them or none. It may run again: the old pipelines go first, while the set layout and the set are
// reused.
bool DebugLinePass::CreatePipelines(RendererCore& r, const GraphicsPipelineDesc& wire) {
    DropPipelines();
    // The layout count must be exactly 4, because the kept set is appended below and has to land
    // at index 4, where Resolve binds it.
    if (!r.vk || !r.device || wire.setLayouts.size() != kKeptSet || !wire.vertexShader) return false;
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(r.vk->physicalDevice, &properties);
    cpuDevice = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
    // A GPU lights the lines in one pass at no cost worth the targets' memory.
    if (!cpuDevice) return false;
    if (!setLayout) {
        setLayout = detail::CreateSetLayout(
            r.vk, {{0, kSampler, kFragment}, {1, kSampler, kFragment}, {2, kSampler, kFragment}, {3, kSampler, kFragment}});
    }
    // With targets already present WriteSet fills the new set here; without them it returns early
    // and CreateTargets fills the set later.
    if (setLayout && !set) {
        set = r.AllocateSet(setLayout);
        WriteSet(r);
    }
    if (!setLayout || !set) {
        core::Log<"Rendering">(LogLevel::Warning, "Debug lines: resolve set failed; lines drawn in one pass");
        return false;
    }
    // The descriptions below hold raw pointers to these four modules, so they have to live until
    // the last CreateGraphicsPipeline call; they are released on return.
    const std::unique_ptr<IRHIShaderModule> gather =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::DebugLineGatherFrag, ShaderStage::Fragment);
    const std::unique_ptr<IRHIShaderModule> fullScreen =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeVert, ShaderStage::Vertex);
    const std::unique_ptr<IRHIShaderModule> resolve =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::DebugLineResolveFrag, ShaderStage::Fragment);
    const std::unique_ptr<IRHIShaderModule> masking =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::DebugLineMaskFrag, ShaderStage::Fragment);
    if (!gather || !fullScreen || !resolve || !masking) {
        core::Log<"Rendering">(LogLevel::Warning, "Debug lines: line shaders failed; lines drawn in one pass");
        return false;
    }
    // The wireframe pipeline's vertex stage, raster and depth state: the same fragments.
    GraphicsPipelineDesc gathering = wire;
    gathering.fragmentShader = gather.get();
    for (uint32_t i = 0; i < kKept; ++i) gathering.colorFormats[i] = kKeptFormat;
    // The kept values are data, not colour to mix: blending two lines on a pixel would give a
    // position that lies on neither.
    gathering.blendEnable = false;
    gathering.fragmentConstants.clear();
    // Its fragment stage, over the scene's attachments, once per pixel.
    GraphicsPipelineDesc resolving = wire;
    // The full-screen draw takes three vertices and no vertex buffer, so the wireframe's bindings
    // and attributes are removed with its vertex shader.
    resolving.vertexShader = fullScreen.get();
    resolving.fragmentShader = resolve.get();
    resolving.vertexBindings.clear();
    resolving.vertexAttributes.clear();
    resolving.cullMode = CullMode::None;
    // The triangle has to be filled; as a wireframe it would shade only the pixels along its
    // edges.
    resolving.wireframe = false;
    // At depth 0 against the mask: only where a line was kept.
    resolving.depthTest = true;
    // With the mask at 1 the triangle's depth passes, 0 < 1, and the pixel is lit; with the mask
    // at 0 the test 0 < 0 fails and the pixel is dropped.
    resolving.depthCompare = CompareOp::Less;
    resolving.depthWrite = false;
    resolving.setLayouts.push_back(setLayout);
    // Copied after the kept layout was appended, so the mask pipeline also finds the kept images
    // at set 4.
    GraphicsPipelineDesc maskingDesc = resolving;
    maskingDesc.fragmentShader = masking.get();
    maskingDesc.fragmentConstants.clear();
    // Zero is VK_FORMAT_UNDEFINED, meaning no colour attachment, which agrees with the empty
    // colour list Resolve opens the mask rendering with.
    for (uint32_t& format : maskingDesc.colorFormats) format = 0;
    // The mask's old contents are undefined, so the outcome may not depend on them. The depth test
    // itself stays enabled, because Vulkan writes no depth while it is off.
    maskingDesc.depthCompare = CompareOp::Always;
    maskingDesc.depthWrite = true;
    gatherPipeline = r.device->CreateGraphicsPipeline(gathering);
    resolvePipeline = r.device->CreateGraphicsPipeline(resolving);
    maskPipeline = r.device->CreateGraphicsPipeline(maskingDesc);
    if (!gatherPipeline || !resolvePipeline || !maskPipeline) {
        DropPipelines();
        core::Log<"Rendering">(LogLevel::Warning, "Debug lines: line pipelines failed; lines drawn in one pass");
        return false;
    }
    return true;
}

// Leaves the targets, the set and its layout alone; the null pipelines are enough to make Usable
// answer false.
void DebugLinePass::DropPipelines() {
    gatherPipeline.reset();
    resolvePipeline.reset();
    maskPipeline.reset();
}

// Call it after CreatePipelines and again when the render extent changes. The old images are
// destroyed before anything is checked, so a false return leaves no images of a former size
// behind.
bool DebugLinePass::CreateTargets(RendererCore& r) {
    DestroyTargets(r);
    // Only with the passes that use them.
    if (!r.vk || !gatherPipeline || r.renderWidth == 0 || r.renderHeight == 0) return false;
    constexpr const char* kNames[kKept] = {"DebugLinePosition", "DebugLineNormal", "DebugLineFaceNormal", "DebugLineColor"};
    for (uint32_t i = 0; i < kKept; ++i) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R32G32B32A32_SFLOAT;
        spec.width = r.renderWidth;
        spec.height = r.renderHeight;
        spec.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = kNames[i];
        spec.tag = "RHI/DebugLines";
        // Four 32-bit floats are 16 bytes a pixel: 1920x1080 gives 33,177,600 bytes for one image.
        // The cast keeps the product in 64 bits.
        spec.trackedBytes = static_cast<uint64_t>(spec.width) * spec.height * 16;
        if (!detail::CreateGpuImage(r.vk, spec, kept[i])) {
            core::Log<"Rendering">(LogLevel::Warning, "Debug lines: {} image failed ({}x{}); lines drawn in one pass",
                                   kNames[i], spec.width, spec.height);
            DestroyTargets(r);
            return false;
        }
    }
    detail::ImageSpec maskSpec;
    maskSpec.format = VK_FORMAT_D32_SFLOAT;
    maskSpec.width = r.renderWidth;
    maskSpec.height = r.renderHeight;
    // The mask is only written and tested as a depth attachment, never sampled, so it needs no
    // sampled usage and no place in the set.
    maskSpec.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    maskSpec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    maskSpec.debugName = "DebugLineMask";
    maskSpec.tag = "RHI/DebugLines";
    maskSpec.trackedBytes = static_cast<uint64_t>(maskSpec.width) * maskSpec.height * 4;
    if (!detail::CreateGpuImage(r.vk, maskSpec, mask)) {
        core::Log<"Rendering">(LogLevel::Warning, "Debug lines: mask image failed ({}x{}); lines drawn in one pass",
                               maskSpec.width, maskSpec.height);
        DestroyTargets(r);
        return false;
    }
    // The sampler does not depend on the extent and survives DestroyTargets, so a resize reuses
    // it. Nearest filtering returns one pixel's fragment; a linear one could mix the positions of
    // neighbouring lines.
    if (!sampler) {
        detail::SamplerSpec nearest;
        nearest.filter = VK_FILTER_NEAREST;
        sampler = detail::CreateSampler(r.vk, nearest);
    }
    if (!sampler) {
        core::Log<"Rendering">(LogLevel::Warning, "Debug lines: sampler failed; lines drawn in one pass");
        DestroyTargets(r);
        return false;
    }
    // The set still names the views of the destroyed images until this write.
    WriteSet(r);
    return true;
}

// Both CreatePipelines and CreateTargets call this, and it does nothing until the set, the sampler
// and all four views exist. Whichever of them completes the group does the write, so a new set and
// new images are both covered.
void DebugLinePass::WriteSet(RendererCore& r) {
    // Written only while no frame is recorded or in flight (the device went idle for new targets).
    if (!set || !sampler) return;
    for (const GpuImage& image : kept) {
        if (!image.view) return;
    }
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    detail::WriteImages(r.vk, set,
                        {{0, kSampler, kept[0].view, sampler, kRead},
                         {1, kSampler, kept[1].view, sampler, kRead},
                         {2, kSampler, kept[2].view, sampler, kRead},
                         {3, kSampler, kept[3].view, sampler, kRead}});
}

void DebugLinePass::DestroyTargets(RendererCore& r) {
    for (GpuImage& image : kept) detail::DestroyGpuImage(r.vk, image);
    detail::DestroyGpuImage(r.vk, mask);
}

void DebugLinePass::Destroy(RendererCore& r) {
    DestroyTargets(r);
    DropPipelines();
    detail::DestroySampler(r.vk, sampler);
    set = VK_NULL_HANDLE;  // it goes back with the renderer's pool
    detail::DestroySetLayout(r.vk, setLayout);
}

// The extents are compared as well as the handles: 1920x1080 targets are refused while the scene
// renders at 1280x720, until CreateTargets has run again.
bool DebugLinePass::Usable(const RendererCore& r) const {
    if (!r.vk || !cpuDevice || !twoPasses || !gatherPipeline || !resolvePipeline || !maskPipeline || !set ||
        !r.depthTarget.view || !mask.view || mask.width != r.renderWidth || mask.height != r.renderHeight) {
        return false;
    }
    for (const GpuImage& image : kept) {
        if (!image.view || image.width != r.renderWidth || image.height != r.renderHeight) return false;
    }
    return true;
}

// Needs a true Usable and an open scene rendering. The lines drawn next must go through the gather
// pipeline, and Resolve has to follow to give the scene its attachments back.
void DebugLinePass::BeginGathering(RendererCore& r, VkCommandBuffer cmd) {
    // The image layout transitions below are not allowed inside a dynamic rendering instance, so
    // the scene's is ended first.
    vkCmdEndRendering(cmd);
    // The kept fragments are cleared once the last resolve read them; the depth and
    // colour written so far are tested against and loaded again.
    std::array<vulkan::ImageTransition, kKept> clear{};
    for (uint32_t i = 0; i < kKept; ++i) {
        clear[i] = {kept[i].image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
                    VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT};
    }
    // The images' old contents are discarded, so they need no source access: waiting for the
    // fragment shader stage is enough to order the clear after the last reads. The access pair at
    // the end covers the scene's own depth and colour, whose layouts do not change.
    vulkan::RecordImageBarriers(
        cmd, clear,
        VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
            VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
            VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
        {VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
         VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
             VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT});
    std::array<VkRenderingAttachmentInfo, kKept> colors{};
    for (uint32_t i = 0; i < kKept; ++i) {
        // Position w 0 marks a pixel no line covers; the others are read only where one does.
        colors[i] = detail::ColorAttachment(kept[i].view, i == 0 ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_DONT_CARE);
    }
    // Loaded, not cleared: line fragments hidden by the level must fail the depth test here as
    // they would in one pass.
    const VkRenderingAttachmentInfo depth = detail::DepthAttachment(r.depthTarget.view, VK_ATTACHMENT_LOAD_OP_LOAD);
    r.BeginExtentRendering(cmd, colors, &depth);
    r.frames[r.frameIndex].commandBuffer->BindPipeline(gatherPipeline.get());
    r.BindSceneSets(gatherPipeline.get());
}

// Makes two full-screen draws, the mask and then the lighting. It expects the gathering rendering
// to be open and leaves the scene rendering open.
void DebugLinePass::Resolve(RendererCore& r, VkCommandBuffer cmd) {
    vkCmdEndRendering(cmd);
    constexpr VkImageSubresourceRange kDepth{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    std::array<vulkan::ImageTransition, kKept + 1> read{};
    for (uint32_t i = 0; i < kKept; ++i) {
        read[i] = {kept[i].image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT};
    }
    // Every pixel of the mask is written: what it held is not needed, after the last lighting read it.
    read[kKept] = {mask.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0,
                   VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kDepth};
    vulkan::RecordImageBarriers(cmd, read,
                                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                    VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                                VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                    VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT);
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    const VkPipelineLayout maskLayout = detail::PipelineLayoutHandle(maskPipeline.get());
    {
        const VkRenderingAttachmentInfo depth = detail::DepthAttachment(mask.view, VK_ATTACHMENT_LOAD_OP_DONT_CARE);
        r.BeginExtentRendering(cmd, {}, &depth);
        cb->BindPipeline(maskPipeline.get());
        // Binds one set starting at index 4, the kept images; the scene's sets are bound only for
        // the lighting draw.
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, maskLayout, kKeptSet, 1, &set, 0, nullptr);
        cb->Draw(3, 1, 0, 0);
        vkCmdEndRendering(cmd);
    }
    // The mask keeps its layout, so no image is listed; the memory barrier alone makes its depth
    // writes visible to the next rendering's depth test.
    vulkan::RecordImageBarriers(cmd, std::span<const vulkan::ImageTransition>{}, VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                                VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                                {VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT});
    // The scene's colour attachments over the mask.
    r.BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD, mask.view);
    cb->BindPipeline(resolvePipeline.get());
    // The lighting runs the scene's shading, so it needs sets 0-3 besides the kept images.
    r.BindSceneSets(resolvePipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, detail::PipelineLayoutHandle(resolvePipeline.get()),
                            kKeptSet, 1, &set, 0, nullptr);
    cb->Draw(3, 1, 0, 0);
    vkCmdEndRendering(cmd);
    // What follows draws over the lit lines, against the scene's depth again.
    vulkan::RecordImageBarriers(cmd, std::span<const vulkan::ImageTransition>{}, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                {VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                 VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT});
    // With no depth view passed, the scene's own depth is attached again in place of the mask.
    r.BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD);
}

}  // namespace zorv::rhi
