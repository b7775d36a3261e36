// The UI overlay over the finished frame: atlas upload, pipeline, and the
// per-frame drawing of the queued lists with their clip rectangles.

#include "rhi/private/renderer/UIOverlayPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// Size of each vertex buffer. Prepare never collects more than kUIOverlayMaxVertices, so its
// upload fits.
constexpr uint64_t kVertexBufferBytes = uint64_t{kUIOverlayMaxVertices} * sizeof(UIOverlayVertex);  // 0x900000
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

// Pushed as raw bytes by Draw, so order and size are a contract with the shaders: two floats and
// three 32-bit integers, 20 bytes without padding.
struct UIPushConstants {
    float screenWidth = 0.0f, screenHeight = 0.0f;
    uint32_t fontAtlasSlot = 0;
    uint32_t preRotation = 0;
    uint32_t encodeSrgb = 0;
};
static_assert(sizeof(UIPushConstants) == 20);

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

// Where a layer lands in the display: the target rectangle narrowed to the layer's aspect, centred.
struct LayerFit {
    float layerW = 1.0f, layerH = 1.0f;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
};

// Returns the layer's own size, its place in display pixels and the scale between the two. A
// canvas list is fitted into its target, or into the display when the target is no larger than 1
// in either direction. Other lists take the display's size as their layer, so they fill it at
// scale 1.
LayerFit FitLayer(const UIOverlayList& list, float displayW, float displayH) {
    LayerFit fit;
    float tx = 0.0f, ty = 0.0f, tw = displayW, th = displayH;
    if (list.layer == UIOverlayLayer::Canvas) {
        fit.layerW = kUICanvasWidth;
        fit.layerH = kUICanvasHeight;
        if (list.targetW > 1.0f && list.targetH > 1.0f) {
            tx = list.targetX;
            ty = list.targetY;
            tw = list.targetW;
            th = list.targetH;
        }
    } else if (displayH <= 0.0f) {
        // A display without height would make the aspect below a division by zero, so a 16 by 9
        // layer stands in.
        fit.layerW = 16.0f;
        fit.layerH = 9.0f;
    } else {
        fit.layerW = displayW;
        fit.layerH = displayH;
    }
    const float e = fit.layerW / fit.layerH;
    // A target without height takes the layer's own aspect, so neither branch below narrows it.
    const float z = th > 0.0f ? tw / th : e;
    fit.x = tx;
    fit.y = ty;
    fit.w = tw;
    fit.h = th;
    if (e < z) {
        fit.w = th * e;
        fit.x += (tw - fit.w) * 0.5f;
    } else if (e > z) {
        // The layer is wider than the target, so height shrinks and the rest is split above and
        // below. A 16:9 layer in a 1000x1000 target gets h = 562.5 and y moves down by 218.75.
        fit.h = tw / e;
        fit.y += (th - fit.h) * 0.5f;
    }
    fit.scaleX = fit.w / fit.layerW;
    fit.scaleY = fit.h / fit.layerH;
    return fit;
}

bool Empty(const VkRect2D& a) { return a.extent.width == 0 || a.extent.height == 0; }

bool SameRect(const VkRect2D& a, const VkRect2D& b) {
    return a.offset.x == b.offset.x && a.offset.y == b.offset.y && a.extent.width == b.extent.width &&
           a.extent.height == b.extent.height;
}

// Edges are 64-bit because a signed offset plus an unsigned extent can exceed either 32-bit type.
int64_t Right(const VkRect2D& a) { return int64_t{a.offset.x} + a.extent.width; }
int64_t Bottom(const VkRect2D& a) { return int64_t{a.offset.y} + a.extent.height; }

VkRect2D FromEdges(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    // Crossed or equal edges give the zero rectangle, so Intersect of two separate rectangles
    // satisfies Empty instead of wrapping to a huge extent.
    if (x1 <= x0 || y1 <= y0) return {};
    return {{static_cast<int32_t>(x0), static_cast<int32_t>(y0)},
            {static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0)}};
}

VkRect2D Intersect(const VkRect2D& a, const VkRect2D& b) {
    return FromEdges(std::max<int64_t>(a.offset.x, b.offset.x), std::max<int64_t>(a.offset.y, b.offset.y),
                     std::min(Right(a), Right(b)), std::min(Bottom(a), Bottom(b)));
}

// The rectangle less the hole: at most four pieces, none overlapping.
std::vector<VkRect2D> Subtract(const VkRect2D& rect, const VkRect2D& hole) {
    const VkRect2D cut = Intersect(rect, hole);
    if (Empty(cut)) return {rect};
    std::vector<VkRect2D> pieces;
    // Full-width strips above and below the cut, then the parts left and right of it. For a
    // 100x100 rectangle with a hole at x 20..80, y 30..60, the pieces are 100x30, 100x40, 20x30
    // and 20x30: 8200 pixels, which is 10000 less the hole's 1800.
    for (const VkRect2D& piece : {FromEdges(rect.offset.x, rect.offset.y, Right(rect), cut.offset.y),
                                  FromEdges(rect.offset.x, Bottom(cut), Right(rect), Bottom(rect)),
                                  FromEdges(rect.offset.x, cut.offset.y, cut.offset.x, Bottom(cut)),
                                  FromEdges(Right(cut), cut.offset.y, Right(rect), Bottom(cut))}) {
        if (!Empty(piece)) pieces.push_back(piece);
    }
    return pieces;
}

// Past this many rectangles, or this share of the image, the whole is redrawn.
constexpr size_t kMaxChangedRects = 12;
// For a 1920x1080 image the limit is 1,451,520 changed pixels.
constexpr double kMostChangedShare = 0.7;

// Touching or overlapping rectangles joined into their bounds until none touch,
// so every pixel is redrawn once; inside the whole.
std::vector<VkRect2D> MergeRects(std::vector<VkRect2D> rects, const VkRect2D& whole) {
    for (VkRect2D& rect : rects) rect = Intersect(rect, whole);
    rects.erase(std::remove_if(rects.begin(), rects.end(), Empty), rects.end());
    const auto touch = [](const VkRect2D& a, const VkRect2D& b) {
        // Inclusive comparisons, so rectangles that share just an edge or a corner are joined as
        // well: x 0..10 and x 10..20 on the same rows become 0..20.
        return a.offset.x <= Right(b) && b.offset.x <= Right(a) && a.offset.y <= Bottom(b) && b.offset.y <= Bottom(a);
    };
    // The search restarts after each join, because the grown rectangle may now reach one that was
    // already passed over. Each join removes an element, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i) {
            for (size_t j = i + 1; j < rects.size() && !joined; ++j) {
                if (!touch(rects[i], rects[j])) continue;
                rects[i] = FromEdges(std::min(rects[i].offset.x, rects[j].offset.x),
                                     std::min(rects[i].offset.y, rects[j].offset.y), std::max(Right(rects[i]), Right(rects[j])),
                                     std::max(Bottom(rects[i]), Bottom(rects[j])));
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
    double area = 0.0;
    // No two rectangles overlap by now, so the plain sum counts each pixel once. Bounds can cover
    // more than their parts: two 10x10 squares meeting at a corner become 20x20, 400 pixels
    // instead of 200.
    for (const VkRect2D& rect : rects) area += double(rect.extent.width) * rect.extent.height;
    if (rects.size() > kMaxChangedRects || area > kMostChangedShare * double(whole.extent.width) * whole.extent.height)
        return {whole};
    return rects;
}

}  // namespace

bool UIOverlayPass::UploadFontAtlas(RendererCore& r, const uint8_t* coverage, uint32_t size) {
    if (!coverage || size < 2 || size > 16384) {
        core::Log<"Rendering">(LogLevel::Error, "UploadFontAtlas: refused an atlas of {} pixels{}", size,
                               coverage ? "" : " without pixels");
        return false;
    }
    // The texture table holds four-byte texels: coverage goes into every channel, so red reads it.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0, n = static_cast<size_t>(size) * size; i < n; ++i) {
        std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, coverage[i]);
    }
    TextureDesc desc;
    desc.width = desc.height = size;
    desc.format = Format::R8G8B8A8_UNORM;
    desc.pixels = rgba.data();
    desc.filter = 1;
    desc.addressMode = 1;
    const uint32_t id = r.CreateGPUTexture(desc);
    if (id == kInvalidId) {
        core::Log<"Rendering">(LogLevel::Error, "UploadFontAtlas: the {}x{} atlas texture could not be created", size,
                               size);
        return false;
    }
    fontTexture = id;
    fontSlot = r.textureTable[id].bindlessSlot;
    // Batches are compared by vertices, image handle and scissor, none of which shows that the
    // atlas pixels changed. Without this, kept images could go on showing glyphs from the previous
    // atlas.
    ForgetDrawnImages();
    // The table's sampler filters anisotropically, which solid shapes (one texel, no
    // derivatives) do not survive on every driver: the atlas gets a plain linear one.
    detail::SamplerSpec spec;
    spec.addressW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    fontSampler = detail::CreateSampler(r.vk, spec);
    // Without the extra sampler the texture keeps the one it was created with, and the upload
    // still succeeds. With it, both the texture's own set and its bindless slot are rewritten, so
    // either kind of pipeline samples the same way.
    if (fontSampler) {
        const VkImageView view = r.textureTable[id].texture->view;
        detail::WriteImages(r.vk, r.textureTable[id].set,
                            {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, view, fontSampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
        if (fontSlot != -1 && r.bindlessRegistry) {
            r.bindlessRegistry->WriteSlot(static_cast<uint32_t>(fontSlot), view, fontSampler);
        }
    }
    if (fontSlot != -1) core::Log<"Rendering">(LogLevel::Info, "Font atlas registered in bindless slot {}", fontSlot);
    core::Log<"Rendering">(LogLevel::Info, "Font atlas uploaded: {}x{}", size, size);
    return true;
}

bool UIOverlayPass::CreatePipeline(RendererCore& r) {
    // Dropped first, so any failure below leaves no pipeline rather than one that mismatches the
    // new shaders.
    pipeline.reset();
    // Decided here for shader, set layout and drawing alike. It needs the atlas's slot, so an
    // atlas uploaded after this call does not switch the pass to bindless until the pipeline is
    // created again.
    bindless = r.IsBindlessTextureAvailable() && fontSlot != -1;
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::UIVert, ShaderStage::Vertex);
    fragmentShader = detail::CreateBuiltinShaderModule(
        r.device.get(), bindless ? BuiltinShader::UIFrag : BuiltinShader::UILegacyFrag, ShaderStage::Fragment);
    if (!vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create UI shaders");
        return false;
    }
    if (!r.swapchain) return false;
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.vertexBindings = {{0, sizeof(UIOverlayVertex), false}};
    // The offsets must follow the layout of UIOverlayVertex: two float pairs at 0 and 8, four
    // floats at 16 and the integer at 32. Prepare writes the texture slot into the vertex's slot
    // member.
    desc.vertexAttributes = {{0, 0, Fmt(Format::R32G32_SFLOAT), 0},
                             {1, 0, Fmt(Format::R32G32_SFLOAT), 8},
                             {2, 0, Fmt(Format::R32G32B32A32_SFLOAT), 16},
                             {3, 0, Fmt(Format::R32_UINT), 32}};
    desc.cullMode = CullMode::None;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.blendEnable = true;
    // Colour is weighted by its alpha here, so the shader must output it unmultiplied. Alpha
    // itself accumulates: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    desc.srcColorBlend = BlendFactor::SrcAlpha;
    desc.dstColorBlend = BlendFactor::OneMinusSrcAlpha;
    desc.srcAlphaBlend = BlendFactor::One;
    desc.dstAlphaBlend = BlendFactor::OneMinusSrcAlpha;
    desc.colorFormats[0] = static_cast<uint32_t>(r.swapchain->GetFormat());
    desc.setLayouts = {bindless ? r.bindlessRegistry->layout : r.textureSetLayout};
    pipeline = r.device->CreateGraphicsPipeline(desc);
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Failed to create UI pipeline");
        return false;
    }
    // One buffer per frame index, so filling this frame's vertices leaves the other frames'
    // buffers alone.
    for (auto& buffer : vertexBuffers) {
        buffer = r.device->CreateBuffer(BufferUsage::Vertex, kVertexBufferBytes, nullptr);
        if (!buffer) {
            core::Log<"Rendering">(LogLevel::Error, "Failed to create the UI vertex buffer ({} bytes)", kVertexBufferBytes);
            pipeline.reset();
            return false;
        }
    }
    core::Log<"Rendering">(LogLevel::Info, "UI overlay pipeline created ({})", bindless ? "bindless" : "legacy");
    return true;
}

void UIOverlayPass::Destroy(RendererCore& r) {
    queue.clear();
    drawn.clear();
    detail::DestroySampler(r.vk, fontSampler);
    for (auto& buffer : vertexBuffers) buffer.reset();
    pipeline.reset();
    fragmentShader.reset();
    vertexShader.reset();
    fontTexture = kInvalidId;
    fontSlot = -1;
}

void UIOverlayPass::BeginFrame(uint32_t imageIndex, bool holdsLastFrame) {
    // Grows the records to cover this swapchain image; index 2 on an empty list makes three.
    // ChangedRects indexes them unchecked, so this must run before Record whenever window pixels
    // are kept.
    if (drawn.size() <= imageIndex) drawn.resize(imageIndex + 1);
    // An image whose old pixels are gone cannot be patched, so its next drawing covers the whole.
    if (!holdsLastFrame) drawn[imageIndex].valid = false;
}

void UIOverlayPass::ForgetDrawnImages() {
    for (DrawnImage& image : drawn) image.valid = false;
}

// Draws the queued lists onto the current swapchain image and empties the queue on either way out.
// The queue holds pointers, so the lists must stay alive and unchanged until this returns.
void UIOverlayPass::Record(RendererCore& r) {
    bool any = false;
    for (const UIOverlayList* list : queue) any = any || (list && !list->vertices.empty());
    const bool ready = Ready() && r.swapchain && fontTexture < r.textureTable.size();
    // Kept pixels outside the scene are cleared and drawn here, UI or not.
    if (!ready || (!any && !r.windowPixelsKept)) {
        queue.clear();
        return;
    }
    Prepare(r);
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    const uint32_t imageIndex = r.swapchain->GetCurrentImageIndex();
    const Extent2D extent = r.swapchain->GetImageExtent();
    VkRenderingAttachmentInfo target{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    target.imageView = r.vkSwapchain->imageViews[imageIndex];
    target.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Loading keeps the frame already in the image, which the overlay blends over.
    target.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    target.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {extent.width, extent.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &target;
    vkCmdBeginRendering(cmd, &rendering);

    const uint32_t timer = r.BeginGPUTimer("UI");
    if (r.windowPixelsKept) {
        // Read before the image's record is overwritten below, since it compares this frame with
        // what that image last received.
        const std::vector<VkRect2D> changed = ChangedRects(r, imageIndex);
        // Clearing precedes drawing, otherwise translucent UI would blend over its own pixels from
        // an earlier frame.
        ClearAroundScene(r, changed);
        // The rectangles do not overlap, so a translucent pixel is blended once even though the
        // lists are recorded once per rectangle.
        for (const VkRect2D& rect : changed) Draw(r, &rect);
        // The record is per image: with several images in rotation, the one acquired now may last
        // have been drawn several frames ago.
        DrawnImage& image = drawn[imageIndex];
        image.valid = true;
        image.scene = SceneRect(r);
        image.batches = frameBatches;
        image.vertices = frameVertices;
    } else {
        Draw(r, nullptr);
    }
    r.EndGPUTimer(timer);
    const VkViewport full{0.0f, 0.0f, static_cast<float>(r.displayWidth), static_cast<float>(r.displayHeight), 0.0f,
                          1.0f};
    // Viewport and scissor persist in the command buffer, so the last batch's clip is replaced by
    // the full display.
    const VkViewport viewport = r.TransformViewport(full);
    const VkRect2D scissor = r.TransformScissor({{0, 0}, {r.displayWidth, r.displayHeight}});
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    vkCmdEndRendering(cmd);
    queue.clear();
}

// Flattens the queued lists into one vertex array and one batch array, resolving clips and slots,
// and uploads the vertices once. Draw can then run several times, once per changed rectangle,
// without repeating this work.
void UIOverlayPass::Prepare(RendererCore& r) {
    frameLists.clear();
    frameBatches.clear();
    frameVertices.clear();
    const float displayW = static_cast<float>(r.displayWidth), displayH = static_cast<float>(r.displayHeight);
    for (const UIOverlayList* queued : queue) {
        if (!queued || queued->vertices.empty()) continue;
        const UIOverlayList& list = *queued;
        const uint32_t vertexOffset = static_cast<uint32_t>(frameVertices.size());
        // Earlier lists win when the capacity runs out.
        if (vertexOffset >= kUIOverlayMaxVertices) break;
        const LayerFit fit = FitLayer(list, displayW, displayH);
        // Vertices past the frame's capacity are dropped; slots come from each batch's image.
        const uint32_t count =
            std::min<uint32_t>(static_cast<uint32_t>(list.vertices.size()), kUIOverlayMaxVertices - vertexOffset);
        frameVertices.insert(frameVertices.end(), list.vertices.begin(), list.vertices.begin() + count);
        PreparedList& prepared = frameLists.emplace_back();
        prepared.layerW = fit.layerW;
        prepared.layerH = fit.layerH;
        prepared.viewport = r.TransformViewport({fit.x, fit.y, fit.w, fit.h, 0.0f, 1.0f});
        prepared.firstBatch = static_cast<uint32_t>(frameBatches.size());
        for (const UIOverlayBatch& batch : list.batches) {
            // Added before the checks below, so a clipped or empty batch still takes a place.
            // ChangedRects pairs batches by index, and leaving one out would shift all that
            // follow.
            DrawnBatch& drawnBatch = frameBatches.emplace_back();
            drawnBatch.image = batch.image;
            drawnBatch.layer = {fit.layerW, fit.layerH, fit.x, fit.y, fit.w, fit.h};
            if (bindless) {
                // An image without a bindless slot falls back to the atlas's slot. The slot goes
                // into the frame's copy of the vertices, not the caller's list, so the later byte
                // comparison also notices a slot change.
                int32_t slot = fontSlot;
                if (batch.image != 0) {
                    const auto it = r.setToBindlessSlot.find(reinterpret_cast<VkDescriptorSet>(batch.image));
                    if (it != r.setToBindlessSlot.end()) slot = it->second;
                }
                const uint32_t end = std::min(count, batch.firstVertex + batch.vertexCount);
                for (uint32_t i = batch.firstVertex; i < end; ++i)
                    frameVertices[vertexOffset + i].slot = static_cast<uint32_t>(slot);
            }
            if (batch.firstVertex >= count || batch.vertexCount == 0) continue;
            // The clip in display pixels, kept inside the display: Vulkan refuses negative scissor offsets.
            const float left = std::max(0.0f, std::floor(batch.clipX * fit.scaleX + fit.x));
            const float top = std::max(0.0f, std::floor(batch.clipY * fit.scaleY + fit.y));
            const float right = std::min(displayW, (batch.clipX + batch.clipW) * fit.scaleX + fit.x);
            const float bottom = std::min(displayH, (batch.clipY + batch.clipH) * fit.scaleY + fit.y);
            // Less than a pixel would truncate to a zero extent. For clipX 10, clipW 20, scale 0.5
            // and x 100, left is 105 and right 115, a scissor 10 wide.
            if (right - left < 1.0f || bottom - top < 1.0f) continue;
            drawnBatch.scissor = r.TransformScissor({{static_cast<int32_t>(left), static_cast<int32_t>(top)},
                                                     {static_cast<uint32_t>(right - left),
                                                      static_cast<uint32_t>(bottom - top)}});
            drawnBatch.first = vertexOffset + batch.firstVertex;
            // Trims a batch that straddles the capacity: with 100 vertices kept, one starting at
            // 90 with 30 vertices draws 10.
            drawnBatch.count = std::min(batch.vertexCount, count - batch.firstVertex);
        }
        prepared.batchCount = static_cast<uint32_t>(frameBatches.size()) - prepared.firstBatch;
    }
    // The arrays can be empty here, because Record also runs without UI when window pixels are
    // kept.
    if (!frameVertices.empty()) {
        vertexBuffers[r.frameIndex]->UpdateData(frameVertices.data(), frameVertices.size() * sizeof(UIOverlayVertex), 0);
    }
}

// Records the prepared lists, limited to one rectangle or, with null, to their own clips alone.
// Prepare must have run this frame.
void UIOverlayPass::Draw(RendererCore& r, const VkRect2D* within) {
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    IRHIBuffer* buffer = vertexBuffers[r.frameIndex].get();
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    const VkDescriptorSet fontSet = r.textureTable[fontTexture].set;
    const Format format = r.swapchain->GetFormat();
    for (const PreparedList& list : frameLists) {
        cb->BindPipeline(pipeline.get());
        cb->BindVertexBuffer(0, buffer, 0);
        VkDescriptorSet bound = bindless ? r.bindlessRegistry->set : fontSet;
        if (bound) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &bound, 0, nullptr);
        UIPushConstants push;
        push.screenWidth = list.layerW;
        push.screenHeight = list.layerH;
        push.fontAtlasSlot = fontSlot < 0 ? 0u : static_cast<uint32_t>(fontSlot);
        push.preRotation = r.swapchain->GetRotation();
        // An sRGB target encodes on write, so the shader is told to encode for the other formats
        // only; doing both would brighten the UI.
        push.encodeSrgb = (format == Format::R8G8B8A8_SRGB || format == Format::B8G8R8A8_SRGB) ? 0u : 1u;
        vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(push), &push);
        vkCmdSetViewport(cmd, 0, 1, &list.viewport);
        for (uint32_t b = list.firstBatch; b < list.firstBatch + list.batchCount; ++b) {
            const DrawnBatch& batch = frameBatches[b];
            const VkRect2D scissor = within ? Intersect(batch.scissor, *within) : batch.scissor;
            if (batch.count == 0 || scissor.extent.width == 0 || scissor.extent.height == 0) continue;
            vkCmdSetScissor(cmd, 0, 1, &scissor);
            if (!bindless) {
                // Without bindless, each image needs its own set. Image 0 means the font atlas,
                // and a set already bound is not bound again.
                VkDescriptorSet want = batch.image != 0 ? reinterpret_cast<VkDescriptorSet>(batch.image) : fontSet;
                if (want != bound && want) {
                    bound = want;
                    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &bound, 0, nullptr);
                }
            }
            cb->Draw(batch.count, 1, batch.first, 0);
            ++r.drawCalls;
        }
    }
}

VkRect2D UIOverlayPass::SceneRect(const RendererCore& r) {
    return {{r.view.x, r.view.y}, {r.view.width, r.view.height}};
}

std::vector<VkRect2D> UIOverlayPass::ChangedRects(const RendererCore& r, uint32_t imageIndex) const {
    const Extent2D extent = r.swapchain->GetImageExtent();
    const VkRect2D whole{{0, 0}, {extent.width, extent.height}};
    const DrawnImage& was = drawn[imageIndex];
    // With differing batch counts, pairing by index means nothing, so everything is redrawn.
    if (!was.valid || was.batches.size() != frameBatches.size()) return {whole};
    // The scene's present and previous places are both included, so a moved or resized scene
    // leaves no old pixels behind.
    std::vector<VkRect2D> rects{SceneRect(r), was.scene};
    for (size_t i = 0; i < frameBatches.size(); ++i) {
        const DrawnBatch& now = frameBatches[i];
        const DrawnBatch& before = was.batches[i];
        // Counts are compared before the bytes, so both ranges have equal length, and an empty
        // batch never indexes the arrays. The first index is left out on purpose: a batch that
        // only moved within the buffer looks the same on screen.
        const bool same = SameRect(now.scissor, before.scissor) && now.image == before.image &&
                          now.layer == before.layer && now.count == before.count &&
                          (now.count == 0 || std::memcmp(&frameVertices[now.first], &was.vertices[before.first],
                                       size_t{now.count} * sizeof(UIOverlayVertex)) == 0);
        // The old place must be redrawn too, or a batch that moved or vanished would stay visible
        // there.
        if (!same) rects.push_back(before.scissor);
        // Another image than the font atlas may hold other pixels with the same handle.
        if (!same || now.image != 0) rects.push_back(now.scissor);
    }
    return MergeRects(std::move(rects), whole);
}

void UIOverlayPass::ClearAroundScene(RendererCore& r, const std::vector<VkRect2D>& rects) {
    // What the composition drew stays; a frame without it has nothing there either.
    const VkRect2D scene = r.compositeDrew ? SceneRect(r) : VkRect2D{};
    std::vector<VkClearRect> clears;
    for (const VkRect2D& rect : rects) {
        for (const VkRect2D& piece : Subtract(rect, scene)) clears.push_back({piece, 0, 1});
    }
    // Vulkan requires at least one rectangle in the clear call; there is none when all changes lie
    // inside the scene.
    if (clears.empty()) return;
    VkClearAttachment attachment{};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    attachment.colorAttachment = 0;
    attachment.clearValue.color = kWindowBackground;
    vkCmdClearAttachments(detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get()), 1, &attachment,
                          static_cast<uint32_t>(clears.size()), clears.data());
}

}  // namespace zorv::rhi
