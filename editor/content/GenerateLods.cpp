/*
 * Writes LOD lists into the settings of the selected models and reports the triangle counts they
 * lead to. GenerateLods gathers the distinct model paths, then loads, simplifies, saves and
 * invalidates one model at a time, noting each outcome in a BuildProgress. GenerateLodsWindow owns
 * that progress: the menu entry and the "editor.tool" command both call its Run, and Draw shows
 * the report until it is closed. The work finishes inside Run, so the window never shows a run
 * half done.
 */
#include "editor/content/GenerateLods.h"

#include <set>
#include <string>

#include "core/Log.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneEditing.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/MeshSettings.h"
#include "rhi/assets/MeshSimplifier.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

size_t GenerateLods(core::World& world, const std::vector<EntityID>& selection, BuildProgress& progress) {
    progress.Begin("Generate LODs");
    // A set, so three placed copies of one model are handled once; it also makes the report follow
    // path order and not selection order.
    std::set<std::string> models;
    for (EntityID entity : selection) {
        // The selection may hold dead entities or ones without a mesh; they are passed over
        // silently, as are empty paths.
        if (!world.IsAlive(entity) || !world.HasComponent<MeshAssetComponent>(entity)) continue;
        std::string path(core::TextOf(world.GetComponent<MeshAssetComponent>(entity).path));
        if (!path.empty()) models.insert(std::move(path));
    }
    if (models.empty()) {
        progress.Finish(false, "Select placed models (entities with a Mesh Asset)");
        return 0;
    }
    size_t count = 0;
    for (const std::string& path : models) {
        rhi::MeshSettings settings = rhi::GetMeshSettings(path);
        // An existing list is kept and written back as it was; the defaults only fill an empty
        // one.
        if (settings.lods.empty()) settings.lods = rhi::DefaultMeshLods();
        rhi::MeshData mesh;
        // Loading comes before saving, so a model that does not load keeps its settings untouched,
        // and the loop goes on to the next.
        if (!rhi::MeshAsset::LoadMeshData(path, mesh, nullptr, nullptr, nullptr)) {
            progress.AddDetail(path + ": the model did not load");
            continue;
        }
        // Three indices make a triangle: 3600 indices are reported as 1200.
        std::string report = path + ": LOD 0 " + std::to_string(mesh.indices.size() / 3);
        for (size_t k = 0; k < settings.lods.size(); ++k) {
            // Each level is simplified from the full mesh, not from the level before. The result
            // is used only for its triangle count and then dropped; what gets saved is the list of
            // settings. Entry k is reported as LOD k + 1, because LOD 0 is the full mesh.
            const rhi::MeshData simplified = rhi::SimplifyMesh(mesh, settings.lods[k].reduction);
            report += ", LOD " + std::to_string(k + 1) + " " + std::to_string(simplified.indices.size() / 3);
        }
        // A failed write skips the invalidation and the count, so placed copies are not imported
        // again for settings that were never stored.
        if (!rhi::SaveMeshSettings(path, settings)) {
            progress.AddDetail(path + ": could not write its .meshsettings");
            continue;
        }
        // Placed copies import the model again with their new LODs.
        rhi::MeshAsset::Invalidate(world, path);
        progress.AddLogLine(report + " triangles");
        core::Log<"Editor">(LogLevel::Info, "Generate LODs: {} triangles", report);
        ++count;
    }
    progress.SetProgress(1.0f);
    // One model written is enough for success: with three models and one failure the status says
    // 2, and the failure shows only in the details.
    progress.Finish(count > 0, std::to_string(count) + " model(s) given LODs (edit them in the Static Mesh Editor)");
    return count;
}

void GenerateLodsWindow::Run(EditorContext& context) {
    core::World* world = context.World();
    if (!world) return;
    const size_t count = GenerateLods(*world, context.Editing().selection.Selected(), m_progress);
    m_shown = true;
    // Nothing was tried without a placed model, so the status bar keeps what it said.
    if (count > 0 || !m_progress.log.empty() || !m_progress.errors.empty())
        context.Toasts().SetStatusMessage("LODs generated for " + std::to_string(count) + " model(s)");
}

void GenerateLodsWindow::Draw(EditorContext&, ui::Gui& gui) {
    if (!m_shown) return;
    // Centered by taking off half of 600 by 360: on a 1920 by 1080 display the corner is at 660,
    // 360.
    const ui::Rect rect{gui.displayWidth * 0.5f - 300.0f, gui.displayHeight * 0.5f - 180.0f, 600.0f, 360.0f};
    gui.Begin(m_progress.title, rect);
    if (m_progress.success) {
        gui.Text(m_progress.status);
    } else {
        gui.TextColored({1.0f, 0.5f, 0.4f, 1.0f}, m_progress.status);
    }
    gui.Separator();
    for (const std::string& line : m_progress.log) gui.Text(line);
    for (const std::string& line : m_progress.errors) gui.TextColored({1.0f, 0.5f, 0.4f, 1.0f}, line);
    // Closing only hides the window; Progress() still returns the last report.
    if (gui.SizedButton("Close##lods", {60.0f, 24.0f})) m_shown = false;
    gui.End();
}

std::vector<EditorMenuEntry> GenerateLodsWindow::MenuEntries() {
    EditorMenuEntry entry;
    entry.menu = "Tools";
    entry.label = "Generate LODs";
    entry.after = "Merge Meshes";
    // Any valid primary selection enables the entry, even one without a mesh; the run then ends
    // with the "Select placed models" status.
    entry.enabled = [](EditorContext& context) { return context.Editing().selection.Primary().IsValid(); };
    entry.tooltip = "Give the selected placed models default LODs in their .meshsettings";
    entry.action = [this](EditorContext& context) { Run(context); };
    return {std::move(entry)};
}

std::vector<EditorConsoleCommand> GenerateLodsWindow::ConsoleCommands() {
    return {{"editor.tool", "Run an editor tool on the selection: editor.tool lods (Tools > Generate LODs).",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.size() != 1) return "usage: editor.tool lods";
                 // Run returns without touching m_progress when there is no world, so without this
                 // test the reply would describe an earlier run.
                 if (!context.World()) return "no editor";
                 // What went wrong is told; a run that gave models their LODs is simply done.
                 Run(context);
                 return m_progress.success ? std::string("lods done") : m_progress.status;
             },
             "lods"}};
}

}  // namespace zorv::editor
