/*
 * Keeps the sun's shadow cascades: depth images, the sampler and set that expose them, and the
 * pipeline that draws casters into them. Create builds the images and leaves them cleared and
 * readable, while CreatePipeline builds the pipeline separately. Each frame Prepare must run
 * before Record, because it sets the matrices and activeCount that Record works from. The casters
 * come from r.shadowCasters, which has to have gathered them before Record asks for their count.
 */
#include "rhi/private/renderer/ShadowPass.h"

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ShadowCasterCulling.h"
#include "rhi/private/renderer/ShadowCasterInstances.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RGAccess;

namespace {

// Builds a throwaway render graph around one image and one pass without a callback, so executing
// it records just the change of access. `layout` has to name the layout the image is really in, or
// be UNDEFINED when its contents may be lost.
void Transition(VkCommandBuffer cmd, VkImage image, uint32_t layout, RGAccess from, RGAccess to, const char* pass) {
    vulkan::RenderGraph graph;
    const uint32_t id = graph.ImportImage("shadow.cascade", image, VK_IMAGE_ASPECT_DEPTH_BIT, layout, from);
    graph.AddPass(pass, {{id, to}}, nullptr);
    graph.Execute(cmd);
}

}  // namespace

// Needs the casters' set layout, so r.shadowCasters must have been created first. Everything is
// made in locals and moved to the members at the end, so a failure leaves an earlier pipeline and
// its modules in place.
bool ShadowPass::CreatePipeline(RendererCore& r) {
    auto vertex = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::ShadowVert, ShaderStage::Vertex);
    auto fragment = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::ShadowFrag, ShaderStage::Fragment);
    if (!vertex || !fragment || !r.shadowCasters->setLayout) return false;
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertex.get();
    desc.fragmentShader = fragment.get();
    // Culling front faces puts the far side of closed meshes in the map, which keeps a lit surface
    // from shadowing itself through depth rounding.
    desc.cullMode = CullMode::Front;
    desc.frontFace = FrontFace::CounterClockwise;
    detail::AddMeshVertexInput(desc, false);
    // Has to match the format the cascade images get in Create, as dynamic rendering requires the
    // pipeline and attachment formats to agree.
    desc.depthFormat = static_cast<uint32_t>(Format::D32_SFLOAT);
    desc.depthTest = true;
    desc.depthWrite = true;
    desc.depthCompare = CompareOp::LessOrEqual;
    desc.setLayouts = {r.shadowCasters->setLayout};
    std::unique_ptr<IRHIPipeline> made = r.device->CreateGraphicsPipeline(desc);
    if (!made) return false;
    pipeline = std::move(made);
    vertexShader = std::move(vertex);
    fragmentShader = std::move(fragment);
    core::Log<"Rendering">(LogLevel::Info, "Shadow pipeline created successfully");
    return true;
}

void ShadowPass::DestroyPipeline() {
    pipeline.reset();
    fragmentShader.reset();
    vertexShader.reset();
}

// Six planes are handed over but the count of 4 leaves the last two untested, so a caster beyond
// the depth range is not dropped here. The returned counts are discarded.
void DrawShadowCasters(RendererCore& r, const FrameView& view, const glm::mat4& lightViewProjection) {
    // Only the side planes: the rasteriser clips exactly there, so a caster
    // wholly beside the map can never write to it.
    (void)r.shadowCasters->Draw(r, view, lightViewProjection, CasterClipPlanes(lightViewProjection), 4,
                                CasterBounds::Culling);
}

// `ok` threads through the steps: after the first failure the later ones are skipped and one error
// path at the end cleans up.
bool ShadowPass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    resolution = r.settings.shadowMapResolution;
    bool ok = r.shadowSetLayout != VK_NULL_HANDLE;
    // Lives outside the loop because the spec holds a bare pointer into each string.
    std::array<std::string, kShadowCascadeSlots> names;
    for (uint32_t i = 0; i < kShadowCascadeSlots && ok; ++i) {
        names[i] = "ShadowCascade" + std::to_string(i);
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_D32_SFLOAT;
        spec.width = resolution;
        spec.height = resolution;
        // Depth attachment for Record, sampled for the lit shaders, and transfer destination for
        // the one-time clear below.
        spec.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                     VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
        spec.debugName = names[i].c_str();
        ok = detail::CreateGpuImage(vk, spec, cascades[i]);
    }
    if (ok) {
        // Outside a map reads depth 1.0: unshadowed. The shaders compare themselves.
        VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
        info.magFilter = VK_FILTER_LINEAR;
        info.minFilter = VK_FILTER_LINEAR;
        info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
        info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
        info.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
        info.minLod = 0.0f;
        info.maxLod = 1.0f;
        // Replaces the two filters set above with what the device supports for this depth format,
        // since linear filtering of D32 is optional in Vulkan.
        info.minFilter = info.magFilter =
            detail::SupportedFilter(vk, VK_FORMAT_D32_SFLOAT, VK_FILTER_LINEAR);
        ok = ZORV_VK_CHECK(vkCreateSampler(vk->device, &info, nullptr, &sampler));
        // The handle is not meaningful after a failed call, and Destroy below would otherwise be
        // given it.
        if (!ok) sampler = VK_NULL_HANDLE;
    }
    if (ok) {
        set = r.AllocateSet(r.shadowSetLayout, nullptr);
        ok = set != VK_NULL_HANDLE;
    }
    // Cleared to 1.0 (lit) and left readable: the lit pipelines bind the set
    // on frames that draw no cascade (asset preview, shadows off).
    if (ok) {
        ok = detail::SubmitOneTime(vk, [this](VkCommandBuffer cmd) {
            for (const GpuImage& image : cascades) {
                // UNDEFINED is right for a new image: there is nothing to keep, and the clear
                // writes every texel.
                Transition(cmd, image.image, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None, RGAccess::TransferDestination,
                           "shadow.clearOnce");
                const VkClearDepthStencilValue one{1.0f, 0};
                const VkImageSubresourceRange range{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
                vkCmdClearDepthStencilImage(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &one, 1, &range);
                Transition(cmd, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, RGAccess::TransferDestination,
                           RGAccess::FragmentSampled, "shadow.clearOnce");
            }
        });
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Error, "CreateShadowMaps: cascade targets of {}x{} not created; rendering without shadows",
                               resolution, resolution);
        // Releases whatever was made before the failure and nulls the set, so IsAvailable answers
        // false and Prepare leaves activeCount at 0.
        Destroy(r);
        return false;
    }
    // The layout written into the set must be the one the images are in when sampled, which is why
    // both Create and Record end with a transition to FragmentSampled.
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    detail::WriteImages(vk, set,
                        {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[0].view, sampler, kRead},
                         {1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[1].view, sampler, kRead},
                         {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[2].view, sampler, kRead},
                         {3, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[3].view, sampler, kRead},
                         // The virtual-shadow, spot and point atlases are not built yet; their
                         // bindings hold a cascade meanwhile, as some drivers read every
                         // binding of a bound set and crash on unwritten ones.
                         {4, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[0].view, sampler, kRead},
                         {5, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[0].view, sampler, kRead},
                         {6, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, cascades[0].view, sampler, kRead}});
    // True from the one-time clear above, so Record can skip frames without casters from the
    // start.
    cascadesClear = true;
    core::Log<"Rendering">(LogLevel::Info, "Shadow maps created ({} cascades, {}x{} each)", kShadowCascadeSlots,
                           resolution, resolution);
    return true;
}

// Leaves the caster pipeline alone; DestroyPipeline releases that. Handles and flags are reset, so
// Record does nothing afterwards until a new Create and Prepare.
void ShadowPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    for (GpuImage& image : cascades) detail::DestroyGpuImage(r.vk, image);
    if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
    set = VK_NULL_HANDLE;
    detail::DestroySampler(r.vk, sampler);
    activeCount = 0;
    cascadesClear = false;
}

// activeCount drops to 0 first and is set again at the very end, so every early return means a
// frame without cascades.
void ShadowPass::Prepare(RendererCore& r, const FrameView& view) {
    activeCount = 0;
    if (!IsAvailable() || !pipeline || !r.settings.sunCastsShadows) return;
    // A setting of 0 becomes 1, and one above the slot count is cut to it, so `count - 1` below
    // cannot wrap.
    const uint32_t count = std::clamp<uint32_t>(r.settings.cascadeCount, 1, kShadowCascadeSlots);
    CascadedShadowMaps csm;
    csm.Initialize({resolution, count});
    selection = CascadeSelectionValues(csm);
    const ShadowCameraDesc camera = MakeShadowCamera(view.camera.view, view.camera.projection,
                                                     view.camera.viewProjection, r.view.width, r.view.height);
    const glm::vec3 sun = glm::normalize(r.settings.sunDirection);
    for (uint32_t i = 0; i < kShadowCascadeSlots; ++i) {
        // Unused slots repeat the last fitted cascade, so no slot holds a stale matrix. With a
        // count of 2, slots 0 to 3 take cascades 0, 1, 1, 1.
        matrices[i] = csm.ComputeCascadeMatrix(sun, std::min(i, count - 1), camera);
    }
    activeCount = count;
}

void ShadowPass::Record(RendererCore& r, const FrameView& view) {
    if (activeCount == 0) return;
    // Without a caster every cascade would be cleared to the 1.0 it already
    // holds: four full-size clears a frame for nothing in a scene of lights alone.
    const bool nothingToDraw = r.shadowCasters->CasterCount() == 0;
    if (nothingToDraw && cascadesClear) return;
    // The first frame without casters still clears the old shadows away and sets this to true; the
    // next such frame returns above. A frame with casters sets it to false again.
    cascadesClear = nothingToDraw;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    for (uint32_t i = 0; i < kShadowCascadeSlots; ++i) {
        // Coming from UNDEFINED discards last frame's depth, which is fine because the attachment
        // is cleared on load.
        Transition(cmd, cascades[i].image, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None, RGAccess::DepthAttachment,
                   "shadow.transitionToWrite");
        const VkRenderingAttachmentInfo depth = detail::DepthAttachment(cascades[i].view, VK_ATTACHMENT_LOAD_OP_CLEAR);
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, {resolution, resolution}};
        rendering.layerCount = 1;
        rendering.pDepthAttachment = &depth;
        vkCmdBeginRendering(cmd, &rendering);
        const VkViewport viewport{0.0f, 0.0f, static_cast<float>(resolution), static_cast<float>(resolution), 0.0f, 1.0f};
        const VkRect2D scissor{{0, 0}, {resolution, resolution}};
        vkCmdSetViewport(cmd, 0, 1, &viewport);
        vkCmdSetScissor(cmd, 0, 1, &scissor);
        // The draw expects this pipeline to be bound already, and it pushes the light's matrix
        // against its layout.
        cb->BindPipeline(pipeline.get());
        // Slots past the count keep their clear (depth 1.0: lit) and the last cascade's matrix.
        if (i < activeCount) DrawShadowCasters(r, view, matrices[i]);
        vkCmdEndRendering(cmd);
        // Must follow the end of rendering, as the layout of an attachment cannot change while it
        // is being rendered to. Slots past the count go through this too, so the whole set stays
        // readable.
        Transition(cmd, cascades[i].image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, RGAccess::DepthAttachment,
                   RGAccess::FragmentSampled, "shadow.transitionToSampled");
    }
}

}  // namespace zorv::rhi
