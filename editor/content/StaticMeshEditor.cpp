#include "editor/content/StaticMeshEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/shell/AssetFileSavedHook.h"
#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorContext.h"
#include "editor/shell/EditorRegistry.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MeshAssetImport.h"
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
    // A path that is only the ending names no model of its own.
    if (modelPath.size() > kSidecarEnding.size() && modelPath.ends_with(kSidecarEnding)) modelPath.resize(modelPath.size() - kSidecarEnding.size());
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

bool StaticMeshEditor::Save(const std::string& path) {
    const std::string target = path.empty() ? m_modelPath : path;
    if (target.empty()) return false;
    const std::string sidecar = rhi::GetMeshSettingsPath(target);
    if (!rhi::SaveMeshSettings(target, m_working)) {
        core::Log<"Editor">(LogLevel::Warning, "StaticMesh: could not write '{}'", sidecar);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "StaticMesh: saved '{}'", sidecar);
    if (target == m_modelPath) m_saved = m_working;
    m_savedModels.push_back(target);
    NotifyAssetFileSaved(sidecar);
    return true;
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
    const std::string name = m_modelPath.empty() ? std::string("(no model)") : std::filesystem::path(m_modelPath).filename().string();
    return "Static Mesh Editor | " + name + (HasUnsavedSettings() ? " *" : "");
}

void StaticMeshEditor::Reimport() {
    if (m_modelPath.empty()) return;
    const rhi::MeshSettings kept = m_working;
    const std::string model = m_modelPath;
    std::vector<std::string> saved = std::move(m_savedModels);
    Open(model);
    m_savedModels = std::move(saved);
    m_savedModels.push_back(model);
    m_working = kept;
}

void StaticMeshEditor::ReimportPlacements(core::World& world) {
    for (const std::string& model : m_savedModels) rhi::MeshAsset::Invalidate(world, model);
    m_savedModels.clear();
}

void StaticMeshEditor::Draw(EditorContext& context, ui::Gui& gui) {
    Draw(gui);
    if (core::World* world = context.World()) ReimportPlacements(*world);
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
    gui.SameLineAt(gui.displayWidth - 480.0f);
    if (gui.SizedButton("Edit Skeleton", {130.0f, 24.0f}) && !m_modelPath.empty()) m_skeletonEditRequest = true;
    gui.SameLine();
    if (gui.SizedButton("Open...", {0.0f, 24.0f})) {
        const std::string chosen =
            platform::ShowOpenFileDialog({{"Models", "*.gltf;*.glb;*.obj;*.fbx"}, {"All Files", "*.*"}}, ".", "Open Model");
        if (!chosen.empty()) Open(core::MakeCwdRelativePath(chosen));
    }
    gui.SameLine();
    if (gui.SizedButton("Save", {60.0f, 24.0f}) && !m_modelPath.empty()) (void)Save({});
    gui.SameLine();
    if (gui.SizedButton("Reimport", {0.0f, 24.0f})) Reimport();
    gui.SameLine();
    if (gui.SizedButton("Close", {60.0f, 24.0f})) Close();
    gui.Separator();
    DrawModelSummary(gui);
    if (!m_modelPath.empty()) {
        gui.Separator();
        float scale = m_working.importScale;
        if (gui.DragFloat("Import Scale", &scale, 0.001f, 0.0001f, 1000.0f) && scale > 0.0f) m_working.importScale = scale;
        DrawLodPanel(gui);
        gui.Separator();
    }
    DrawSocketList(gui);
    gui.End();
}

void StaticMeshEditor::DrawSocketList(ui::Gui& gui) {
    gui.Text("Sockets");
    if (m_modelPath.empty()) return;
    for (size_t i = 0; i < m_working.sockets.size(); ++i) {
        const std::string label = m_working.sockets[i].name + "##sock" + std::to_string(i);
        if (gui.Selectable(label, m_selectedSocket == static_cast<int>(i))) m_selectedSocket = static_cast<int>(i);
    }
    if (gui.SizedButton("+ Add Socket", {0.0f, 22.0f})) AddSocket();
    gui.SameLine();
    if (gui.SizedButton("- Remove##sock", {0.0f, 22.0f})) RemoveSelectedSocket();
    gui.TextDisabled("Games read them with zorv.getSocket(entity, name).");
}

void StaticMeshEditor::DrawLodPanel(ui::Gui& gui) {
    if (!gui.CollapsingHeader("LODs")) return;
    char line[96];
    std::snprintf(line, sizeof(line), "LOD 0: %u triangles (the model)", m_triangleCount);
    gui.Text(line);
    // This screen has no preview of the simplified meshes, so the counts are estimates.
    int remove = -1;
    for (size_t k = 0; k < m_working.lods.size(); ++k) {
        rhi::MeshLodSetting& lod = m_working.lods[k];
        gui.PushId(static_cast<int>(k) + 100);
        std::snprintf(line, sizeof(line), "LOD %u: %s%u triangles", static_cast<unsigned>(k + 1), "~", EstimatedLodTriangles(k));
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
    const char* usage =
        "usage: editor.staticmesh open <path> | scale <v> | material [path] | lod add|default|clear | lod remove <n> | "
        "lod set <n> <reduction> <screen size> | socket add|remove | save [path] | reimport | close";
    return {{"editor.staticmesh",
             "Edit the model's settings as the Static Mesh Editor does: editor.staticmesh open|scale|material|lod|socket|save|reimport|close.",
             [this, usage](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return usage;
                 auto number = [](const std::string& text, float& out) {
                     char* end = nullptr;
                     out = std::strtof(text.c_str(), &end);
                     return !text.empty() && *end == '\0' && std::isfinite(out);
                 };
                 auto rest = [&args](size_t from) {
                     std::string text;
                     for (size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
                     return text;
                 };
                 if (args[0] == "open" && args.size() >= 2) {
                     (void)Open(context, rest(1), false);
                     char read[96];
                     std::snprintf(read, sizeof(read), " (%zu LODs, scale %g)", m_saved.lods.size(),
                                   static_cast<double>(m_saved.importScale));
                     return "opened " + m_modelPath + read;
                 }
                 if (!m_open || m_modelPath.empty()) return "no model is open";
                 float a = 0.0f, b = 0.0f;
                 if (args[0] == "scale" && args.size() == 2 && number(args[1], a)) {
                     if (a <= 0.0f) return "the scale must be above 0";
                     m_working.importScale = a;
                     return "scale set";
                 }
                 if (args[0] == "material") {
                     m_working.material = rest(1);
                     return "material set";
                 }
                 if (args[0] == "lod" && args.size() == 2) {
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
                 if (args[0] == "lod" && args.size() == 3 && args[1] == "remove" && number(args[2], a))
                     return a >= 1.0f && RemoveLod(static_cast<size_t>(a) - 1) ? "lod removed" : "no such lod";
                 if (args[0] == "lod" && args.size() == 5 && args[1] == "set" && number(args[2], a) && a >= 1.0f) {
                     const size_t k = static_cast<size_t>(a) - 1;
                     if (k >= m_working.lods.size() || !number(args[3], a) || !number(args[4], b)) return "no such lod";
                     // The panel's slider ranges.
                     m_working.lods[k] = {std::clamp(a, 0.01f, 1.0f), std::clamp(b, 0.0f, 1.0f)};
                     return "lod set";
                 }
                 if (args[0] == "socket" && args.size() == 2 && args[1] == "add") {
                     AddSocket();
                     return "added " + m_working.sockets.back().name;
                 }
                 if (args[0] == "socket" && args.size() == 2 && args[1] == "remove") {
                     const size_t before = m_working.sockets.size();
                     RemoveSelectedSocket();
                     return m_working.sockets.size() < before ? "socket removed" : "no socket selected";
                 }
                 if (args[0] == "save") {
                     const bool saved = Save(rest(1));
                     if (core::World* world = context.World()) ReimportPlacements(*world);
                     return saved ? "saved" : "not saved";
                 }
                 if (args[0] == "reimport") {
                     Reimport();
                     if (core::World* world = context.World()) ReimportPlacements(*world);
                     return "reimported " + m_modelPath;
                 }
                 if (args[0] == "close") {
                     Close();
                     return "closed";
                 }
                 return usage;
             }}};
}

}  // namespace zorv::editor
