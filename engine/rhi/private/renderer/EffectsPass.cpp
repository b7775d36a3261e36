/*
 * Uploads the sprite and ribbon vertices of a draw list and records their additive draws, while
 * mesh particles and decal boxes go through the renderer's own DrawMesh. Create builds the sprite
 * pipeline first and then the ribbon pipeline from the same description, so ribbons can be absent
 * while sprites work. Each frame in flight writes its own vertex buffers, picked by the renderer's
 * frame index. Sprites, ribbons and their pipelines share one push constant layout that carries
 * the camera axes.
 */
#include "rhi/private/renderer/EffectsPass.h"

#include <algorithm>

#include "core/Log.h"
#include "rhi/EffectsDrawList.h"
#include "rhi/assets/RenderIds.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ScreenAxes.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

struct SpritePushConstants {
    glm::mat4 viewProjection;
    glm::vec3 cameraRight;
    float pad0;
    glm::vec3 cameraUp;
    float pad1;
};
// The matrix takes 64 bytes and each vec3 with its pad 16, so cameraUp starts at byte 80. Without
// the pads it would start at 76 and miss the 16-byte alignment a shader block gives a vec3.
static_assert(sizeof(SpritePushConstants) == 96);

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

// The view-projection and the screen's axes in world space, from its inverse.
SpritePushConstants PushFor(const glm::mat4& viewProj) {
    const ScreenAxes axes = ScreenAxesInWorld(viewProj);
    SpritePushConstants push{};
    push.viewProjection = viewProj;
    push.cameraRight = axes.right;
    push.cameraUp = axes.up;
    return push;
}

}  // namespace

bool EffectsPass::Create(RendererCore& r) {
    // Starting from the empty state lets Create run again on a live pass and keeps ready false
    // until the sprite half is complete.
    Destroy();
    if (!r.vk || !r.device) return false;
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::ParticleBillboardVert, ShaderStage::Vertex);
    fragmentShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::GpuParticleFrag, ShaderStage::Fragment);
    if (!vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create particle shaders");
        Destroy();
        return false;
    }
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    // Attribute offsets follow the order in which the draw list fills a vertex: position 12 bytes,
    // corner 8, texture coordinate 8, colour 16, then size at byte 44. A changed SpriteVertex
    // needs changed offsets here.
    desc.vertexBindings = {{0, static_cast<uint32_t>(sizeof(SpriteVertex)), false}};
    desc.vertexAttributes = {{0, 0, Fmt(Format::R32G32B32_SFLOAT), 0},
                             {1, 0, Fmt(Format::R32G32_SFLOAT), 12},
                             {2, 0, Fmt(Format::R32G32_SFLOAT), 20},
                             {3, 0, Fmt(Format::R32G32B32A32_SFLOAT), 28},
                             {4, 0, Fmt(Format::R32_SFLOAT), 44}};
    desc.cullMode = CullMode::None;
    desc.depthTest = true;
    // Sprites are hidden by nearer scene geometry but write no depth, so they never hide one
    // another.
    desc.depthWrite = false;
    desc.depthCompare = CompareOp::Less;
    desc.blendEnable = true;
    desc.srcColorBlend = BlendFactor::SrcAlpha;
    // A destination factor of One adds colour times alpha to what is there. Sums don't depend on
    // the order of the draws, so the sprites need no sorting.
    desc.dstColorBlend = BlendFactor::One;
    desc.srcAlphaBlend = BlendFactor::One;
    desc.dstAlphaBlend = BlendFactor::One;
    // These formats have to match the attachments of the scene rendering in which the draws are
    // recorded.
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    pipeline = r.device->CreateGraphicsPipeline(desc);
    if (!pipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create particle pipeline");
        Destroy();
        return false;
    }
    for (auto& buffer : vertexBuffers) {
        // One buffer per frame in flight, so the CPU can fill this frame's copy while the GPU
        // still reads an earlier one.
        buffer = r.device->CreateBuffer(BufferUsage::Vertex, uint64_t(kSpriteVertexCapacity) * sizeof(SpriteVertex), nullptr);
        if (!buffer) {
            core::Log<"Rendering">(LogLevel::Warning, "Failed to create particle pipeline (vertex buffer)");
            Destroy();
            return false;
        }
    }
    // Set before the ribbons are tried, because ready speaks for the sprites alone; RecordRibbons
    // also tests ribbonPipeline.
    ready = true;
    core::Log<"Rendering">(LogLevel::Info, "Particle pipeline created");
    // Sprites draw without ribbons when this fails.
    if (!CreateRibbons(r, desc)) core::Log<"Rendering">(LogLevel::Warning, "Failed to create trail ribbon pipeline");
    return true;
}

// Takes the description by value and swaps only the fragment shader, so vertex layout, blending
// and attachment formats stay equal to those of the sprites.
bool EffectsPass::CreateRibbons(RendererCore& r, GraphicsPipelineDesc desc) {
    ribbonFragmentShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::TrailRibbonFrag, ShaderStage::Fragment);
    if (!ribbonFragmentShader) return false;
    desc.fragmentShader = ribbonFragmentShader.get();
    ribbonPipeline = r.device->CreateGraphicsPipeline(desc);
    if (!ribbonPipeline) return false;
    for (auto& buffer : ribbonBuffers) {
        buffer = r.device->CreateBuffer(BufferUsage::Vertex, uint64_t(kRibbonVertexCapacity) * sizeof(SpriteVertex), nullptr);
        if (!buffer) {
            // Dropping the pipeline is what turns ribbons off: RecordRibbons uses the frame's
            // buffer without a null test of its own.
            ribbonPipeline.reset();
            return false;
        }
    }
    return true;
}

void EffectsPass::Destroy() {
    ready = false;
    for (auto& buffer : ribbonBuffers) buffer.reset();
    ribbonPipeline.reset();
    ribbonFragmentShader.reset();
    lastRibbonVertices = 0;
    for (auto& buffer : vertexBuffers) buffer.reset();
    pipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    lastSpriteVertices = 0;
    lastSpriteBatches = 0;
}

void EffectsPass::RecordMeshesAndSprites(RendererCore& r, const EffectsDrawList& list, const glm::mat4& viewProj) {
    lastSpriteVertices = 0;
    lastSpriteBatches = 0;
    for (const EffectMeshDraw& m : list.meshes) {
        // Mesh particles don't depend on ready, so they draw even when the sprite pipeline could
        // not be built. IDs outside the mesh table are skipped.
        if (m.meshID < kMeshSlotCount) r.DrawMesh(m.meshID, m.model, m.color, -1);
    }
    RecordSprites(r, list, viewProj);
    RecordRibbons(r, list, viewProj);
}

void EffectsPass::RecordSprites(RendererCore& r, const EffectsDrawList& list, const glm::mat4& viewProj) {
    if (!ready || list.spriteBatches.empty()) return;
    // Whole batches only, as many as the frame's buffer holds.
    uint32_t batches = 0, vertices = 0;
    // Stops at the first batch that doesn't fit instead of skipping it, since later batches start
    // at the running sum. With batches of 60, 30 and 90 and 100 vertices stored, two batches and
    // 90 vertices are drawn.
    for (uint32_t count : list.spriteBatches) {
        if (vertices + count > kSpriteVertexCapacity || vertices + count > list.spriteVertices.size()) break;
        vertices += count;
        ++batches;
    }
    // Logged once per pass object, not once per frame; Destroy leaves the flag set.
    if (batches < list.spriteBatches.size() && !overflowLogged) {
        overflowLogged = true;
        core::Log<"Rendering">(LogLevel::Warning, "Particle sprites: {} of {} batches drawn (the frame's buffer holds {} vertices)",
                               batches, list.spriteBatches.size(), kSpriteVertexCapacity);
    }
    if (vertices == 0) return;
    const uint32_t f = r.frameIndex;
    IRHIBuffer* buffer = vertexBuffers[f].get();
    buffer->UpdateData(list.spriteVertices.data(), uint64_t(vertices) * sizeof(SpriteVertex), 0);
    IRHICommandBuffer* cb = r.frames[f].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    cb->BindPipeline(pipeline.get());
    cb->BindVertexBuffer(0, buffer, 0);
    const SpritePushConstants push = PushFor(viewProj);
    // The layout comes from the pipeline just bound, and the stage flags must cover the stages its
    // push constant range declares.
    vkCmdPushConstants(cmd, detail::PipelineLayoutHandle(pipeline.get()), kPushStages, 0, sizeof(push), &push);
    uint32_t first = 0;
    for (uint32_t b = 0; b < batches; ++b) {
        const uint32_t count = list.spriteBatches[b];
        cb->Draw(count, 1, first, 0);
        first += count;
        r.drawCalls += 1;
    }
    lastSpriteVertices = vertices;
    lastSpriteBatches = batches;
}

void EffectsPass::RecordRibbons(RendererCore& r, const EffectsDrawList& list, const glm::mat4& viewProj) {
    // Cleared before the early returns, so a frame without ribbons reports zero and not the count
    // of an earlier frame.
    lastRibbonVertices = 0;
    if (!ready || !ribbonPipeline || list.ribbonVertices.empty()) return;
    // The list never holds more than the buffer; whole triangles only.
    const uint32_t vertices = static_cast<uint32_t>(std::min<size_t>(list.ribbonVertices.size(), kRibbonVertexCapacity)) / 3 * 3;
    // Rounding down to a multiple of three turns 100 vertices into 99 and leaves nothing to draw
    // for fewer than three.
    if (vertices == 0) return;
    const uint32_t f = r.frameIndex;
    IRHIBuffer* buffer = ribbonBuffers[f].get();
    buffer->UpdateData(list.ribbonVertices.data(), uint64_t(vertices) * sizeof(SpriteVertex), 0);
    IRHICommandBuffer* cb = r.frames[f].commandBuffer.get();
    cb->BindPipeline(ribbonPipeline.get());
    cb->BindVertexBuffer(0, buffer, 0);
    const SpritePushConstants push = PushFor(viewProj);
    vkCmdPushConstants(detail::CommandBufferHandle(cb), detail::PipelineLayoutHandle(ribbonPipeline.get()), kPushStages, 0,
                       sizeof(push), &push);
    cb->Draw(vertices, 1, 0, 0);
    r.drawCalls += 1;
    lastRibbonVertices = vertices;
}

// Decal boxes are mesh 0 drawn through the scene's DrawMesh, so they need none of this pass's
// pipelines; without that mesh's buffers nothing is recorded.
void EffectsPass::RecordDecals(RendererCore& r, const EffectsDrawList& list) {
    if (list.decals.empty()) return;
    const MeshSlot& cube = r.meshes[0];
    if (!cube.vertexBuffer || !cube.indexBuffer) return;
    for (const EffectDecalBox& d : list.decals) r.DrawMesh(0, d.model, d.color, -1);
}

}  // namespace zorv::rhi
