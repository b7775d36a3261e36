/*
 * Jitters the camera by a fraction of a pixel each frame and resolves the scene against the
 * previous result. ApplyJitter supplies the matrix to draw with, Record resolves into one of two
 * targets and copies the outcome back into the HDR target, and EndFrame swaps the two roles. The
 * swap happens only after a resolve, so a frame without one leaves the history where it was.
 * `historyValid` links the steps: it selects the history's starting layout and tells the shader
 * whether the history may be used. CreatePipeline must succeed before CreateTargets can.
 */
#include "rhi/private/renderer/TemporalAAPass.h"

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RenderGraph;
using vulkan::RGAccess;

namespace {

// Halton (2, 3) over 1..16.
constexpr float kJitter[16][2] = {
    {0.5f, 0.333f},     {0.25f, 0.667f},   {0.75f, 0.111f},   {0.125f, 0.444f},  {0.625f, 0.778f},  {0.375f, 0.222f},
    {0.875f, 0.556f},   {0.0625f, 0.889f}, {0.5625f, 0.037f}, {0.3125f, 0.370f}, {0.8125f, 0.704f}, {0.1875f, 0.148f},
    {0.6875f, 0.481f},  {0.4375f, 0.815f}, {0.9375f, 0.259f}, {0.03125f, 0.593f},
};

}  // namespace

// Table values in 0..1 are centred on zero and scaled to clip units, where one pixel spans 2 /
// width. Entry 1 at width 1920 gives (0.25 - 0.5) * 2 / 1920, about -0.00026, a quarter pixel to
// the left.
glm::vec2 TaaJitter(uint32_t index, uint32_t width, uint32_t height) {
    // A zero-sized target would otherwise divide by zero.
    if (width == 0 || height == 0) return glm::vec2(0.0f);
    const float* e = kJitter[index & 15u];
    return {(e[0] - 0.5f) * 2.0f / float(width), (e[1] - 0.5f) * 2.0f / float(height)};
}

glm::mat4 JitterViewProj(const glm::mat4& viewProj, glm::vec2 jitter) {
    // Scaled by w, so every depth moves by the same sub-pixel amount after the divide.
    glm::mat4 j(1.0f);
    // glm indexes columns first, so these are the x and y rows of the translation column, which
    // the product multiplies by w.
    j[3][0] = jitter.x;
    j[3][1] = jitter.y;
    return j * viewProj;
}

bool TemporalAAPass::CreatePipeline(RendererCore& r) {
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeVert, ShaderStage::Vertex);
    fragmentShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::TaaFrag, ShaderStage::Fragment);
    if (!vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Warning, "TAA shaders missing \u2014 TAA disabled");
        // Clearing the setting makes IsActive false, so the frame is drawn unjittered. Destroy
        // then drops whatever part was already made.
        r.settings.taaEnabled = false;
        Destroy(r);
        return false;
    }
    constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    constexpr VkShaderStageFlags kF = VK_SHADER_STAGE_FRAGMENT_BIT;
    // Bindings 0, 1 and 2 are the current HDR image, the history and the depth, in the order
    // CreateTargets writes them.
    setLayout = detail::CreateSetLayout(r.vk, {{0, kSampler, kF}, {1, kSampler, kF}, {2, kSampler, kF}});
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.cullMode = CullMode::None;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R16G16B16A16_SFLOAT);
    desc.setLayouts = {setLayout};
    if (setLayout) pipeline = r.device->CreateGraphicsPipeline(desc);
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "TAA pipeline creation failed \u2014 TAA disabled");
        r.settings.taaEnabled = false;
        Destroy(r);
        return false;
    }
    return true;
}

bool TemporalAAPass::CreateTargets(RendererCore& r) {
    // New targets hold no earlier frame, and this applies even when the call fails further down.
    historyValid = false;
    if (!pipeline || !r.hdrTarget.view || !r.hdrSampler) return false;
    static const char* kNames[2] = {"TAAPing", "TAAPong"};
    bool ok = true;
    // Stops at the first failure, so target 1 exists only if target 0 does; IsActive relies on
    // that.
    for (uint32_t i = 0; i < 2 && ok; ++i) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = r.renderWidth;
        spec.height = r.renderHeight;
        // Sampled as history, copied back into the HDR target.
        spec.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        spec.debugName = kNames[i];
        ok = detail::CreateGpuImage(r.vk, spec, targets[i]);
    }
    // Sets outlive the targets, so a resize allocates nothing here and only rewrites the bindings.
    for (VkDescriptorSet& set : sets) {
        if (ok && !set) set = r.AllocateSet(setLayout, nullptr);
        ok = ok && set;
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning, "TAA targets of {}x{} not created; frames are not accumulated",
                               r.renderWidth, r.renderHeight);
        DestroyTargets(r);
        return false;
    }
    constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    // Depth formats need not filter linearly: depth goes through the nearest sampler.
    const VkImageView depthView = r.depthTarget.view ? r.depthTarget.view : r.hdrTarget.view;
    const VkSampler depthSampler = r.depthTarget.view && r.depthSampler ? r.depthSampler : r.hdrSampler;
    // Without a depth target binding 2 falls back to the HDR image, and its layout has to change
    // with it so the descriptor matches the image.
    const VkImageLayout depthLayout = r.depthTarget.view ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL : kRead;
    for (uint32_t i = 0; i < 2; ++i) {
        detail::WriteImages(r.vk, sets[i],
                            {{0, kSampler, r.hdrTarget.view, r.hdrSampler, kRead},
                             {1, kSampler, targets[1 - i].view, r.hdrSampler, kRead},
                             {2, kSampler, depthView, depthSampler, depthLayout}});
    }
    core::Log<"Rendering">(LogLevel::Info, "TAA online ({}x{}, ping-pong R16G16B16A16)", r.renderWidth,
                           r.renderHeight);
    return true;
}

// Leaves the sets allocated but naming destroyed views. IsActive is false until CreateTargets
// rewrites them, so Record does not bind them meanwhile.
void TemporalAAPass::DestroyTargets(RendererCore& r) {
    for (GpuImage& target : targets) detail::DestroyGpuImage(r.vk, target);
    historyValid = false;
}

void TemporalAAPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    for (VkDescriptorSet& set : sets) {
        if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
        set = VK_NULL_HANDLE;
    }
    pipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    detail::DestroySetLayout(r.vk, setLayout);
}

bool TemporalAAPass::IsActive(const RendererCore& r) const {
    // Testing the second target is enough for both, because CreateTargets makes it last and drops
    // the pair on failure.
    return r.settings.taaEnabled && pipeline && targets[1].view && r.renderWidth > 0 && r.renderHeight > 0;
}

// Call once per frame, since every active call moves to the next of the 16 offsets. While inactive
// the counter stands still and the jitter is zero.
glm::mat4 TemporalAAPass::ApplyJitter(RendererCore& r, const glm::mat4& viewProj) {
    if (!IsActive(r)) {
        currentJitter = glm::vec2(0.0f);
        return viewProj;
    }
    currentJitter = TaaJitter(jitterCounter, r.renderWidth, r.renderHeight);
    jitterCounter = (jitterCounter + 1) & 15u;
    return JitterViewProj(viewProj, currentJitter);
}

void TemporalAAPass::Record(RendererCore& r) {
    // Cleared before the early return, so a skipped resolve cannot make EndFrame swap the targets.
    resolvedThisFrame = false;
    if (!IsActive(r) || !r.hdrTarget.image) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    const GpuImage& out = targets[index];
    const GpuImage& history = targets[1 - index];
    {
        RenderGraph graph;
        const uint32_t hdr = graph.ImportImage("taa.hdr", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                               VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment);
        // The history was last a copy source; before the first resolve its contents do not matter.
        const uint32_t hist = graph.ImportImage(
            "taa.history", history.image, VK_IMAGE_ASPECT_COLOR_BIT,
            historyValid ? VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
            historyValid ? RGAccess::TransferSource : RGAccess::None);
        // UNDEFINED discards the old pixels, which is fine because the full-target draw writes
        // them all.
        const uint32_t dst =
            graph.ImportImage("taa.out", out.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None);
        // The pass has no callback: the graph is used for its layout transitions and barriers, and
        // the draw is recorded by hand afterwards.
        graph.AddPass("taa.toReadAndWrite",
                      {{hdr, RGAccess::FragmentSampled}, {hist, RGAccess::FragmentSampled}, {dst, RGAccess::ColorAttachment}},
                      nullptr);
        graph.Execute(cmd);
    }
    const VkPipelineLayout layout =
        detail::BeginFullTargetDraw(cb, out.view, out.width, out.height, false, pipeline.get(), sets[index]);
    TaaPC pc;
    // The inverse takes this frame's clip position to world space and the previous matrix takes it
    // into last frame's clip space. A still camera gives the identity. Both matrices are
    // unjittered, so the jitter is not mistaken for motion.
    pc.reprojection = previousViewProj * glm::inverse(r.unjitteredViewProj);
    pc.invScreenSize[0] = 1.0f / float(out.width);
    pc.invScreenSize[1] = 1.0f / float(out.height);
    // Zero on the first resolve, after new targets and after ResetHistory, when the history image
    // holds nothing usable.
    pc.historyValid = historyValid ? 1.0f : 0.0f;
    pc.sharpAmount = r.settings.taaSharpAmount;
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(pc), &pc);
    vkCmdDraw(cmd, 3, 1, 0, 0);
    vkCmdEndRendering(cmd);

    // The resolved image replaces the HDR target's for the passes after this one.
    {
        RenderGraph graph;
        const uint32_t src = graph.ImportImage("taa.out", out.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                               VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment);
        const uint32_t hdr = graph.ImportImage("taa.hdr", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                               VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, RGAccess::FragmentSampled);
        graph.AddPass("taa.toCopy", {{src, RGAccess::TransferSource}, {hdr, RGAccess::TransferDestination}}, nullptr);
        graph.Execute(cmd);
    }
    VkImageCopy copy{};
    copy.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.extent = {out.width, out.height, 1};
    // A copy does no scaling or format conversion, so the HDR target must have the size and a
    // compatible format of the resolve targets.
    vkCmdCopyImage(cmd, out.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, r.hdrTarget.image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
    {
        RenderGraph graph;
        // Returns the HDR target to the layout Record found it in, so later passes need not know
        // whether a resolve ran.
        const uint32_t hdr = graph.ImportImage("taa.hdr", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, RGAccess::TransferDestination);
        graph.AddPass("taa.hdrToAttachment", {{hdr, RGAccess::ColorAttachment}}, nullptr);
        graph.Execute(cmd);
    }
    // Set only now because the layout choice and the push constant above needed the old value.
    historyValid = true;
    previousViewProj = r.unjitteredViewProj;
    resolvedThisFrame = true;
}

void TemporalAAPass::EndFrame() {
    // After resolving into target 0 the index becomes 1: the next frame writes target 1 and reads
    // target 0 as history.
    if (resolvedThisFrame) index = 1 - index;
    resolvedThisFrame = false;
}

// For camera cuts and similar jumps. `index` can stay, because with the history invalid either
// target may be written first.
void TemporalAAPass::ResetHistory() {
    historyValid = false;
    jitterCounter = 0;
}

}  // namespace zorv::rhi
