#pragma once
// The static mesh editor's view: its document (StaticMeshDocument, a model's
// summary and its ".meshsettings" import settings) as the model summary, the
// details and socket panes and the model's preview, with the orbit camera and
// the preview's switches. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/content/StaticMeshDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/asseteditors/MeshPreviewOrbit.h"
#include "rhi/MeshPreviewRequest.h"
#include "rhi/assets/MeshSections.h"

namespace zorv::rhi {
struct ModelData;
}

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
struct Rect;
}

namespace zorv::editor {

// The document is the model's sidecar: Path() is the model, the file written
// its ".meshsettings".
class StaticMeshEditor : public AssetEditorScreen {
public:
    StaticMeshEditor() : AssetEditorScreen(asset::AssetType::StaticMesh) {}
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::StaticMesh); }
    // The model in front; with `saveAfterOpen` its settings file is written first.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    // Then the placed copies of a model whose sidecar was saved import it again.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    // Only within the frame's draw, which holds the context.
    void Draw(ui::Gui& gui) override;
    // "Edit Skeleton" hands the model over to the skeleton editor.
    void Update(EditorContext& context) override;

    // The model path or its sidecar's (the ".meshsettings" ending is dropped);
    // an empty path opens the editor without a model.
    void Open(const std::string& path);
    // Reads the model's settings afresh into both copies; whether the sidecar
    // exists (a file system error counts as absent, after a warning). A sidecar
    // that is not a settings document is reported and not overwritten by Save.
    bool ReloadMeshSettings(const std::string& modelPath);
    // Writes the working settings to the sidecar of `path`, else of the open
    // model; false after a log line. Only a save to the model's own sidecar
    // makes the document clean; another model's takes a copy.
    bool Save(const std::string& path);
    // "Reimport": the model read again, the unsaved settings kept.
    void Reimport();
    // Placed copies of the models whose sidecars were saved import them again.
    void ReimportPlacements(core::World& world);
    // "Static Mesh Editor | <file name>", " *" at the end while the working settings differ from the saved ones.
    std::string WindowTitle() const;
    bool HasUnsavedSettings() const { return m_document.IsModified(); }
    // The sidecar exists but could not be read as settings; Save leaves it alone.
    bool SidecarUnreadable() const { return m_document.Unreadable(); }
    // Set by "Edit Skeleton"; the editor takes it at the next frame.
    bool TakeSkeletonEditRequest();

    const std::string& ModelPath() const { return Path(); }
    bool IsLoaded() const { return m_document.model.loaded; }
    // Why the model did not load, as its preview says; empty when it loaded.
    const std::string& LoadFailure() const { return m_document.model.failure; }
    uint32_t VertexCount() const { return m_document.model.vertexCount; }
    uint32_t TriangleCount() const { return m_document.model.triangleCount; }
    uint32_t MeshCount() const { return m_document.model.meshCount; }
    uint32_t BoneCount() const { return m_document.model.boneCount; }
    const std::vector<std::string>& MaterialNames() const { return m_document.model.materialNames; }
    const std::vector<std::string>& ClipNames() const { return m_document.model.clipNames; }
    rhi::MeshSettings& WorkingSettings() { return m_document.working; }
    const rhi::MeshSettings& SavedSettings() const { return m_document.saved; }

    // The LOD panel's buttons: at most three entries, each halving the last.
    bool AddLod() { return m_document.AddLod(); }
    void SetDefaultLods() { m_document.SetDefaultLods(); }
    void ClearLods() { m_document.ClearLods(); }
    bool RemoveLod(size_t index) { return m_document.RemoveLod(index); }
    // "+ Add Socket": "Socket_<n>" at the top centre of the model, selected.
    void AddSocket();
    // "- Remove": the selected socket; the selection moves to the new last one.
    void RemoveSelectedSocket();
    int SelectedSocket() const { return m_selectedSocket; }
    const glm::vec3& BoundsMin() const { return m_document.model.boundsMin; }
    const glm::vec3& BoundsMax() const { return m_document.model.boundsMax; }
    // Triangles an entry keeps, estimated from the model's count.
    uint32_t EstimatedLodTriangles(size_t index) const { return m_document.EstimatedLodTriangles(index); }

    // The whole screen: menu bar, the model and its sockets on the left, the
    // details on the right and the preview between them, which the frame's
    // mesh-preview record shows once the model imported.
    void Draw(EditorContext& context, ui::Gui& gui, bool fillPreview);
    void DrawMenuBar(ui::Gui& gui);
    // The top of the left column: the file, its size, meshes and materials, and
    // for a rigged model its skeleton, clips and "Edit Skeleton".
    void DrawModelSummary(ui::Gui& gui);
    // The details area: "Import" (scale), "Material", the LOD section and the selected socket.
    void DrawImportSettings(ui::Gui& gui);
    void DrawLodSection(ui::Gui& gui);
    void DrawSocketList(ui::Gui& gui);
    void DrawPreviewOverlay(ui::Gui& gui, const ui::Rect& rect);
    // The model imported with its saved settings for the preview; no preview without a renderer.
    void ReloadPreview(EditorContext& context);

    // The preview's switches and its orbit camera.
    void SetShowSockets(bool show) { m_showSockets = show; }
    void SetShowBounds(bool show) { m_showBounds = show; }
    // Yaw and pitch in degrees, the zoom factor; clamped as the pointer would be.
    void Orbit(float yawDelta, float pitchDelta, float wheel);
    float Yaw() const { return m_orbit.yaw; }
    float Pitch() const { return m_orbit.pitch; }
    float Zoom() const { return m_orbit.zoom; }
    // The preview record for the rectangle (x, y, w, h): the orbit camera around the preview bounds.
    rhi::MeshPreviewRequest MakePreviewRequest(float x, float y, float w, float h) const;
    // Socket axes and the bounds box as the preview's switches ask.
    std::vector<DebugLine> PreviewLines() const;
    // The triangles the LOD panel reports for entry `index`: the renderer's
    // count once the preview is current, else the estimate.
    uint32_t LodTriangles(EditorContext* context, size_t index) const;
    // "editor.staticmesh": open, edit the settings, save, as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    bool WriteDocument(std::string& bytes, std::string& why) const override;
    // A sidecar that is not settings still opens its model, with the defaults; Save then leaves it alone.
    bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why) override;
    // An undone edit: the settings as they were, the saved ones left as they are.
    bool RestoreDocument(const std::string& bytes) override;
    std::string DocumentFile(const std::string& path) const override;
    bool CanSave(std::string& why) const override;
    void NewDocument() override;
    // Open...'s read: a model without a settings file yet opens on the defaults.
    bool OpenInPlace(const std::string& path) override;
    void OnOpened() override;
    void OnSaved() override;

private:
    bool PreviewIsCurrent() const;
    // The model's placements re-import, and the material is the sidecar's reference.
    void NoteMeshSettingsSaved(const std::string& modelPath);
    // The frame's dirty flag follows whether the working settings differ from the saved ones,
    // and each change of them is an edit the undo history takes.
    void SyncDirty();

    EditorContext* m_frameContext = nullptr;  // the context of the frame's draw
    StaticMeshDocument m_document;
    bool m_skeletonEditRequest = false;
    int m_selectedSocket = -1;
    std::vector<std::string> m_savedModels;  // whose placements re-import at the next frame
    EditorContext* m_drawContext = nullptr;  // the context of the frame being drawn

    // The preview: the model as the engine imports it from the saved settings.
    bool m_reloadPreview = false;
    std::shared_ptr<const rhi::ModelData> m_openedModel;  // read on opening, until the preview takes it
    uint32_t m_previewMesh = rhi::kNoPreviewId;
    uint32_t m_previewMaterial = rhi::kNoPreviewId;
    glm::vec4 m_previewTint{1.0f};
    glm::vec3 m_previewMin{0.0f}, m_previewMax{0.0f};
    uint32_t m_previewLods[4] = {rhi::kNoPreviewId, rhi::kNoPreviewId, rhi::kNoPreviewId, rhi::kNoPreviewId};
    uint32_t m_previewLodCount = 0;
    rhi::MeshSections m_previewSections;  // a model drawn in sections, one texture each
    int m_previewLod = 0;
    bool m_showSockets = false, m_showBounds = false;
    MeshPreviewOrbit m_orbit;
    char m_materialBuffer[192] = {};
    char m_socketNameBuffer[64] = {};
    int m_socketNameFor = -2;  // the socket the name buffer was filled from
};

}  // namespace zorv::editor
