#include "editor/content/StaticMeshEditor.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "editor/shell/AssetFileSavedHook.h"
#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorRegistry.h"
#include "platform/FileSystem.h"
#include "rhi/assets/SkeletonAsset.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"

namespace zorv::editor {

bool StaticMeshEditor::Open(EditorContext& context, const std::string& path, bool) {
    Open(path);
    context.SetUiMode(UiMode());
    return true;
}

void StaticMeshEditor::Update(EditorContext& context) {
    if (!TakeSkeletonEditRequest()) return;
    EditorAssetEditor* skeletons = context.Registry().FindAssetEditor(static_cast<uint8_t>(AssetEditorKind::Skeleton));
    if (!skeletons) return;
    // The model's own skeleton file when it has one, else a skeleton built from the model.
    const std::string skeleton = rhi::GetSkeletonAssetPath(m_modelPath);
    (void)skeletons->Open(context, platform::PathExists(skeleton) ? skeleton : m_modelPath, false);
}

using core::LogLevel;

namespace {
constexpr std::string_view kSidecarEnding = ".meshsettings";
}

void StaticMeshEditor::Open(const std::string& path) {
    std::string modelPath = path;
    if (modelPath.ends_with(kSidecarEnding)) modelPath.resize(modelPath.size() - kSidecarEnding.size());
    *this = StaticMeshEditor{};
    m_open = true;
    m_modelPath = modelPath;
    if (modelPath.empty()) return;
    (void)ReloadMeshSettings(modelPath);
    const rhi::ModelData model = rhi::LoadModel(modelPath);
    m_loaded = model.loaded;
    if (!m_loaded) {
        // The settings stay editable: they may be what keeps the model from importing.
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: could not load the model '{}'", modelPath);
        return;
    }
    for (const rhi::ModelMesh& mesh : model.meshes) {
        m_vertexCount += static_cast<uint32_t>(mesh.mesh.vertices.size());
        m_triangleCount += static_cast<uint32_t>(mesh.mesh.indices.size() / 3);
    }
    m_meshCount = static_cast<uint32_t>(model.meshes.size());
    m_boneCount = model.hasSkeleton ? model.skeleton.boneCount : 0;
    for (const rhi::ModelMaterial& material : model.materials) m_materialNames.push_back(material.name);
    for (const rhi::AnimationClip& clip : model.clips) m_clipNames.push_back(clip.name);
    core::Log<"Editor">(LogLevel::Info, "StaticMeshEditor: opened '{}' ({} verts, {} tris)", modelPath, m_vertexCount,
                        m_triangleCount);
}

bool StaticMeshEditor::ReloadMeshSettings(const std::string& modelPath) {
    rhi::InvalidateMeshSettings(modelPath);
    m_working = rhi::GetMeshSettings(modelPath);
    m_saved = m_working;
    const std::string sidecar = rhi::GetMeshSettingsPath(modelPath);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(sidecar, ec);
    if (ec && status.type() != std::filesystem::file_type::not_found) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMeshEditor: cannot look for '{}': {}", sidecar, ec.message());
        return false;
    }
    return std::filesystem::exists(status);
}

bool StaticMeshEditor::SaveSettings() {
    if (m_modelPath.empty()) return false;
    if (!rhi::SaveMeshSettings(m_modelPath, m_working)) {
        core::Log<"Editor">(LogLevel::Error, "StaticMeshEditor: cannot write '{}'", rhi::GetMeshSettingsPath(m_modelPath));
        return false;
    }
    m_saved = m_working;
    core::Log<"Editor">(LogLevel::Info, "StaticMeshEditor: saved '{}'", rhi::GetMeshSettingsPath(m_modelPath));
    NotifyAssetFileSaved(rhi::GetMeshSettingsPath(m_modelPath));
    return true;
}

std::string StaticMeshEditor::WindowTitle() const {
    return "Static Mesh Editor - " + (m_modelPath.empty() ? std::string("(none)") : m_modelPath) +
           (HasUnsavedSettings() ? " *" : "");
}

bool StaticMeshEditor::TakeSkeletonEditRequest() {
    const bool requested = m_skeletonEditRequest;
    m_skeletonEditRequest = false;
    return requested;
}

void StaticMeshEditor::DrawModelSummary(ui::Gui& gui) {
    if (m_modelPath.empty()) {
        gui.TextDisabled("No model.");
        return;
    }
    if (!m_loaded) {
        gui.TextDisabled("The model did not load.");
        return;
    }
    char line[160];
    std::snprintf(line, sizeof(line), "Vertices: %u   Triangles: %u   Meshes: %u   Bones: %u", m_vertexCount,
                  m_triangleCount, m_meshCount, m_boneCount);
    gui.Text(line);
    for (const std::string& name : m_materialNames) gui.Text("Material: " + name);
    for (const std::string& name : m_clipNames) gui.Text("Clip: " + name);
}

void StaticMeshEditor::Draw(ui::Gui& gui) {
    if (!m_open) return;
    gui.Begin("##StaticMeshEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    gui.Text(WindowTitle());
    gui.SameLineAt(gui.displayWidth - 290.0f);
    if (gui.SizedButton("Edit Skeleton", {130.0f, 24.0f}) && !m_modelPath.empty()) m_skeletonEditRequest = true;
    gui.SameLine();
    if (gui.SizedButton("Save", {60.0f, 24.0f})) (void)SaveSettings();
    gui.SameLine();
    if (gui.SizedButton("Close", {60.0f, 24.0f})) Close();
    gui.Separator();
    DrawModelSummary(gui);
    if (!m_modelPath.empty()) {
        gui.Separator();
        float scale = m_working.importScale;
        if (gui.DragFloat("Import Scale", &scale, 0.001f, 0.0001f, 1000.0f) && scale > 0.0f) m_working.importScale = scale;
    }
    gui.End();
}

}  // namespace zorv::editor
