// The Static Mesh Editor: its document opened, read, saved and reimported
// through the screen's file handling, and the placed copies it re-imports.

#include "editor/content/StaticMeshEditor.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/SkeletonAsset.h"

namespace zorv::editor {

namespace {
constexpr std::string_view kSidecarEnding = ".meshsettings";

// A path that is only the ending names no model of its own.
std::string StaticMeshModelOf(const std::string& path) {
    // "chair.fbx.meshsettings" gives "chair.fbx", so a model and its sidecar open the same
    // document.
    if (path.size() > kSidecarEnding.size() && path.ends_with(kSidecarEnding)) return path.substr(0, path.size() - kSidecarEnding.size());
    return path;
}
}  // namespace

bool StaticMeshEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    // Created: the model's settings file is written at once.
    if (!AssetEditorScreen::Open(context, StaticMeshModelOf(path), saveAfterOpen)) return false;
    context.Toasts().SetStatusMessage("Opened " + path);
    return true;
}

// Taking the request also clears it, so one click opens the skeleton once and not in each frame.
void StaticMeshEditor::Update(EditorContext& context) {
    if (!TakeSkeletonEditRequest()) return;
    // The model's skeleton sidecar; the skeleton editor builds it from the model while it does not exist.
    (void)context.OpenAsset(rhi::GetSkeletonAssetPath(Path()), false);
}

using core::LogLevel;

void StaticMeshEditor::Open(const std::string& path) { AssetEditorScreen::Open(StaticMeshModelOf(path)); }

std::string StaticMeshEditor::DocumentFile(const std::string& path) const { return rhi::GetMeshSettingsPath(path); }

// With a sidecar on the disk the result is that of loading it. Without one the model opens by the
// plain route and this returns true, even if the model itself then fails to load.
bool StaticMeshEditor::OpenInPlace(const std::string& path) {
    const std::string model = StaticMeshModelOf(path);
    if (platform::PathExists(DocumentFile(model))) return LoadFromFile(model);
    Open(model);
    return true;
}

// With a model in front the settings are the engine's for that model; whether a sidecar exists
// makes no difference here, so the result is dropped. Plain defaults are for the screen without a
// model.
void StaticMeshEditor::NewDocument() {
    // No sidecar on the disk: what the engine takes for the model.
    if (!Path().empty()) {
        (void)ReloadMeshSettings(Path());
        return;
    }
    m_document.New();
}

// Succeeds even for text that is not settings, so the model still opens; the document's unreadable
// mark then makes CanSave refuse. The engine's copy is dropped by model path, hence the ending is
// removed from the file name.
bool StaticMeshEditor::ReadDocument(const std::string& file, const std::string& bytes, std::string&) {
    // Read afresh, so the engine's copy of the settings is too.
    rhi::InvalidateMeshSettings(StaticMeshModelOf(file));
    m_document.Read(file, bytes);
    return true;
}

bool StaticMeshEditor::RestoreDocument(const std::string& bytes) { return m_document.Restore(bytes); }

bool StaticMeshEditor::WriteDocument(std::string& bytes, std::string&) const {
    bytes = m_document.Write();
    return true;
}

// After a failed read the working settings do not reflect the sidecar's contents, so writing them
// would destroy what the user has there.
bool StaticMeshEditor::CanSave(std::string& why) const {
    if (!m_document.Unreadable()) return true;
    why = "'" + rhi::GetMeshSettingsPath(Path()) + "' was not readable when opened; not overwritten";
    return false;
}

// Opened or loaded: the model's summary and the view afresh; the settings are already read.
void StaticMeshEditor::OnOpened() {
    m_skeletonEditRequest = false;
    m_selectedSocket = -1;
    // Drops the re-imports still waiting, which is why Reimport moves this list aside before it
    // opens the model again.
    m_savedModels.clear();
    m_previewMesh = m_previewMaterial = rhi::kNoPreviewId;
    m_previewTint = glm::vec4(1.0f);
    m_previewMin = m_previewMax = glm::vec3(0.0f);
    for (uint32_t& lod : m_previewLods) lod = rhi::kNoPreviewId;
    m_previewLodCount = 0;
    m_previewSections = rhi::MeshSections();
    m_previewLod = 0;
    m_showSockets = m_showBounds = false;
    m_orbit = MeshPreviewOrbit{};
    m_materialBuffer[0] = '\0';
    m_socketNameBuffer[0] = '\0';
    // Neither a socket index nor the -1 of no selection, so the name buffer matches no selection
    // yet.
    m_socketNameFor = -2;
    // Only a flag, because importing the preview needs an editor context and none is passed here.
    m_reloadPreview = true;
    m_openedModel.reset();  // before the next model is read, not both held at once
    m_openedModel = m_document.ReadModel(Path());
}

bool StaticMeshEditor::ReloadMeshSettings(const std::string& modelPath) { return m_document.Reload(modelPath); }

// Queues the model for ReimportPlacements and gives the reference graph the sidecar's current
// material; clearing the material passes an empty list, which the graph needs to hear of as well.
void StaticMeshEditor::NoteMeshSettingsSaved(const std::string& modelPath) {
    m_savedModels.push_back(modelPath);
    AssetReferenceGraph::Instance().SetReferences(core::MakeCwdRelativePath(rhi::GetMeshSettingsPath(modelPath)),
                                                  m_document.References());
}

void StaticMeshEditor::OnSaved() {
    core::Log<"Editor">(LogLevel::Info, "StaticMesh: saved '{}'", rhi::GetMeshSettingsPath(Path()));
    // The engine may still hold the settings from before the save; without this the preview and
    // the placed copies could import with the old ones.
    rhi::InvalidateMeshSettings(Path());
    m_document.MarkSaved();
    m_reloadPreview = true;
    NoteMeshSettingsSaved(Path());
}

// An empty path means the open model. Its own sidecar is written through the screen's file
// handling, while another model's is a plain copy of the working settings and leaves this
// document's modified state alone.
bool StaticMeshEditor::Save(const std::string& path) {
    const std::string target = path.empty() ? Path() : path;
    if (target.empty()) return false;
    const std::string sidecar = rhi::GetMeshSettingsPath(target);
    const bool own = target == Path();
    // The mark concerns the open model's sidecar only, so a copy for another model is still
    // allowed.
    if (own && m_document.Unreadable()) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: '{}' was not readable when opened; not overwritten",
                            core::LoggedName(sidecar));
        return false;
    }
    if (!(own ? SaveToFile(target) : m_document.WriteCopyFor(target))) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: could not write '{}'", core::LoggedName(sidecar));
        return false;
    }
    // A copy does not pass through the screen's save, so its log line, re-import and saved notice
    // are given here.
    if (!own) {
        core::Log<"Editor">(LogLevel::Info, "StaticMesh: saved '{}'", core::LoggedName(sidecar));
        NoteMeshSettingsSaved(target);
        NotifyAssetFileSaved(sidecar);
    }
    return true;
}

void StaticMeshEditor::SyncDirty() { FollowDocumentEdits(HasUnsavedSettings()); }

void StaticMeshEditor::AddSocket() { m_selectedSocket = m_document.AddSocket(); }

// The selection keeps its index, so it falls on the socket that followed, unless the last one was
// removed. With three sockets and index 2 selected it becomes 1; removing the only socket gives
// -1, no selection.
void StaticMeshEditor::RemoveSelectedSocket() {
    if (!m_document.RemoveSocket(m_selectedSocket)) return;
    m_selectedSocket = std::min(m_selectedSocket, static_cast<int>(m_document.working.sockets.size()) - 1);
}

std::string StaticMeshEditor::WindowTitle() const {
    const std::string name = Path().empty() ? std::string("(no model)") : std::filesystem::path(Path()).filename().string();
    return "Static Mesh Editor | " + name + (HasUnsavedSettings() ? " *" : "");
}

// Opening resets the working settings and the list of saved models, so both are set aside first
// and put back after. The model joins the list so that its placed copies import again too. The
// saved settings now come from the disk, and SyncDirty compares the kept edits with them.
void StaticMeshEditor::Reimport() {
    if (Path().empty()) return;
    const rhi::MeshSettings kept = m_document.working;
    const std::string model = Path();
    std::vector<std::string> saved = std::move(m_savedModels);
    Open(model);
    m_savedModels = std::move(saved);
    m_savedModels.push_back(model);
    m_document.working = kept;
    SyncDirty();
}

// A model saved twice stands in the list twice and is merely invalidated again. Clearing the list
// keeps the next frame from repeating the import.
void StaticMeshEditor::ReimportPlacements(core::World& world) {
    for (const std::string& model : m_savedModels) rhi::MeshAsset::Invalidate(world, model);
    m_savedModels.clear();
}

bool StaticMeshEditor::TakeSkeletonEditRequest() {
    const bool requested = m_skeletonEditRequest;
    m_skeletonEditRequest = false;
    return requested;
}

}  // namespace zorv::editor
