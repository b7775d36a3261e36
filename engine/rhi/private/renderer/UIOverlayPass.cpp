// The UI overlay over the finished frame: atlas upload, pipeline, and the
// per-frame drawing of the queued lists with their clip rectangles.

#include "rhi/private/renderer/UIOverlayPass.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr uint64_t kVertexBufferBytes = uint64_t{kUIOverlayMaxVertices} * sizeof(UIOverlayVertex);  // 0x900000
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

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
        fit.layerW = 16.0f;
        fit.layerH = 9.0f;
    } else {
        fit.layerW = displayW;
        fit.layerH = displayH;
    }
    const float e = fit.layerW / fit.layerH;
    const float z = th > 0.0f ? tw / th : e;
    fit.x = tx;
    fit.y = ty;
    fit.w = tw;
    fit.h = th;
    if (e < z) {
        fit.w = th * e;
        fit.x += (tw - fit.w) * 0.5f;
    } else if (e > z) {
        fit.h = tw / e;
        fit.y += (th - fit.h) * 0.5f;
    }
    fit.scaleX = fit.w / fit.layerW;
    fit.scaleY = fit.h / fit.layerH;
    return fit;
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
    // The table's sampler filters anisotropically, which solid shapes (one texel, no
    // derivatives) do not survive on every driver: the atlas gets a plain linear one.
    detail::SamplerSpec spec;
    spec.addressW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    fontSampler = detail::CreateSampler(r.vk, spec);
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
    pipeline.reset();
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
    desc.vertexAttributes = {{0, 0, Fmt(Format::R32G32_SFLOAT), 0},
                             {1, 0, Fmt(Format::R32G32_SFLOAT), 8},
                             {2, 0, Fmt(Format::R32G32B32A32_SFLOAT), 16},
                             {3, 0, Fmt(Format::R32_UINT), 32}};
    desc.cullMode = CullMode::None;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.blendEnable = true;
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
    detail::DestroySampler(r.vk, fontSampler);
    for (auto& buffer : vertexBuffers) buffer.reset();
    pipeline.reset();
    fragmentShader.reset();
    vertexShader.reset();
    fontTexture = kInvalidId;
    fontSlot = -1;
}

void UIOverlayPass::Record(RendererCore& r) {
    bool any = false;
    for (const UIOverlayList* list : queue) any = any || (list && !list->vertices.empty());
    if (!Ready() || !any || !r.swapchain || fontTexture >= r.textureTable.size()) {
        queue.clear();
        return;
    }
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    const uint32_t imageIndex = r.swapchain->GetCurrentImageIndex();
    const Extent2D extent = r.swapchain->GetImageExtent();
    VkRenderingAttachmentInfo target{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    target.imageView = r.vkSwapchain->imageViews[imageIndex];
    target.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    target.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    target.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {extent.width, extent.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &target;
    vkCmdBeginRendering(cmd, &rendering);

    const uint32_t timer = r.BeginGPUTimer("UI");
    uint32_t vertexOffset = 0;
    for (const UIOverlayList* list : queue) {
        if (list && !list->vertices.empty()) DrawList(r, *list, vertexOffset);
    }
    r.EndGPUTimer(timer);
    const VkViewport full{0.0f, 0.0f, static_cast<float>(r.displayWidth), static_cast<float>(r.displayHeight), 0.0f,
                          1.0f};
    const VkViewport viewport = r.TransformViewport(full);
    const VkRect2D scissor = r.TransformScissor({{0, 0}, {r.displayWidth, r.displayHeight}});
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    vkCmdEndRendering(cmd);
    queue.clear();
}

void UIOverlayPass::DrawList(RendererCore& r, const UIOverlayList& list, uint32_t& vertexOffset) {
    if (vertexOffset >= kUIOverlayMaxVertices) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    IRHIBuffer* buffer = vertexBuffers[r.frameIndex].get();
    const float displayW = static_cast<float>(r.displayWidth), displayH = static_cast<float>(r.displayHeight);
    const LayerFit fit = FitLayer(list, displayW, displayH);

    // Vertices past the frame's capacity are dropped; slots come from each batch's image.
    const uint32_t count =
        std::min<uint32_t>(static_cast<uint32_t>(list.vertices.size()), kUIOverlayMaxVertices - vertexOffset);
    scratch.assign(list.vertices.begin(), list.vertices.begin() + count);
    if (bindless) {
        for (const UIOverlayBatch& batch : list.batches) {
            int32_t slot = fontSlot;
            if (batch.image != 0) {
                const auto it = r.setToBindlessSlot.find(reinterpret_cast<VkDescriptorSet>(batch.image));
                if (it != r.setToBindlessSlot.end()) slot = it->second;
            }
            const uint32_t end = std::min(count, batch.firstVertex + batch.vertexCount);
            for (uint32_t i = batch.firstVertex; i < end; ++i) scratch[i].slot = static_cast<uint32_t>(slot);
        }
    }
    buffer->UpdateData(scratch.data(), uint64_t{count} * sizeof(UIOverlayVertex),
                       uint64_t{vertexOffset} * sizeof(UIOverlayVertex));

    cb->BindPipeline(pipeline.get());
    cb->BindVertexBuffer(0, buffer, 0);
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    const VkDescriptorSet fontSet = r.textureTable[fontTexture].set;
    VkDescriptorSet bound = bindless ? r.bindlessRegistry->set : fontSet;
    if (bound) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &bound, 0, nullptr);

    UIPushConstants push;
    push.screenWidth = fit.layerW;
    push.screenHeight = fit.layerH;
    push.fontAtlasSlot = fontSlot < 0 ? 0u : static_cast<uint32_t>(fontSlot);
    push.preRotation = r.swapchain->GetRotation();
    const Format format = r.swapchain->GetFormat();
    push.encodeSrgb = (format == Format::R8G8B8A8_SRGB || format == Format::B8G8R8A8_SRGB) ? 0u : 1u;
    vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(push), &push);
    const VkViewport viewport = r.TransformViewport({fit.x, fit.y, fit.w, fit.h, 0.0f, 1.0f});
    vkCmdSetViewport(cmd, 0, 1, &viewport);

    for (const UIOverlayBatch& batch : list.batches) {
        if (batch.firstVertex >= count || batch.vertexCount == 0) continue;
        const uint32_t n = std::min(batch.vertexCount, count - batch.firstVertex);
        // The clip in display pixels, kept inside the display: Vulkan refuses negative scissor offsets.
        const float left = std::max(0.0f, std::floor(batch.clipX * fit.scaleX + fit.x));
        const float top = std::max(0.0f, std::floor(batch.clipY * fit.scaleY + fit.y));
        const float right = std::min(displayW, (batch.clipX + batch.clipW) * fit.scaleX + fit.x);
        const float bottom = std::min(displayH, (batch.clipY + batch.clipH) * fit.scaleY + fit.y);
        if (right - left < 1.0f || bottom - top < 1.0f) continue;
        const VkRect2D scissor = r.TransformScissor({{static_cast<int32_t>(left), static_cast<int32_t>(top)},
                                                     {static_cast<uint32_t>(right - left),
                                                      static_cast<uint32_t>(bottom - top)}});
        vkCmdSetScissor(cmd, 0, 1, &scissor);
        if (!bindless) {
            VkDescriptorSet want = batch.image != 0 ? reinterpret_cast<VkDescriptorSet>(batch.image) : fontSet;
            if (want != bound && want) {
                bound = want;
                vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &bound, 0, nullptr);
            }
        }
        cb->Draw(n, 1, vertexOffset + batch.firstVertex, 0);
        ++r.drawCalls;
    }
    vertexOffset += count;
}

}  // namespace zorv::rhi
