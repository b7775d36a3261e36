#pragma once
// The mesh-shader path: every static mesh slot's meshlets (built at upload),
// a task + mesh pipeline that culls them per meshlet and writes a visibility
// number per pixel into the renderer's R32_UINT visibility buffer, and a
// full-screen resolve that rebuilds each pixel's triangle from the meshlet tables and shades it with
// the scene's own lighting into the HDR, normal and depth targets.
//
// r.meshlet_demo switches the path on (a 3 x 3 grid of built-in shapes);
// r.meshshader_demo draws one cube made entirely in a mesh shader;
// with r.meshlet.static the scene's static instances are drawn through it
// instead of the vertex path, up to kMaxMeshletInstances a frame. A device
// without task and mesh shaders (or without bindless textures) keeps the
// vertex path and the commands say so.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv {
struct MaterialParamsComponent;
}

namespace zorv::rhi {

struct MeshData;
struct InstanceData;

inline constexpr uint32_t kMaxMeshletInstances = 64;  // the visibility number keeps 8 bits of instance
inline constexpr uint32_t kMeshletMaxVertices = 64;
inline constexpr uint32_t kMeshletMaxTriangles = 124;
inline constexpr uint32_t kMeshletTaskGroup = 32;  // meshlets one task workgroup tests
inline constexpr uint32_t kMeshletPushBytes = 208;
inline constexpr uint32_t kMeshDemoPushBytes = 80;
inline constexpr uint32_t kMeshletGeometryBuffers = 9;

// std430 record of one meshlet (48 bytes).
struct GPUMeshletDesc {
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleOffset = 0;
    uint32_t triangleCount = 0;
    glm::vec4 boundingSphere{0.0f};
    glm::vec4 cone{0.0f, 0.0f, 1.0f, 1.0f};
};
static_assert(sizeof(GPUMeshletDesc) == 48);

// std430 record of one instance the resolve shades (192 bytes).
struct GpuMeshletInstance {
    glm::mat4 model{1.0f};
    uint32_t meshID = 0;
    float metallic = 0.0f;
    float roughness = 0.5f;
    uint32_t textureSlot = 0;
    glm::vec4 baseColor{0.55f, 0.95f, 0.85f, 1.0f};
    glm::vec4 extra{0.0f};
    glm::vec4 emissive{0.0f};
    glm::vec4 detail{0.0f};
    glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};
    glm::vec4 uvTransform2{0.0f};
    glm::vec4 detail2{0.0f};
};
static_assert(sizeof(GpuMeshletInstance) == 192);

// What the material words of an instance need from the renderer.
struct MeshletMaterialContext {
    std::function<uint32_t(uint32_t)> textureSlot;  // texture-table id -> bindless slot, 0 when it has none
    uint32_t defaultSlot = 0;                       // the white texture: for maps that are always sampled
    float pomDepthScale = 0.0f;                     // r.pom: parallax for materials without a height map
    uint32_t pomHeightSlot = 0;                     // the built-in height map r.pom uses
    float transmissionOverride = -1.0f;             // 0 or more replaces the material's transmission
};

// Fills the material words (maps, texture transform, parallax, triplanar,
// detail, second layer, refraction) from the entity's material, or the
// defaults of an entity without one.
void ApplyMeshletMaterial(GpuMeshletInstance& g, const MaterialParamsComponent* material,
                          const MeshletMaterialContext& context);

// The 80-byte push block of the resolve: its view-projection and
// (colorize, parallax self-shadow, cloud coverage, 0).
struct MeshletResolvePush {
    glm::mat4 viewProj{1.0f};
    glm::vec4 flags{0.0f};
};
static_assert(sizeof(MeshletResolvePush) == 80);

// The cube of r.meshshader_demo: where it stands and its colour.
inline constexpr glm::vec3 kMeshDemoCubePosition{3.0f, 1.0f, 0.0f};
inline constexpr glm::vec4 kMeshDemoCubeColor{0.85f, 0.55f, 0.95f, 1.0f};

// The 208-byte push block of the task, mesh and visibility stages.
struct MeshletPushData {
    glm::mat4 mvp{1.0f};
    glm::vec4 color{0.0f};  // x: largest axis scale of the model, y: 1 when cone culling is sound
    glm::vec4 cameraModelPos{0.0f};
    glm::vec4 frustumModelPlanes[6]{};
    uint32_t meshletTotalCount = 0;
    uint32_t colorize = 0;
    uint32_t instanceID = 0;
    uint32_t meshletBase = 0;
};
static_assert(sizeof(MeshletPushData) == kMeshletPushBytes);

// The push block of one instance's draw: model-space frustum planes (their
// distances stay world distances, hence the scale in color.x) and camera.
MeshletPushData BuildMeshletPush(const glm::mat4& viewProj, const glm::mat4& model, const glm::vec3& cameraPosition,
                                 const glm::vec4 (&worldPlanes)[6]);

// One slot's meshlets in the form the shared GPU tables take, local offsets.
struct SlotMeshlets {
    std::vector<glm::vec4> positions;
    std::vector<glm::vec4> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uvs;
    std::vector<GPUMeshletDesc> meshlets;
    std::vector<uint32_t> vertIndices;  // meshlet-local vertex -> slot vertex
    std::vector<uint32_t> primPacked;   // three local numbers in bits 0-7, 8-15, 16-23
};

// The meshlets of a mesh in GPU form; empty for a mesh without triangles.
SlotMeshlets BuildSlotMeshlets(const MeshData& mesh);

class MeshletPass {
public:
    // Pipelines, layouts and sets; false (logged) when the device lacks what the path needs.
    bool Create(RendererCore& r);
    // The renderer's visibility buffer (made again with the render extent) into the resolve sets.
    void RebindVisibility(RendererCore& r);
    void Destroy(RendererCore& r);

    // UploadMesh: a static slot's meshlets are built again; a dynamic or empty one loses them.
    void OnMeshUploaded(RendererCore& r, uint32_t slot, const MeshData& mesh, bool dynamic);
    bool SlotHasMeshlets(uint32_t slot) const;
    uint32_t SlotMeshletCount(uint32_t slot) const;

    bool Ready() const { return ready; }
    // The mesh-shader cube demo's pipeline exists.
    bool DemoCubeReady() const { return demoCubePipeline != nullptr; }
    // r.meshlet_demo is on and the pipelines exist.
    bool Active() const { return ready && demoEnabled; }
    // The scene's static instances go through the path (r.meshlet.static too).
    bool DrawsEntities() const { return Active() && staticEntities; }

    // Frame: the instance list starts empty; the gathering offers instances.
    void BeginGather(RendererCore& r);
    // Takes the instance when the slot has meshlets and there is room; its material words from the material.
    bool TakeInstance(uint32_t slot, const InstanceData& instance, const MaterialParamsComponent* material = nullptr);
    // The nine built-in demo shapes, used while the scene's entities are not drawn here.
    void AddDemoGrid(uint32_t textureSlot);
    uint32_t InstanceCount() const { return instanceCount; }

    // Outside the scene rendering: the visibility buffer of this frame's instances.
    void RecordVisibility(RendererCore& r, VkCommandBuffer cmd, const glm::mat4& viewProj, const glm::vec3& cameraPosition);
    // Inside the scene rendering: the full-screen resolve into colour, normal and depth.
    void RecordResolve(RendererCore& r, VkCommandBuffer cmd);
    // Inside the scene rendering: the mesh-shader cube while r.meshshader_demo is on.
    void RecordDemoCube(RendererCore& r, VkCommandBuffer cmd, const glm::mat4& viewProj);

    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();

    bool demoEnabled = false;
    bool staticEntities = false;
    bool colorize = false;
    bool meshShaderDemoEnabled = false;
    bool pomShadowEnabled = false;
    float pomDepthScale = 0.0f;
    uint32_t visibilityDraws = 0;  // mesh-task draws recorded last frame
    uint32_t demoCubeDraws = 0;    // cube demo draws recorded last frame

private:
    bool CreateDemoCube(RendererCore& r);
    void DestroyMeshletPath(RendererCore& r);
    bool RebuildGeometry(RendererCore& r);
    // Empties the geometry tables and takes their bytes off the memory account.
    void ReleaseGeometry();
    std::string Unavailable(const char* command) const;

    MeshletMaterialContext materialContext;
    bool ready = false;
    bool geometryDirty = true;
    std::vector<SlotMeshlets> slots;  // kMeshSlotCount rows once a mesh arrived
    std::vector<uint32_t> slotBase;   // first meshlet of each slot in the shared table
    std::array<GpuMeshletInstance, kMaxMeshletInstances> instances{};
    uint32_t instanceCount = 0;

    std::unique_ptr<IRHIShaderModule> demoMeshShader, demoFragment;
    std::unique_ptr<IRHIPipeline> demoCubePipeline;
    glm::mat4 visibilityViewProj{1.0f};
    std::unique_ptr<IRHIShaderModule> taskShader, meshShader, visFragment, resolveFragment, fullscreenVertex;
    std::unique_ptr<IRHIPipeline> visPipeline;
    std::unique_ptr<IRHIPipeline> resolvePipeline;
    VkDescriptorSetLayout geometryLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout resolveLayout = VK_NULL_HANDLE;
    VkDescriptorSet geometrySet = VK_NULL_HANDLE;
    std::array<VkDescriptorSet, kFramesInFlight> resolveSets{};
    // positions, meshlets, vertIdx, prims, normals, uvs, colours, slot bases, tangents
    std::array<std::unique_ptr<IRHIBuffer>, kMeshletGeometryBuffers> geometry;
    uint64_t geometryBytes = 0;  // what "RHI/Meshlets" holds for the tables above
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> instanceBuffers;
    bool commandsRegistered = false;
};

}  // namespace zorv::rhi
