// The screen-sized render targets: camera depth, HDR colour with the
// composite set that reads it, the normal G-buffer and the visibility buffer.

#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkShaderStageFlags kF = VK_SHADER_STAGE_FRAGMENT_BIT;

}  // namespace

// Makes the camera depth image at render size. It has to exist before CreateHDRTarget runs if the
// composite is to read real depth, because that is where its view is bound.
bool RendererCore::CreateDepthTarget() {
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_D32_SFLOAT;
    spec.width = renderWidth;
    spec.height = renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                 VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    spec.debugName = "CameraDepth";
    spec.tag = "RHI/DepthTarget";
    // D32 takes four bytes a texel: 1920x1080 counts 8294400 bytes. The cast keeps the product in
    // 64 bits.
    spec.trackedBytes = static_cast<uint64_t>(renderWidth) * renderHeight * 4;
    if (!detail::CreateGpuImage(vk, spec, depthTarget)) return false;
    core::Log<"Rendering">(LogLevel::Info, "Depth buffer created ({}x{}, D32_SFLOAT)", renderWidth, renderHeight);
    return true;
}

// Makes the HDR image, then whatever the composite still lacks to read it (samplers, layout, set),
// and last points the set at the new views. The composite object must already exist. On failure
// the image is destroyed, but the samplers, layout and set made so far stay and the next call goes
// on from them.
bool RendererCore::CreateHDRTarget() {
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    spec.width = renderWidth;
    spec.height = renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                 VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    spec.debugName = "HDRTarget";
    spec.tag = "RHI/HDRTarget";
    // Four half floats are eight bytes a texel, so 1920x1080 counts 16588800 bytes.
    spec.trackedBytes = static_cast<uint64_t>(renderWidth) * renderHeight * 8;
    if (!detail::CreateGpuImage(vk, spec, hdrTarget)) return false;

    if (!hdrSampler) {
        detail::SamplerSpec s;
        s.filter = detail::SupportedFilter(vk, VK_FORMAT_R16G16B16A16_SFLOAT, VK_FILTER_LINEAR);
        s.addressW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
        s.maxLod = 1.0f;
        hdrSampler = detail::CreateSampler(vk, s);
    }
    if (!depthSampler) {
        detail::SamplerSpec s;
        // Vulkan does not require linear filtering for depth formats, so depth is read unfiltered.
        s.filter = VK_FILTER_NEAREST;
        depthSampler = detail::CreateSampler(vk, s);
    }
    // The layout and the set are made once and rewritten with every new target,
    // so a resize neither leaks sets nor rebuilds the composite pipeline.
    if (!composite->setLayout) {
        // Each binding is visible to the fragment stage alone. Binding 5 is an array of
        // kCompositeMeshSdfCount samplers, the others hold one; the composite shader's
        // declarations have to match this table.
        composite->setLayout = detail::CreateSetLayout(
            vk, {{0, kSampler, kF}, {1, kSampler, kF}, {2, kSampler, kF}, {3, kSampler, kF}, {4, kSampler, kF},
                 {5, kSampler, kF, kCompositeMeshSdfCount}, {6, kSampler, kF}, {7, kSampler, kF},
                 {8, kSampler, kF}, {9, kSampler, kF}, {10, kSampler, kF}, {11, kSampler, kF}});
    }
    if (!composite->set) composite->set = AllocateSet(composite->setLayout);
    // One check covers all four objects, whether they were made just now or by an earlier call.
    if (!hdrSampler || !depthSampler || !composite->setLayout || !composite->set) {
        detail::DestroyGpuImage(vk, hdrTarget);
        return false;
    }
    // With no depth target the HDR image takes its place at binding 1. View, sampler and layout
    // switch together, since the layout written in a descriptor must be the one the image is in
    // when it is sampled.
    const VkImageView depthView = depthTarget.view ? depthTarget.view : hdrTarget.view;
    const VkSampler depthSamp = depthTarget.view ? depthSampler : hdrSampler;
    const VkImageLayout depthLayout =
        depthTarget.view ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    // Bindings 2 and 4 hold the HDR target until their features write them, 5
    // to 11 the debug inputs or their stand-ins: a bound set must not carry
    // unwritten descriptors on drivers that read every binding at draw time
    // (lavapipe does).
    auto placeholder = [&](uint32_t binding) {
        return detail::ImageWrite{binding, kSampler, hdrTarget.view, hdrSampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    };
    // Vulkan forbids updating an ordinary set while a pending command buffer uses it, so frames
    // that bound the composite set must have finished before a target is made again.
    detail::WriteImages(vk, composite->set,
                        {placeholder(0), {1, kSampler, depthView, depthSamp, depthLayout}, placeholder(2),
                         placeholder(4)});
    // The debug inputs' own images may be made again after this target: until
    // they are published again the set holds only the stand-ins.
    if (!composite->debugInputs.WriteStandIns(*this, composite->set)) {
        detail::DestroyGpuImage(vk, hdrTarget);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "HDR render target created ({}x{}, R16G16B16A16_SFLOAT)", renderWidth,
                           renderHeight);
    return true;
}

// Makes the normal target with its own nearest sampler and moves it to the colour attachment
// layout in a one-time submit, so the first pass that draws into it finds it in that layout and
// not in UNDEFINED.
bool RendererCore::CreateNormalGBuffer() {
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R8G8B8A8_UNORM;
    spec.width = renderWidth;
    spec.height = renderHeight;
    spec.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    spec.debugName = "NormalGBuffer";
    if (!detail::CreateGpuImage(vk, spec, normalGBuffer)) return false;
    detail::SamplerSpec s;
    s.filter = VK_FILTER_NEAREST;
    normalGBuffer.sampler = detail::CreateSampler(vk, s);
    VkImage image = normalGBuffer.image;
    // Without a sampler nothing is submitted, and a failed sampler and a failed submit end in the
    // same cleanup below.
    const bool moved = normalGBuffer.sampler && detail::SubmitOneTime(vk, [image](VkCommandBuffer cmd) {
        // From UNDEFINED the old contents may be dropped, and a new image has no earlier writes to
        // wait for; hence no source access and the top of the pipe as source stage.
        vulkan::RecordImageBarrier(cmd,
            {image, VK_IMAGE_LAYOUT_UNDEFINED,
             VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
             VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}},
            VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    });
    if (!moved) {
        detail::DestroyGpuImage(vk, normalGBuffer);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "Normal G-buffer ready ({}x{} R8G8B8A8_UNORM)", renderWidth, renderHeight);
    return true;
}

// Makes the R32_UINT id image and a depth image of the same size, clears the ids, then hands the
// new view to the composite and the meshlet pass. Failure at any step before that hand-over
// destroys both images, so no half-made pair remains.
bool RendererCore::CreateVisibilityBuffer() {
    constexpr const char* kTag = "RHI/Visibility";
    const uint64_t bytes = static_cast<uint64_t>(renderWidth) * renderHeight * 4;
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_R32_UINT;
    spec.width = renderWidth;
    spec.height = renderHeight;
    spec.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    spec.tag = kTag;
    spec.trackedBytes = bytes;
    // Copied for its size, tag and byte count. D32 also takes four bytes a texel, so the count
    // holds for both images, and the tag grows by eight bytes a texel in all.
    detail::ImageSpec depth = spec;
    depth.format = VK_FORMAT_D32_SFLOAT;
    depth.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    depth.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    // If the first image fails the second is not tried, so the cleanup also runs on an image that
    // was never made.
    if (!detail::CreateGpuImage(vk, spec, visibilityBuffer) || !detail::CreateGpuImage(vk, depth, visibilityDepth)) {
        core::Log<"Rendering">(LogLevel::Error, "Visibility buffer ({}x{}) could not be made", renderWidth,
                               renderHeight);
        DestroyVisibilityBuffer();
        return false;
    }
    detail::SamplerSpec s;
    s.filter = VK_FILTER_NEAREST;  // integer IDs cannot filter
    visibilityBuffer.sampler = detail::CreateSampler(vk, s);
    // Cleared to "no instance" on the way to shader-read: the composite's view
    // and the resolve may read it before any meshlet was drawn into it.
    const VkImage image = visibilityBuffer.image;
    const VkImageView view = visibilityBuffer.view;
    const VkExtent2D extent{renderWidth, renderHeight};
    // The lambda takes plain handles and the extent by value and records three steps: to
    // attachment layout, clear, to shader-read layout.
    const bool moved = visibilityBuffer.sampler && detail::SubmitOneTime(vk, [image, view, extent](VkCommandBuffer cmd) {
        constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vulkan::RecordImageBarrier(cmd,
                                   {image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0,
                                    VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, kColor},
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
        // Members not named here are zero, the clear value among them, so the image is filled with
        // id 0. Whatever writes real ids has to keep 0 for "no instance".
        VkRenderingAttachmentInfo color{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        color.imageView = view;
        color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        color.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
        rendering.renderArea = {{0, 0}, extent};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &color;
        // A pass with no draws still carries out its load and store operations, so begin and end
        // alone clear the image.
        vkCmdBeginRendering(cmd, &rendering);
        vkCmdEndRendering(cmd);
        // Makes the clear visible to fragment shader reads only; a first read from another stage,
        // such as compute, would need that stage added here.
        vulkan::RecordImageBarrier(cmd,
                                   {image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                    VK_ACCESS_SHADER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!moved) {
        core::Log<"Rendering">(LogLevel::Error, "Visibility buffer ({}x{}): sampler or first clear failed", renderWidth,
                               renderHeight);
        DestroyVisibilityBuffer();
        return false;
    }
    (void)composite->PublishVisibility(*this);
    // Runs once the new image is cleared and in its read layout, because descriptors written for
    // an earlier buffer name a view that is gone.
    meshlets->RebindVisibility(*this);
    // Reports the id image alone: at 1920x1080 that is 8100 KB, with the same again in the depth
    // image.
    core::Log<"Rendering">(LogLevel::Info, "Visibility buffer ready ({}x{} R32_UINT, {} KB)", renderWidth, renderHeight,
                           visibilityBuffer.trackedBytes / 1024);
    return true;
}

// Serves both the failure paths above and an ordinary teardown. As with the other targets, the GPU
// must have finished with the images first.
void RendererCore::DestroyVisibilityBuffer() {
    detail::DestroyGpuImage(vk, visibilityBuffer);
    detail::DestroyGpuImage(vk, visibilityDepth);
}

// Binding 1 of the composite set may still name this view, so CreateHDRTarget has to rewrite the
// set before it is bound again.
void RendererCore::DestroyDepthTarget() { detail::DestroyGpuImage(vk, depthTarget); }

void RendererCore::DestroyNormalGBuffer() { detail::DestroyGpuImage(vk, normalGBuffer); }

void RendererCore::DestroyHDRTarget() {
    detail::DestroyGpuImage(vk, hdrTarget);
    // The samplers, the composite layout and its set are kept for the next
    // target; they go with the descriptor infrastructure.
}

}  // namespace zorv::rhi
