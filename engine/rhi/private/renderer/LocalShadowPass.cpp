/*
 * Keeps two depth atlases, one with a tile per spot light and one with six cube faces per point
 * light, and redraws them from the shadow casters. Create allocates both, clears them and writes
 * them into the given descriptor set. RecordSpot redraws only tiles whose light state key has
 * changed, while RecordPoint redraws its faces on every call. Between recordings both atlases stay
 * in the depth read-only layout that the descriptors name, so each method moves its atlas to
 * attachment use and back. Both borrow the pipeline of the shadow pass, and do nothing without it.
 */
#include "rhi/private/renderer/LocalShadowPass.h"

#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RGAccess;

namespace {

// Four slots of six faces make 24 layers.
constexpr uint32_t kPointLayers = kPointShadowSlots * 6;

// A graph of one pass without a body, run just for the barrier and layout change between the two
// accesses. The layout passed in must be the one the image is really in.
void Transition(VkCommandBuffer cmd, const char* name, VkImage image, uint32_t layout, RGAccess from, RGAccess to,
                const char* pass) {
    vulkan::RenderGraph graph;
    const uint32_t id = graph.ImportImage(name, image, VK_IMAGE_ASPECT_DEPTH_BIT, layout, from);
    graph.AddPass(pass, {{id, to}}, nullptr);
    graph.Execute(cmd);
}

// With load the depth already in the view is kept; without it the whole render area is cleared
// first. One layer is rendered at a time, so a cube face needs a view of its own.
void BeginDepthRendering(VkCommandBuffer cmd, VkImageView view, uint32_t size, bool load) {
    const VkRenderingAttachmentInfo depth = detail::DepthAttachment(view, load ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_CLEAR);
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {size, size}};
    rendering.layerCount = 1;
    rendering.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &rendering);
}

// The viewport maps the light's clip space onto the tile, and the scissor keeps drawing from
// spilling into the neighbouring tiles.
void SetTile(VkCommandBuffer cmd, int32_t x, int32_t y, uint32_t size) {
    const VkViewport viewport{static_cast<float>(x), static_cast<float>(y), static_cast<float>(size),
                              static_cast<float>(size), 0.0f, 1.0f};
    const VkRect2D scissor{{x, y}, {size, size}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
}

}  // namespace

bool LocalShadowPass::Create(RendererCore& r, VkDescriptorSet set, VkSampler sampler) {
    vulkan::VulkanDevice* vk = r.vk;
    // Both sizes are copied here and used by the record methods, so a changed setting has no
    // effect on the atlases until the next Create.
    spotTile = r.settings.spotShadowTileSize;
    pointFace = r.settings.pointShadowFaceSize;
    bool ok = set != VK_NULL_HANDLE && sampler != VK_NULL_HANDLE;
    // Transfer destination is needed for the initial clear below, sampling for the lit draws.
    constexpr VkImageUsageFlags kUsage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                         VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (ok) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_D32_SFLOAT;
        spec.width = spec.height = spotTile * kSpotAtlasTilesPerRow;
        spec.usage = kUsage;
        spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
        spec.debugName = "SpotShadowAtlas";
        ok = detail::CreateGpuImage(vk, spec, spotAtlas);
    }
    if (ok) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_D32_SFLOAT;
        spec.width = spec.height = pointFace;
        spec.layers = kPointLayers;
        // A cube array view requires this flag on the image and a layer count that is a multiple
        // of six.
        spec.flags = VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
        spec.viewType = VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
        spec.usage = kUsage;
        spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
        spec.debugName = "PointShadowAtlas";
        ok = detail::CreateGpuImage(vk, spec, pointAtlas);
    }
    // The scene samples the atlas through the cube array view, but rendering attaches a single
    // face, hence one 2D view per layer.
    for (uint32_t layer = 0; layer < kPointLayers && ok; ++layer) {
        VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        info.image = pointAtlas.image;
        info.viewType = VK_IMAGE_VIEW_TYPE_2D;
        info.format = VK_FORMAT_D32_SFLOAT;
        info.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, layer, 1};
        ok = ZORV_VK_CHECK(vkCreateImageView(vk->device, &info, nullptr, &pointFaceViews[layer]));
        // The handle must not be trusted after a failed call; null makes Destroy skip it.
        if (!ok) pointFaceViews[layer] = VK_NULL_HANDLE;
    }
    // Cleared to 1.0 (lit) and left readable: the scene binds both atlases on every lit draw.
    if (ok) {
        ok = detail::SubmitOneTime(vk, [this](VkCommandBuffer cmd) {
            const VkClearDepthStencilValue one{1.0f, 0};
            const std::pair<VkImage, uint32_t> images[] = {{spotAtlas.image, 1u}, {pointAtlas.image, kPointLayers}};
            for (const auto& [image, layers] : images) {
                // The undefined layout discards the old contents, which is fine because the clear
                // covers every layer.
                Transition(cmd, "localShadow.atlas", image, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None,
                           RGAccess::TransferDestination, "localShadow.clearOnce");
                const VkImageSubresourceRange range{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, layers};
                vkCmdClearDepthStencilImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &one, 1, &range);
                Transition(cmd, "localShadow.atlas", image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           RGAccess::TransferDestination, RGAccess::DepthSampled, "localShadow.clearOnce");
            }
        });
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Error,
                               "CreateShadowMaps: spot atlas of {}x{} or point atlas of {} faces of {}x{} not created; "
                               "spot and point lights cast no shadows",
                               spotTile * kSpotAtlasTilesPerRow, spotTile * kSpotAtlasTilesPerRow, kPointLayers,
                               pointFace, pointFace);
        // Releases whatever was made before the failing step, so HasSpotAtlas and HasPointAtlas do
        // not see half a set.
        Destroy(r);
        return false;
    }
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
    detail::WriteImages(vk, set,
                        {{5, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, spotAtlas.view, sampler, kRead},
                         {6, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, pointAtlas.view, sampler, kRead}});
    // The atlas now holds valid depth, so RecordSpot may load it instead of clearing it. With the
    // keys reset to 0, which no light hashes to, each light still gets its first draw.
    spotInitialised = true;
    spotHashes.Reset();
    core::Log<"Rendering">(LogLevel::Info, "Spot shadow atlas created (16 tiles of {}x{}), point shadow atlas ({} faces of {}x{})",
                           spotTile, spotTile, kPointLayers, pointFace, pointFace);
    return true;
}

void LocalShadowPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    // The face views go before the image they were created from.
    for (VkImageView& view : pointFaceViews) {
        if (view) vkDestroyImageView(r.vk->device, view, nullptr);
        view = VK_NULL_HANDLE;
    }
    detail::DestroyGpuImage(r.vk, pointAtlas);
    detail::DestroyGpuImage(r.vk, spotAtlas);
    spotInitialised = false;
    // A new atlas starts without the old tiles, so keys of the old one must not match and suppress
    // a draw.
    spotHashes.Reset();
}

void LocalShadowPass::RecordSpot(RendererCore& r, const FrameView& view) {
    // Reset ahead of the early returns, so a frame that draws nothing reports 0.
    spotTilesDrawn = 0;
    const std::vector<SpotLightComponent>& lights = r.spotLights;
    if (!r.shadows->pipeline || !HasSpotAtlas() || lights.empty()) return;
    // Slots follow list order among the shadow casting lights. If the light in slot 0 goes away,
    // the one in slot 1 moves to slot 0, its key no longer matches there, and its tile is redrawn.
    const std::vector<int32_t> slots = AssignShadowSlots(lights, kSpotShadowSlots);
    std::vector<bool> dirty(lights.size(), true);
    bool any = false;
    for (size_t i = 0; i < lights.size(); ++i) {
        if (slots[i] < 0) continue;
        // The new key is stored before the tile is drawn. Once a light is marked dirty, the code
        // below has to reach its draw, or the tile would keep old depth under a key that says it
        // is current.
        const bool changed = spotHashes.StoreIfChanged(static_cast<uint32_t>(slots[i]), HashSpotLightState(lights[i]));
        if (spotInitialised && !changed) {
            dirty[i] = false;
        } else {
            any = true;
        }
    }
    if (!any) return;  // every tile holds its light as it is: the atlas keeps them

    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    Transition(cmd, "spotShadow.atlas", spotAtlas.image,
               spotInitialised ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
               spotInitialised ? RGAccess::DepthSampled : RGAccess::None, RGAccess::DepthAttachment,
               "spotShadow.transitionToWrite");
    const uint32_t size = spotTile * kSpotAtlasTilesPerRow;
    // Loading keeps the tiles of unchanged lights, which the loop below skips. An atlas without
    // valid contents is cleared as a whole instead.
    BeginDepthRendering(cmd, spotAtlas.view, size, spotInitialised);
    r.frames[r.frameIndex].commandBuffer->BindPipeline(r.shadows->pipeline.get());
    for (size_t i = 0; i < lights.size(); ++i) {
        if (slots[i] < 0 || !dirty[i]) continue;
        const uint32_t s = static_cast<uint32_t>(slots[i]);
        // Slots fill the atlas row by row: slot 6 is column 2 of row 1, so its corner is at (2 *
        // spotTile, spotTile).
        const int32_t x = static_cast<int32_t>(spotTile * (s % kSpotAtlasTilesPerRow));
        const int32_t y = static_cast<int32_t>(spotTile * (s / kSpotAtlasTilesPerRow));
        SetTile(cmd, x, y, spotTile);
        // Nothing of the light's previous place may stay in its tile.
        VkClearAttachment clear{VK_IMAGE_ASPECT_DEPTH_BIT, 0, {}};
        clear.clearValue.depthStencil = {1.0f, 0};
        // The scissor does not limit this kind of clear, so the rectangle itself has to confine it
        // to the tile.
        const VkClearRect rect{{{x, y}, {spotTile, spotTile}}, 0, 1};
        vkCmdClearAttachments(cmd, 1, &clear, 1, &rect);
        DrawShadowCasters(r, view, ComputeSpotShadowMatrix(lights[i]));
        ++spotTilesDrawn;
    }
    spotTilesDrawnTotal += spotTilesDrawn;
    vkCmdEndRendering(cmd);
    // Back to the layout the descriptor set names, before the lit draws sample the atlas.
    Transition(cmd, "spotShadow.atlas", spotAtlas.image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
               RGAccess::DepthAttachment, RGAccess::DepthSampled, "spotShadow.transitionToSampled");
    spotInitialised = true;
}

// No keys are kept for point lights: each light with a slot has all six faces drawn again on every
// call.
void LocalShadowPass::RecordPoint(RendererCore& r, const FrameView& view) {
    const std::vector<PointLightComponent>& lights = r.pointLights;
    if (!r.shadows->pipeline || !HasPointAtlas() || lights.empty()) return;
    const std::vector<int32_t> slots = AssignShadowSlots(lights, kPointShadowSlots);
    bool any = false;
    for (int32_t s : slots) any = any || s >= 0;
    // Without a slotted light the atlas is left untouched in its readable layout, and no barriers
    // are recorded.
    if (!any) return;

    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    // From the sampled layout it is always left in: the previous frame's
    // lit draws may still read it, and the write must wait for them.
    Transition(cmd, "pointShadow.atlas", pointAtlas.image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL,
               RGAccess::DepthSampled, RGAccess::DepthAttachment, "pointShadow.transitionToWrite");
    for (size_t i = 0; i < lights.size(); ++i) {
        if (slots[i] < 0) continue;
        const std::array<glm::mat4, 6> faces = ComputePointShadowFaceMatrices(lights[i]);
        for (uint32_t f = 0; f < 6; ++f) {
            // Six consecutive layers belong to each slot: slot 2, face 3 is layer 15. The face
            // order of the matrices has to match the cube layer order, or lookups would read the
            // wrong side.
            const VkImageView layer = pointFaceViews[static_cast<size_t>(slots[i]) * 6 + f];
            if (!layer) continue;
            // Each face is a rendering of its own that starts from a clear, so no depth of an
            // earlier frame remains and no separate tile clear is needed.
            BeginDepthRendering(cmd, layer, pointFace, false);
            cb->BindPipeline(r.shadows->pipeline.get());
            SetTile(cmd, 0, 0, pointFace);
            DrawShadowCasters(r, view, faces[f]);
            vkCmdEndRendering(cmd);
        }
    }
    // Leaves the atlas in the sampled layout that the next call takes as its starting point.
    Transition(cmd, "pointShadow.atlas", pointAtlas.image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
               RGAccess::DepthAttachment, RGAccess::DepthSampled, "pointShadow.transitionToSampled");
}

}  // namespace zorv::rhi
