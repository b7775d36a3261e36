// DrawScene: sorts the frame view's instances into per-slot instance lists,
// culls them against the camera frustum, packs them into the frame's instance
// and indirect buffers and draws them, then the sky, the ground plane, the
// selection highlight and the debug lines. Also the single-mesh draws.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "core/Log.h"
#include "rhi/private/renderer/DebugLinePass.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/EffectsPass.h"
#include "rhi/private/renderer/GpuParticlePass.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/LocalShadowPass.h"
#include "rhi/private/renderer/ShadowCasterInstances.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/renderer/SkyPass.h"
#include "rhi/private/renderer/TemporalAAPass.h"
#include "rhi/private/renderer/TerrainPass.h"
#include "rhi/private/renderer/FluidPass.h"
#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/VirtualShadowMapPass.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "world/Frustum.h"

namespace zorv::rhi {

namespace {

// Vulkan wants a push to name the stages of the layout's push range, so all block pushes in this
// file share this one value.
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

}  // namespace

// Gives kInvalidId when lightmaps are off, when the id lies outside the table, or when the texture
// has no bindless slot. DrawScene also compares against that value to decide which instances may
// take the meshlet path.
uint32_t RendererCore::LightmapBindlessIndex() const {
    if (!settings.lightmapEnabled || lightmapTextureId >= textureTable.size()) return kInvalidId;
    const int32_t slot = textureTable[lightmapTextureId].bindlessSlot;
    return slot < 0 ? kInvalidId : static_cast<uint32_t>(slot);
}

// Logs totals and the heaviest slots from per-slot instance counts. On the GPU path DrawScene
// passes candidate counts, so the figures are then what was offered to culling, not what survived
// it.
void RendererCore::LogCullStats(const std::vector<uint32_t>& slotCounts, bool allInMegabuffer) {
    struct Heavy {
        uint32_t slot = 0;
        uint32_t instances = 0;
        uint32_t perInstance = 0;
        uint64_t triangles = 0;
    };
    std::array<Heavy, 6> heaviest{};
    size_t kept = 0;
    uint64_t instances = 0, trianglesTotal = 0;
    uint32_t slots = 0, outside = 0;
    for (uint32_t s = 0; s < kMeshSlotCount && s < slotCounts.size(); ++s) {
        const MeshSlot& mesh = meshes[s];
        if (slotCounts[s] == 0 || !mesh.vertexBuffer || !mesh.indexBuffer) continue;
        // Triangles over all instances of the slot: 200 instances of a 36-index mesh weigh 200 *
        // 12 = 2400. The product is 64 bits wide so large scenes do not wrap.
        const uint64_t tris = uint64_t(slotCounts[s]) * (mesh.indexCount / 3);
        instances += slotCounts[s];
        trianglesTotal += tris;
        ++slots;
        if (!mesh.inMegabuffer) ++outside;
        // Insert keeping the list heaviest first; equal weights keep the lower slot ahead.
        size_t at = kept;
        while (at > 0 && heaviest[at - 1].triangles < tris) --at;
        // When the list is full and the slot is lighter than every entry, at equals the array size
        // and the slot is left out.
        if (at < heaviest.size()) {
            // Shifts the lighter entries down one place. A full list starts at its last index, so
            // with six kept and at = 2, entries 4, 3 and 2 move to 5, 4 and 3 and the old sixth is
            // lost.
            for (size_t k = std::min(kept, heaviest.size() - 1); k > at; --k) heaviest[k] = heaviest[k - 1];
            heaviest[at] = {s, slotCounts[s], mesh.indexCount / 3, tris};
            kept = std::min(kept + 1, heaviest.size());
        }
    }
    core::Log<"Rendering">(core::LogLevel::Info,
                           "[cull] {} draw slots ({} outside the megabuffer, allInMega={}), {} instances, {} triangles",
                           slots, outside, allInMegabuffer ? 1 : 0, instances, trianglesTotal);
    std::string text;
    char entry[96];
    for (size_t k = 0; k < kept; ++k) {
        // The longest entry is 14 fixed characters, three 10-digit numbers and one 20-digit
        // number, 64 in all, so it fits the buffer.
        std::snprintf(entry, sizeof(entry), " slot%u=%ux%u(%llu tris)", heaviest[k].slot, heaviest[k].instances,
                      heaviest[k].perInstance, static_cast<unsigned long long>(heaviest[k].triangles));
        text += entry;
    }
    core::Log<"Rendering">(core::LogLevel::Info, "[cull] heaviest slots:{}", text);
}

// Binds sets 0 to 3 into the current frame's command buffer against the given pipeline's layout. A
// set that does not exist is skipped, which leaves whatever was bound at that number before.
void RendererCore::BindSceneSets(IRHIPipeline* pipeline) {
    VkCommandBuffer cmd = detail::CommandBufferHandle(frames[frameIndex].commandBuffer.get());
    VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline);
    // From here on EnsureInstanceCapacity will not replace this slot's instance buffer in this
    // frame; it only notes the wanted size. Any growth must therefore come before the first call.
    sceneSetBound = true;
    VkDescriptorSet set0 = VK_NULL_HANDLE;
    if (sceneBindless && bindlessRegistry) {
        set0 = bindlessRegistry->set;
    } else if (whiteTextureId < textureTable.size()) {
        // Without bindless textures set 0 holds a single texture. The white one is the default,
        // and draws with a texture of their own rebind the set after this call.
        set0 = textureTable[whiteTextureId].set;
    }
    if (set0) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set0, 0, nullptr);
    if (sceneSets[frameIndex]) {
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 1, 1, &sceneSets[frameIndex], 0, nullptr);
    }
    if (shadows->set) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 2, 1, &shadows->set, 0, nullptr);
    if (lightingSet) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 3, 1, &lightingSet, 0, nullptr);
}

// Expects the scene rendering to be open and leaves it open. If there is no shadow or
// acceleration-structure work it returns before ending the rendering, which saves a needless store
// and load of the attachments.
void RendererCore::RenderShadowPass(const FrameView& view) {
    const bool local = (localShadows->HasSpotAtlas() && !spotLights.empty()) ||
                       (localShadows->HasPointAtlas() && !pointLights.empty());
    const bool tlas = rayTracing->tlasInstanceCount > 0;
    const bool virtualShadows = !previewMode && vsm->IsActive(*this);
    if (shadows->activeCount == 0 && !local && !tlas && !virtualShadows) return;
    VkCommandBuffer cmd = detail::CommandBufferHandle(frames[frameIndex].commandBuffer.get());
    // Shadow views render to attachments of their own, and acceleration structures cannot be built
    // inside a rendering instance, so the scene's has to end first.
    vkCmdEndRendering(cmd);
    // Every shadow view below draws from the casters gathered once here.
    if (shadows->pipeline) shadowCasters->BeginFrame(*this, view);
    if (tlas) {
        const uint32_t timer = BeginGPUTimer("TLAS");
        rayTracing->RecordTLAS(*this, frames[frameIndex].commandBuffer.get());
        EndGPUTimer(timer);
    }
    if (shadows->activeCount > 0) {
        const uint32_t timer = BeginGPUTimer("ShadowCSM");
        shadows->Record(*this, view);
        EndGPUTimer(timer);
    }
    if (local) {
        const uint32_t timer = BeginGPUTimer("ShadowSpotPoint");
        localShadows->RecordSpot(*this, view);
        localShadows->RecordPoint(*this, view);
        EndGPUTimer(timer);
    }
    if (virtualShadows) {
        const uint32_t timer = BeginGPUTimer("ShadowVSM");
        vsm->Record(*this, view);
        EndGPUTimer(timer);
    }
    // What the scene pass drew so far (the sky) is loaded again once its writes are done.
    VkMemoryBarrier keep{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // The reopened rendering reads the attachments to load them and then writes them again, so
    // both kinds of access must wait. Depth is touched in the early and the late fragment tests,
    // which is why both stages are named.
    keep.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    keep.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    const VkPipelineStageFlags stages = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                        VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                        VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    vkCmdPipelineBarrier(cmd, stages, stages, 0, 1, &keep, 0, nullptr, 0, nullptr);
    BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD);
}

namespace {

// Gives the white texture's bindless slot, or 0 when the texture or its slot is missing, so the
// result can always be stored as an index.
uint32_t DefaultTextureSlot(const RendererCore& r) {
    if (r.whiteTextureId >= r.textureTable.size()) return 0;
    const int32_t slot = r.textureTable[r.whiteTextureId].bindlessSlot;
    return slot < 0 ? 0 : static_cast<uint32_t>(slot);
}

// The static draws without bindless textures: each slot's instances in runs
// of one texture row (held in textureSlot), each run under that row's set.
void DrawInstancesWithTextureSets(RendererCore& r, VkCommandBuffer cmd) {
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkPipelineLayout layout = detail::PipelineLayoutHandle(r.ScenePipeline());
    // Remembers whether the megabuffers are bound, so neighbouring slots inside them share one
    // bind. A slot with its own buffers resets it, and the next megabuffer slot binds again.
    bool megaBound = false;
    for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
        const DrawIndexedIndirectCommand& c = r.scratchCommands[s];
        const MeshSlot& mesh = r.meshes[s];
        if (c.instanceCount == 0 || !mesh.vertexBuffer || !mesh.indexBuffer) continue;
        if (!mesh.inMegabuffer || !r.megaVertexBuffer || !r.megaIndexBuffer) {
            cb->BindVertexBuffer(0, mesh.vertexBuffer.get(), 0);
            cb->BindIndexBuffer(mesh.indexBuffer.get(), 0, false);
            megaBound = false;
        } else if (!megaBound) {
            cb->BindVertexBuffer(0, r.megaVertexBuffer.get(), 0);
            cb->BindIndexBuffer(r.megaIndexBuffer.get(), 0, false);
            megaBound = true;
        }
        // The slot's list holds its instances in buffer order from firstInstance on.
        const InstanceData* list = r.scratchSlotInstances[s].data() - c.firstInstance;
        // first and last count in positions of the frame's instance buffer, not of the slot's
        // list. With firstInstance 40 and texture rows 5, 5, 7 the loop makes two draws: two
        // instances from 40 and one from 42.
        uint32_t first = c.firstInstance;
        const uint32_t end = c.firstInstance + c.instanceCount;
        while (first < end) {
            const uint32_t row = list[first].textureSlot;
            uint32_t last = first + 1;
            while (last < end && list[last].textureSlot == row) ++last;
            // A row past the table or without a set falls back to the white texture. If that has
            // no set either, the draw keeps the set that is already bound.
            VkDescriptorSet set = row < r.textureTable.size() ? r.textureTable[row].set : VK_NULL_HANDLE;
            if (!set && r.whiteTextureId < r.textureTable.size()) set = r.textureTable[r.whiteTextureId].set;
            if (set) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set, 0, nullptr);
            // Drawn directly, not through the indirect buffer, because the set changes between
            // runs. Passing first as the first instance makes the instance index start at the
            // run's place in the instance buffer.
            vkCmdDrawIndexed(cmd, c.indexCount, last - first, c.firstIndex, c.vertexOffset, first);
            r.drawCalls += 1;
            first = last;
        }
    }
    // Later draws expect the default texture in set 0.
    if (r.whiteTextureId < r.textureTable.size() && r.textureTable[r.whiteTextureId].set) {
        VkDescriptorSet white = r.textureTable[r.whiteTextureId].set;
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &white, 0, nullptr);
    }
}

// Ends the open scene rendering so that compute work can be recorded; the
// attachments' writes so far are kept for the rendering that reopens them.
void PauseSceneRendering(VkCommandBuffer cmd) {
    // Vulkan does not allow dispatches inside a rendering instance. Each caller must reopen the
    // scene with the load operation LOAD, or what was drawn so far is lost.
    vkCmdEndRendering(cmd);
    VkMemoryBarrier keep{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    keep.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    keep.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    const VkPipelineStageFlags stages = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                        VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                        VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    vkCmdPipelineBarrier(cmd, stages, stages, 0, 1, &keep, 0, nullptr, 0, nullptr);
}

// Fills the block that single draws push as constants, in the same struct the instance buffer
// holds. There is no material here, so metallic and roughness come from the global settings.
InstanceData MeshBlock(const RendererCore& r, const glm::mat4& model, const glm::vec4& color, uint32_t textureSlot) {
    InstanceData block;
    block.model = model;
    block.color = color;
    block.textureSlot = textureSlot;
    block.metallic = r.settings.materialMetallic > 0.0f ? r.settings.materialMetallic : 0.0f;
    // A negative setting means no override and gives 0.5, while 0 is a valid roughness. With both
    // settings at -1 the block gets metallic 0 and roughness 0.5.
    block.roughness = r.settings.materialRoughness >= 0.0f ? r.settings.materialRoughness : 0.5f;
    block.lightmapSlot = r.LightmapBindlessIndex();
    block.emissive = glm::vec4(0.0f);
    return block;
}

}  // namespace

// Draws one mesh at once, with its block in push constants. Does nothing outside a frame, for a
// slot out of range or for a mesh without buffers, so callers need not check these.
void RendererCore::DrawMesh(uint32_t meshID, const glm::mat4& model, const glm::vec4& color, int32_t textureID) {
    if (!frameBegun || meshID >= kMeshSlotCount || !scenePipeline) return;
    MeshSlot& slot = meshes[meshID];
    if (!slot.vertexBuffer || !slot.indexBuffer) return;
    IRHICommandBuffer* cb = frames[frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    IRHIPipeline* pipeline = ScenePipeline();
    cb->BindPipeline(pipeline);
    cb->BindVertexBuffer(0, slot.vertexBuffer.get(), 0);
    // The slot's own buffers are used even if it also has a megabuffer range, which is why the
    // draw below starts at index 0 with vertex offset 0.
    cb->BindIndexBuffer(slot.indexBuffer.get(), 0, false);
    BindSceneSets(pipeline);
    // A negative id, one past the table or a row without a texture all end up at the white
    // texture.
    uint32_t row = (textureID >= 0 && static_cast<uint32_t>(textureID) < textureTable.size() &&
                    textureTable[static_cast<uint32_t>(textureID)].texture)
                       ? static_cast<uint32_t>(textureID)
                       : whiteTextureId;
    uint32_t textureSlot = 0;
    if (row < textureTable.size() && textureTable[row].bindlessSlot >= 0) {
        textureSlot = static_cast<uint32_t>(textureTable[row].bindlessSlot);
    }
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline);
    // Without bindless textures the shader samples whatever set 0 holds: the row's own set.
    const bool ownSet = !sceneBindless && row != whiteTextureId && row < textureTable.size() && textureTable[row].set;
    // Must follow BindSceneSets, which has just put the white texture's set at number 0.
    if (ownSet) vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &textureTable[row].set, 0, nullptr);
    const InstanceData block = MeshBlock(*this, model, color, textureSlot);
    vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(block), &block);
    cb->DrawIndexed(slot.indexCount, 1, 0, 0, 0);
    // Puts the white texture back, since a later draw that does not rebind set 0 would otherwise
    // sample this mesh's texture.
    if (ownSet && whiteTextureId < textureTable.size() && textureTable[whiteTextureId].set)
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &textureTable[whiteTextureId].set, 0, nullptr);
    drawCalls += 1;
    triangles += slot.indexCount / 3;
    vertices += slot.vertexCount;
}

// Draws each line as the built-in cube stretched between its ends, using either the gather and
// resolve passes or the plain wireframe pipeline. Lines past kMaxDebugLinesPerCall are not drawn,
// and without a wireframe pipeline none are.
void RendererCore::DrawDebugLines(const DebugLine* lines, uint32_t count, bool selfLit) {
    if (!frameBegun || !lines || count == 0 || !wireframePipeline) return;
    // Slot 0 is a cube with half extents of 0.5, so the scale factors below are full edge lengths.
    MeshSlot& cube = meshes[0];
    if (!cube.vertexBuffer || !cube.indexBuffer) return;
    IRHICommandBuffer* cb = frames[frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    cb->BindVertexBuffer(0, cube.vertexBuffer.get(), 0);
    cb->BindIndexBuffer(cube.indexBuffer.get(), 0, false);
    const uint32_t textureSlot = DefaultTextureSlot(*this);
    // Pushes constants and draws, but binds no pipeline, sets or buffers. Each path below has to
    // have those in place before calling it.
    auto drawLines = [&](IRHIPipeline* pipeline) {
        const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline);
        for (uint32_t i = 0; i < std::min(count, kMaxDebugLinesPerCall); ++i) {
            const DebugLine& line = lines[i];
            const glm::vec3 d = line.to - line.from;
            const float length = glm::length(d);
            // A line this short has no usable direction, and dividing by its length could give
            // infinite or undefined values.
            if (length < 0.001f) continue;
            const glm::vec3 u = d / length;
            // The cross product needs an axis that is not parallel to the line. Y serves until the
            // line is nearly vertical, then X takes over.
            const glm::vec3 a = std::fabs(u.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
            const glm::vec3 s = glm::normalize(glm::cross(u, a));
            const glm::vec3 t = glm::cross(s, u);
            glm::mat4 box(1.0f);
            // The cube becomes a box 0.02 wide, as long as the line and centred on its midpoint. A
            // line from (0,0,0) to (0,4,0) gets a third column of (0,4,0) and an origin of
            // (0,2,0), so it spans y = 0 to 4.
            box[0] = glm::vec4(s * 0.02f, 0.0f);
            box[1] = glm::vec4(t * 0.02f, 0.0f);
            box[2] = glm::vec4(u * length, 0.0f);
            box[3] = glm::vec4((line.from + line.to) * 0.5f, 1.0f);
            InstanceData block = MeshBlock(*this, box, line.color, textureSlot);
            if (selfLit) {
                // Unshaded: a preview's sun and sky would wash every line towards one shade and lose its colour.
                block.color = glm::vec4(0.0f, 0.0f, 0.0f, line.color.a);
                // The line's colour moves to the emissive term and the base colour goes black,
                // while alpha stays in the base colour.
                block.emissive = glm::vec4(glm::vec3(line.color), 0.0f);
                block.metallic = 0.0f;
                block.roughness = 1.0f;
            }
            vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(block), &block);
            cb->DrawIndexed(cube.indexCount, 1, 0, 0, 0);
        }
    };
    if (debugLinePass->Usable(*this)) {
        // The order is fixed: begin gathering, draw with the gathering pipeline, then resolve. The
        // return afterwards keeps the lines from being drawn a second time by the single-pass
        // path.
        debugLinePass->BeginGathering(*this, cmd);
        const uint32_t gathering = BeginGPUTimer("DebugLineGather");
        drawLines(debugLinePass->GatheringPipeline());
        EndGPUTimer(gathering);
        const uint32_t resolving = BeginGPUTimer("DebugLineResolve");
        debugLinePass->Resolve(*this, cmd);
        EndGPUTimer(resolving);
        return;
    }
    cb->BindPipeline(wireframePipeline.get());
    BindSceneSets(wireframePipeline.get());
    drawLines(wireframePipeline.get());
}

// Records the frame's scene into the open scene rendering, which it closes and reopens around
// shadow and compute work. Matrices and lights are first copied into members, because the passes
// called later receive the renderer and not all of them receive the view.
void RendererCore::DrawScene(const FrameView& view) {
    if (!frameBegun) return;
    digitalHumans->Prepare(*this, view);
    const glm::mat4& viewProj = view.camera.viewProjection;
    viewMatrix = view.camera.view;
    // SelectLODLevel takes its field of view from this member, so it has to be stored before the
    // gathering below chooses mesh levels.
    projectionMatrix = view.camera.projection;
    pointLights.assign(view.pointLights.begin(), view.pointLights.end());
    // After the world's lights: those of the effects' light emitters.
    pointLights.insert(pointLights.end(), effectDraws.lights.begin(), effectDraws.lights.end());
    spotLights.assign(view.spotLights.begin(), view.spotLights.end());
    // r.spotlight.test: one shadow-casting spot over the ground and cube the engine spawned for it.
    if (settings.spotLightTestEnabled) {
        SpotLightComponent test;
        test.position = glm::vec3(3.0f, 7.0f, 3.0f);
        test.direction = glm::normalize(glm::vec3(-3.0f, -7.0f, -3.0f));
        test.intensity = 8.0f;
        test.innerConeAngle = 25.0f;
        test.outerConeAngle = 42.0f;
        test.range = 50.0f;
        test.castShadows = true;
        // assign discards the scene's own spots, so the test light is the only one left.
        spotLights.assign(1, test);
    }
    areaLights.clear();
    for (const FrameAreaLight& area : view.areaLights) {
        const AreaLightComponent& light = area.light;
        AreaLightData d;
        // Each vec4 pairs a vector with a scalar in w, here the shape number turned into a float.
        // The order of components has to match what reads AreaLightData.
        d.positionAndShape = glm::vec4(area.position, static_cast<float>(light.shape));
        d.rightAndWidth = glm::vec4(area.right, light.width);
        d.upAndHeight = glm::vec4(area.up, light.height);
        d.forwardAndRadius = glm::vec4(area.forward, light.radius);
        d.colorAndIntensity = glm::vec4(light.color, light.intensity);
        d.rangeFalloffTwoSided = glm::vec4(light.range, light.falloffExponent, light.twoSided ? 1.0f : 0.0f, 0.0f);
        areaLights.push_back(d);
    }
    IRHICommandBuffer* cb = frames[frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);

    // 1. Debug overlays that go into the debug-line list.
    if (settings.debugFrustumEnabled) {
        // The inverse of the frozen matrix takes the corners of the clip volume back to world
        // space, so the box shows the frustum as it was when frozen, not the current camera's.
        const glm::mat4 inv = glm::inverse(frozenFrustumViewProj);
        glm::vec3 c[8];
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the corner: bit 0 x, bit 1 y, bit 2 depth, which runs from 0 to
            // 1 in Vulkan. Corner 5, binary 101, is (1, -1, 1). The division by w below undoes the
            // perspective.
            const glm::vec4 p = inv * glm::vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f, 1.0f);
            c[i] = glm::vec3(p) / p.w;
        }
        const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        // The table holds four edges of the face at depth 0, four of the face at depth 1 and four
        // that join them.
        for (const auto& e : edges) debugLines.push_back({c[e[0]], c[e[1]], glm::vec4(1.0f, 0.95f, 0.2f, 1.0f)});
    }

    // 2-4. Camera (jittered only while the TAA resolve runs) and the scene constants.
    unjitteredViewProj = viewProj;
    // Only drawing gets the jittered matrix. The frustum further down is built from viewProj, so
    // the jitter cannot make objects at the border flip in and out of view.
    const glm::mat4 drawViewProj = taa->ApplyJitter(*this, viewProj);
    if (previewMode) {
        // A preview skips RenderShadowPass, so the count of active sun shadow views is cleared and
        // none from an earlier frame remains in force.
        shadows->activeCount = 0;
    } else {
        shadows->Prepare(*this, view);
        vsm->Prepare(*this, view);
    }
    probes->Resolve(*this, view);
    BuildSceneConstants(drawViewProj, view.camera.position);

    // 5. Asset preview: only the preview mesh and the debug lines.
    if (previewMode) {
        // The parts take precedence: the single preview mesh is drawn only when there are none.
        if (previewParts.empty() && previewMeshSlot < kMeshSlotCount)
            DrawMesh(previewMeshSlot, glm::mat4(1.0f), previewColor, previewTexture);
        for (const AssetPreviewPart& part : previewParts)
            if (part.meshID < kMeshSlotCount) DrawMesh(part.meshID, glm::mat4(1.0f), previewColor, part.textureID);
        DrawDebugLines(debugLines.data(), static_cast<uint32_t>(debugLines.size()), true);
        // This path returns before the clear at the end of the function, so the list has to be
        // emptied here as well or lines would pile up.
        debugLines.clear();
        return;
    }
    // 6-9. Shadow, GI, acceleration-structure and visibility passes run outside the
    // scene pass; of them the sun cascades and the acceleration structures are part of this build.
    (void)rayTracing->GatherTLAS(*this, view);
    radiant->GatherEntities(*this, view);
    // Runs before the Scene timer starts, so shadow work is not counted in it, and before the
    // gathering, so the static draws go into the reopened rendering.
    RenderShadowPass(view);

    const uint32_t sceneScope = BeginGPUTimer("Scene");
    const Frustum frustum = Frustum::FromMatrix(viewProj);
    for (int i = 0; i < 6; ++i) frustumPlanes[i] = frustum.planes[i];

    // 10. Gather.
    std::array<Bounds, kMeshSlotCount>& bounds = scratchBounds;
    // Local boxes are looked up once per slot and shared by its instances. A slot without geometry
    // gets the wide box of 50 units each way from MeshLocalBounds.
    for (uint32_t s = 0; s < kMeshSlotCount; ++s) MeshLocalBounds(s, bounds[s].min, bounds[s].max);
    if (scratchSlotInstances.size() != kMeshSlotCount) scratchSlotInstances.resize(kMeshSlotCount);
    // Clearing keeps each list's memory, so a steady scene stops allocating after its first
    // frames.
    for (auto& list : scratchSlotInstances) list.clear();
    // The meaning of textureSlot depends on the mode: a bindless index with bindless textures,
    // otherwise a row of textureTable, which DrawInstancesWithTextureSets uses to find the set.
    const uint32_t defaultSlot = sceneBindless ? DefaultTextureSlot(*this) : whiteTextureId;
    bool texturedWithoutBindless = false;
    // On the GPU path every instance is a candidate and the compute pass tests its box.
    const bool gpuCullWanted = cull->IsActive() && settings.sceneDrawsEnabled;
    meshlets->BeginGather(*this);
    const bool meshletEntities = meshlets->DrawsEntities();
    // The same for every instance of the frame; read once, as the stores below may alias them.
    const uint32_t lightmapSlot = LightmapBindlessIndex();
    // Both use a negative value for no override, so 0 is a real override for either.
    const float metallicOverride = settings.materialMetallic, roughnessOverride = settings.materialRoughness;
    const bool emissiveOverride = settings.materialEmissiveOverrideEnabled;
    const glm::vec4 emissiveOverrideValue(settings.materialEmissiveOverride, 0.0f);
    const uint32_t visibleLayers = settings.visibleLayerMask;
    // An instance's block as the shaders read it (the defaults are those of an entity without material).
    auto fillInstance = [&](InstanceData& inst, const FrameInstance& instance) {
        inst.model = instance.world;
        inst.textureSlot = defaultSlot;
        if (const MaterialParamsComponent* material = view.MaterialOf(instance)) {
            const MaterialParamsComponent& mat = *material;
            inst.color = mat.baseColor;
            inst.metallic = mat.metallic;
            inst.roughness = mat.roughness;
            inst.emissive = glm::vec4(mat.emissive, 0.0f);
            // Texture 0 stands for no texture. That and a row past the table leave the default
            // slot set above in place.
            const uint32_t tex = mat.baseColorTexture;
            if (tex != 0 && tex < textureTable.size() && textureTable[tex].bindlessSlot != -1) {
                inst.textureSlot = static_cast<uint32_t>(textureTable[tex].bindlessSlot);
            } else if (!sceneBindless && tex != 0 && tex < textureTable.size() && textureTable[tex].set) {
                // Without bindless the shader ignores the slot: it carries the
                // texture row, and the draws bind that row's set.
                inst.textureSlot = tex;
                texturedWithoutBindless = true;
            }
        }
        // Applied after the material so that the global overrides win over it.
        if (metallicOverride >= 0.0f) inst.metallic = metallicOverride;
        if (roughnessOverride >= 0.0f) inst.roughness = roughnessOverride;
        if (emissiveOverride) inst.emissive = emissiveOverrideValue;
        // The material's tiling, offset and turn, as the meshlet path applies them.
        if (const MaterialParamsComponent* material = view.MaterialOf(instance)) {
            inst.uvTransform = glm::vec4(material->uvScale, material->uvOffset);
            // Has to come after the emissive override, whose w is 0 and would erase the rotation.
            inst.emissive.w = material->uvRotation;
        }
        inst.lightmapSlot = instance.useLightmap ? lightmapSlot : kInvalidId;
    };
    // The slot an instance is drawn from, or kMeshSlotCount when its layer is hidden or it has none.
    auto slotOf = [&](const FrameInstance& instance) {
        const uint32_t layer = instance.layer;
        // A layer of 32 or more has no bit in the mask and counts as visible; testing the range
        // first also avoids an undefined shift. With mask 5, binary 101, layer 1 is hidden while 0
        // and 2 show.
        if (layer < 32 && (visibleLayers & (1u << layer)) == 0) return kMeshSlotCount;
        // Clamping turns any id past the table into the one value kMeshSlotCount, which the
        // callers test for.
        return std::min(ResolveMeshLOD(view, instance, instance.meshID), kMeshSlotCount);
    };
    // On the GPU path with bindless textures and no meshlets every instance goes to the
    // GPU as it is: its slot is counted here and its block written straight into the
    // mapped candidates once the slots' ranges are known, not into a list copied after.
    const bool directCandidates = gpuCullWanted && sceneBindless && !meshletEntities && instanceBuffers[frameIndex] &&
                                  drawIndirectBuffers[frameIndex];
    // Instances per slot before the buffer's capacity is applied; scratchSlotCounts later holds
    // what fits.
    std::array<uint32_t, kMeshSlotCount> gathered{};
    std::vector<uint32_t>& instanceSlots = scratchInstanceSlots;
    instanceSlots.clear();
    if (directCandidates) {
        instanceSlots.resize(view.instances.size());
        for (size_t i = 0; i < view.instances.size(); ++i) {
            const uint32_t slot = slotOf(view.instances[i]);
            // The chosen slot is remembered so that counting and writing agree on it, and the
            // level of detail is resolved only once per instance.
            instanceSlots[i] = slot;
            if (slot < kMeshSlotCount) ++gathered[slot];
        }
    } else {
        for (const FrameInstance& instance : view.instances) {
            const uint32_t slot = slotOf(instance);
            if (slot >= kMeshSlotCount) continue;
            const glm::mat4& model = instance.world;
            // Only the CPU path drops instances here. On the GPU path those outside the view stay
            // in the list for the compute pass.
            if (!gpuCullWanted && !frustum.IntersectsBox(TransformBounds(bounds[slot], model))) continue;
            // Built in place in the slot's list.
            InstanceData& inst = scratchSlotInstances[slot].emplace_back();
            fillInstance(inst, instance);
            // Static, unlightmapped instances in view go through the meshlet path while it has room.
            if (meshletEntities && inst.lightmapSlot == kInvalidId && !meshes[slot].dynamic &&
                settings.sceneDrawsEnabled &&
                (!gpuCullWanted || frustum.IntersectsBox(TransformBounds(bounds[slot], model))) &&
                meshlets->TakeInstance(slot, inst, view.MaterialOf(instance))) {
                // The meshlet pass will draw this instance. Its entry was the last one added, so
                // removing the last keeps it from being drawn twice; inst must not be used after
                // this.
                scratchSlotInstances[slot].pop_back();
            }
        }
        // Counted after the loop, so instances the meshlet pass took are not included.
        for (uint32_t s = 0; s < kMeshSlotCount; ++s) gathered[s] = static_cast<uint32_t>(scratchSlotInstances[s].size());
    }
    // fn(slot, k, instance) for the first scratchSlotCounts[slot] counted instances of each
    // slot, in the view's order; k is the instance's place among the slot's.
    auto eachDirectInstance = [&](auto&& fn) {
        // Usable only after packing has set scratchSlotCounts. With a count of 2 and three
        // instances in a slot, the first two get k = 0 and 1 and the third is skipped. A repeated
        // walk picks the same instances, which the fallback below relies on.
        std::array<uint32_t, kMeshSlotCount> taken{};
        for (size_t i = 0; i < view.instances.size(); ++i) {
            const uint32_t slot = instanceSlots[i];
            if (slot >= kMeshSlotCount || taken[slot] >= scratchSlotCounts[slot]) continue;
            fn(slot, taken[slot]++, view.instances[i]);
        }
    };
    // The demo grid stands in only when the meshlet path is active but does not draw the scene's
    // own entities.
    if (meshlets->Active() && !meshletEntities) meshlets->AddDemoGrid(defaultSlot);
    // Visibility is recorded now, outside the scene rendering; the matching RecordResolve comes
    // after the static draws, inside it.
    if (meshlets->InstanceCount() > 0) {
        PauseSceneRendering(cmd);
        const uint32_t scope = BeginGPUTimer("VisBuffer");
        meshlets->RecordVisibility(*this, cmd, drawViewProj, view.camera.position);
        EndGPUTimer(scope);
        BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD);
    }

    // The draws that bind one texture set per run of instances need the lists on the
    // CPU, so such a frame is culled here after all.
    bool gpuCull = gpuCullWanted && !texturedWithoutBindless;
    if (gpuCullWanted && !gpuCull) {
        for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
            std::erase_if(scratchSlotInstances[s], [&](const InstanceData& i) {
                return !frustum.IntersectsBox(TransformBounds(bounds[s], i.model));
            });
        }
    }

    // 11. Pack into the frame's instance and indirect buffers, grown to hold every visible instance.
    scratchCommands.assign(kMeshSlotCount, DrawIndexedIndirectCommand{});
    // Slots that are skipped keep a count of zero, which the loops below use to pass over them.
    scratchSlotCounts.assign(kMeshSlotCount, 0u);
    // Stays true only if both megabuffers exist and each slot that gets a command lies in them,
    // the condition for a single indirect call.
    bool allInMega = megaVertexBuffer && megaIndexBuffer;
    auto drawable = [&](uint32_t s) {
        // Shared by the count and the packing, which must agree on the slots or the dropped number
        // would be wrong. The skip slot is compared as a signed value, so a negative setting skips
        // nothing.
        const MeshSlot& mesh = meshes[s];
        return gathered[s] > 0 && settings.sceneDrawsEnabled &&
               static_cast<int32_t>(s) != settings.sceneSkipSlot && mesh.vertexBuffer && mesh.indexBuffer;
    };
    uint64_t visible = 0;
    for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
        if (drawable(s)) visible += gathered[s];
    }
    // Called before BindSceneSets for the static draws, while the buffer may still be replaced.
    // The result can be smaller than asked for, because of the device limit or a failed
    // allocation, and the packing obeys it.
    const uint32_t capacity =
        EnsureInstanceCapacity(static_cast<uint32_t>(std::min<uint64_t>(visible, UINT32_MAX)));
    uint32_t total = 0;
    for (uint32_t s = 0; s < kMeshSlotCount && total < capacity; ++s) {
        if (!drawable(s)) continue;
        const MeshSlot& mesh = meshes[s];
        // Slots are packed in order until the buffer is full. With room for 100 and slots of 60
        // and 50, the first takes 0 to 59, the second gets 40 instances from 60 on, and 10 are
        // dropped.
        const uint32_t count = std::min<uint32_t>(gathered[s], capacity - total);
        DrawIndexedIndirectCommand& c = scratchCommands[s];
        c.indexCount = mesh.indexCount;
        c.instanceCount = count;
        // A mesh outside the megabuffers is drawn from its own buffers, where both offsets are
        // zero.
        c.firstIndex = mesh.inMegabuffer ? mesh.megaIndexOffset : 0;
        c.vertexOffset = mesh.inMegabuffer ? mesh.megaVertexOffset : 0;
        // The running total makes the ranges adjoin without gaps, which the candidate and instance
        // copies below depend on.
        c.firstInstance = total;
        scratchSlotCounts[s] = count;
        if (!mesh.inMegabuffer) allInMega = false;
        total += count;
    }
    if (gpuCull && total > 0 && instanceBuffers[frameIndex] && drawIndirectBuffers[frameIndex]) {
        // Candidates slot by slot, written straight into the frame's mapped candidate
        // buffer; each command starts at zero instances and the shader counts them.
        bool culled = false;
        // If the candidates cannot be mapped, culled stays false and the frame takes the CPU
        // fallback further down.
        if (Candidate* candidates = cull->MapCandidates(*this, total)) {
            if (directCandidates) {
                // Each slot's candidates start at its firstInstance.
                eachDirectInstance([&](uint32_t slot, uint32_t k, const FrameInstance& instance) {
                    InstanceData inst;
                    fillInstance(inst, instance);
                    // Instances arrive in the view's order with their slots mixed, so each one's
                    // place is computed from its slot's start plus k. A slot starting at 60 puts
                    // its third instance, k = 2, at 62.
                    Candidate& c = candidates[scratchCommands[slot].firstInstance + k];
                    c.instance = inst;
                    // The box is the mesh's local one, not yet moved by the instance's model
                    // matrix.
                    c.aabbMin = glm::vec4(bounds[slot].min, 0.0f);
                    c.aabbMax = glm::vec4(bounds[slot].max, 0.0f);
                });
            } else {
                // A plain running index is enough here: slots are visited in packing order and
                // their ranges have no gaps, so at always equals firstInstance + i.
                uint32_t at = 0;
                for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
                    const uint32_t count = scratchSlotCounts[s];
                    if (count == 0) continue;
                    const glm::vec4 lo(bounds[s].min, 0.0f), hi(bounds[s].max, 0.0f);
                    const InstanceData* list = scratchSlotInstances[s].data();
                    for (uint32_t i = 0; i < count; ++i, ++at) {
                        Candidate& c = candidates[at];
                        c.instance = list[i];
                        c.aabbMin = lo;
                        c.aabbMax = hi;
                    }
                }
            }
            // Only the commands are zeroed. scratchSlotCounts keeps the real numbers, which Record
            // receives and the fallback restores.
            for (uint32_t s = 0; s < kMeshSlotCount; ++s) scratchCommands[s].instanceCount = 0;
            PauseSceneRendering(cmd);
            const uint32_t cullTimer = BeginGPUTimer("GPUCull");
            culled = cull->Record(*this, total, scratchCommands, scratchSlotCounts);
            EndGPUTimer(cullTimer);
            BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD);
        }
        if (!culled) {
            // Drawn unculled from the CPU lists: the clipper removes what lies outside.
            gpuCull = false;
            // Undoes the zeroing above, as without the compute pass nothing would count the
            // instances and the draws would be empty.
            for (uint32_t s = 0; s < kMeshSlotCount; ++s) scratchCommands[s].instanceCount = scratchSlotCounts[s];
            // The direct path never filled the lists, so they are built only now, when the CPU
            // copy below needs them. They were cleared at the start of the gathering, so each
            // begins empty.
            if (directCandidates) {
                eachDirectInstance([&](uint32_t slot, uint32_t, const FrameInstance& instance) {
                    fillInstance(scratchSlotInstances[slot].emplace_back(), instance);
                });
            }
        }
    }
    // What does not fit is said once, and again only when the number changes.
    const uint32_t dropped = static_cast<uint32_t>(std::min<uint64_t>(visible - total, UINT32_MAX));
    if (dropped > 0 && dropped != lastFrameDroppedCount) {
        core::Log<"Rendering">(core::LogLevel::Warning,
                               "DrawScene: {} of {} visible instances not drawn (the frame's instance buffer holds {})",
                               dropped, visible, capacity);
    }
    // Stored even when it is zero, so that an overflow that goes away and returns with the same
    // number is reported again.
    lastFrameDroppedCount = dropped;
    lastFrameVisibleCount = static_cast<uint32_t>(std::min<uint64_t>(visible, UINT32_MAX));
    // Skipped on the GPU path, where Record has already been given the commands and the
    // candidates.
    if (total > 0 && instanceBuffers[frameIndex] && drawIndirectBuffers[frameIndex] && !gpuCull) {
        // Each slot's list goes straight into its range of the frame's buffer.
        IRHIBuffer& instanceBuffer = *instanceBuffers[frameIndex];
        if (auto* mapped = static_cast<uint8_t*>(instanceBuffer.Map())) {
            for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
                const DrawIndexedIndirectCommand& c = scratchCommands[s];
                if (c.instanceCount == 0) continue;
                // Both the offset and the size are in bytes and computed in 64 bits, so a large
                // buffer cannot wrap them.
                std::memcpy(mapped + uint64_t(c.firstInstance) * sizeof(InstanceData), scratchSlotInstances[s].data(),
                            uint64_t(c.instanceCount) * sizeof(InstanceData));
            }
            // Left mapped: the memory is coherent, and the next frame writes it again.
        } else {
            // When the buffer cannot be mapped the same ranges go through UpdateData, one call per
            // slot.
            for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
                const DrawIndexedIndirectCommand& c = scratchCommands[s];
                if (c.instanceCount == 0) continue;
                instanceBuffer.UpdateData(scratchSlotInstances[s].data(), uint64_t(c.instanceCount) * sizeof(InstanceData),
                                          uint64_t(c.firstInstance) * sizeof(InstanceData));
            }
        }
        // The whole table is written, empty slots included, so that slot s always has its command
        // at index s.
        drawIndirectBuffers[frameIndex]->UpdateData(scratchCommands.data(),
                                                    kMeshSlotCount * sizeof(DrawIndexedIndirectCommand), 0);
    }
    if (total > 0 && instanceBuffers[frameIndex] && drawIndirectBuffers[frameIndex]) {
        // 13. Static draws: one multi-draw over all slots when everything sits in the megabuffers.
        const uint32_t scope = BeginGPUTimer("StaticDraws");
        IRHIPipeline* pipeline = ScenePipeline();
        cb->BindPipeline(pipeline);
        BindSceneSets(pipeline);
        InstanceData block = MeshBlock(*this, glm::mat4(1.0f), glm::vec4(0.0f, 0.0f, 0.0f, -1.0f), defaultSlot);
        // Pushed once for the whole batch; what differs between instances comes from the instance
        // buffer, unlike in DrawMesh, which pushes a block per draw.
        vkCmdPushConstants(cmd, detail::PipelineLayoutHandle(pipeline), kPushStages, 0, sizeof(block), &block);
        VkBuffer indirect = detail::BufferHandle(drawIndirectBuffers[frameIndex].get());
        if (texturedWithoutBindless) {
            // One indirect call cannot change descriptor sets between instances, so this case is
            // tested before the indirect ones.
            DrawInstancesWithTextureSets(*this, cmd);
        } else if (settings.mdiEnabled && vk->caps.multiDrawIndirect && allInMega) {
            // All meshes share one buffer pair, and each command's first index and vertex offset
            // pick the mesh. Commands with zero instances draw nothing, so empty slots need no
            // filtering.
            cb->BindVertexBuffer(0, megaVertexBuffer.get(), 0);
            cb->BindIndexBuffer(megaIndexBuffer.get(), 0, false);
            vkCmdDrawIndexedIndirect(cmd, indirect, 0, kMeshSlotCount, sizeof(DrawIndexedIndirectCommand));
            drawCalls += 1;
        } else {
            bool megaBound = false;
            for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
                const MeshSlot& mesh = meshes[s];
                // Tests the packed count and not the command's instanceCount, which is zero on the
                // CPU side while the GPU does the culling.
                if (scratchSlotCounts[s] == 0 || !mesh.vertexBuffer || !mesh.indexBuffer) continue;
                if (!mesh.inMegabuffer || !megaVertexBuffer || !megaIndexBuffer) {
                    cb->BindVertexBuffer(0, mesh.vertexBuffer.get(), 0);
                    cb->BindIndexBuffer(mesh.indexBuffer.get(), 0, false);
                    megaBound = false;
                } else if (!megaBound) {
                    cb->BindVertexBuffer(0, megaVertexBuffer.get(), 0);
                    cb->BindIndexBuffer(megaIndexBuffer.get(), 0, false);
                    megaBound = true;
                }
                // One command per call, found at its slot's byte offset in the table.
                vkCmdDrawIndexedIndirect(cmd, indirect, s * sizeof(DrawIndexedIndirectCommand), 1,
                                         sizeof(DrawIndexedIndirectCommand));
                drawCalls += 1;
            }
        }
        // On the GPU path the candidates bound what is drawn.
        for (uint32_t s = 0; s < kMeshSlotCount; ++s) {
            triangles += scratchSlotCounts[s] * (scratchCommands[s].indexCount / 3);
        }
        EndGPUTimer(scope);
    }
    lastFrameInstanceCount = total;
    if (meshlets->InstanceCount() > 0) {
        const uint32_t scope = BeginGPUTimer("MeshletResolve");
        // Completes the visibility recorded before the static draws, now that the scene rendering
        // is open again.
        meshlets->RecordResolve(*this, cmd);
        EndGPUTimer(scope);
    }
    if (meshlets->meshShaderDemoEnabled && meshlets->DemoCubeReady()) {
        const uint32_t scope = BeginGPUTimer("MeshShaderDemo");
        meshlets->RecordDemoCube(*this, cmd, drawViewProj);
        EndGPUTimer(scope);
    }
    // The counter advances only in frames that have statistics enabled and something to draw, so a
    // report comes on every 60th such frame.
    if (settings.cullStatsEnabled && total > 0 && ++cullStatsFrameCounter >= 60) {
        cullStatsFrameCounter = 0;
        const std::vector<uint32_t>& counts = scratchSlotCounts;
        if (gpuCull) {
            // Only the first four slots are listed here; LogCullStats below covers the rest
            // through its totals and heaviest slots.
            core::Log<"Rendering">(core::LogLevel::Info, "[cull] gpu: {} candidates across slots [{}/{}/{}/{}]",
                                   total, counts[0], counts[1], counts[2], counts[3]);
        } else {
            core::Log<"Rendering">(core::LogLevel::Info, "[cull] cpu: {} instances drawn across slots [{}/{}/{}/{}]",
                                   total, counts[0], counts[1], counts[2], counts[3]);
        }
        LogCullStats(counts, allInMega);
    }

    // DigitalHuman faces as point clouds, after the static and skinned draws.
    {
        const uint32_t scope = BeginGPUTimer("DigitalHumanPoints");
        digitalHumans->Record(*this, drawViewProj);
        EndGPUTimer(scope);
    }

    // 14. The landscape: the test one while r.terrain.test is on, else the scene's.
    if (terrain->testEnabled || view.terrain) {
        // With the test off, the enclosing condition guarantees that view.terrain is set, so it
        // can be dereferenced below.
        const uint32_t scope = BeginGPUTimer(terrain->testEnabled ? "TerrainTest" : "Terrain");
        if (terrain->testEnabled) {
            terrain->DrawTestLandscape(*this);
        } else {
            terrain->Draw(*this, *view.terrain, glm::mat4(1.0f));
        }
        EndGPUTimer(scope);
    }

    // 14b. The extracted fluid surface, opaque.
    {
        const uint32_t scope = BeginGPUTimer("FluidSurfaceDraw");
        fluid->RecordDraw(*this, viewProj);
        EndGPUTimer(scope);
    }

    // 15. Sky and ground. The planes go first: the sky lies at the far plane,
    // depth-tested and not written, so it then shades only the pixels they
    // leave, with the same picture as drawn before them.
    {
        const uint32_t scope = BeginGPUTimer("Sky+Ground");
        if (settings.groundPlaneEnabled) {
            // Slot 1 is a flat shape with half extents of 0.5 in x and z, so this scale makes it
            // reach 50 units to each side. The texture id of -1 selects white.
            DrawMesh(1, glm::scale(glm::mat4(1.0f), glm::vec3(100.0f, 1.0f, 100.0f)), glm::vec4(0.55f, 0.55f, 0.58f, 1.0f),
                     -1);
        }
        if (settings.debugGroundEnabled) {
            // Raised by 0.01 so that it does not share a depth with the larger ground plane when
            // both are on, which would make them flicker.
            const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.01f, 0.0f)),
                                           glm::vec3(50.0f, 1.0f, 50.0f));
            DrawMesh(1, m, glm::vec4(0.75f, 0.78f, 0.82f, 1.0f), -1);
        }
        sky->DrawSky(*this);
        EndGPUTimer(scope);
    }

    // 16. Additive particles over the opaque scene.
    {
        // Drawn after the opaque scene so that the particles blend over colours that are already
        // final and are tested against its depth.
        const uint32_t scope = BeginGPUTimer("GPUParticles");
        gpuParticles->RecordDraw(*this, viewProj);
        EndGPUTimer(scope);
    }
    // 16b. The effects' mesh particles and billboard sprites.
    {
        const uint32_t scope = BeginGPUTimer("Particles+VFX");
        effects->RecordMeshesAndSprites(*this, effectDraws, viewProj);
        EndGPUTimer(scope);
    }

    // 17. Selection highlight, debug lines, wireframe.
    {
        const uint32_t scope = BeginGPUTimer("Decals+Debug");
        if (view.selected.IsValid()) {
            for (const FrameInstance& instance : view.instances) {
                if (instance.entity != view.selected) continue;
                glm::mat4 model = instance.world;
                // Scales the three axis columns and leaves the translation alone, so the highlight
                // grows by 5 percent about the mesh's own origin and does not shift.
                for (int c = 0; c < 3; ++c) model[c] *= 1.05f;
                DrawMesh(instance.meshID, model, glm::vec4(0.2f, 0.8f, 1.0f, 1.0f), -1);
                // Only the first instance of the selected entity is highlighted.
                break;
            }
        }
        effects->RecordDecals(*this, effectDraws);
        // Lit like the level: effects' ribbons and beams go through here too.
        DrawDebugLines(debugLines.data(), static_cast<uint32_t>(debugLines.size()), false);
        // The list belongs to one frame; without this the lines would be drawn again and grow in
        // number each frame.
        debugLines.clear();
        if (settings.wireframe && wireframePipeline) {
            cb->BindPipeline(wireframePipeline.get());
            BindSceneSets(wireframePipeline.get());
            const VkPipelineLayout layout = detail::PipelineLayoutHandle(wireframePipeline.get());
            // Goes over the view's instances directly, using meshID as given: no culling, no layer
            // mask and no level-of-detail choice, with one push and one draw for each.
            for (const FrameInstance& instance : view.instances) {
                if (instance.meshID >= kMeshSlotCount) continue;
                const MeshSlot& mesh = meshes[instance.meshID];
                if (!mesh.vertexBuffer || !mesh.indexBuffer) continue;
                InstanceData block = MeshBlock(*this, instance.world, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), defaultSlot);
                vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(block), &block);
                cb->BindVertexBuffer(0, mesh.vertexBuffer.get(), 0);
                cb->BindIndexBuffer(mesh.indexBuffer.get(), 0, false);
                cb->DrawIndexed(mesh.indexCount, 1, 0, 0, 0);
            }
        }
        EndGPUTimer(scope);
    }
    // Closes the timer opened after the shadow passes, so it covers everything from the gathering
    // to the overlays.
    EndGPUTimer(sceneScope);
}

}  // namespace zorv::rhi
