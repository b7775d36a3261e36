#pragma once
// The engine's Vulkan renderer. The application constructs it (no GPU work),
// calls Initialize on its window, then once per frame BeginFrame, DrawScene
// with the frame view scene extraction built, and EndFrame on the main
// thread, and Shutdown at exit.
//
// This header is what other libraries see: the life, the frame, the settings
// and the few queries and operations the engine, the game and the tools call.
// The state the passes share and the passes themselves live in the
// renderer's private folder (RendererCore), which this class owns.
//
// Mesh ids and their failure value are those of rhi/assets/RenderIds.h.
// Texture ids index the texture table in creation order; id 0 is the white
// fallback texture. CreateTexture fails with kNoTexture.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "rhi/DebugLine.h"
#include "rhi/EffectsDrawList.h"
#include "rhi/FrameView.h"
#include "rhi/GpuPassTiming.h"
#include "rhi/LightmapAtlas.h"
#include "rhi/PixelProbe.h"
#include "rhi/RendererSettings.h"
#include "rhi/UIOverlay.h"
#include "rhi/assets/RenderIds.h"

struct SDL_Window;

namespace zorv::rhi {

struct VFXSystemAsset;

struct MeshData;
class RendererCore;
class DigitalHumanMeshStorage;

// The procedural textures the renderer makes at start-up.
enum class BuiltinTexture : uint8_t { Checker, DetailNormal, Orm, ParallaxHeight, HairGradient, GrassGradient };

// Frames recorded ahead of the GPU: what a frame hands over is settled after this many more.
inline constexpr uint32_t kFramesInFlight = 2;

// One part of an asset preview drawn in sections: a mesh and its texture id (-1: none).
struct AssetPreviewPart {
    uint32_t meshID = 0;
    int32_t textureID = -1;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- Life ----
    bool Initialize(SDL_Window* window, uint32_t width, uint32_t height);
    void Shutdown();
    void Resize(uint32_t width, uint32_t height);
    bool IsInitialized() const;
    // The GPU the frames are drawn on, as its driver names it; empty before Initialize.
    std::string DeviceName() const;
    // Whether the scene is drawn with the lite shader now: asked for, and the
    // device has the bindless texturing it needs.
    bool IsSceneShaderLite() const;
    uint32_t DisplayWidth() const;
    uint32_t DisplayHeight() const;
    // Where the scene is shown, in window pixels: from the next BeginFrame it is
    // rendered at that rectangle's size (times the render scale) and composed
    // there. A width or height of 0 shows it across the whole window.
    void SetSceneViewport(float x, float y, float width, float height);

    // Before Initialize only (refused with a warning afterwards).
    void SetShadowMapResolution(uint32_t requested);
    void SetLocalShadowResolutions(uint32_t spot, uint32_t point);
    void SetRVTAtlasSize(uint32_t size);
    // Device caps clamped to the MoltenVK set ("--apple-caps").
    void SetAppleCaps(bool clamp);
    // A mobile render tier: the shadow atlas is a placeholder and r.vsm refuses
    // to switch on; without Radiant only the cube's distance field is built.
    void SetMobileTier(bool radiant);
    void SetFrameCap(double fps) { settings.frameCap = fps; }
    // The scene's world-settings overrides, once per frame.
    void SetAmbient(const glm::vec3& color, float intensity) {
        settings.ambientColor = color;
        settings.ambientIntensity = intensity;
    }
    void SetFog(bool enabled, float density, float heightFalloff) {
        settings.fogEnabled = enabled;
        settings.fogDensity = density;
        settings.fogHeightFalloff = heightFalloff;
    }

    // ---- Frame ----
    void BeginFrame();
    // Draws the frame view scene extraction built (rhi/SceneExtraction.h): its
    // camera, its lights and its instances at their world matrices.
    void DrawScene(const FrameView& view);
    // Where the frames are shown through the window (a software device), each
    // one is waited for before it is shown anyway: this submits the frame's
    // passes up to the composition and waits for them, so what the frame draws
    // after them (the UI) can take input that came in the meantime. EndFrame
    // then records and submits the rest. False, with nothing done, elsewhere
    // and outside a begun frame.
    bool SubmitSceneAhead();
    void EndFrame();
    // An asset editor's preview: while on, DrawScene draws this mesh alone at the
    // origin (tinted, with a texture id or -1) and the debug lines, under the frame view's camera.
    void SetAssetPreview(bool enabled, uint32_t meshID = 0, const glm::vec4& color = glm::vec4(1.0f), int32_t textureID = -1);
    // A preview model drawn in sections: these meshes, each with its texture, in place of
    // the one mesh and texture above (until SetAssetPreview turns the preview off).
    void SetAssetPreviewParts(const std::vector<AssetPreviewPart>& parts);
    // This frame's debug segments, drawn by DrawScene; the caller clears them once a frame.
    std::vector<DebugLine>& DebugLines();
    // The GPU particle simulation runs this system's first eight emitters at the
    // position (4096 particles in all); nothing while it is unavailable or for a system without emitters.
    void ApplyGPUParticleSystem(const VFXSystemAsset& system, const glm::vec3& position);
    // What the effects hand over each frame (they rebuild it; the renderer only reads it).
    EffectsDrawList& EffectDraws();
    const EffectsDrawList& EffectDraws() const;
    // The camera position of the frame last drawn.
    glm::vec3 CameraPosition() const;
    // Accumulated history (TAA, jitter, path tracer, probes) starts over.
    void ResetTemporalHistory();
    // The GPU passes of the frame read back last, in recording order; empty
    // without timestamp queries or before the first read-back.
    std::vector<GpuPassTiming> GpuPassTimings() const;
    // The last recorded frame's draw calls and triangles (reset as each frame begins).
    uint32_t FrameDrawCalls() const;
    uint32_t FrameTriangles() const;
    // The scene pixel a tool asks for: EndFrame takes an active request and a
    // later frame fills the result (rhi/PixelProbe.h).
    PixelProbe& GetPixelProbe();

    // ---- UI overlay ----
    // The baked UI font's coverage atlas (size x size bytes), then the overlay
    // pipeline and its vertex buffers; false (logged) when either fails, and
    // the overlay then draws nothing.
    bool UploadFontAtlas(const uint8_t* coverage, uint32_t size);
    // Queues a list for this frame's overlay, drawn by EndFrame over the
    // composed image in queue order; the list must stay unchanged until then.
    void DrawUI(const UIOverlayList& list);
    bool HasUIOverlay() const;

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

    // ---- Meshes ----
    uint32_t AllocateRuntimeMesh(const MeshData& mesh, bool dynamic);
    bool UpdateRuntimeMesh(uint32_t meshID, const MeshData& mesh);
    // A dynamic runtime slot whose vertices the GPU skins from the bind pose; kInvalidId on failure.
    uint32_t RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount);
    // Copies min(count, boneCount) matrices and marks the mesh for the next skinning pass.
    void UpdateSkinnedMeshBones(uint32_t meshID, const glm::mat4* matrices, uint32_t count);
    bool HasGpuSkinning() const;
    // Hot reload: every pipeline whose shaders read the changed file (a source or an
    // included file) is made again from the shader library's compilation; a shader
    // that does not compile keeps its pipeline (logged). Returns how many were rebuilt.
    uint32_t RebuildPipelinesForShaderSource(const std::string& changedPath);

    // The mesh's box in its own space; false for an id with no shape or geometry.
    bool MeshLocalBounds(uint32_t meshID, glm::vec3& outMin, glm::vec3& outMax) const;
    // The index count of a mesh table row; 0 for an id with no geometry.
    uint32_t MeshIndexCount(uint32_t meshID) const;

    // ---- Textures ----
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
    // The texture's sampled-image set as an opaque handle (the UI draws textures
    // through it); 0 for an unknown id.
    uint64_t TextureHandle(uint32_t textureId) const;
    // The procedural textures made at start-up (the test materials use them);
    // kInvalidId before Initialize.
    uint32_t BuiltinTextureId(BuiltinTexture which) const;

    // ---- Captures ----
    // The frame recorded next copies its swap-chain image into a host buffer
    // before it is handed to presentation; CaptureSwapchainToPNG then writes
    // that copy. A presented image may not be read back. Drops any earlier
    // capture, so a frame that never ran cannot hand back the previous picture.
    void RequestFrameCapture();
    bool HasCapturedFrame() const;
    // crop (x, y, w, h) in pixels, ignored unless w and h are positive; maxWidth 0 keeps the width.
    bool CaptureSwapchainToPNG(const std::string& path, const glm::vec4& crop = glm::vec4(0.0f),
                               uint32_t maxWidth = 0);

    // The renderer's own library and its tests reach the shared state through
    // this; the type is complete only in the private header.
    RendererCore& Core() { return *m_core; }
    const RendererCore& Core() const { return *m_core; }

private:
    std::unique_ptr<RendererCore> m_core;

public:
    // Every tuning value (console commands set them; the passes read them).
    RendererSettings& settings;
};

}  // namespace zorv::rhi
