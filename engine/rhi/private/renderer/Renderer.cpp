// The renderer's narrow face: each operation other libraries call, handed to
// the core that holds the passes and what they share.

#include "rhi/Renderer.h"

#include <algorithm>

#include "effects/VFXAsset.h"
#include "rhi/private/renderer/GpuParticlePass.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

// Initialises settings from the core, so m_core has to be declared before settings in the class:
// members are built in the order of their declaration, not in the order of this list.
Renderer::Renderer() : m_core(std::make_unique<RendererCore>()), settings(m_core->settings) {}

// Defaulted here rather than in the header because deleting the core needs the complete
// RendererCore type, which this file includes.
Renderer::~Renderer() = default;

bool Renderer::Initialize(SDL_Window* window, uint32_t width, uint32_t height) {
    return m_core->Initialize(window, width, height);
}
void Renderer::Shutdown() { m_core->Shutdown(); }
void Renderer::Resize(uint32_t width, uint32_t height) { m_core->Resize(width, height); }
bool Renderer::IsInitialized() const { return m_core->initialized; }
// The device is tested first, so the name can be asked for before Initialize; it is then an empty
// string.
std::string Renderer::DeviceName() const { return m_core->vk ? m_core->vk->physicalDeviceName : std::string(); }
// A request alone is not enough: without sceneBindless this reports false even while
// sceneLiteRequested is set.
bool Renderer::IsSceneShaderLite() const { return m_core->sceneBindless && m_core->settings.sceneLiteRequested; }
uint32_t Renderer::DisplayWidth() const { return m_core->displayWidth; }
uint32_t Renderer::DisplayHeight() const { return m_core->displayHeight; }
// The fifth value marks the rectangle as usable and is true only if both sides are above zero. A
// size of 1280 x 0 is still stored, but with the mark off.
void Renderer::SetSceneViewport(float x, float y, float width, float height) {
    m_core->sceneView = {x, y, width, height, width > 0.0f && height > 0.0f};
}

void Renderer::SetShadowMapResolution(uint32_t requested) { m_core->SetShadowMapResolution(requested); }
void Renderer::SetLocalShadowResolutions(uint32_t spot, uint32_t point) {
    m_core->SetLocalShadowResolutions(spot, point);
}
void Renderer::SetRVTAtlasSize(uint32_t size) { m_core->SetRVTAtlasSize(size); }
void Renderer::SetAppleCaps(bool clamp) { m_core->appleCaps = clamp; }
// The flag is stored inverted, so SetMobileTier(true) leaves mobileRadiantOff false. Both values
// switch the mobile tier on; passing false does not leave the tier.
void Renderer::SetMobileTier(bool radiant) {
    m_core->mobileTierActive = true;
    m_core->mobileRadiantOff = !radiant;
}

void Renderer::BeginFrame() { m_core->BeginFrame(); }
void Renderer::DrawScene(const FrameView& view) { m_core->DrawScene(view); }
bool Renderer::SubmitSceneAhead() { return m_core->SubmitSceneAhead(); }
void Renderer::EndFrame() { m_core->EndFrame(); }
// Returns the core's own vector by reference, so lines a caller appends go straight into it.
// Appending can move the storage, so don't hold on to pointers to its elements.
std::vector<DebugLine>& Renderer::DebugLines() { return m_core->debugLines; }

// A system without emitters, or a core without the particle pass, is ignored. The result of
// ApplyVFXSystem is dropped, so the caller is not told whether the system was applied.
void Renderer::ApplyGPUParticleSystem(const VFXSystemAsset& system, const glm::vec3& position) {
    if (!m_core->gpuParticles || system.emitters.empty()) return;
    (void)m_core->gpuParticles->ApplyVFXSystem(*m_core, system, position);
}
EffectsDrawList& Renderer::EffectDraws() { return m_core->effectDraws; }
const EffectsDrawList& Renderer::EffectDraws() const { return m_core->effectDraws; }
glm::vec3 Renderer::CameraPosition() const { return m_core->cameraPosition; }
PixelProbe& Renderer::GetPixelProbe() { return m_core->pixelProbe; }
bool Renderer::MeshLocalBounds(uint32_t meshID, glm::vec3& outMin, glm::vec3& outMax) const {
    // Built-in ids are accepted without a look at the mesh table. Other ids need a slot that
    // exists and holds geometry, and the range test has to come before the index. For an unknown
    // id the method returns false and leaves outMin and outMax as the caller had them.
    const bool known = meshID < kBuiltinMeshCount || (meshID < m_core->meshes.size() && m_core->meshes[meshID].hasGeometry);
    if (known) m_core->MeshLocalBounds(meshID, outMin, outMax);
    return known;
}
// The mesh, colour and texture are written even when the preview is turned off. Only turning it
// off empties the part list, so parts may be set before or after enabling, but have to be set
// again after a disable.
void Renderer::SetAssetPreview(bool enabled, uint32_t meshID, const glm::vec4& color, int32_t textureID) {
    m_core->previewMode = enabled;
    m_core->previewMeshSlot = meshID;
    m_core->previewColor = color;
    m_core->previewTexture = textureID;
    if (!enabled) m_core->previewParts.clear();
}
// Replaces the earlier parts instead of adding to them, and does not switch the preview on.
void Renderer::SetAssetPreviewParts(const std::vector<AssetPreviewPart>& parts) { m_core->previewParts = parts; }
// Unlike MeshLocalBounds there is no shortcut for built-in ids here: the id must have a slot with
// geometry in the mesh table, otherwise the count is 0.
uint32_t Renderer::MeshIndexCount(uint32_t meshID) const {
    if (meshID >= m_core->meshes.size() || !m_core->meshes[meshID].hasGeometry) return 0;
    return m_core->meshes[meshID].indexCount;
}
void Renderer::ResetTemporalHistory() { m_core->ResetTemporalHistory(); }
uint32_t Renderer::FrameDrawCalls() const { return m_core->drawCalls; }

uint32_t Renderer::FrameTriangles() const { return m_core->triangles; }

std::vector<GpuPassTiming> Renderer::GpuPassTimings() const {
    std::vector<GpuPassTiming> rows;
    // Without GPU timing the caller gets an empty list, not rows of zeros.
    if (!m_core->gpuTimingAvailable) return rows;
    rows.reserve(m_core->passResults.size());
    for (const GpuPassResult& pass : m_core->passResults) {
        // The depth is limited before it is narrowed to eight bits: a depth of 300 becomes 255,
        // where a plain cast would wrap it to 44.
        rows.push_back({pass.name, static_cast<float>(pass.lastMs), static_cast<float>(pass.avgMs),
                        static_cast<float>(pass.maxMs), static_cast<uint8_t>(std::min<uint32_t>(pass.depth, 255u))});
    }
    return rows;
}

bool Renderer::UploadFontAtlas(const uint8_t* coverage, uint32_t size) { return m_core->UploadFontAtlas(coverage, size); }
void Renderer::DrawUI(const UIOverlayList& list) { m_core->DrawUI(list); }
bool Renderer::HasUIOverlay() const { return m_core->HasUIOverlay(); }

bool Renderer::SetTerrainSplatmap(const uint8_t* rgba, uint32_t width, uint32_t height) {
    return m_core->SetTerrainSplatmap(rgba, width, height);
}
void Renderer::MarkTerrainDirty() { m_core->MarkTerrainDirty(); }

uint32_t Renderer::CreateDigitalHumanMesh(uint32_t vertexCount) { return m_core->CreateDigitalHumanMesh(vertexCount); }
DigitalHumanMeshStorage* Renderer::GetDigitalHumanMeshStorage() { return m_core->GetDigitalHumanMeshStorage(); }

uint32_t Renderer::AllocateRuntimeMesh(const MeshData& mesh, bool dynamic) {
    return m_core->AllocateRuntimeMesh(mesh, dynamic);
}
bool Renderer::UpdateRuntimeMesh(uint32_t meshID, const MeshData& mesh) { return m_core->UpdateRuntimeMesh(meshID, mesh); }
uint32_t Renderer::RegisterSkinnedMesh(const MeshData& mesh, uint32_t boneCount) {
    return m_core->RegisterSkinnedMesh(mesh, boneCount);
}
void Renderer::UpdateSkinnedMeshBones(uint32_t meshID, const glm::mat4* matrices, uint32_t count) {
    m_core->UpdateSkinnedMeshBones(meshID, matrices, count);
}
bool Renderer::HasGpuSkinning() const { return m_core->HasGpuSkinning(); }
uint32_t Renderer::RebuildPipelinesForShaderSource(const std::string& changedPath) {
    return m_core->RebuildPipelinesForShaderSource(changedPath);
}

uint32_t Renderer::CreateTexture(int32_t width, int32_t height, const uint8_t* pixels, uint32_t srgb) {
    return m_core->CreateTexture(width, height, pixels, srgb);
}
uint32_t Renderer::LoadTexture(const std::string& path, bool srgb) { return m_core->LoadTexture(path, srgb); }
uint32_t Renderer::ReloadTexture(const std::string& path) { return m_core->ReloadTexture(path); }
uint32_t Renderer::SetLightmapAtlas(const LightmapAtlas& atlas) { return m_core->SetLightmapAtlas(atlas); }
// Gives the texture's descriptor set as a plain number, read from the table at the time of the
// call. 0 stands for an id beyond the table, and equals a null handle, so callers can test for it
// alone.
uint64_t Renderer::TextureHandle(uint32_t textureId) const {
    if (textureId >= m_core->textureTable.size()) return 0;
    return reinterpret_cast<uint64_t>(m_core->textureTable[textureId].set);
}
uint32_t Renderer::BuiltinTextureId(BuiltinTexture which) const {
    // There is no default case, which lets compilers warn when an enumerator is added without a
    // case. A value that matches none falls through to kInvalidId below.
    switch (which) {
        case BuiltinTexture::Checker: return m_core->ptCheckerTextureId;
        case BuiltinTexture::DetailNormal: return m_core->ptNormalTextureId;
        case BuiltinTexture::Orm: return m_core->ptOrmTextureId;
        case BuiltinTexture::ParallaxHeight: return m_core->parallaxHeightTextureId;
        case BuiltinTexture::HairGradient: return m_core->hairGradientTextureId;
        case BuiltinTexture::GrassGradient: return m_core->grassGradientTextureId;
    }
    return kInvalidId;
}

// A capture has an order: request it before the frame, let the frame be submitted, then call
// CaptureSwapchainToPNG. With no captured frame ready, that last call logs an error and returns
// false.
void Renderer::RequestFrameCapture() { m_core->RequestFrameCapture(); }
bool Renderer::HasCapturedFrame() const { return m_core->HasCapturedFrame(); }
bool Renderer::CaptureSwapchainToPNG(const std::string& path, const glm::vec4& crop, uint32_t maxWidth) {
    return m_core->CaptureSwapchainToPNG(path, crop, maxWidth);
}

}  // namespace zorv::rhi
