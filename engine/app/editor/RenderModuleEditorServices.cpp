// The renderer's side of the editor's render service.

#include "app/editor/RenderModuleEditorServices.h"

#include "app/engine/Engine.h"
#include "app/render/RenderModule.h"
#include "asset/VirtualFileSystem.h"
#include "editor/shell/services/RenderService.h"
#include "rhi/Renderer.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/MeshSettings.h"

namespace zorv::app {

namespace {

// Most calls pass straight through to the renderer held by reference, which is why the service is
// made only when a renderer exists. The render module is looked up per call instead, and only for
// preview imports.
class RenderEditorService final : public editor::RenderService {
public:
    RenderEditorService(Engine& engine, rhi::Renderer& renderer) : m_engine(engine), m_renderer(renderer) {}

    std::vector<rhi::GpuPassTiming> GpuPassTimings() override { return m_renderer.GpuPassTimings(); }
    rhi::PixelProbe* PixelProbe() override { return &m_renderer.GetPixelProbe(); }
    uint32_t LoadTexture(const std::string& path, bool srgb) override { return m_renderer.LoadTexture(path, srgb); }
    uint32_t ReloadTexture(const std::string& path) override { return m_renderer.ReloadTexture(path); }
    uint64_t TextureHandle(uint32_t id) override { return m_renderer.TextureHandle(id); }
    uint64_t CreateUiTexture(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) override {
        // Four bytes per texel: a 2 x 2 picture must bring exactly 16. Widening to size_t before
        // multiplying keeps large sizes from wrapping at 32 bits, which could let a short buffer
        // pass and be read beyond its end.
        if (rgba.size() != static_cast<size_t>(width) * height * 4) return 0;
        // The overlay draws texels as they are stored: the picture's bytes are already display values.
        const uint32_t id = m_renderer.CreateTexture(static_cast<int32_t>(width), static_cast<int32_t>(height), rgba.data(), 0);
        // Callers see one failure value, 0, whether the size was wrong or the renderer made no
        // texture.
        return id == rhi::kNoTexture ? 0 : m_renderer.TextureHandle(id);
    }
    bool MeshLocalBounds(uint32_t meshID, glm::vec3& minimum, glm::vec3& maximum) override {
        return m_renderer.MeshLocalBounds(meshID, minimum, maximum);
    }
    uint32_t MeshIndexCount(uint32_t meshID) override { return m_renderer.MeshIndexCount(meshID); }
    std::optional<editor::PreviewImport> ImportPreviewModel(const std::string& path, const rhi::ModelData* read) override {
        editor::PreviewImport preview;
        RenderModule* render = m_engine.Find<RenderModule>();
        // A missing module and a failed import both give an empty result, so a returned preview
        // holds an imported model.
        if (!render || !render->ImportPreviewModel(path, preview.model, read)) return std::nullopt;
        // The settings' material covers the whole model, as on a placement without a material of its own.
        const std::string material = rhi::GetMeshSettings(path).material;
        rhi::MaterialLibrary& library = rhi::MaterialLibrary::Instance();
        // The path comes from the mesh's settings, so it must pass the file system's check for
        // scene paths before the library is asked for it. A refused or unknown material is no
        // failure: the preview keeps the look it was imported with.
        if (!material.empty() && asset::VirtualFileSystem::Get().AllowsScenePath("material", material)) {
            if (const rhi::MaterialRecord* record = library.Get(material)) {
                MaterialParamsComponent params;
                rhi::ApplyMaterialRecord(library, *record, params);
                preview.model.textureID = params.baseColorTexture;
                preview.tint = params.baseColor;
                // With no sections left, the one texture and tint set above stand for the whole
                // model instead of a material per section.
                preview.model.sections.count = 0;
            }
        }
        return preview;
    }
    void ApplyGpuParticleSystem(const rhi::VFXSystemAsset& system, const glm::vec3& position) override {
        m_renderer.ApplyGPUParticleSystem(system, position);
    }

private:
    Engine& m_engine;
    rhi::Renderer& m_renderer;
};

}  // namespace

std::shared_ptr<editor::RenderService> MakeRenderEditorService(Engine& engine) {
    // Resolved once, here: the service keeps a reference, so it must not be used after the render
    // module has let the renderer go.
    rhi::Renderer* renderer = engine.FindVia(&RenderModule::GetRenderer);
    if (!renderer) return nullptr;
    return std::make_shared<RenderEditorService>(engine, *renderer);
}

}  // namespace zorv::app
