/*
 * Draws meshes as meshlets in two steps: task and mesh shaders write IDs into a visibility buffer,
 * then a full-screen pass shades from those IDs. Uploaded meshes are cut into meshlets on the CPU
 * and kept per slot; BeginGather merges them into shared GPU tables when they have changed. Each
 * frame runs BeginGather, TakeInstance for each wanted mesh, RecordVisibility, then RecordResolve,
 * which reuses the matrix and instance data of the step before. A separate mesh-shader cube needs
 * only the mesh stage and works even when the meshlet path is absent.
 */
#include "rhi/private/renderer/MeshletPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/NumberParse.h"
#include "core/Log.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/MeshletBuilder.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_bindless_registry.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "world/Components.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkImageSubresourceRange kDepth{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
// The geometry set's bindings are visible to all three stages. The visibility pass pushes its
// constants with the same three flags.
constexpr VkShaderStageFlags kGeometryStages =
    VK_SHADER_STAGE_TASK_BIT_EXT | VK_SHADER_STAGE_MESH_BIT_EXT | VK_SHADER_STAGE_FRAGMENT_BIT;
// UnregisterCommands walks this list, so it has to name each command that RegisterCommands adds;
// one left out would keep a callback holding a stale pointer to the pass.
constexpr const char* kCommands[] = {"r.meshshader_demo", "r.meshlet_demo", "r.meshlet.colorize",
                                     "r.pom",              "r.pom.shadow",   "r.meshlet.static"};
constexpr const char* kSkippedText = "Mesh shader pipeline skipped (VK_EXT_mesh_shader unavailable)";

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

std::string BoolReply(const char* name, bool value) { return std::string(name) + " = " + (value ? "1" : "0"); }

template <typename T>
uint64_t Bytes(const std::vector<T>& v) {
    return static_cast<uint64_t>(v.size()) * sizeof(T);
}

std::string ScaleReply(float value) {
    // Even the largest float fits: 39 digits, a point and 6 decimals make 46 characters, and the
    // prefix adds 8.
    char text[64];
    std::snprintf(text, sizeof(text), "r.pom = %f", value);
    return text;
}

}  // namespace

// Packs a material into the spare vec4 components of an instance, with texture slots stored as
// floats. Neutral defaults are written first, so a null material still gives a complete record.
// The instance's baseColor and emissive must be filled in beforehand, because this replaces their
// w components.
void ApplyMeshletMaterial(GpuMeshletInstance& g, const MaterialParamsComponent* material,
                          const MeshletMaterialContext& context) {
    // Zero means "no texture" both as an ID and as a slot, so an unset ID, an absent lookup
    // function and a texture without a slot all give 0.
    const auto slot = [&](uint32_t id) { return id != 0 && context.textureSlot ? context.textureSlot(id) : 0u; };
    // Maps the shader always samples fall back to white; optional ones to 0 (absent).
    const auto always = [&](uint32_t id) {
        const uint32_t s = slot(id);
        return static_cast<float>(s != 0 ? s : context.defaultSlot);
    };
    const auto optional = [&](uint32_t id) { return static_cast<float>(slot(id)); };
    float heightScale = 0.0f, heightSlot = 0.0f, transmission = 0.0f;
    // The components are transmission, emissive slot, normal slot, and
    // occlusion-roughness-metallic slot. The normal map is optional and so starts at 0; the two
    // maps that are always sampled start at white.
    g.extra = glm::vec4(0.0f, float(context.defaultSlot), 0.0f, float(context.defaultSlot));
    g.detail = glm::vec4(0.0f, 8.0f, 0.0f, 0.0f);
    g.uvTransform = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
    g.uvTransform2 = glm::vec4(0.0f);
    g.detail2 = glm::vec4(float(context.defaultSlot), 0.0f, 0.0f, 0.0f);
    if (material) {
        const MaterialParamsComponent& m = *material;
        transmission = m.transmission;
        // Parallax needs a positive scale and a texture that really has a slot. With slot 12, a
        // scale of 0.05 gives the pair (0.05, 12) and a scale of 0 gives (0, 12); a texture
        // without a slot gives (0, 0).
        if (m.heightTexture != 0 && m.heightScale > 0.0f && slot(m.heightTexture) != 0) {
            heightScale = m.heightScale;
            heightSlot = optional(m.heightTexture);
        } else if (m.heightTexture != 0 && slot(m.heightTexture) != 0) {
            // The layer blend reads the height map even without parallax.
            heightSlot = optional(m.heightTexture);
        }
        g.extra.y = always(m.emissiveTexture);
        g.extra.z = optional(m.normalTexture);
        g.extra.w = always(m.occlusionRoughnessMetallicTexture);
        g.detail = glm::vec4(optional(m.detailTexture), m.detailTiling, m.detailParams[0], m.detailParams[1]);
        g.uvTransform = glm::vec4(m.uvScale, m.uvOffset);
        // A negative triplanar blend is raised to 0.
        g.uvTransform2 = glm::vec4(m.uvRotation, optional(m.detailAlbedoTexture), std::max(m.triplanarBlend, 0.0f),
                                   m.triplanarSharpness);
        // The extra parameter is passed on only when the third extra texture is set; otherwise it
        // is 0, whatever the material holds.
        g.detail2 = glm::vec4(always(m.extraTextures[0]), optional(m.extraTextures[1]), optional(m.extraTextures[2]),
                              m.extraTextures[2] != 0 ? std::max(m.extraTextureParam, 0.0f) : 0.0f);
    }
    // r.pom gives parallax with the built-in height map to what has none of its own.
    if (heightScale <= 0.0f && context.pomDepthScale > 0.0f && context.pomHeightSlot != 0) {
        heightScale = context.pomDepthScale;
        heightSlot = static_cast<float>(context.pomHeightSlot);
    }
    // A negative override means "use the material's value". Zero is a real override and forces
    // transmission off.
    if (context.transmissionOverride >= 0.0f) transmission = context.transmissionOverride;
    g.extra.x = transmission;
    // The w components now carry the height scale and height slot, so the alpha copied from the
    // instance colour is gone after this line.
    g.baseColor.w = heightScale;
    g.emissive.w = heightSlot;
}

// Moves the culling inputs into the mesh's model space, so bounds stored once per meshlet can be
// tested without transforming each of them. The caller still has to fill in the meshlet count and
// base, the instance ID and the colorize flag.
MeshletPushData BuildMeshletPush(const glm::mat4& viewProj, const glm::mat4& model, const glm::vec3& cameraPosition,
                                 const glm::vec4 (&worldPlanes)[6]) {
    MeshletPushData push;
    push.mvp = viewProj * model;
    // A world plane p moves to model space as transpose(model) * p, with no inverse needed. The
    // result is not normalised, so distances stay in world units: under a scale of 2, the plane
    // (1, 0, 0, -4) becomes (2, 0, 0, -4), and the model point x = 3 gives 2, the same as world x
    // = 6 against the first plane.
    const glm::mat4 toModel = glm::transpose(model);
    for (int i = 0; i < 6; ++i) push.frustumModelPlanes[i] = toModel * worldPlanes[i];
    const float sx = glm::length(glm::vec3(model[0])), sy = glm::length(glm::vec3(model[1])),
                sz = glm::length(glm::vec3(model[2]));
    const float largest = std::max({sx, sy, sz}), smallest = std::min({sx, sy, sz});
    // Because plane distances stay in world units, a model-space radius must be multiplied by the
    // largest axis scale to remain a bound. With scales (1, 2, 3) a radius of 0.5 becomes 1.5.
    push.color.x = largest;
    // The cone test runs in model space: sound only while the scale is uniform.
    push.color.y = smallest > 0.0f && largest / smallest < 1.001f ? 1.0f : 0.0f;
    // The view position goes through the inverse model matrix, so it can be compared directly with
    // the meshlets' model-space centres and cone axes.
    push.cameraModelPos = glm::vec4(glm::vec3(glm::inverse(model) * glm::vec4(cameraPosition, 1.0f)), 0.0f);
    return push;
}

// Cuts one mesh into meshlets and repacks its vertex streams for storage buffers. All offsets in
// the result are local to this mesh; RebuildGeometry rebases them when it joins the slots. An
// empty result means the mesh cannot take the meshlet path.
SlotMeshlets BuildSlotMeshlets(const MeshData& mesh) {
    SlotMeshlets out;
    const uint32_t V = static_cast<uint32_t>(mesh.vertices.size());
    const uint32_t I = static_cast<uint32_t>(mesh.indices.size());
    // Also keeps the &positions[0] below valid, since taking the first element of an empty vector
    // is undefined.
    if (V == 0 || I < 3) return out;
    std::vector<glm::vec3> positions(V), normals(V);
    for (uint32_t i = 0; i < V; ++i) {
        positions[i] = mesh.vertices[i].position;
        normals[i] = mesh.vertices[i].normal;
    }
    MeshletBuildStats stats;
    const MeshletData data = BuildMeshlets(stats, &positions[0].x, &normals[0].x, nullptr, V, mesh.indices.data(), I,
                                           kMeshletMaxVertices, kMeshletMaxTriangles);
    if (data.meshlets.empty()) return out;
    out.positions.resize(V);
    out.normals.resize(V);
    out.tangents.resize(V);
    out.colors.resize(V);
    out.uvs.resize(V);
    for (uint32_t i = 0; i < V; ++i) {
        const Vertex& v = mesh.vertices[i];
        // The streams are widened to vec4 because a vec3 array in a storage buffer has a 16-byte
        // stride under the std430 rules, while glm::vec3 takes 12 bytes.
        out.positions[i] = glm::vec4(v.position, 1.0f);
        out.normals[i] = glm::vec4(v.normal, 0.0f);
        out.tangents[i] = glm::vec4(v.tangent, 0.0f);
        out.colors[i] = v.color;
        out.uvs[i] = v.texCoord;
    }
    out.vertIndices = data.meshletVertices;
    out.primPacked.reserve(data.meshletTriangles.size() / 3);
    // Three meshlet-local corner numbers go into one word, lowest byte first: corners 1, 2, 3
    // become 0x030201. The top byte stays 0.
    for (size_t t = 0; t + 2 < data.meshletTriangles.size(); t += 3) {
        out.primPacked.push_back(uint32_t(data.meshletTriangles[t]) | uint32_t(data.meshletTriangles[t + 1]) << 8 |
                                 uint32_t(data.meshletTriangles[t + 2]) << 16);
    }
    out.meshlets.reserve(data.meshlets.size());
    for (const Meshlet& m : data.meshlets) {
        GPUMeshletDesc d;
        d.vertexOffset = m.vertexOffset;
        d.vertexCount = m.vertexCount;
        // The builder's offset counts corners, but primPacked holds one word per triangle, so
        // corner offset 126 becomes word 42.
        d.triangleOffset = m.triangleOffset / 3;
        d.triangleCount = m.triangleCount;
        d.boundingSphere = glm::vec4(m.center, m.radius);
        d.cone = glm::vec4(m.coneAxis, m.coneCutoff);
        out.meshlets.push_back(d);
    }
    return out;
}

// Builds the cube's two shaders and its pipeline once; later calls return at the first line. It
// depends only on mesh shader support, so it is made before the checks for the meshlet path.
bool MeshletPass::CreateDemoCube(RendererCore& r) {
    if (demoCubePipeline) return true;
    IRHIDevice* dev = r.device.get();
    demoMeshShader = detail::CreateBuiltinShaderModule(dev, BuiltinShader::MeshDemoMesh, ShaderStage::Mesh);
    demoFragment = detail::CreateBuiltinShaderModule(dev, BuiltinShader::MeshDemoFrag, ShaderStage::Fragment);
    if (!demoMeshShader || !demoFragment) {
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create mesh-shader cube shaders");
        demoMeshShader.reset();
        demoFragment.reset();
        return false;
    }
    GraphicsPipelineDesc cube;
    cube.meshShader = demoMeshShader.get();
    cube.fragmentShader = demoFragment.get();
    cube.cullMode = CullMode::Back;
    cube.frontFace = FrontFace::CounterClockwise;
    cube.depthTest = true;
    cube.depthWrite = true;
    cube.depthCompare = CompareOp::Less;
    // These attachment formats match the resolve pipeline's, so both can draw within the same open
    // rendering. Dynamic rendering requires a pipeline's formats to agree with the attachments.
    cube.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    cube.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    cube.depthFormat = Fmt(Format::D32_SFLOAT);
    demoCubePipeline = dev->CreateGraphicsPipeline(cube);
    if (!demoCubePipeline) return false;  // the back end named the Vulkan error
    core::Log<"Rendering">(LogLevel::Info, "Mesh shader pipeline online (cube demo)");
    return true;
}

// Builds the cube first and then the meshlet path. A true result does not promise the meshlet
// path; only `ready` does. When a later step fails, DestroyMeshletPath removes what was built so
// far and the cube remains.
bool MeshletPass::Create(RendererCore& r) {
    if (ready) return true;
    const auto& caps = r.vk->caps;
    if (!caps.meshShader) {
        core::Log<"Rendering">(LogLevel::Info, "{}", kSkippedText);
        return false;
    }
    if (!CreateDemoCube(r)) return false;
    // Without task shaders the cube still works, so this counts as success while `ready` stays
    // false.
    if (!caps.taskShader) {
        core::Log<"Rendering">(LogLevel::Warning, "Meshlet shaders missing \u2014 meshlet pipeline skipped");
        return true;
    }
    // The resolve shades with the scene's bindless material path.
    if (!r.sceneBindless || !r.bindlessRegistry || !r.shadowSetLayout || !r.lightingSetLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "Meshlet resolve pipeline skipped \u2014 bindless registry unavailable");
        return false;
    }
    // Vulkan guarantees only 128 bytes of push constants. The matrix and six planes alone take 64
    // + 96 = 160, so the device limit has to be checked.
    if (caps.maxPushConstantsSize < kMeshletPushBytes) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Meshlet pipeline skipped \u2014 {} bytes of push constants needed, the device offers {}",
                               kMeshletPushBytes, caps.maxPushConstantsSize);
        return false;
    }
    IRHIDevice* dev = r.device.get();
    taskShader = detail::CreateBuiltinShaderModule(dev, BuiltinShader::MeshletTask, ShaderStage::Task);
    meshShader = detail::CreateBuiltinShaderModule(dev, BuiltinShader::MeshletMesh, ShaderStage::Mesh);
    visFragment = detail::CreateBuiltinShaderModule(dev, BuiltinShader::MeshletVisFrag, ShaderStage::Fragment);
    resolveFragment = detail::CreateBuiltinShaderModule(dev, BuiltinShader::MeshletResolveFrag, ShaderStage::Fragment);
    fullscreenVertex = detail::CreateBuiltinShaderModule(dev, BuiltinShader::CompositeVert, ShaderStage::Vertex);
    if (!taskShader || !meshShader || !visFragment || !resolveFragment || !fullscreenVertex) {
        core::Log<"Rendering">(LogLevel::Warning, "Meshlet shaders missing \u2014 meshlet pipeline skipped");
        DestroyMeshletPath(r);
        return false;
    }
    // Nine storage buffers, one for each table RebuildGeometry uploads; binding i holds
    // geometry[i].
    geometryLayout = detail::CreateSetLayout(r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {3, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {4, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {6, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {7, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages},
                                                    {8, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kGeometryStages}});
    resolveLayout = detail::CreateSetLayout(
        r.vk, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT},
               {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_SHADER_STAGE_FRAGMENT_BIT}});
    if (!geometryLayout || !resolveLayout) {
        DestroyMeshletPath(r);
        return false;
    }

    GraphicsPipelineDesc vis;
    vis.taskShader = taskShader.get();
    vis.meshShader = meshShader.get();
    vis.fragmentShader = visFragment.get();
    vis.cullMode = CullMode::Back;
    vis.frontFace = FrontFace::CounterClockwise;
    vis.depthTest = true;
    vis.depthWrite = true;
    vis.depthCompare = CompareOp::Less;
    // Integer IDs cannot be blended or filtered, so this pass has one unsigned target and no
    // colour output.
    vis.colorFormats[0] = Fmt(Format::R32_UINT);
    vis.depthFormat = Fmt(Format::D32_SFLOAT);
    vis.setLayouts = {geometryLayout};
    visPipeline = dev->CreateGraphicsPipeline(vis);
    if (!visPipeline) {
        DestroyMeshletPath(r);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "Meshlet VIS pipeline online (R32_UINT visibility-ID output)");

    GraphicsPipelineDesc resolve;
    resolve.vertexShader = fullscreenVertex.get();
    resolve.fragmentShader = resolveFragment.get();
    // The full-screen triangle has no meaningful facing, so culling is off.
    resolve.cullMode = CullMode::None;
    resolve.depthTest = true;
    resolve.depthWrite = true;
    resolve.depthCompare = CompareOp::LessOrEqual;
    resolve.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    resolve.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    resolve.depthFormat = Fmt(Format::D32_SFLOAT);
    // The position in this list is the set number. The geometry and resolve sets land at 4 and 5,
    // the numbers RecordResolve binds them to.
    resolve.setLayouts = {r.bindlessRegistry->layout, r.sceneSetLayout, r.shadowSetLayout, r.lightingSetLayout,
                          geometryLayout, resolveLayout};
    resolvePipeline = dev->CreateGraphicsPipeline(resolve);
    if (!resolvePipeline) {
        core::Log<"Rendering">(LogLevel::Error, "Meshlet resolve pipeline create failed");
        DestroyMeshletPath(r);
        return false;
    }

    // One buffer per frame in flight, so filling this frame's instances does not overwrite those
    // an earlier frame is still reading.
    for (auto& buffer : instanceBuffers) {
        buffer = dev->CreateBuffer(BufferUsage::Storage, sizeof(GpuMeshletInstance) * kMaxMeshletInstances, nullptr);
        if (!buffer) {
            core::Log<"Rendering">(LogLevel::Error, "Meshlet instance SSBO create failed");
            DestroyMeshletPath(r);
            return false;
        }
    }
    geometrySet = r.AllocateSet(geometryLayout);
    for (auto& set : resolveSets) set = r.AllocateSet(resolveLayout);
    if (!geometrySet || !resolveSets[0] || !resolveSets[1]) {
        DestroyMeshletPath(r);
        return false;
    }
    // RebindVisibility returns early while `ready` is false, so the flag has to be set before that
    // call. Marking the geometry dirty makes the next active BeginGather upload meshes that
    // arrived earlier.
    ready = true;
    geometryDirty = true;
    RebindVisibility(r);
    core::Log<"Rendering">(LogLevel::Info, "Meshlet resolve pipeline online (deferred shade from VID)");
    return true;
}

// Points each frame's resolve set at the current visibility image and that frame's instance
// buffer. Call it again whenever the visibility buffer is recreated, or the sets keep naming a
// destroyed view. No submitted frame may be using the sets at that time. Before the image exists
// the call does nothing.
void MeshletPass::RebindVisibility(RendererCore& r) {
    const GpuImage& visibility = r.visibilityBuffer;
    if (!ready || !visibility.view || !visibility.sampler) return;
    for (uint32_t i = 0; i < kFramesInFlight; ++i) {
        if (!resolveSets[i] || !instanceBuffers[i]) continue;
        detail::WriteImages(r.vk, resolveSets[i],
                            {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, visibility.view, visibility.sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
        detail::WriteBuffers(r.vk, resolveSets[i],
                             {{1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, instanceBuffers[i].get(), VK_WHOLE_SIZE}});
    }
}

void MeshletPass::Destroy(RendererCore& r) {
    demoCubePipeline.reset();
    demoMeshShader.reset();
    demoFragment.reset();
    demoCubeDraws = 0;
    DestroyMeshletPath(r);
}

// Takes down the meshlet path and leaves the cube alone, so it serves both as the cleanup for a
// failed Create and as the second half of Destroy. It copes with a partly built path, since
// resetting an empty pointer does nothing. The GPU must have finished with these objects.
void MeshletPass::DestroyMeshletPath(RendererCore& r) {
    ready = false;
    if (!r.vk) return;
    visPipeline.reset();
    resolvePipeline.reset();
    taskShader.reset();
    meshShader.reset();
    visFragment.reset();
    resolveFragment.reset();
    fullscreenVertex.reset();
    ReleaseGeometry();
    for (auto& b : instanceBuffers) b.reset();
    // The sets go back with the renderer's pool.
    geometrySet = VK_NULL_HANDLE;
    resolveSets = {};
    detail::DestroySetLayout(r.vk, geometryLayout);
    detail::DestroySetLayout(r.vk, resolveLayout);
    geometryDirty = true;
    instanceCount = 0;
    visibilityDraws = 0;
    // The mesh table starts over with the next device.
    slots.clear();
    slotBase.clear();
}

// Keeps the CPU-side meshlets for a mesh slot in step with its contents. A dynamic mesh gets an
// empty entry, so SlotHasMeshlets turns false and TakeInstance refuses it. Nothing is uploaded
// here; the dirty flag leaves that to BeginGather.
void MeshletPass::OnMeshUploaded(RendererCore& r, uint32_t slot, const MeshData& mesh, bool dynamic) {
    if (slot >= kMeshSlotCount || !r.vk) return;
    // Without the device's task and mesh stages nothing would read them.
    if (!r.vk->caps.meshShader || !r.vk->caps.taskShader) return;
    if (slots.size() != kMeshSlotCount) slots.resize(kMeshSlotCount);
    const bool had = !slots[slot].meshlets.empty();
    slots[slot] = dynamic ? SlotMeshlets{} : BuildSlotMeshlets(mesh);
    // A slot that had no meshlets and still has none leaves the tables as they are, which avoids a
    // rebuild and its wait for the device.
    if (had || !slots[slot].meshlets.empty()) geometryDirty = true;
}

bool MeshletPass::SlotHasMeshlets(uint32_t slot) const {
    return slot < slots.size() && !slots[slot].meshlets.empty();
}

uint32_t MeshletPass::SlotMeshletCount(uint32_t slot) const {
    return slot < slots.size() ? static_cast<uint32_t>(slots[slot].meshlets.size()) : 0u;
}

// Frees the tables and gives back exactly the bytes that were reported. The count is 0 until a
// whole upload has succeeded, so releasing a half-made set does not unbalance the tracker.
void MeshletPass::ReleaseGeometry() {
    for (auto& b : geometry) b.reset();
    if (geometryBytes > 0) core::MemoryTracker::Instance().RemoveTaggedBytes("RHI/Meshlets", geometryBytes);
    geometryBytes = 0;
}

// Joins the meshlets of all slots into nine shared tables, uploads them and points the geometry
// set at them. Returns false with no buffers held when there is nothing to draw or an allocation
// fails; TakeInstance then refuses everything because geometry[0] is null.
bool MeshletPass::RebuildGeometry(RendererCore& r) {
    // One table of each kind for every slot, so one set serves every draw.
    std::vector<glm::vec4> positions, normals, tangents, colors;
    std::vector<glm::vec2> uvs;
    std::vector<GPUMeshletDesc> meshlets;
    std::vector<uint32_t> vertIndices, prims;
    // Slots without meshlets keep base 0, which is never used because TakeInstance turns them
    // away.
    slotBase.assign(kMeshSlotCount, 0u);
    for (uint32_t s = 0; s < slots.size(); ++s) {
        const SlotMeshlets& m = slots[s];
        if (m.meshlets.empty()) continue;
        // The bases are read before this slot's data is appended. If an earlier slot added 24
        // vertices, 24 vertex indices, 12 triangles and 1 meshlet, this slot's vertex index 5
        // becomes 29, its first meshlet's offsets become 24 and 12, and its slotBase is 1.
        const uint32_t vertexBase = static_cast<uint32_t>(positions.size());
        const uint32_t indexBase = static_cast<uint32_t>(vertIndices.size());
        const uint32_t primBase = static_cast<uint32_t>(prims.size());
        slotBase[s] = static_cast<uint32_t>(meshlets.size());
        positions.insert(positions.end(), m.positions.begin(), m.positions.end());
        normals.insert(normals.end(), m.normals.begin(), m.normals.end());
        tangents.insert(tangents.end(), m.tangents.begin(), m.tangents.end());
        colors.insert(colors.end(), m.colors.begin(), m.colors.end());
        uvs.insert(uvs.end(), m.uvs.begin(), m.uvs.end());
        for (uint32_t v : m.vertIndices) vertIndices.push_back(vertexBase + v);
        // Triangle words are copied unchanged, since their corner numbers count within the meshlet
        // and do not depend on where its vertices land.
        prims.insert(prims.end(), m.primPacked.begin(), m.primPacked.end());
        for (GPUMeshletDesc d : m.meshlets) {
            d.vertexOffset += indexBase;
            d.triangleOffset += primBase;
            meshlets.push_back(d);
        }
    }
    if (meshlets.empty()) {
        ReleaseGeometry();
        return false;
    }
    // A frame in flight may still read the old tables.
    r.device->WaitIdle();
    // The order here is the binding order, and `sizes` must list the tables in the same order.
    // Moving one entry alone would upload a table with the wrong length or put it at the wrong
    // binding.
    const void* data[kMeshletGeometryBuffers] = {positions.data(), meshlets.data(), vertIndices.data(),
                                                 prims.data(),     normals.data(),  uvs.data(),
                                                 colors.data(),    slotBase.data(), tangents.data()};
    const uint64_t sizes[kMeshletGeometryBuffers] = {Bytes(positions), Bytes(meshlets), Bytes(vertIndices),
                                                     Bytes(prims),     Bytes(normals),  Bytes(uvs),
                                                     Bytes(colors),    Bytes(slotBase), Bytes(tangents)};
    ReleaseGeometry();
    for (uint32_t i = 0; i < kMeshletGeometryBuffers; ++i) {
        geometry[i] = r.device->CreateBuffer(BufferUsage::Storage | BufferUsage::DeviceLocal, sizes[i], data[i]);
        if (!geometry[i]) {
            core::Log<"Rendering">(LogLevel::Error, "Meshlet geometry upload failed ({} bytes); path off this frame",
                                   sizes[i]);
            ReleaseGeometry();
            return false;
        }
    }
    for (uint64_t bytes : sizes) geometryBytes += bytes;
    core::MemoryTracker::Instance().AddTaggedBytes("RHI/Meshlets", geometryBytes);
    // The one geometry set is shared by all frames in flight. Vulkan forbids updating an ordinary
    // set that submitted work still uses, so this too relies on the wait above.
    detail::WriteBuffers(r.vk, geometrySet,
                         {{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[0].get(), VK_WHOLE_SIZE},
                          {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[1].get(), VK_WHOLE_SIZE},
                          {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[2].get(), VK_WHOLE_SIZE},
                          {3, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[3].get(), VK_WHOLE_SIZE},
                          {4, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[4].get(), VK_WHOLE_SIZE},
                          {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[5].get(), VK_WHOLE_SIZE},
                          {6, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[6].get(), VK_WHOLE_SIZE},
                          {7, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[7].get(), VK_WHOLE_SIZE},
                          {8, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, geometry[8].get(), VK_WHOLE_SIZE}});
    return true;
}

// Resets the frame's counters, takes a snapshot of the material settings for ApplyMeshletMaterial
// and uploads changed geometry. It must run before the frame's first TakeInstance, which needs
// both, and before RecordVisibility binds the geometry set.
void MeshletPass::BeginGather(RendererCore& r) {
    instanceCount = 0;
    visibilityDraws = 0;
    demoCubeDraws = 0;
    if (!Active()) return;
    // The lookup keeps a pointer to the renderer's table and reads it on each call, so textures
    // added later are found. The table must outlive this context.
    const auto* table = &r.textureTable;
    materialContext.textureSlot = [table](uint32_t id) -> uint32_t {
        if (id >= table->size()) return 0u;
        const int32_t slot = (*table)[id].bindlessSlot;
        // Slot 0 and negative slots both mean "no texture" here, as does an ID beyond the table.
        return slot > 0 ? static_cast<uint32_t>(slot) : 0u;
    };
    const uint32_t white = r.whiteTextureId;
    materialContext.defaultSlot = materialContext.textureSlot(white);
    materialContext.pomDepthScale = pomDepthScale;
    materialContext.pomHeightSlot = materialContext.textureSlot(r.parallaxHeightTextureId);
    materialContext.transmissionOverride = r.settings.materialTransmission;
    if (geometryDirty) {
        // Cleared before the attempt, so each change gets one try. After a failure the tables stay
        // empty until a mesh upload or Create marks them dirty again.
        geometryDirty = false;
        (void)RebuildGeometry(r);
    }
}

// Claims the next instance record for a mesh. False means nothing was recorded, because the array
// is full, the slot has no meshlets or the tables are not on the GPU, so the caller has to draw
// the mesh some other way.
bool MeshletPass::TakeInstance(uint32_t slot, const InstanceData& instance, const MaterialParamsComponent* material) {
    if (instanceCount >= kMaxMeshletInstances || !SlotHasMeshlets(slot) || !geometry[0]) return false;
    GpuMeshletInstance& g = instances[instanceCount++];
    g = GpuMeshletInstance{};
    g.model = instance.model;
    g.meshID = slot;
    g.metallic = instance.metallic;
    g.roughness = instance.roughness;
    g.textureSlot = instance.textureSlot;
    g.baseColor = instance.color;
    g.emissive = instance.emissive;
    // Comes after the colour and emissive copies because it overwrites their w components.
    ApplyMeshletMaterial(g, material, materialContext);
    return true;
}

// Places nine built-in shapes in three rows along z, at -2.5, 0 and 2.5, alternating mesh slots 0
// and 2 like a checkerboard. A shape that TakeInstance refuses is simply left out.
void MeshletPass::AddDemoGrid(uint32_t textureSlot) {
    for (int k = -1; k <= 1; ++k) {
        const bool odd = (k & 1) != 0;
        const float xs[3] = {2.5f, 5.0f, 7.5f};
        // Height rises with both column and row: the row k = -1 gets 0, 0.5 and 1, and the row k =
        // 0 gets 0.5, 1 and 1.5.
        const float ys[3] = {1.0f + 0.5f * float(k - 1), 1.0f + 0.5f * float(k), 1.0f + 0.5f * float(k + 1)};
        const uint32_t ids[3] = {odd ? 0u : 2u, odd ? 2u : 0u, odd ? 0u : 2u};
        for (int i = 0; i < 3; ++i) {
            InstanceData inst;
            inst.model = glm::translate(glm::mat4(1.0f), glm::vec3(xs[i], ys[i], 2.5f * float(k)));
            inst.color = glm::vec4(0.55f, 0.95f, 0.85f, 1.0f);
            inst.textureSlot = textureSlot;
            (void)TakeInstance(ids[i], inst);
        }
    }
}

// Draws the gathered instances into the visibility buffer. It opens its own rendering, so it must
// be called outside any other. With no instances the buffer is still cleared, but visibilityDraws
// stays 0 and RecordResolve does nothing.
void MeshletPass::RecordVisibility(RendererCore& r, VkCommandBuffer cmd, const glm::mat4& viewProj,
                                   const glm::vec3& cameraPosition) {
    visibilityDraws = 0;
    const GpuImage& visibility = r.visibilityBuffer;
    const GpuImage& visibilityDepth = r.visibilityDepth;
    if (!Active() || !visibility.view || !visibilityDepth.view || !geometry[0]) return;
    visibilityViewProj = viewProj;
    IRHIBuffer* instanceBuffer = instanceBuffers[r.frameIndex].get();
    // Copies the whole array, unused records included, so the size always equals that of the
    // buffer. The buffer belongs to the current frame slot, whose earlier work must be finished.
    instanceBuffer->UpdateData(instances.data(), sizeof(GpuMeshletInstance) * kMaxMeshletInstances, 0);

    // The image has to arrive in the shader-read layout, which is also how this method leaves it.
    vulkan::RecordImageBarrier(cmd,
                               {visibility.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, kColor},
                               VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    // Starting from the undefined layout discards the old depth, which is fine because the pass
    // clears it.
    vulkan::RecordImageBarrier(cmd,
                               {visibilityDepth.image, VK_IMAGE_LAYOUT_UNDEFINED,
                                VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0,
                                VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                                    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                                kDepth},
                               VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
                               VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT);
    VkRenderingAttachmentInfo color{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    color.imageView = visibility.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    color.clearValue.color.uint32[0] = 0;
    VkRenderingAttachmentInfo depth{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    depth.imageView = visibilityDepth.view;
    depth.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    depth.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    // Depth is needed only to pick the nearest triangle within this pass, so it is not kept.
    depth.storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    depth.clearValue.depthStencil = {1.0f, 0};
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {visibility.width, visibility.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &color;
    rendering.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &rendering);
    const VkViewport viewport{0.0f, 0.0f, float(visibility.width), float(visibility.height), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {visibility.width, visibility.height}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);

    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    cb->BindPipeline(visPipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(visPipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &geometrySet, 0, nullptr);
    const VkShaderStageFlags stages =
        VK_SHADER_STAGE_TASK_BIT_EXT | VK_SHADER_STAGE_MESH_BIT_EXT | VK_SHADER_STAGE_FRAGMENT_BIT;
    for (uint32_t i = 0; i < instanceCount; ++i) {
        const GpuMeshletInstance& inst = instances[i];
        // The frustum planes must belong to the same camera as viewProj, or visible meshlets would
        // be culled.
        MeshletPushData push = BuildMeshletPush(viewProj, inst.model, cameraPosition, r.frustumPlanes);
        push.meshletTotalCount = SlotMeshletCount(inst.meshID);
        push.colorize = colorize ? 1u : 0u;
        // The instance's index in the uploaded array, which lets shaders reach the same record in
        // the buffer the resolve set binds.
        push.instanceID = i;
        push.meshletBase = slotBase[inst.meshID];
        vkCmdPushConstants(cmd, layout, stages, 0, sizeof(push), &push);
        // Rounds up so that a last, partly filled group is still launched: one meshlet more than a
        // multiple of kMeshletTaskGroup costs one more workgroup. The count is at least 1, since
        // TakeInstance refuses slots without meshlets.
        cb->DrawMeshTasks((push.meshletTotalCount + kMeshletTaskGroup - 1) / kMeshletTaskGroup, 1, 1);
        ++visibilityDraws;
        r.drawCalls += 1;
    }
    vkCmdEndRendering(cmd);
    // Makes the IDs readable by fragment shaders, in the layout RebindVisibility wrote into the
    // resolve sets.
    vulkan::RecordImageBarrier(cmd,
                               {visibility.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                VK_ACCESS_SHADER_READ_BIT, kColor},
                               VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

// Shades the visibility buffer with one full-screen draw into the rendering the caller has already
// opened. It must follow this frame's RecordVisibility; when that drew nothing, this returns
// without touching the target.
void MeshletPass::RecordResolve(RendererCore& r, VkCommandBuffer cmd) {
    if (!Active() || visibilityDraws == 0 || !resolvePipeline || !resolveSets[r.frameIndex]) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    cb->BindPipeline(resolvePipeline.get());
    r.BindSceneSets(resolvePipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(resolvePipeline.get());
    const VkDescriptorSet sets[2] = {geometrySet, resolveSets[r.frameIndex]};
    // Binds sets 4 and 5 with this frame's resolve set, so the instance records are the ones
    // RecordVisibility uploaded.
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 4, 2, sets, 0, nullptr);
    MeshletResolvePush push;
    // The very matrix the visibility pass drew with, so the rebuilt triangles land on its pixels.
    push.viewProj = visibilityViewProj;
    push.flags = glm::vec4(colorize ? 1.0f : 0.0f, pomShadowEnabled ? 1.0f : 0.0f, r.settings.cloudCoverage, 0.0f);
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(push), &push);
    const VkViewport viewport{0.0f, 0.0f, float(r.renderWidth), float(r.renderHeight), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {r.renderWidth, r.renderHeight}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    // Three vertices with no vertex buffer bound here: the vertex shader makes the covering
    // triangle itself.
    cb->Draw(3, 1, 0, 0);
    r.drawCalls += 1;
}

// Draws the cube with a single mesh workgroup into the rendering the caller has already opened.
// The check on the pipeline keeps it harmless on devices without mesh shaders.
void MeshletPass::RecordDemoCube(RendererCore& r, VkCommandBuffer cmd, const glm::mat4& viewProj) {
    demoCubeDraws = 0;
    if (!meshShaderDemoEnabled || !demoCubePipeline) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    cb->BindPipeline(demoCubePipeline.get());
    const VkViewport viewport{0.0f, 0.0f, float(r.renderWidth), float(r.renderHeight), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {r.renderWidth, r.renderHeight}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    // The matrix takes 64 bytes and the colour 16, so 80 in all; the assertion catches a change to
    // this struct that would no longer match the expected push size.
    struct {
        glm::mat4 mvp;
        glm::vec4 color;
    } push{viewProj * glm::translate(glm::mat4(1.0f), kMeshDemoCubePosition), kMeshDemoCubeColor};
    static_assert(sizeof(push) == kMeshDemoPushBytes);
    vkCmdPushConstants(cmd, detail::PipelineLayoutHandle(demoCubePipeline.get()),
                       VK_SHADER_STAGE_MESH_BIT_EXT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(push), &push);
    cb->DrawMeshTasks(1, 1, 1);
    ++demoCubeDraws;
    r.drawCalls += 1;
}

// Gives the reply for commands whose pipeline was not created, so the console explains why the
// setting has no effect.
std::string MeshletPass::Unavailable(const char* command) const {
    return std::string(command) + ": " + kSkippedText + "; meshes draw through the vertex pipeline";
}

// Registers console commands that work directly on this pass's settings. Each callback holds a raw
// `this`, so UnregisterCommands must run before the pass is destroyed or moved. They can be
// registered before Create: readiness is checked when a command runs.
void MeshletPass::RegisterCommands(RendererCore& r) {
    (void)r;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    using Args = std::vector<std::string>;
    console.RegisterCommand("r.meshshader_demo", "Toggle the mesh-shader cube demo (0/1). Default 0.",
                            [this](const Args& args) {
                                if (!DemoCubeReady()) return Unavailable("r.meshshader_demo");
                                // With no argument the command only reports. The exact text 0
                                // switches off and any other text switches on; the toggles below
                                // follow the same rule.
                                if (!args.empty()) meshShaderDemoEnabled = args[0] != "0";
                                return BoolReply("r.meshshader_demo", meshShaderDemoEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.meshlet_demo",
        "Toggle the meshlet path (0/1): task + mesh shaders write the visibility buffer and a full-screen pass "
        "shades it. Alone it draws a 3x3 grid of built-in shapes; with r.meshlet.static the scene's static meshes.",
        [this](const Args& args) {
            if (!ready) return Unavailable("r.meshlet_demo");
            if (!args.empty()) demoEnabled = args[0] != "0";
            return BoolReply("r.meshlet_demo", demoEnabled);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.meshlet.colorize",
        "Debug viz: paint each meshlet with a hash-derived color (0/1). Makes meshlet boundaries + culling visible.",
        [this](const Args& args) {
            if (!ready) return Unavailable("r.meshlet.colorize");
            if (!args.empty()) colorize = args[0] != "0";
            return BoolReply("r.meshlet.colorize", colorize);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.pom",
        "Raster parallax occlusion mapping depth scale (0/off disables). Usage: r.pom <scale|off>",
        [this](const Args& args) {
            if (!ready) return Unavailable("r.pom");
            const auto off = [this] {
                // A depth of 0 stops only the built-in fallback. Materials with their own height
                // map and scale keep their parallax.
                pomDepthScale = 0.0f;
                return std::string("r.pom = off");
            };
            return core::RunValueOrOff(args, off, [&] {
                if (args.empty()) return ScaleReply(pomDepthScale);
                const std::optional<float> read = core::ParseWhole<float>(args[0]);
                if (!read) return std::string("usage: r.pom <scale|off>");
                float value = *read;
                // "nan" and "inf" parse, but no depth scale is made of them.
                if (!std::isfinite(value)) return std::string("usage: r.pom <scale|off>");
                // A negative depth is raised to 0, so "-0.05" has the same effect as "off". The
                // new value reaches instances at the next active BeginGather, which copies it into
                // the material context.
                pomDepthScale = std::max(value, 0.0f);
                return ScaleReply(pomDepthScale);
            });
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.pom.shadow",
        "Parallax occlusion self-shadowing toggle (0/1). Needs r.pom or a per-material height map active. Usage: "
        "r.pom.shadow <0|1>",
        [this](const Args& args) {
            if (!ready) return Unavailable("r.pom.shadow");
            if (!args.empty()) pomShadowEnabled = args[0] != "0";
            return BoolReply("r.pom.shadow", pomShadowEnabled);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.meshlet.static",
        "Drive the meshlet visibility pass from the scene's static meshes (0/1). When on (and r.meshlet_demo=1), up "
        "to 64 static instances a frame go through the visibility buffer and resolve instead of the vertex path. "
        "Skinned and lightmapped meshes stay on the vertex path.",
        [this](const Args& args) {
            if (!ready) return Unavailable("r.meshlet.static");
            if (!args.empty()) staticEntities = args[0] != "0";
            return BoolReply("r.meshlet.static", staticEntities);
        }, core::ConsoleAccess::Content);
    commandsRegistered = true;
}

// Does nothing unless the commands were registered, and clears the flag, so calling it twice is
// harmless.
void MeshletPass::UnregisterCommands() {
    if (!commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const char* name : kCommands) console.UnregisterCommand(name);
    commandsRegistered = false;
}

}  // namespace zorv::rhi
