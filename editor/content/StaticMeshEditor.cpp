// The Static Mesh Editor's document: a model's settings sidecar read, edited
// (scale, material, LODs, sockets), saved and reimported.

#include "editor/content/StaticMeshEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <system_error>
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
#include "rhi/assets/ModelLoader.h"

namespace zorv::editor {

namespace {
constexpr std::string_view kSidecarEnding = ".meshsettings";

// A path that is only the ending names no model of its own.
std::string StaticMeshModelOf(const std::string& path) {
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

void StaticMeshEditor::Update(EditorContext& context) {
    if (!TakeSkeletonEditRequest()) return;
    // The model's skeleton sidecar; the skeleton editor builds it from the model while it does not exist.
    (void)context.OpenAsset(rhi::GetSkeletonAssetPath(Path()), false);
}

using core::LogLevel;

void StaticMeshEditor::Open(const std::string& path) { AssetEditorScreen::Open(StaticMeshModelOf(path)); }

std::string StaticMeshEditor::DocumentFile(const std::string& path) const { return rhi::GetMeshSettingsPath(path); }

bool StaticMeshEditor::OpenInPlace(const std::string& path) {
    const std::string model = StaticMeshModelOf(path);
    if (platform::PathExists(DocumentFile(model))) return LoadFromFile(model);
    Open(model);
    return true;
}

void StaticMeshEditor::NewDocument() {
    // No sidecar on the disk: what the engine takes for the model.
    if (!Path().empty()) {
        (void)ReloadMeshSettings(Path());
        return;
    }
    m_sidecarUnreadable = false;
    m_working = m_saved = rhi::MeshSettings{};
}

bool StaticMeshEditor::ReadDocument(const std::string& file, const std::string& bytes, std::string&) {
    // Read afresh, so the engine's copy of the settings is too.
    rhi::InvalidateMeshSettings(StaticMeshModelOf(file));
    TakeMeshSettingsText(file, bytes);
    return true;
}

bool StaticMeshEditor::RestoreDocument(const std::string& bytes) {
    rhi::MeshSettings read;
    if (!rhi::ParseMeshSettings(bytes, read, nullptr)) return false;
    m_working = read;
    return true;
}

bool StaticMeshEditor::WriteDocument(std::string& bytes, std::string&) const {
    bytes = rhi::MeshSettingsToJson(m_working) + "\n";
    return true;
}

bool StaticMeshEditor::CanSave(std::string& why) const {
    if (!m_sidecarUnreadable) return true;
    why = "'" + rhi::GetMeshSettingsPath(Path()) + "' was not readable when opened; not overwritten";
    return false;
}

// Opened or loaded: the model's summary and the view afresh; the settings are already read.
void StaticMeshEditor::OnOpened() {
    const std::string& modelPath = Path();
    m_loaded = false;
    m_vertexCount = m_triangleCount = m_meshCount = m_boneCount = 0;
    m_materialNames.clear();
    m_clipNames.clear();
    m_skeletonEditRequest = false;
    m_boundsMin = m_boundsMax = glm::vec3(0.0f);
    m_selectedSocket = -1;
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
    m_socketNameFor = -2;
    m_reloadPreview = true;
    m_openedModel.reset();
    if (modelPath.empty()) return;
    auto opened = std::make_shared<rhi::ModelData>(rhi::LoadModel(modelPath));
    const rhi::ModelData& model = *opened;
    m_loaded = model.loaded;
    if (!m_loaded) {
        // The settings stay editable: they may be what keeps the model from importing.
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: could not load the model '{}'",
                            core::LoggedName(modelPath));
        return;
    }
    bool first = true;
    for (const rhi::ModelMesh& mesh : model.meshes) {
        for (const rhi::Vertex& v : mesh.mesh.vertices) {
            m_boundsMin = first ? v.position : glm::min(m_boundsMin, v.position);
            m_boundsMax = first ? v.position : glm::max(m_boundsMax, v.position);
            first = false;
        }
        m_vertexCount += static_cast<uint32_t>(mesh.mesh.vertices.size());
        m_triangleCount += static_cast<uint32_t>(mesh.mesh.indices.size() / 3);
    }
    m_meshCount = static_cast<uint32_t>(model.meshes.size());
    m_boneCount = model.hasSkeleton ? model.skeleton.boneCount : 0;
    for (const rhi::ModelMaterial& material : model.materials) {
        std::string label = material.name.empty() ? std::string("(unnamed)") : material.name;
        if (!material.albedoTexture.empty()) label += " (" + std::filesystem::path(material.albedoTexture).filename().string() + ")";
        m_materialNames.push_back(std::move(label));
    }
    for (const rhi::AnimationClip& clip : model.clips) m_clipNames.push_back(clip.name);
    m_openedModel = std::move(opened);
    core::Log<"Editor">(LogLevel::Info, "StaticMeshEditor: opened '{}' ({} verts, {} tris)",
                        core::LoggedName(modelPath), m_vertexCount, m_triangleCount);
}

void StaticMeshEditor::TakeMeshSettingsText(const std::string& sidecar, const std::optional<std::string>& text) {
    m_working = rhi::MeshSettings{};
    m_sidecarUnreadable = false;
    // The renderer takes the defaults for what it cannot read; the user is told why here.
    rhi::MeshSettings read;
    std::string problem = "cannot be read";
    if (text && text->empty()) {
        m_saved = m_working;
        return;
    }
    if (!text || !rhi::ParseMeshSettings(*text, read, &problem)) {
        m_sidecarUnreadable = true;
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: '{}' {}; Save will not replace it",
                            core::LoggedName(sidecar), core::LoggedName(problem));
    } else {
        m_working = read;
        if (!problem.empty())
            core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: '{}': {}; the default is used",
                                core::LoggedName(sidecar), core::LoggedName(problem));
    }
    m_saved = m_working;
}

bool StaticMeshEditor::ReloadMeshSettings(const std::string& modelPath) {
    rhi::InvalidateMeshSettings(modelPath);
    m_working = rhi::GetMeshSettings(modelPath);
    m_saved = m_working;
    m_sidecarUnreadable = false;
    const std::string sidecar = rhi::GetMeshSettingsPath(modelPath);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(sidecar, ec);
    if (ec && status.type() != std::filesystem::file_type::not_found) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: cannot look for '{}': {}", core::LoggedName(sidecar),
                            ec.message());
        return false;
    }
    if (!std::filesystem::exists(status)) return false;
    const rhi::MeshSettings engine = m_working;
    TakeMeshSettingsText(sidecar, platform::ReadRegularFile(sidecar));
    // An unreadable sidecar leaves what the engine takes for it.
    if (m_sidecarUnreadable) m_working = m_saved = engine;
    return true;
}

void StaticMeshEditor::NoteMeshSettingsSaved(const std::string& modelPath) {
    m_savedModels.push_back(modelPath);
    AssetReferenceGraph::Instance().SetReferences(core::MakeCwdRelativePath(rhi::GetMeshSettingsPath(modelPath)),
                                                  m_working.material.empty() ? std::vector<std::string>()
                                                                             : std::vector<std::string>{m_working.material});
}

void StaticMeshEditor::OnSaved() {
    core::Log<"Editor">(LogLevel::Info, "StaticMesh: saved '{}'", rhi::GetMeshSettingsPath(Path()));
    rhi::InvalidateMeshSettings(Path());
    m_saved = m_working;
    m_reloadPreview = true;
    NoteMeshSettingsSaved(Path());
}

bool StaticMeshEditor::Save(const std::string& path) {
    const std::string target = path.empty() ? Path() : path;
    if (target.empty()) return false;
    const std::string sidecar = rhi::GetMeshSettingsPath(target);
    const bool own = target == Path();
    if (own && m_sidecarUnreadable) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: '{}' was not readable when opened; not overwritten",
                            core::LoggedName(sidecar));
        return false;
    }
    if (!(own ? SaveToFile(target) : rhi::SaveMeshSettings(target, m_working))) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: could not write '{}'", core::LoggedName(sidecar));
        return false;
    }
    if (!own) {
        core::Log<"Editor">(LogLevel::Info, "StaticMesh: saved '{}'", core::LoggedName(sidecar));
        NoteMeshSettingsSaved(target);
        NotifyAssetFileSaved(sidecar);
    }
    return true;
}

void StaticMeshEditor::SyncDirty() {
    if (HasUnsavedSettings() == IsDirty()) return;
    if (HasUnsavedSettings()) MarkDirty();
    else MarkClean();
}

bool StaticMeshEditor::AddLod() {
    std::vector<rhi::MeshLodSetting>& lods = m_working.lods;
    if (lods.size() >= 3) return false;
    lods.push_back(lods.empty() ? rhi::MeshLodSetting{0.5f, 0.3f}
                                : rhi::MeshLodSetting{lods.back().reduction * 0.5f, lods.back().screenSize * 0.5f});
    return true;
}

bool StaticMeshEditor::RemoveLod(size_t index) {
    if (index >= m_working.lods.size()) return false;
    m_working.lods.erase(m_working.lods.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void StaticMeshEditor::AddSocket() {
    std::vector<rhi::MeshSocket>& sockets = m_working.sockets;
    std::string name;
    for (size_t n = sockets.size();; ++n) {
        name = "Socket_" + std::to_string(n);
        if (!m_working.FindSocket(name)) break;
    }
    const glm::vec3 top{(m_boundsMin.x + m_boundsMax.x) * 0.5f, m_boundsMax.y, (m_boundsMin.z + m_boundsMax.z) * 0.5f};
    sockets.push_back({name, top * m_working.importScale, glm::vec3(0.0f)});
    m_selectedSocket = static_cast<int>(sockets.size()) - 1;
}

void StaticMeshEditor::RemoveSelectedSocket() {
    std::vector<rhi::MeshSocket>& sockets = m_working.sockets;
    if (m_selectedSocket < 0 || static_cast<size_t>(m_selectedSocket) >= sockets.size()) return;
    sockets.erase(sockets.begin() + m_selectedSocket);
    m_selectedSocket = std::min(m_selectedSocket, static_cast<int>(sockets.size()) - 1);
}

uint32_t StaticMeshEditor::EstimatedLodTriangles(size_t index) const {
    if (index >= m_working.lods.size()) return 0;
    return static_cast<uint32_t>(static_cast<double>(m_triangleCount) * static_cast<double>(m_working.lods[index].reduction));
}

std::string StaticMeshEditor::WindowTitle() const {
    const std::string name = Path().empty() ? std::string("(no model)") : std::filesystem::path(Path()).filename().string();
    return "Static Mesh Editor | " + name + (HasUnsavedSettings() ? " *" : "");
}

void StaticMeshEditor::Reimport() {
    if (Path().empty()) return;
    const rhi::MeshSettings kept = m_working;
    const std::string model = Path();
    std::vector<std::string> saved = std::move(m_savedModels);
    Open(model);
    m_savedModels = std::move(saved);
    m_savedModels.push_back(model);
    m_working = kept;
    SyncDirty();
}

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
