// The terrain pipeline, its mesh and splat map, and the test landscape.

#include "rhi/private/renderer/TerrainPass.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RVTGpu.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_texture.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

// Shared by both terrain pipelines; the stages must match the push-constant range in their
// layouts.
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

// Two sine products around a base of 2.0, so heights stay within 2.0 ± 3.1, or -1.1 to 5.1. At (0,
// 0) the second product is zero and the result is about 2.56. The same coordinates give the same
// height, so the test landscape is repeatable.
float TestHeight(uint32_t x, uint32_t z) {
    const float fx = static_cast<float>(x), fz = static_cast<float>(z);
    return 0.9f * std::sin(0.071f * fx + 1.3f) * std::sin(0.113f * fz + 0.7f) +
           2.2f * std::sin(0.22f * fx) * std::cos(0.17f * fz) + 2.0f;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Fills the heights first and derives the four layer weights in a second pass, because the slope
// at a cell reads neighbours that a single pass would not have written yet.
Heightmap BuildTestLandscapeHeightmap() {
    constexpr uint32_t n = kTestLandscapeSide;
    Heightmap map;
    map.Resize(n, n, 2.0f, 0.0f);
    for (uint32_t z = 0; z < n; ++z) {
        for (uint32_t x = 0; x < n; ++x) map.SetHeight(x, z, TestHeight(x, z));
    }
    for (uint32_t z = 0; z < n; ++z) {
        for (uint32_t x = 0; x < n; ++x) {
            // Clamped at the far edges, where a cell is compared with itself and that axis adds no
            // slope.
            const uint32_t x1 = std::min(x + 1, n - 1), z1 = std::min(z + 1, n - 1);
            const float h = map.GetHeight(x, z);
            // Snow starts at height 3.9 and is complete at about 4.73.
            const float snow = Clamp01((h - 3.9f) * 1.2f);
            // The two height steps are summed: up to 0.55 there is no rock, and from about 1.38
            // the slope factor is full.
            const float slope = Clamp01(
                (std::fabs(map.GetHeight(x, z1) - h) + std::fabs(map.GetHeight(x1, z) - h) - 0.55f) * 1.2f);
            const float low = Clamp01((1.3f - h) * 0.8f);
            const float a = 1.0f - snow;
            const float rock = a * slope;
            const float dirt = a * low * (1.0f - rock);
            // Grass takes what the others leave, so the weights add up to 1. With snow 0.6 and
            // slope 0.5 and no low ground, rock is 0.2, dirt 0 and grass 0.2. The max only catches
            // rounding below zero.
            const float grass = std::max(a - rock - dirt, 0.0f);
            map.SetLayerWeight(x, z, 0, grass);
            map.SetLayerWeight(x, z, 1, dirt);
            map.SetLayerWeight(x, z, 2, rock);
            map.SetLayerWeight(x, z, 3, snow);
        }
    }
    return map;
}

// The console command is registered only once the pipeline exists. Rebuilds can call
// CreatePipeline directly and so do not register it twice.
bool TerrainPass::Create(RendererCore& r) {
    if (!CreatePipeline(r)) return false;
    RegisterCommands(r);
    return true;
}

bool TerrainPass::CreatePipeline(RendererCore& r) {
    if (!r.device || !r.vk) return false;
    // Made aside and swapped in only when complete, so a failed rebuild keeps the old pipeline.
    std::unique_ptr<IRHIShaderModule> vertex =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::TerrainVert, ShaderStage::Vertex);
    std::unique_ptr<IRHIShaderModule> fragment =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::TerrainFrag, ShaderStage::Fragment);
    if (!vertex || !fragment) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create terrain shaders");
        return false;
    }
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertex.get();
    desc.fragmentShader = fragment.get();
    desc.vertexBindings = {{0, kVertexStride, false}};
    // Offsets are bytes within one vertex of kVertexStride. Bytes 44 to 59 are not read by this
    // pipeline. The offsets must follow any change to the vertex layout, as nothing here checks
    // them against it.
    desc.vertexAttributes = {
        {0, 0, Fmt(Format::R32G32B32_SFLOAT), 0},   {1, 0, Fmt(Format::R32G32B32_SFLOAT), 12},
        {2, 0, Fmt(Format::R32G32_SFLOAT), 24},     {3, 0, Fmt(Format::R32G32B32_SFLOAT), 32},
        {4, 0, Fmt(Format::R32G32B32A32_UINT), 60}, {5, 0, Fmt(Format::R32G32B32A32_SFLOAT), 76},
    };
    desc.topology = PrimitiveTopology::TriangleList;
    desc.cullMode = CullMode::Back;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.depthTest = true;
    desc.depthWrite = true;
    desc.depthCompare = CompareOp::LessOrEqual;
    // Formats must match the scene rendering's HDR, normal and depth attachments.
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    // Order matters: the texture set is set 0 and the scene set is set 1, as Draw binds them.
    desc.setLayouts = {r.textureSetLayout, r.sceneSetLayout};
    std::unique_ptr<IRHIPipeline> made = r.device->CreateGraphicsPipeline(desc);
    if (!made) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create terrain pipeline");
        return false;
    }
    // The atlas-sampling variant: a third output for page requests and the RVT set as set 2.
    std::unique_ptr<IRHIShaderModule> rvtFragment;
    std::unique_ptr<IRHIPipeline> rvtMade;
    // Optional: if the virtual texture is not ready or the variant fails, the function still
    // succeeds with the plain pipeline.
    if (r.rvt->GpuSamplingReady()) {
        rvtFragment =
            detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::TerrainRvtFrag, ShaderStage::Fragment);
        if (rvtFragment) {
            // The description is reused, so the variant shares the vertex shader, vertex layout
            // and depth state. Only the fragment shader, the third colour output and the third set
            // differ.
            desc.fragmentShader = rvtFragment.get();
            desc.colorFormats[2] = Fmt(Format::R8G8B8A8_UNORM);
            desc.setLayouts = {r.textureSetLayout, r.sceneSetLayout, r.rvt->gpu->SampleSetLayout()};
            rvtMade = r.device->CreateGraphicsPipeline(desc);
        }
        if (!rvtMade) {
            core::Log<"Rendering">(LogLevel::Warning,
                                   "Terrain RVT pipeline not created; the terrain samples its splat map only");
        }
    }
    // The new pipelines take over only after the last early return. Each pipeline is replaced
    // before the shader modules it was built from.
    pipeline = std::move(made);
    vertexShader = std::move(vertex);
    fragmentShader = std::move(fragment);
    // A failed rebuild of the variant keeps the one there was.
    if (rvtMade) {
        rvtPipeline = std::move(rvtMade);
        rvtFragmentShader = std::move(rvtFragment);
    }
    core::Log<"Rendering">(LogLevel::Info, "Terrain pipeline created (RVT feedback {})",
                           rvtPipeline ? "active" : "inactive");
    return true;
}

void TerrainPass::Destroy(RendererCore& r) {
    // The command's callback holds pointers to this pass and the renderer, so it goes first.
    UnregisterCommands();
    ReleaseSplatmap(r);
    vertexBuffer.reset();
    indexBuffer.reset();
    uploaded = false;
    vertexCount = indexCount = 0;
    pipeline.reset();
    rvtPipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    rvtFragmentShader.reset();
    // Assigning an empty mesh drops the CPU copy of the test landscape too.
    testMesh = MeshData{};
    testEnabled = testBuilt = false;
}

void TerrainPass::ReleaseSplatmap(RendererCore& r) {
    // Nothing to release means no wait for the device, so the first splat map does not stall.
    if (!splatTexture && !splatSet) return;
    // Frames in flight may still sample it.
    if (r.device) r.device->WaitIdle();
    // Returned to the pool recorded at allocation, which need not be the renderer's main one.
    if (splatSet && splatPool && r.vk) vkFreeDescriptorSets(r.vk->device, splatPool, 1, &splatSet);
    splatSet = VK_NULL_HANDLE;
    splatPool = VK_NULL_HANDLE;
    splatTexture.reset();
    // Must take off exactly what SetSplatmap added, so the amount is stored rather than worked out
    // again.
    if (splatBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Texture", splatBytes);
    splatBytes = 0;
}

// Expects width * height * 4 bytes at `rgba`, tightly packed. Replacing an existing map waits for
// the device to go idle, so this is not meant for per-frame updates.
bool TerrainPass::SetSplatmap(RendererCore& r, const uint8_t* rgba, uint32_t width, uint32_t height) {
    if (!rgba || width == 0 || height == 0 || !r.vk) {
        core::Log<"Rendering">(LogLevel::Warning, "SetTerrainSplatmap: empty splat map ({}x{}) refused", width, height);
        return false;
    }
    // Built aside: a failed upload keeps the splat map there was.
    auto texture = std::make_unique<vulkan::VulkanTexture>();
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = Format::R8G8B8A8_UNORM;
    desc.pixels = rgba;
    desc.filter = 1;
    desc.addressMode = 1;
    if (!texture->Create(r.vk, desc)) {
        core::Log<"Rendering">(LogLevel::Warning, "SetTerrainSplatmap: {}x{} texture could not be created", width, height);
        return false;
    }
    // The pool is reported back because the set has to be freed from the same one later.
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = r.AllocateTextureDescriptorSet(texture.get(), &pool);
    if (!set) {
        core::Log<"Rendering">(LogLevel::Warning, "SetTerrainSplatmap: no descriptor set for the {}x{} splat map", width,
                               height);
        return false;
    }
    // Both new objects exist by this point, so no failure path can leave the terrain without its
    // old map.
    ReleaseSplatmap(r);
    splatTexture = std::move(texture);
    splatSet = set;
    splatPool = pool;
    // Widened to 64 bits before multiplying, so large maps do not overflow. A 256x256 map counts
    // 262144 bytes.
    splatBytes = uint64_t(width) * height * 4;
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/Texture", splatBytes);
    // Pages made from the old layers are stale.
    PublishSplatSource(r);
    r.rvt->InvalidateAll();
    return true;
}

// Tells the virtual texture which image to build pages from. Without a splat map the white texture
// stands in, and if that is absent too the source stays as it was. Call it after `splatTexture`
// changes.
void TerrainPass::PublishSplatSource(RendererCore& r) {
    if (!r.rvt->gpu) return;
    if (splatTexture) {
        r.rvt->gpu->SetSplatSource(splatTexture->view, splatTexture->sampler);
    } else if (r.whiteTextureId < r.textureTable.size() && r.textureTable[r.whiteTextureId].texture) {
        const auto& white = r.textureTable[r.whiteTextureId].texture;
        r.rvt->gpu->SetSplatSource(white->view, white->sampler);
    }
}

void TerrainPass::MarkDirty(RendererCore& r) {
    // Waits only when there are buffers that a frame in flight might still be reading.
    if ((vertexBuffer || indexBuffer) && r.device) r.device->WaitIdle();
    vertexBuffer.reset();
    indexBuffer.reset();
    uploaded = false;
    // Another landscape: its pages are made again on request.
    r.rvt->InvalidateAll();
}

// The mesh is read only when nothing is uploaded. Later calls draw the buffers already there,
// whatever mesh is passed, until MarkDirty drops them. The scene's landscape and the test one
// share this single pair of buffers.
void TerrainPass::Draw(RendererCore& r, const MeshData& mesh, const glm::mat4& model) {
    if (!pipeline || !r.recording) return;
    if (!uploaded || !vertexBuffer) {
        // An empty mesh leaves `uploaded` false, so a later call with data still uploads.
        if (mesh.vertices.empty() || mesh.indices.empty()) return;
        vertexBuffer = r.device->CreateBuffer(BufferUsage::Vertex | BufferUsage::DeviceLocal,
                                              mesh.vertices.size() * kVertexStride, mesh.vertices.data());
        indexBuffer = r.device->CreateBuffer(BufferUsage::Index | BufferUsage::DeviceLocal,
                                             mesh.indices.size() * sizeof(uint32_t), mesh.indices.data());
        vertexCount = static_cast<uint32_t>(mesh.vertices.size());
        indexCount = static_cast<uint32_t>(mesh.indices.size());
        uploaded = true;
        core::Log<"Rendering">(LogLevel::Info, "Terrain mesh uploaded: {} verts, {} indices", vertexCount, indexCount);
    }
    if (!vertexBuffer || !indexBuffer) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    TerrainPushConstants push;
    push.model = model;
    push.pageTableDim = r.rvt->context.PageTableDim();
    push.atlasGridDim = r.rvt->context.SlotsPerRow();
    cb->BindVertexBuffer(0, vertexBuffer.get(), 0);
    // The false selects 32-bit indices, matching the uint32_t data uploaded above.
    cb->BindIndexBuffer(indexBuffer.get(), 0, false);
    if (r.sceneSets[r.frameIndex]) r.sceneSetBound = true;
    // The virtual texture path closes and reopens the scene rendering itself, so it needs the HDR
    // and normal views as well as a ready atlas.
    if (FeedbackActive() && r.rvt->samplingEnabled && r.rvt->GpuSamplingReady() && r.hdrTarget.view &&
        r.normalGBuffer.view) {
        DrawThroughRVT(r, cmd, push);
    } else {
        cb->BindPipeline(pipeline.get());
        const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
        VkDescriptorSet set0 = splatSet;
        // Without a splat map the white texture's set fills slot 0, which the shader samples
        // either way.
        if (!set0 && r.whiteTextureId < r.textureTable.size()) set0 = r.textureTable[r.whiteTextureId].set;
        if (set0) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set0, 0, nullptr);
        if (r.sceneSets[r.frameIndex]) {
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 1, 1, &r.sceneSets[r.frameIndex], 0,
                                    nullptr);
        }
        vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(push), &push);
        cb->DrawIndexed(indexCount, 1, 0, 0, 0);
    }
    r.drawCalls += 1;
    // The topology is a triangle list, so 6 indices count as 2 triangles.
    r.triangles += indexCount / 3;
}

// Must be entered with the scene rendering open and leaves it open again on return. `push` is a
// copy, so setting useRVT does not reach the caller's block.
void TerrainPass::DrawThroughRVT(RendererCore& r, VkCommandBuffer cmd, TerrainPushConstants push) {
    RVTGpu& gpu = *r.rvt->gpu;
    // A separate submission, ordered before this frame's: the draw below reads the new table.
    r.rvt->UploadPageTableIfDirty();

    // The scene rendering closes so the feedback target can join the HDR, normal and depth targets.
    vkCmdEndRendering(cmd);
    // The attachments keep their layouts, so a plain memory barrier is enough: writes of the
    // closed rendering must be visible to the loads, tests and blends of the next one.
    VkMemoryBarrier keep{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    keep.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    keep.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    const VkPipelineStageFlags stages = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                        VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                        VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    vkCmdPipelineBarrier(cmd, stages, stages, 0, 1, &keep, 0, nullptr, 0, nullptr);
    gpu.RecordFeedbackFirstUse(cmd);

    // Cleared to zero: a word without the valid byte carries no request.
    const VkRenderingAttachmentInfo colours[3] = {detail::ColorAttachment(r.hdrTarget.view, VK_ATTACHMENT_LOAD_OP_LOAD),
                                                  detail::ColorAttachment(r.normalGBuffer.view, VK_ATTACHMENT_LOAD_OP_LOAD),
                                                  detail::ColorAttachment(gpu.FeedbackView(), VK_ATTACHMENT_LOAD_OP_CLEAR)};
    // LOAD keeps the depth and colour drawn so far; a clear here would erase everything rendered
    // before the terrain.
    const VkRenderingAttachmentInfo depth = detail::DepthAttachment(r.depthTarget.view, VK_ATTACHMENT_LOAD_OP_LOAD);
    r.BeginExtentRendering(cmd, colours, r.depthTarget.view ? &depth : nullptr);

    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    cb->BindPipeline(rvtPipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(rvtPipeline.get());
    VkDescriptorSet sets[3] = {splatSet, r.sceneSets[r.frameIndex], gpu.SampleSet()};
    if (!sets[0] && r.whiteTextureId < r.textureTable.size()) sets[0] = r.textureTable[r.whiteTextureId].set;
    // The three sets are bound in one call as sets 0 to 2, in the order of the variant's layout
    // list.
    if (sets[0] && sets[1]) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 3, sets, 0, nullptr);
    push.useRVT = 1;
    vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(push), &push);
    cb->DrawIndexed(indexCount, 1, 0, 0, 0);
    // Has to close before the copy below, because transfer commands are not allowed inside a
    // rendering.
    vkCmdEndRendering(cmd);

    // The requests of this frame slot, read by BeginFrame once its fence signalled.
    gpu.RecordFeedbackCopy(cmd, r.frameIndex, r.renderWidth, r.renderHeight);
    // The modulo keeps the slot inside the ring, and RecordFeedbackCopy is given the same frame
    // index.
    RuntimeVirtualTexture::FeedbackEntry& entry = r.rvt->feedbackRing[r.frameIndex % r.rvt->feedbackRing.size()];
    // Counts only the area that both the feedback image and the render size cover: 1920x1080
    // feedback with a 1280x720 render gives 921600 words.
    entry.count = std::min(gpu.FeedbackWidth(), r.renderWidth) * std::min(gpu.FeedbackHeight(), r.renderHeight);
    // An entry without readback memory is never marked ready, so no reader is told to use a null
    // pointer.
    entry.ready = entry.words != nullptr;

    // The same dependency again, this time from the terrain's writes to the scene rendering that
    // resumes with LOAD.
    vkCmdPipelineBarrier(cmd, stages, stages, 0, 1, &keep, 0, nullptr, 0, nullptr);
    r.BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD);
}

// Builds the landscape on the first draw after it is switched on, so the console command itself
// does no heavy work. Later frames reuse `testMesh`.
void TerrainPass::DrawTestLandscape(RendererCore& r) {
    if (!testEnabled || !pipeline) return;
    if (!testBuilt) {
        const Heightmap map = BuildTestLandscapeHeightmap();
        testMesh = map.BuildMesh();
        const std::vector<uint8_t> splat = map.BuildSplatmapRGBA8();
        // The result is ignored on purpose: if the upload fails, the landscape is still drawn with
        // the earlier splat map or the white texture. The map is sized in cells, taken from the
        // heightmap itself.
        if (!splat.empty()) (void)SetSplatmap(r, splat.data(), map.cellsX, map.cellsZ);
        // Drops any landscape already in the shared buffers; otherwise Draw would keep showing
        // that one instead of the test mesh.
        MarkDirty(r);
        testBuilt = true;
        core::Log<"Rendering">(LogLevel::Info, "r.terrain.test - built {}x{} test landscape ({} verts, {} indices)",
                               kTestLandscapeSide, kTestLandscapeSide, testMesh.vertices.size(), testMesh.indices.size());
    }
    // The identity matrix leaves the mesh at the position its vertices give.
    Draw(r, testMesh, glm::mat4(1.0f));
}

// Forwards to the terrain pass, which must exist by then.
bool RendererCore::SetTerrainSplatmap(const uint8_t* rgba, uint32_t width, uint32_t height) {
    return terrain->SetSplatmap(*this, rgba, width, height);
}

void RendererCore::MarkTerrainDirty() { terrain->MarkDirty(*this); }

// The callback captures this pass and the renderer by address, so neither may move or be destroyed
// while the command is registered.
void TerrainPass::RegisterCommands(RendererCore& r) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.terrain.test", "Render the procedural test landscape (terrain/RVT harness scenarios). 1 = on, 0 = off.",
        [this, &r](const std::vector<std::string>& args) {
            // Without an argument the command only reports the state.
            if (!args.empty()) {
                // Anything but the exact text "0" turns it on, so "2" or "off" does as well.
                const bool on = args[0] != "0";
                // Going from off to on forces a rebuild, because the shared buffers may hold the
                // scene's landscape by now. Repeating "1" while it is on changes nothing.
                if (on && !testEnabled) testBuilt = false;
                // The scene's landscape, if any, is uploaded again once the test one is gone.
                if (!on && testEnabled) MarkDirty(r);
                testEnabled = on;
            }
            return std::string("r.terrain.test = ") + (testEnabled ? "1" : "0");
        });
    commandsRegistered = true;
}

void TerrainPass::UnregisterCommands() {
    // The flag makes a second Destroy harmless, and also one after a Create that failed before
    // registering.
    if (!commandsRegistered) return;
    core::ConsoleSystem::Instance().UnregisterCommand("r.terrain.test");
    commandsRegistered = false;
}

}  // namespace zorv::rhi
