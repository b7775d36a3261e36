#pragma once
// What the renderer's passes share: device, swap chain, frame slots, scene
// buffers, mesh and texture tables, HDR and depth targets, and the set-up and
// frame operations that run the passes in order. Renderer (rhi/Renderer.h)
// owns one and forwards its narrow public operations to it; only the
// renderer's own files and its tests include this header.
//
// Each feature is a pass in its own file under private/renderer that owns its
// pipelines and targets and takes the core by reference.
//
// Texture ids index the texture table in creation order; id 0 is the white
// fallback texture. CreateGPUTexture fails with kInvalidId, CreateTexture (the
// render assets' path) with kNoTexture.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/DebugLine.h"
#include "rhi/EffectsDrawList.h"
#include "rhi/FrameView.h"
#include "rhi/RHIDevice.h"
#include "rhi/RHITypes.h"
#include "rhi/Renderer.h"
#include "rhi/RendererSettings.h"
#include "rhi/ShaderSourceFolder.h"
#include "rhi/UIOverlay.h"
#include "rhi/assets/RenderIds.h"
#include "world/Components.h"
#include "world/DigitalHumanComponents.h"
#include "world/EntityID.h"
#include "world/Frustum.h"

struct SDL_Window;

namespace zorv::core {
class World;
}

namespace zorv::rhi {

struct MeshData;
struct AreaLightData;
struct InstanceData;
struct DrawIndexedIndirectCommand;
class AtmospherePass;
class CompositePass;
class CullPass;
class PixelReadback;
class RuntimeVirtualTexture;
class GpuParticlePass;
class DebugLinePass;
class TerrainPass;
class SkinningPass;
class ShadowPass;
class SkyPass;
class LocalShadowPass;
class BloomPass;
class TemporalAAPass;
class MotionVectorPass;
class UIOverlayPass;
class UpscalePass;
class BrdfLutPass;
class MeshUploadQueue;
class EffectsPass;
class ReflectionProbePass;
class FluidPass;
class DigitalHumanPointCloudPass;
class DigitalHumanMeshStorage;
class RayTracingScene;
class RTVisibilityPass;
class MeshletPass;
class RTReflectionPass;
class RTGIPass;
class PathTracerPass;
class VirtualShadowMapPass;
class DistanceFieldVolume;
class RadiantGIPass;
class RadiantSurfaceCache;
class DDGIPass;
class ShadowCasterInstances;

namespace vulkan {
class VulkanDevice;
class VulkanSwapchain;
class VulkanTexture;
class BindlessTextureRegistry;
struct StagingBuffer;
}  // namespace vulkan

// Each frame slot's instance buffer starts at this many instances and grows
// with the scene, up to settings.maxInstancesPerFrame.
inline constexpr uint32_t kInitialInstanceCapacity = 4096;
inline constexpr uint32_t kMaxPointLights = 64;
inline constexpr uint32_t kClusterLightIndices = 32768;  // entries of the cluster index buffer
inline constexpr uint32_t kMaxSpotLights = 32;
inline constexpr uint32_t kMaxAreaLights = 16;
inline constexpr uint32_t kMaxTimerScopes = 44;
inline constexpr uint32_t kQueriesPerFrame = 90;
inline constexpr uint32_t kMaxDebugLinesPerCall = 8192;

// The optional paths of the non-bindless scene shader, one bit each as
// scene_nonbindless.frag numbers them in its specialisation constant.
inline constexpr uint32_t kScenePathVirtualShadow = 1u << 0;
inline constexpr uint32_t kScenePathReflectionProbes = 1u << 1;
inline constexpr uint32_t kScenePathRadiantIndirect = 1u << 2;
inline constexpr uint32_t kScenePathPointLights = 1u << 3;
inline constexpr uint32_t kScenePathSpotLights = 1u << 4;
inline constexpr uint32_t kSceneAllPaths = kScenePathVirtualShadow | kScenePathReflectionProbes | kScenePathRadiantIndirect |
                                           kScenePathPointLights | kScenePathSpotLights;

// A plain Vulkan image the renderer creates itself, with what it owns.
struct GpuImage {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint64_t trackedBytes = 0;  // added to the memory tracker under `tag`
    const char* tag = nullptr;
};

// One row of the mesh table.
struct MeshSlot {
    std::unique_ptr<IRHIBuffer> vertexBuffer;
    std::unique_ptr<IRHIBuffer> indexBuffer;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    int32_t megaVertexOffset = 0;
    uint32_t megaIndexOffset = 0;
    bool inMegabuffer = false;
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    std::vector<glm::vec2> texCoords;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    bool hasGeometry = false;
    bool dynamic = false;
    uint64_t trackedBytes = 0;  // under "RHI/Mesh"
};

// One row of the texture table.
struct TextureRecord {
    std::unique_ptr<vulkan::VulkanTexture> texture;
    VkDescriptorSet set = VK_NULL_HANDLE;
    VkDescriptorPool setPool = VK_NULL_HANDLE;  // the pool the set came from, for freeing it
    int32_t bindlessSlot = -1;
    std::string name;
    std::string sourcePath;  // the path LoadTexture was given; empty for textures made from memory
    bool srgb = false;       // the caller's flag, before the sidecar's override
    uint64_t trackedBytes = 0;  // under "RHI/Texture"
};

// One GPU timer scope of a frame slot.
struct GpuTimerEntry {
    const char* name = nullptr;
    uint8_t depth = 0;
};

// One row of the per-pass GPU timing table.
struct GpuPassResult {
    std::string name;
    double lastMs = 0.0;
    double avgMs = 0.0;
    double minMs = 0.0;
    double maxMs = 0.0;
    uint32_t depth = 0;
};

struct FrameSlot {
    // The one being recorded; a frame whose scene went ahead (SubmitSceneAhead)
    // swaps in the second one for the rest.
    std::unique_ptr<IRHICommandBuffer> commandBuffer;
    std::unique_ptr<IRHICommandBuffer> secondCommandBuffer;
    std::unique_ptr<IRHIFence> fence;
    std::unique_ptr<IRHIFence> sceneFence;  // signalled by the scene's part when it goes ahead
    std::array<GpuTimerEntry, kMaxTimerScopes> timers{};
    uint32_t timerCount = 0;
    bool timestampsWritten = false;
};

// Where the scene is shown in the window (pixels); unset: the whole window.
struct SceneViewRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool set = false;
};

// The window pixels the composed scene covers.
struct SceneViewExtent {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The requested rectangle within a display of width x height, whole pixels;
// the whole display when it is unset or less than a pixel across.
SceneViewExtent FitSceneView(const SceneViewRect& rect, uint32_t width, uint32_t height);

class RendererCore {
public:
    RendererCore();
    ~RendererCore();
    RendererCore(const RendererCore&) = delete;
    RendererCore& operator=(const RendererCore&) = delete;

    // ---- Life ----
    bool Initialize(SDL_Window* window, uint32_t width, uint32_t height);
    void Shutdown();
    void Resize(uint32_t width, uint32_t height);
    void SyncDisplaySize();
    // The scene's targets made again at the view's extent (the device waits first).
    void RecreateSceneTargets();
    bool IsInitialized() const { return initialized; }

    // Before Initialize only (refused with a warning afterwards).
    void SetShadowMapResolution(uint32_t requested);
    void SetLocalShadowResolutions(uint32_t spot, uint32_t point);
    void SetRVTAtlasSize(uint32_t size);

    // ---- Frame ----
    void BeginFrame();
    // Draws the frame view scene extraction built (rhi/SceneExtraction.h): its
    // camera, its lights and its instances at their world matrices.
    void DrawScene(const FrameView& view);
    // Renderer::SubmitSceneAhead.
    bool SubmitSceneAhead();
    void EndFrame();
    uint32_t BeginGPUTimer(const char* name);
    void EndGPUTimer(uint32_t index);

    void ClearLightmapAtlas() { lightmapTextureId = kInvalidId; }

    // ---- Terrain ----
    // The landscape's splat map (RGBA8, four layer weights per grid point);
    // the one it replaces is released. False (logged) when refused.
    bool SetTerrainSplatmap(const uint8_t* rgba, uint32_t width, uint32_t height);
    // The next terrain draw uploads the frame view's landscape mesh again.
    void MarkTerrainDirty();

    // ---- DigitalHuman point clouds ----
    // DrawScene draws the frame view's point clouds; their owner writes the
    // points into the storage.
    // A face cloud of vertexCount points and its vertex buffer; 0 when it cannot be made.
    uint32_t CreateDigitalHumanMesh(uint32_t vertexCount);
    // Null before Initialize and while point clouds cannot be drawn.
    DigitalHumanMeshStorage* GetDigitalHumanMeshStorage();

    // Single meshes and debug segments inside the open scene pass.
    void DrawMesh(uint32_t meshID, const glm::mat4& model, const glm::vec4& color, int32_t textureID);
    // selfLit: each line shows its own colour, unshaded (asset previews).
    void DrawDebugLines(const DebugLine* lines, uint32_t count, bool selfLit);
    uint32_t LightmapBindlessIndex() const;
    // The mesh slot to draw for an instance: its level-of-detail group's level for the
    // projected size of the group's radius at the current camera, else defaultSlot.
    // Inline for the instances without a group: every pass that gathers asks for each one.
    uint32_t ResolveMeshLOD(const FrameView& view, const FrameInstance& instance, uint32_t defaultSlot) const {
        const RuntimeLODGroup* group = view.LodOf(instance);
        return group ? SelectLODLevel(*group, instance.world) : defaultSlot;
    }
    uint32_t SelectLODLevel(const RuntimeLODGroup& group, const glm::mat4& world) const;

    // ---- UI overlay ----
    // The baked UI font's coverage atlas (size x size bytes), then the overlay
    // pipeline and its vertex buffers; false (logged) when either fails, and
    // the overlay then draws nothing.
    bool UploadFontAtlas(const uint8_t* coverage, uint32_t size);
    // Queues a list for this frame's overlay, drawn by EndFrame over the
    // composed image in queue order; the list must stay unchanged until then.
    void DrawUI(const UIOverlayList& list);
    bool HasUIOverlay() const;

    // ---- Meshes ----
    uint32_t AllocateRuntimeMesh(const MeshData& mesh, bool dynamic);
    bool UpdateRuntimeMesh(uint32_t meshID, const MeshData& mesh);
    bool UploadMesh(uint32_t meshID, const MeshData& mesh);
    // A dynamic runtime slot whose vertices the GPU skins from the bind pose; kInvalidId on failure.
    uint32_t RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount);
    // Copies min(count, boneCount) matrices and marks the mesh for the next skinning pass.
    void UpdateSkinnedMeshBones(uint32_t meshID, const glm::mat4* matrices, uint32_t count);
    bool HasGpuSkinning() const;
    bool AllocateMeshMegabuffers();
    void MeshLocalBounds(uint32_t meshID, glm::vec3& outMin, glm::vec3& outMax) const;
    uint32_t MeshIndexCount(uint32_t meshID) const;
    bool RebuildScenePipeline();
    // Hot reload: every pipeline whose shaders read the changed file (a source or an
    // included file) is made again from the shader library's compilation; a shader
    // that does not compile keeps its pipeline (logged). Returns how many were rebuilt.
    uint32_t RebuildPipelinesForShaderSource(const std::string& changedPath);
    // Where the built-in shaders' sources are read from for that: the engine's own
    // folder (the one its shader watch is made on); empty when it has none.
    std::string shaderSourceFolder = ShaderSourceFolder();

    // ---- Textures ----
    uint32_t CreateGPUTexture(const TextureDesc& desc);
    uint32_t CreateTexture(int32_t width, int32_t height, const uint8_t* pixels, uint32_t srgb);
    // A texture from an image path with its ".texsettings" sidecar applied; a cooked
    // sibling (".dds", ".astc.ktx2", ".etc2.ktx2") the device can sample wins over the
    // source image. 0 (the white texture) on failure.
    uint32_t LoadTexture(const std::string& path, bool srgb);
    // Every row LoadTexture filled from `path` shows the file as it is now, under
    // its own id; a row whose reload fails keeps its texture. Returns the rows reloaded.
    uint32_t ReloadTexture(const std::string& path);
    // Makes a texture of the atlas and binds it as the scene's lightmap (read while
    // r.lightmap.enabled is on); the previous atlas stays in the table. The new
    // texture id, or kInvalidId (logged) for an empty or mis-sized atlas.
    uint32_t SetLightmapAtlas(const LightmapAtlas& atlas);
    bool IsBindlessTextureAvailable() const;

    // ---- Descriptors ----
    VkResult AllocateDescriptorSet(VkDescriptorSetAllocateInfo& request, VkDescriptorSet* sets);
    VkDescriptorSet AllocateTextureDescriptorSet(vulkan::VulkanTexture* texture, VkDescriptorPool* pool = nullptr);
    // One set of the layout from the main pool (or an overflow pool); null on failure (logged).
    VkDescriptorSet AllocateSet(VkDescriptorSetLayout layout, VkDescriptorPool* pool = nullptr);

    // ---- Captures ----
    // The frame recorded next copies its swap-chain image into a host buffer
    // before it is handed to presentation; CaptureSwapchainToPNG then writes
    // that copy. A presented image may not be read back.
    // Drops any earlier capture, so a frame that never ran cannot hand back the previous picture.
    void RequestFrameCapture() {
        captureRequested = true;
        captureReady = false;
    }
    bool HasCapturedFrame() const { return captureReady; }
    // crop (x, y, w, h) in pixels, ignored unless w and h are positive; maxWidth 0 keeps the width.
    bool CaptureSwapchainToPNG(const std::string& path, const glm::vec4& crop = glm::vec4(0.0f),
                               uint32_t maxWidth = 0);
    // The captured frame as RGBA8 rows in display orientation; false without one.
    bool ReadCapturedFrame(std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height);
    // One face (0..5: +X, -X, +Y, -Y, +Z, -Z) of one reflection probe's capture,
    // Reinhard tone-mapped, as a 256 x 256 PNG; false (logged) without probes or
    // for an index out of range.
    bool CaptureProbeFaceToPNG(uint32_t probe, uint32_t face, const std::string& path);

    // Accumulated history (TAA, jitter, path tracer, probes) starts over.
    void ResetTemporalHistory();

    // ---- Pre-rotation ----
    VkRect2D TransformScissor(const VkRect2D& rect) const;
    VkViewport TransformViewport(const VkViewport& viewport) const;

    std::string BuildGPUProfileReport() const;

    // ==== Set-up operations (creation and teardown of each feature) ====
    bool CreateDescriptorInfrastructure();
    bool CreateSceneBuffers();
    bool CreateScenePipeline();
    // The scene pipeline for the paths of the scene constants last written;
    // the one with every path where a variant cannot be built.
    IRHIPipeline* ScenePipeline();
    bool CreateDepthTarget();
    bool CreateHDRTarget();
    bool CreateNormalGBuffer();
    // The visibility IDs and their depth at the render extent, bound into the composite and the meshlet resolve.
    bool CreateVisibilityBuffer();
    bool CreateBuiltinPipelines();
    // The texture load LoadTexture and ReloadTexture share; 0 on failure.
    uint32_t LoadTextureFile(const std::string& path, bool srgb);
    bool CreateFrameSlots();
    // Ends the open scene rendering, records the top-level acceleration-structure build and the
    // shadow passes, and reopens it with its contents kept.
    void RenderShadowPass(const FrameView& view);
    // Opens the scene rendering on the HDR, normal and depth targets.
    // depth: the scene's depth target unless another view of its size and format is given.
    void BeginSceneRendering(VkAttachmentLoadOp load, VkImageView depth = VK_NULL_HANDLE);
    // A rendering over the render extent with these attachments (depth may be null), its viewport and scissor set.
    void BeginExtentRendering(VkCommandBuffer cmd, std::span<const VkRenderingAttachmentInfo> colours,
                              const VkRenderingAttachmentInfo* depth) const;
    void CreateTimestampPool();
    void RegisterConsoleCommands();
    void UnregisterConsoleCommands();
    void DestroyDepthTarget();
    void DestroyHDRTarget();
    void DestroyNormalGBuffer();
    void DestroyVisibilityBuffer();
    void DestroyDescriptorInfrastructure();
    void DestroyPipelines();
    void ReleaseAll();

    // ==== Frame operations ====
    void BuildSceneConstants(const glm::mat4& viewProj, const glm::vec3& cameraPosition);
    // The point-light cluster lists of the frame slot, from the camera's view and projection.
    void BuildLightClusters(uint32_t pointCount);
    void BindSceneSets(IRHIPipeline* pipeline);
    // Grows the current frame slot's instance buffer to hold count instances
    // (up to InstanceLimit); returns the instances it holds now.
    uint32_t EnsureInstanceCapacity(uint32_t count);
    // The most instances one frame can draw: the setting, within the device's storage-buffer range.
    uint32_t InstanceLimit() const;
    // The per-slot instance counts of a frame: totals and the six heaviest slots.
    void LogCullStats(const std::vector<uint32_t>& slotCounts, bool allInMegabuffer);
    void RecordTimerReadback(FrameSlot& slot, uint32_t slotIndex);
    bool RecordFrameCapture(VkCommandBuffer cmd, VkImage image);
    // EndFrame's passes after the scene, up to and with the composition.
    void RecordPassesAfterScene();

    // ==== Settings (console commands set them; the passes read them) ====
    RendererSettings settings;
    bool enableValidation = false;  // device created with the validation layer (tests)
    bool enableSynchronizationValidation = false;  // with enableValidation: hazards reported too (tests)
    bool appleCaps = false;         // device caps clamped to the MoltenVK set ("--apple-caps")
    glm::mat4 frozenFrustumViewProj{1.0f};
    SceneViewRect sceneView;
    // Asset preview (editor): only the preview mesh and the debug lines are drawn.
    bool previewMode = false;
    uint32_t previewMeshSlot = 0;
    glm::vec4 previewColor{1.0f};
    int32_t previewTexture = -1;
    std::vector<AssetPreviewPart> previewParts;  // when not empty, drawn in place of the preview mesh

    // ==== State ====
    bool initialized = false;
    // The Vulkan device itself: the renderer uses its IRHIDevice operations and
    // its Vulkan handles alike. `vk` is the same object, kept for brevity.
    std::unique_ptr<vulkan::VulkanDevice> device;  // first member with GPU objects; released last
    vulkan::VulkanDevice* vk = nullptr;
    std::unique_ptr<IRHISwapchain> swapchain;
    vulkan::VulkanSwapchain* vkSwapchain = nullptr;

    uint32_t displayWidth = 0;
    uint32_t displayHeight = 0;
    // The scene is composed into `view` of the display and rendered at the render extent, its size times the render scale.
    SceneViewExtent view;
    uint32_t renderWidth = 0;
    uint32_t renderHeight = 0;

    // Descriptor infrastructure.
    VkDescriptorSetLayout textureSetLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout sceneSetLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout shadowSetLayout = VK_NULL_HANDLE;
    VkDescriptorSetLayout lightingSetLayout = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    std::vector<VkDescriptorPoolSize> poolShape;
    uint32_t maxSetsPerPool = 0;
    std::vector<VkDescriptorPool> overflowPools;
    std::unique_ptr<vulkan::BindlessTextureRegistry> bindlessRegistry;

    // Per-frame buffers and sets (index = frame in flight).
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> sceneUniformBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> pointLightBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> spotLightBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> areaLightBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> clusterRangeBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> lightIndexBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> clusterActiveBuffers;
    // The slot's cluster buffers hold a grid without lights (as made): a frame without lights leaves them.
    std::array<bool, kFramesInFlight> clusterGridEmpty{};
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> boneBuffers;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> instanceBuffers;
    std::array<uint32_t, kFramesInFlight> instanceCapacity{};
    // Growth a slot could not take because its scene set was already bound that frame; taken at its next BeginFrame.
    std::array<uint32_t, kFramesInFlight> instanceCapacityWanted{};
    bool sceneSetBound = false;  // the frame being recorded has bound sceneSets[frameIndex]
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> drawIndirectBuffers;
    std::array<VkDescriptorSet, kFramesInFlight> sceneSets{};
    // Per-instance vertex stream of the instanced paths, one region per frame.
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> instanceVertexBuffers;

    // Render targets.
    GpuImage depthTarget;
    GpuImage hdrTarget;
    GpuImage normalGBuffer;
    GpuImage visibilityBuffer;  // R32_UINT meshlet IDs, shader-read between frames; owns its nearest sampler
    GpuImage visibilityDepth;
    VkSampler hdrSampler = VK_NULL_HANDLE;
    VkSampler depthSampler = VK_NULL_HANDLE;  // nearest: depth formats need not filter linearly

    // Written by the atmosphere pass, bound as set 3 of the scene.
    VkDescriptorSet lightingSet = VK_NULL_HANDLE;

    // Pipelines.
    std::unique_ptr<IRHIShaderModule> sceneVertexShader;
    std::unique_ptr<IRHIShaderModule> sceneFragmentShader;
    std::unique_ptr<IRHIPipeline> scenePipeline;
    std::unique_ptr<IRHIPipeline> wireframePipeline;
    bool sceneBindless = false;
    // The non-bindless scene pipeline leaves out the paths the frame's scene
    // constants turn off (kScenePath bits): variants built on first use from
    // scenePipelineDesc, scenePaths those of the constants last written.
    GraphicsPipelineDesc scenePipelineDesc;
    std::vector<std::pair<uint32_t, std::unique_ptr<IRHIPipeline>>> scenePipelineVariants;
    uint32_t scenePaths = kSceneAllPaths;

    // Passes, each with its own pipelines and targets; the frame code runs them in order.
    std::unique_ptr<AtmospherePass> atmosphere;
    std::unique_ptr<CompositePass> composite;
    std::unique_ptr<SkinningPass> skinning;
    std::unique_ptr<CullPass> cull;  // GPU frustum culling of the static scene
    std::unique_ptr<PixelReadback> pixelReadback;  // the pixel inspector's colour, normal and depth
    PixelProbe pixelProbe;                         // what tools ask of it and read back
    std::unique_ptr<RuntimeVirtualTexture> rvt;     // the terrain's page cache and page table
    std::unique_ptr<GpuParticlePass> gpuParticles;  // the GPU-simulated particle pool
    std::unique_ptr<DebugLinePass> debugLinePass;  // debug lines in two passes on a CPU device
    std::unique_ptr<TerrainPass> terrain;  // the landscape mesh, its splat map and the test landscape
    std::unique_ptr<ShadowPass> shadows;  // cascaded sun shadows, set 2 of the lit scene, and the caster pipeline
    std::unique_ptr<SkyPass> sky;         // the sky dome inside the scene rendering
    std::unique_ptr<LocalShadowPass> localShadows;  // spot and point atlases, bindings 5-6 of set 2
    std::unique_ptr<BloomPass> bloom;               // glow added to the HDR target before the composition
    std::unique_ptr<TemporalAAPass> taa;            // jitter and the resolve against the reprojected history
    std::unique_ptr<MotionVectorPass> motion;       // camera-motion vectors from depth
    std::unique_ptr<UIOverlayPass> uiOverlay;
    std::unique_ptr<MeshUploadQueue> meshUploads;  // in-place mesh updates, copied by the next frame
    std::unique_ptr<FluidPass> fluid;              // GPU extraction of fluid surfaces and the test surface
    std::unique_ptr<DigitalHumanPointCloudPass> digitalHumans;  // face point clouds and the r.mh.demo face

    // Textures.
    std::vector<TextureRecord> textureTable;
    uint32_t nextTextureId = 0;
    uint32_t whiteTextureId = kInvalidId;
    uint32_t ptCheckerTextureId = kInvalidId;
    uint32_t ptNormalTextureId = kInvalidId;
    uint32_t ptOrmTextureId = kInvalidId;
    uint32_t parallaxHeightTextureId = kInvalidId;
    uint32_t hairGradientTextureId = kInvalidId;
    uint32_t grassGradientTextureId = kInvalidId;
    uint32_t lightmapTextureId = kInvalidId;
    std::unordered_map<VkDescriptorSet, int32_t> setToBindlessSlot;

    // Meshes.
    std::vector<MeshSlot> meshes;  // kMeshSlotCount rows
    uint32_t nextRuntimeMesh = kBuiltinMeshCount;
    std::unique_ptr<IRHIBuffer> megaVertexBuffer;
    std::unique_ptr<IRHIBuffer> megaIndexBuffer;
    uint32_t usedVertexSlots = 0;
    uint32_t usedIndexSlots = 0;

    // Frames.
    std::array<FrameSlot, kFramesInFlight> frames;
    uint32_t frameIndex = 0;
    bool frameBegun = false;
    bool recording = false;  // the frame slot's command buffer is open
    bool sceneWentAhead = false;  // this frame's passes up to the composition are submitted and done
    // Shown through the window, the frame's image keeps what it held outside the
    // scene: the composition clears and draws only the scene's rectangle, and the
    // UI redraws only where it or the scene changed (UIOverlayPass::Record).
    bool windowPixelsKept = false;
    bool compositeDrew = false;  // this frame's composition wrote the scene's rectangle
    // A mesh's buffers and bottom level replaced while a frame was being
    // recorded: that frame may have bound them, so they live until it is done.
    std::vector<std::unique_ptr<IRHIBuffer>> retiredMeshBuffers;
    std::vector<std::unique_ptr<IRHIAccelerationStructure>> retiredBottomLevels;
    void ReleaseRetiredMeshes();
    uint32_t drawCalls = 0;
    uint32_t triangles = 0;
    uint32_t vertices = 0;
    uint64_t framesSubmitted = 0;
    uint64_t framesSkipped = 0;

    // GPU timing.
    VkQueryPool timestampPool = VK_NULL_HANDLE;
    double timestampPeriod = 1.0;
    bool gpuTimingAvailable = false;
    int32_t timerDepth = 0;
    std::array<double, 4> headlineGpuMs{};  // frame, "Shadows+GI", "Scene", "UI"
    std::vector<GpuPassResult> passResults;
    struct TimerRing {
        std::array<double, 60> samples{};
        uint32_t position = 0;
        uint32_t count = 0;
    };
    std::unordered_map<std::string, TimerRing> timerRings;
    int32_t profileReportCountdown = -1;
    bool consoleCommandsRegistered = false;

    // Camera and lights of the frame.
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    glm::mat4 cameraViewProj{1.0f};
    glm::mat4 previousViewProj{1.0f};
    glm::mat4 unjitteredViewProj{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 frustumPlanes[6]{};
    // The frame view's lights as the scene constants upload them.
    std::vector<PointLightComponent> pointLights;
    std::vector<SpotLightComponent> spotLights;
    std::vector<AreaLightData> areaLights;
    std::vector<DebugLine> debugLines;
    // Scratch lists of DrawScene, kept between frames so a frame allocates nothing.
    std::array<Bounds, kMeshSlotCount> scratchBounds{};
    std::vector<std::vector<InstanceData>> scratchSlotInstances;
    std::vector<DrawIndexedIndirectCommand> scratchCommands;
    std::vector<uint32_t> scratchSlotCounts;  // per slot: candidates (GPU path) or instances (CPU path)
    std::vector<uint32_t> scratchInstanceSlots;  // per view instance: its slot, when candidates are written directly
    uint32_t lastFrameInstanceCount = 0;    // drawn
    uint32_t lastFrameVisibleCount = 0;     // passed the culling, in drawable slots
    uint32_t lastFrameDroppedCount = 0;     // visible but beyond the instance limit
    uint32_t cullStatsFrameCounter = 0;
    bool sunSpinRunning = false;
    // r.renderScale or r.prerotate changed, r.scene.lite switched, while a frame was recorded.
    bool resizePending = false;
    bool scenePipelineRebuildPending = false;
    uint64_t sunSpinLastNs = 0;

    // Captures.
    bool captureRequested = false;
    bool captureReady = false;
    std::unique_ptr<vulkan::StagingBuffer> captureBuffer;
    uint64_t captureBufferSize = 0;
    uint32_t captureWidth = 0;
    uint32_t captureHeight = 0;
    uint32_t captureRotation = 0;
    Format captureFormat = Format::Undefined;

    // Sets handed out by the main and overflow pools since they were made: a
    // rebuild that allocates again instead of rewriting its sets shows here.
    uint64_t descriptorSetsAllocated = 0;
    // Effects: what the effects hand over each frame (they rebuild it; the
    // renderer only reads it) and the pass that draws it.
    EffectsDrawList effectDraws;
    std::unique_ptr<EffectsPass> effects;
    // Reflection probes: the cube array the scene's specular light can come from.
    std::unique_ptr<ReflectionProbePass> probes;
    std::unique_ptr<UpscalePass> upscale;  // render size to display size before the composition
    std::unique_ptr<BrdfLutPass> brdfLut;  // the split-sum specular table, computed at start-up
    // Acceleration structures: a bottom level per static mesh slot, the top level of each frame.
    std::unique_ptr<RayTracingScene> rayTracing;
    // Ray-traced ambient occlusion and sun-shadow masks over that structure.
    std::unique_ptr<RTVisibilityPass> rtVisibility;
    // Meshlets through task and mesh shaders into the visibility buffer, and its resolve.
    std::unique_ptr<MeshletPass> meshlets;
    // Ray-traced reflections and refraction, with the hit shading's sets.
    std::unique_ptr<RTReflectionPass> rtReflections;
    // Ray-traced diffuse indirect light and its a-trous filter.
    std::unique_ptr<RTGIPass> rtgi;
    // The progressive reference path tracer (r.pt) over the same structure.
    std::unique_ptr<PathTracerPass> pathTracer;
    // Virtual shadow maps of the sun, the alternative to the cascades (r.vsm), binding 4 of set 2.
    std::unique_ptr<VirtualShadowMapPass> vsm;
    // Set before Initialize by a mobile render tier: the atlas is a placeholder and r.vsm refuses to switch on.
    bool mobileTierActive = false;
    // Set before Initialize by a mobile render tier without Radiant: only the cube's field is built.
    bool mobileRadiantOff = false;
    // The Radiant GI's per-mesh distance fields.
    std::unique_ptr<DistanceFieldVolume> distanceFields;
    // The DDGI probe volume, in the GI slot instead of the per-pixel trace when on.
    std::unique_ptr<DDGIPass> ddgi;
    // Radiant distance volume, screen probes and upsample: the lighting's indirect term under r.radiant.indirect.
    std::unique_ptr<RadiantGIPass> radiant;
    // The Radiant cards the probe gather reads at its hits, baked when requested.
    std::unique_ptr<RadiantSurfaceCache> surfaceCache;
    std::unique_ptr<ShadowCasterInstances> shadowCasters;  // the frame's casters as instances, set 0 of the shadow pipeline
};

}  // namespace zorv::rhi
