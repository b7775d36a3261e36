#include "editor/content/StaticMeshEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/asseteditors/PreviewEditorLayout.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/shell/asseteditors/AssetFileDialog.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/SkeletonAsset.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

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
    m_previewMesh = m_previewMaterial = kNoPreviewId;
    m_previewTint = glm::vec4(1.0f);
    m_previewMin = m_previewMax = glm::vec3(0.0f);
    for (uint32_t& lod : m_previewLods) lod = kNoPreviewId;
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
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: could not load the model '{}'", modelPath);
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
    core::Log<"Editor">(LogLevel::Info, "StaticMeshEditor: opened '{}' ({} verts, {} tris)", modelPath, m_vertexCount,
                        m_triangleCount);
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
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: '{}' {}; Save will not replace it", sidecar, problem);
    } else {
        m_working = read;
        if (!problem.empty()) core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: '{}': {}; the default is used", sidecar, problem);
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
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: cannot look for '{}': {}", sidecar, ec.message());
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
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: '{}' was not readable when opened; not overwritten", sidecar);
        return false;
    }
    if (!(own ? SaveToFile(target) : rhi::SaveMeshSettings(target, m_working))) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: could not write '{}'", sidecar);
        return false;
    }
    if (!own) {
        core::Log<"Editor">(LogLevel::Info, "StaticMesh: saved '{}'", sidecar);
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

void StaticMeshEditor::Draw(EditorContext& context, ui::Gui& gui) {
    m_frameContext = &context;
    // The answer to a close question first, then Draw(gui).
    AssetEditorScreen::Draw(context, gui);
    m_frameContext = nullptr;
    // Before the next frame's preview import, which then reads the saved settings afresh.
    if (core::World* world = context.World()) ReimportPlacements(*world);
}

void StaticMeshEditor::Draw(ui::Gui& gui) {
    if (m_frameContext) Draw(*m_frameContext, gui, true);
}

bool StaticMeshEditor::TakeSkeletonEditRequest() {
    const bool requested = m_skeletonEditRequest;
    m_skeletonEditRequest = false;
    return requested;
}

bool StaticMeshEditor::PreviewIsCurrent() const {
    return !HasUnsavedSettings() && m_previewMesh != kNoPreviewId && m_previewLodCount == m_working.lods.size() + 1;
}

uint32_t StaticMeshEditor::LodTriangles(EditorContext* context, size_t index) const {
    if (context && PreviewIsCurrent() && index + 1 < m_previewLodCount) {
        const EditorEngineServices& engine = context->Engine();
        // Imported meshes carry both faces of every triangle.
        if (const uint32_t indices = engine.renderer ? engine.renderer->MeshIndexCount(m_previewLods[index + 1]) : 0u; indices != 0)
            return indices / 6;
    }
    return EstimatedLodTriangles(index);
}

void StaticMeshEditor::ReloadPreview(EditorContext& context) {
    m_reloadPreview = false;
    m_previewMesh = kNoPreviewId;
    m_previewSections = rhi::MeshSections();
    if (Path().empty() || !m_loaded) return;
    // The model read on opening serves the preview once; a later reload (new settings) reads it afresh.
    const std::shared_ptr<const rhi::ModelData> read = std::move(m_openedModel);
    m_openedModel.reset();
    RenderService* renderer = context.Engine().renderer.get();
    const std::optional<PreviewImport> imported = renderer ? renderer->ImportPreviewModel(Path(), read.get()) : std::nullopt;
    if (!imported) return;
    const rhi::ImportedModelMesh& model = imported->model;
    m_previewMesh = model.meshID;
    m_previewMaterial = model.textureID == 0 ? kNoPreviewId : model.textureID;
    m_previewTint = imported->tint;
    m_previewMin = model.boundsMin;
    m_previewMax = model.boundsMax;
    m_previewLodCount = std::min(model.lodGroup.levelCount, 4u);
    for (uint32_t i = 0; i < 4; ++i) m_previewLods[i] = i < m_previewLodCount ? model.lodGroup.levels[i].meshID : kNoPreviewId;
    m_previewSections = model.sections;
    m_previewSections.count = std::min(m_previewSections.count, rhi::kMaxMeshSections);
    if (m_previewLod < 0 || static_cast<uint32_t>(m_previewLod) >= m_previewLodCount) m_previewLod = 0;
}

void StaticMeshEditor::Orbit(float yawDelta, float pitchDelta, float wheel) { m_orbit.Orbit(yawDelta, pitchDelta, wheel); }

namespace {
struct OrbitFrame {
    glm::vec3 centre{0.0f};
    float radius = 0.05f;
    float distance = 0.0f;
};
OrbitFrame OrbitOf(const glm::vec3& lo, const glm::vec3& hi, float zoom) {
    OrbitFrame frame;
    frame.centre = (lo + hi) * 0.5f;
    frame.radius = std::max(glm::length(hi - lo) * 0.5f, 0.05f);
    frame.distance = frame.radius * 2.6f * zoom;
    return frame;
}
}  // namespace

MeshPreviewRequest StaticMeshEditor::MakePreviewRequest(float x, float y, float w, float h) const {
    const OrbitFrame orbit = OrbitOf(m_previewMin, m_previewMax, m_orbit.zoom);
    MeshPreviewRequest request;
    request.enabled = true;
    const bool lod = m_previewLod > 0 && static_cast<uint32_t>(m_previewLod) < m_previewLodCount;
    request.meshId = lod ? m_previewLods[m_previewLod] : m_previewMesh;
    request.materialId = m_previewMaterial;
    request.tint = m_previewTint;
    // Each section at the LOD shown, as the level draws the model.
    const uint32_t level = lod ? static_cast<uint32_t>(m_previewLod) : 0u;
    for (uint32_t k = 0; k < m_previewSections.count; ++k) {
        const rhi::MeshSection& section = m_previewSections.sections[k];
        if (section.meshIDs[level] != kNoPreviewId) request.parts.push_back({section.meshIDs[level], section.textureID});
    }
    m_orbit.PlaceCamera(request, orbit.centre, orbit.radius, orbit.distance, x, y, w, h);
    return request;
}

std::vector<DebugLine> StaticMeshEditor::PreviewLines() const {
    std::vector<DebugLine> lines;
    const float r = OrbitOf(m_previewMin, m_previewMax, m_orbit.zoom).radius;
    if (m_showSockets) {
        for (size_t i = 0; i < m_working.sockets.size(); ++i) {
            const float length = r * 0.15f * (static_cast<int>(i) == m_selectedSocket ? 1.6f : 1.0f);
            const glm::mat4 m = rhi::GetMeshSocketMatrix(m_working.sockets[i]);
            const glm::vec3 origin(m[3]);
            lines.push_back({origin, origin + length * glm::vec3(m[0]), {1.0f, 0.3f, 0.3f, 1.0f}});
            lines.push_back({origin, origin + length * glm::vec3(m[1]), {0.3f, 1.0f, 0.3f, 1.0f}});
            lines.push_back({origin, origin + length * glm::vec3(m[2]), {0.3f, 0.3f, 1.0f, 1.0f}});
        }
    }
    if (m_showBounds) {
        const glm::vec3 lo = m_previewMin, hi = m_previewMax;
        const glm::vec4 colour{1.0f, 0.85f, 0.2f, 1.0f};
        auto corner = [&](int i) { return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z); };
        // Bottom face, top face, then the verticals.
        const int edges[12][2] = {{0, 1}, {1, 5}, {5, 4}, {4, 0}, {2, 3}, {3, 7}, {7, 6}, {6, 2}, {0, 2}, {1, 3}, {5, 7}, {4, 6}};
        for (const auto& e : edges) lines.push_back({corner(e[0]), corner(e[1]), colour});
    }
    return lines;
}

void StaticMeshEditor::DrawMenuBar(ui::Gui& gui) {
    // The buttons end by the right edge; the title gives up its middle to them.
    const float buttonsX = HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth - 345.0f, 0.0f,
                                          {{"Open...", 0.0f}, {"Save", 60.0f}, {"Reimport", 0.0f}, {"Close", 60.0f}});
    const float titleRoom = buttonsX - gui.style.windowPaddingX - gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, WindowTitle(), std::strlen("Static Mesh Editor | "), titleRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Open...", 0.0f, 24.0f)) {
        const std::string chosen =
            AskAssetFilePath({false, {{"Models", "*.gltf;*.glb;*.obj;*.fbx"}, {"All Files", "*.*"}}, ".", "Open Model", {}});
        // Asks first over unsaved settings edits.
        if (!chosen.empty()) (void)RequestOpen(core::MakeCwdRelativePath(chosen));
    }
    gui.SameLine();
    if (HeaderButton(gui, "Save", 60.0f, 24.0f) && !Path().empty()) (void)Save({});
    gui.SameLine();
    if (HeaderButton(gui, "Reimport", 0.0f, 24.0f)) Reimport();
    gui.SameLine();
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) {
        SyncDirty();
        (void)RequestClose();
    }
    gui.Separator();
}

void StaticMeshEditor::DrawModelSummary(ui::Gui& gui) {
    gui.Text("Model");
    if (Path().empty()) return;
    gui.TextDisabled(Path());
    if (!m_loaded) return;
    char line[128];
    std::snprintf(line, sizeof(line), "%u vertices, %u triangles", m_vertexCount, m_triangleCount);
    gui.TextWrapped(line);
    std::snprintf(line, sizeof(line), "%u mesh%s, %zu material%s", m_meshCount, m_meshCount == 1 ? "" : "es",
                  m_materialNames.size(), m_materialNames.size() == 1 ? "" : "s");
    gui.TextWrapped(line);
    for (const std::string& label : m_materialNames) gui.TextDisabled("  " + label);
    if (m_boneCount == 0) return;
    std::snprintf(line, sizeof(line), "Skeleton: %u bones, %zu clip%s", m_boneCount, m_clipNames.size(),
                  m_clipNames.size() == 1 ? "" : "s");
    gui.Text(line);
    for (const std::string& clip : m_clipNames) gui.TextDisabled("  " + clip);
    if (gui.SizedButton("Edit Skeleton", {0.0f, 22.0f})) m_skeletonEditRequest = true;
}

void StaticMeshEditor::DrawImportSettings(ui::Gui& gui) {
    if (Path().empty()) return;
    if (gui.CollapsingHeader("Import", 1)) {
        float scale = m_working.importScale;
        const std::string scaleField = SideFieldLabel(gui, "Import Scale", SideFieldRow::LabelShare);
        if (gui.DragFloat(scaleField, &scale, 0.001f, 0.0001f, 1000.0f) && scale > 0.0f) m_working.importScale = scale;
        if (SideButton(gui, "cm -> m (0.01)", false)) m_working.importScale = 0.01f;
        if (SideButton(gui, "1.0", true)) m_working.importScale = 1.0f;
        const glm::vec3 size = (m_boundsMax - m_boundsMin) * m_working.importScale;
        char line[96];
        std::snprintf(line, sizeof(line), "Size: %.3f x %.3f x %.3f m", static_cast<double>(size.x),
                      static_cast<double>(size.y), static_cast<double>(size.z));
        SideHint(gui, line);
    }
    if (gui.CollapsingHeader("Material", 1)) {
        // The field shows the working material until the user types into it.
        const std::string field = SideFieldLabel(gui, "Material##sm", SideFieldRow::Whole);
        if (!gui.IsActiveId(gui.GetId(field))) {
            std::snprintf(m_materialBuffer, sizeof(m_materialBuffer), "%s", m_working.material.c_str());
        }
        if (gui.InputText(field, m_materialBuffer, sizeof(m_materialBuffer))) m_working.material = m_materialBuffer;
        if (SideButton(gui, "Pick...", false)) {
            const std::string chosen =
                AskAssetFilePath({false, {{"Materials", "*.zorvmat;*.matinst"}, {"All Files", "*.*"}}, ".", "Material", {}});
            if (!chosen.empty()) m_working.material = core::MakeCwdRelativePath(chosen);
        }
        if (SideButton(gui, "Clear##mat", true)) m_working.material.clear();
        SideHint(gui, "Used by every placement that has no Material of its own.");
    }
    DrawLodSection(gui);
    if (m_selectedSocket < 0 || static_cast<size_t>(m_selectedSocket) >= m_working.sockets.size()) return;
    if (!gui.CollapsingHeader("Selected Socket", 1)) return;
    rhi::MeshSocket& socket = m_working.sockets[static_cast<size_t>(m_selectedSocket)];
    const std::string nameField = SideFieldLabel(gui, "Name##sock", SideFieldRow::Whole);
    if (m_socketNameFor != m_selectedSocket || !gui.IsActiveId(gui.GetId(nameField))) {
        std::snprintf(m_socketNameBuffer, sizeof(m_socketNameBuffer), "%s", socket.name.c_str());
        m_socketNameFor = m_selectedSocket;
    }
    // 63 characters at most; an emptied field keeps the old name.
    if (gui.InputText(nameField, m_socketNameBuffer, sizeof(m_socketNameBuffer)) && m_socketNameBuffer[0] != '\0') {
        socket.name = m_socketNameBuffer;
    }
    (void)gui.DragFloat3(SideFieldLabel(gui, "Position", SideFieldRow::LabelShare), &socket.position.x, 0.01f);
    (void)gui.DragFloat3(SideFieldLabel(gui, "Rotation", SideFieldRow::LabelShare), &socket.rotation.x, 1.0f, -360.0f, 360.0f);
}

void StaticMeshEditor::DrawPreviewOverlay(ui::Gui& gui, const ui::Rect& rect) {
    const ui::GuiInput& in = gui.input;
    m_orbit.FollowPointer(gui, in.mouseX >= rect.x && in.mouseX < rect.x + rect.w && in.mouseY >= rect.y && in.mouseY < rect.y + rect.h);
    gui.Begin("##SM_Preview", {rect.x + 8.0f, rect.y + 8.0f, std::max(rect.w - 16.0f, 1.0f), 60.0f}, 1 | 2 | 4);
    if (Path().empty()) {
        gui.TextDisabled("No model open. Double-click a model in the Content Browser, or use Open...");
    } else if (!m_loaded) {
        gui.TextColored({1.0f, 0.5f, 0.4f, 1.0f}, "The model did not load (see the Output Log).");
    } else {
        (void)gui.Checkbox("Sockets##prv", &m_showSockets);
        gui.SameLine();
        (void)gui.Checkbox("Bounds##prv", &m_showBounds);
        if (m_previewLodCount > 1) {
            static const char* const kLods[] = {"LOD 0", "LOD 1", "LOD 2", "LOD 3"};
            gui.SameLine();
            gui.SetNextItemWidth(90.0f);
            int32_t lod = m_previewLod;
            if (gui.Combo("##prvlod", &lod, kLods, static_cast<int32_t>(m_previewLodCount))) m_previewLod = lod;
        }
        if (HasUnsavedSettings()) {
            gui.SameLineAt(rect.x + 8.0f);
            gui.TextDisabled("The preview shows the saved Import Scale and Material; Save to update it.");
        }
    }
    gui.End();
}

void StaticMeshEditor::Draw(EditorContext& context, ui::Gui& gui, bool fillPreview) {
    if (!IsOpen()) return;
    SyncDirty();
    m_drawContext = &context;
    if (m_reloadPreview) ReloadPreview(context);
    const auto summaryAndSockets = [&] {
        DrawModelSummary(gui);
        gui.Separator();
        DrawSocketList(gui);
    };
    // No background: the preview between the panes is the renderer's picture.
    const ui::Rect preview = DrawPreviewEditorLayout(gui, "##StaticMeshEditor", 32.0f, [&] { DrawMenuBar(gui); }, "##SM_Left",
                                                     summaryAndSockets, "##SM_Details", [&] { DrawImportSettings(gui); });
    DrawPreviewOverlay(gui, preview);
    if (fillPreview && m_previewMesh != kNoPreviewId) {
        MeshPreviewRequest& record = context.AssetEditors().meshPreview;
        record = MakePreviewRequest(preview.x, preview.y, preview.w, preview.h);
        record.lines = PreviewLines();
    }
    m_drawContext = nullptr;
}

void StaticMeshEditor::DrawSocketList(ui::Gui& gui) {
    gui.Text("Sockets");
    if (Path().empty()) return;
    for (size_t i = 0; i < m_working.sockets.size(); ++i) {
        const std::string label = m_working.sockets[i].name + "##sock" + std::to_string(i);
        if (gui.Selectable(label, m_selectedSocket == static_cast<int>(i))) m_selectedSocket = static_cast<int>(i);
    }
    if (SideButton(gui, "+ Add Socket", false)) AddSocket();
    if (SideButton(gui, "- Remove##sock", true)) RemoveSelectedSocket();
    SideHint(gui, "Games read them with zorv.getSocket(entity, name).");
}

void StaticMeshEditor::DrawLodSection(ui::Gui& gui) {
    if (!gui.CollapsingHeader("LODs")) return;
    char line[96];
    std::snprintf(line, sizeof(line), "LOD 0: %u triangles (the model)", m_triangleCount);
    gui.Text(line);
    const char* prefix = PreviewIsCurrent() && m_drawContext ? "" : "~";
    int remove = -1;
    for (size_t k = 0; k < m_working.lods.size(); ++k) {
        rhi::MeshLodSetting& lod = m_working.lods[k];
        gui.PushId(static_cast<int>(k) + 100);
        std::snprintf(line, sizeof(line), "LOD %u: %s%u triangles", static_cast<unsigned>(k + 1), prefix,
                      LodTriangles(m_drawContext, k));
        gui.Text(line);
        (void)gui.SliderFloat("Triangles %", &lod.reduction, 0.01f, 1.0f);
        (void)gui.SliderFloat("Screen Size", &lod.screenSize, 0.0f, 1.0f);
        if (gui.SizedButton("Remove", {0.0f, 20.0f})) remove = static_cast<int>(k);
        gui.PopId();
    }
    if (remove >= 0) (void)RemoveLod(static_cast<size_t>(remove));
    if (gui.SizedButton("Default LODs", {0.0f, 22.0f})) SetDefaultLods();
    gui.SameLine();
    if (gui.SizedButton("+ LOD", {0.0f, 22.0f})) (void)AddLod();
    gui.SameLine();
    if (gui.SizedButton("Clear##lods", {0.0f, 22.0f})) ClearLods();
    gui.TextDisabled("A LOD is used once the model covers less than its screen size.");
}

std::vector<EditorConsoleCommand> StaticMeshEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto number = [](const std::string& text, float& out) { return ParseConsoleFloat(text, out); };
    auto hasModel = [this] { return IsOpen() && !Path().empty(); };
    // Only with a path; a bare open is any other word.
    auto open = [this, hasModel](const Call& call) -> std::string {
        if (call.args.size() < 2) return hasModel() ? call.usage : std::string("no model is open");
        (void)Open(call.context, call.Rest(), false);
        char read[96];
        std::snprintf(read, sizeof(read), " (%zu LODs, scale %g)", m_saved.lods.size(), static_cast<double>(m_saved.importScale));
        return "opened " + Path() + read;
    };
    auto scale = [this, number](const Call& call) -> std::string {
        float a = 0.0f;
        if (call.args.size() != 2 || !number(call.args[1], a)) return call.usage;
        if (a <= 0.0f) return "the scale must be above 0";
        m_working.importScale = a;
        return "scale set";
    };
    auto material = [this](const Call& call) {
        m_working.material = call.Rest();
        return std::string("material set");
    };
    auto lod = [this, number](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        float a = 0.0f, b = 0.0f;
        if (args.size() == 2) {
            if (args[1] == "add") return AddLod() ? "lod added" : "three LODs at most";
            if (args[1] == "default") {
                SetDefaultLods();
                return "default lods";
            }
            if (args[1] == "clear") {
                ClearLods();
                return "lods cleared";
            }
        }
        if (args.size() == 3 && args[1] == "remove" && number(args[2], a))
            return a >= 1.0f && RemoveLod(static_cast<size_t>(a) - 1) ? "lod removed" : "no such lod";
        if (args.size() == 5 && args[1] == "set" && number(args[2], a) && a >= 1.0f) {
            const size_t k = static_cast<size_t>(a) - 1;
            if (k >= m_working.lods.size() || !number(args[3], a) || !number(args[4], b)) return "no such lod";
            // The panel's slider ranges.
            m_working.lods[k] = {std::clamp(a, 0.01f, 1.0f), std::clamp(b, 0.0f, 1.0f)};
            return "lod set";
        }
        return call.usage;
    };
    auto socket = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        if (call.args[1] == "add") {
            AddSocket();
            return "added " + m_working.sockets.back().name;
        }
        if (call.args[1] == "remove") {
            const size_t before = m_working.sockets.size();
            RemoveSelectedSocket();
            return m_working.sockets.size() < before ? "socket removed" : "no socket selected";
        }
        return call.usage;
    };
    auto save = [this](const Call& call) {
        const bool saved = Save(call.Rest());
        if (core::World* world = call.context.World()) ReimportPlacements(*world);
        return std::string(saved ? "saved" : "not saved");
    };
    auto reimport = [this](const Call& call) {
        Reimport();
        if (core::World* world = call.context.World()) ReimportPlacements(*world);
        return "reimported " + Path();
    };
    auto close = [this](const Call&) {
        SyncDirty();
        return RequestCloseReply();
    };
    auto preview = [this, number](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        float a = 0.0f, b = 0.0f;
        if (args.size() == 3 && (args[1] == "sockets" || args[1] == "bounds") && (args[2] == "on" || args[2] == "off")) {
            if (args[1] == "sockets") SetShowSockets(args[2] == "on");
            else SetShowBounds(args[2] == "on");
            return args[1] + " " + args[2];
        }
        if (args.size() == 3 && args[1] == "lod" && number(args[2], a)) {
            if (a < 0.0f || a >= static_cast<float>(m_previewLodCount)) return "no such preview lod";
            m_previewLod = static_cast<int>(a);
            return "preview lod " + args[2];
        }
        float wheel = 0.0f;
        if ((args.size() == 4 || args.size() == 5) && args[1] == "orbit" && number(args[2], a) && number(args[3], b) &&
            (args.size() == 4 || number(args[4], wheel))) {
            Orbit(a, b, wheel);
        } else if (args.size() != 1) {
            return call.usage;
        }
        if (m_previewMesh == kNoPreviewId) return "no preview";
        char text[320];
        std::snprintf(text, sizeof(text), "preview mesh %u, lod %d of %u, yaw %g pitch %g zoom %g, %zu lines, bounds %g %g %g .. %g %g %g",
                      m_previewMesh, m_previewLod, m_previewLodCount, static_cast<double>(m_orbit.yaw), static_cast<double>(m_orbit.pitch),
                      static_cast<double>(m_orbit.zoom), PreviewLines().size(), static_cast<double>(m_previewMin.x),
                      static_cast<double>(m_previewMin.y), static_cast<double>(m_previewMin.z), static_cast<double>(m_previewMax.x),
                      static_cast<double>(m_previewMax.y), static_cast<double>(m_previewMax.z));
        return text;
    };
    AssetEditorVerbTable table{
        "editor.staticmesh",
        "Edit the model's settings as the Static Mesh Editor does: editor.staticmesh open|scale|material|lod|socket|save|reimport|close.",
        "no model is open",
        {{"open", "<path>", open, true},
         {"scale", "<v>", scale},
         {"material", "[path]", material},
         {"lod", "add|default|clear", lod},
         {"lod", "remove <n>", {}},
         {"lod", "set <n> <reduction> <screen size>", {}},
         {"socket", "add|remove", socket},
         {"save", "[path]", save},
         {"reimport", "", reimport},
         {"close", "", close},
         {"preview", "", preview},
         {"preview", "lod <n>", {}},
         {"preview", "orbit <yaw> <pitch> [wheel]", {}},
         {"preview", "sockets|bounds on|off", {}}}};
    return {AssetEditorVerbCommand(std::move(table), hasModel)};
}

}  // namespace zorv::editor
