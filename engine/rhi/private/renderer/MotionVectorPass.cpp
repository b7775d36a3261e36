/*
 * Draws one full-screen triangle that turns the depth buffer and two camera matrices into a
 * two-channel image of screen motion. CreatePipeline has to succeed before CreateTarget, since the
 * target's descriptor set is allocated from the pipeline's set layout. Record then runs in the
 * frame: it moves the target to a writable layout, draws, and leaves the image ready for sampling.
 * The previous camera comes from EndFrame, so that call must follow Record, or both matrices would
 * describe the same frame.
 */
#include "rhi/private/renderer/MotionVectorPass.h"

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RenderGraph;
using vulkan::RGAccess;

// A failed step leaves its handle null and the later steps are skipped, so the one test of
// pipeline below covers them all. Destroy then releases whatever was already made.
bool MotionVectorPass::CreatePipeline(RendererCore& r) {
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeVert, ShaderStage::Vertex);
    fragmentShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::MotionFrag, ShaderStage::Fragment);
    if (vertexShader && fragmentShader) {
        setLayout = detail::CreateSetLayout(
            r.vk, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT}});
    }
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.cullMode = CullMode::None;
    desc.frontFace = FrontFace::CounterClockwise;
    // Must stay the format CreateTarget gives the image: with dynamic rendering the pipeline and
    // its attachment have to agree.
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R16G16_SFLOAT);
    desc.setLayouts = {setLayout};
    if (setLayout) pipeline = r.device->CreateGraphicsPipeline(desc);
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Motion-vector pipeline creation failed; no motion vectors");
        Destroy(r);
        return false;
    }
    return true;
}

bool MotionVectorPass::CreateTarget(RendererCore& r) {
    if (!pipeline || !r.depthTarget.view || !r.depthSampler) return false;
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R16G16_SFLOAT;
    spec.width = r.renderWidth;
    spec.height = r.renderHeight;
    // Copied out when a test checks the vectors against the camera's motion.
    spec.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    spec.debugName = "MotionVectors";
    bool ok = detail::CreateGpuImage(r.vk, spec, target);
    // DestroyTarget keeps the set, so a resize reuses it and only rewrites the depth binding
    // below.
    if (ok && !set) set = r.AllocateSet(setLayout, nullptr);
    if (!ok || !set) {
        core::Log<"Rendering">(LogLevel::Warning, "Motion-vector target of {}x{} not created; no motion vectors",
                               r.renderWidth, r.renderHeight);
        DestroyTarget(r);
        return false;
    }
    detail::WriteImages(r.vk, set, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, r.depthTarget.view, r.depthSampler,
                                     VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL}});
    core::Log<"Rendering">(LogLevel::Info, "Motion-vector target ready ({}x{} R16G16_SFLOAT)", r.renderWidth,
                           r.renderHeight);
    return true;
}

void MotionVectorPass::DestroyTarget(RendererCore& r) { detail::DestroyGpuImage(r.vk, target); }

// The set goes back to the pool before its layout is destroyed, and its handle is nulled so that a
// second call does not free it twice.
void MotionVectorPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTarget(r);
    if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
    set = VK_NULL_HANDLE;
    pipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    detail::DestroySetLayout(r.vk, setLayout);
}

void MotionVectorPass::Record(RendererCore& r) {
    // Cleared before the early return, so a skipped pass does not leave last frame's true behind.
    recordedThisFrame = false;
    if (!IsAvailable() || !r.depthTarget.view) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    {
        RenderGraph graph;
        // Importing as UNDEFINED lets the old contents be dropped, which is fine because the draw
        // covers the whole target.
        const uint32_t t = graph.ImportImage("motion.target", target.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                             VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None);
        graph.AddPass("motion.toWrite", {{t, RGAccess::ColorAttachment}}, nullptr);
        graph.Execute(cmd);
    }
    const VkPipelineLayout layout =
        detail::BeginFullTargetDraw(cb, target.view, target.width, target.height, false, pipeline.get(), set);
    MotionPC pc;
    // Both matrices are free of jitter, so with a still camera their product is the identity and
    // the motion comes out as zero.
    pc.inverseCurrVP = glm::inverse(r.unjitteredViewProj);
    pc.prevVP = previousViewProj;
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(pc), &pc);
    vkCmdDraw(cmd, 3, 1, 0, 0);
    vkCmdEndRendering(cmd);
    {
        RenderGraph graph;
        // This graph knows nothing of the first one, so the layout and access the draw left behind
        // are stated by hand; the barrier to sampling is derived from them.
        const uint32_t t = graph.ImportImage("motion.target", target.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                             VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment);
        graph.AddPass("motion.toSampled", {{t, RGAccess::FragmentSampled}}, nullptr);
        graph.Execute(cmd);
    }
    recordedThisFrame = true;
}

}  // namespace zorv::rhi
