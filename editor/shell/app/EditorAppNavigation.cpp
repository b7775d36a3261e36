// Build > Build Navigation Mesh: the level's static colliders and its live
// landscape turned into the navigation grid the AI walks on, stored with the level at the
// next save; Build Reflection Captures and Build All beside it.

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "ai/NavMesh.h"
#include "ai/NavigationGeometry.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/registry/EditorSceneData.h"
#include "rhi/assets/Heightmap.h"
#include "world/DocumentFiles.h"

namespace zorv::editor {

namespace {
// The report while no packaging build holds it, else null.
BuildReport* Idle(BuildReport* report) { return report && !report->Busy() ? report : nullptr; }
}  // namespace

// Hands back only the result line. The outcome is dropped here, so a caller that must tell a built
// grid from a failed one uses BuildNavigationGrid itself, or reads the cell count left in
// m_navCells.
std::string EditorApp::BuildNavigation(core::World& world) {
    std::string text;
    (void)BuildNavigationGrid(world, text);
    return text;
}

// Gathers collider and landscape triangles into one geometry, builds the grid from them and writes
// it as JSON under the "navmesh" key of the level extras. The text receives the one-line result
// for the status bar or console, and the return value says which of the three endings was reached.
// The plain build, the one with progress and Build All share this method, so a change here reaches
// all three.
EditorApp::NavigationOutcome EditorApp::BuildNavigationGrid(core::World& world, std::string& text) {
    BuildReport* report = Idle(m_buildReport);
    // Cleared before anything can return early, so a build that finds no geometry reports 0 cells
    // and not the count of the build before it.
    m_navCells = 0;
    ai::NavigationGeometry geometry;
    (void)ai::AddStaticColliders(world, geometry);
    // The extras may hold other keys than the navigation, so they are parsed, changed at one key
    // and written back whole. Anything that does not parse to an object becomes an empty one,
    // because erasing or assigning by key throws on a JSON array or number.
    nlohmann::json extras = nlohmann::json::object();
    if (!m_documents.LevelExtras().empty()) {
        extras = core::ParseSceneFragment(m_documents.LevelExtras());
        if (!extras.is_object()) extras = nlohmann::json::object();
    }
    // The level's landscape as it stands, sculpted but not yet saved included,
    // is walked on as the running game walks on it.
    for (const auto& data : m_registry.SceneData()) {
        const rhi::Heightmap* heights = data->Landscape();
        // The height grid is handed over as a bare pointer with its two dimensions, so the array
        // must hold at least one value for each cell: a 512 by 512 landscape needs 262144 heights.
        // A shorter array is skipped, and scene data without a landscape gives null and is passed
        // over.
        if (heights && heights->heights.size() >= static_cast<size_t>(heights->cellsX) * heights->cellsZ)
            (void)geometry.AddHeightGrid(heights->heights.data(), heights->cellsX, heights->cellsZ, heights->cellSize);
    }
    // Tested after both sources were added, so a level with a landscape and no collider still goes
    // on to the build.
    if (geometry.indices.empty()) {
        // Nothing stale stays walkable after a build that found nothing.
        extras.erase("navmesh");
        // An object with no keys left is stored as an empty string and not as "{}", the same form
        // the check at the top of this method reads as no extras.
        m_documents.SetLevelExtras(extras.empty() ? std::string() : extras.dump());
        const std::string line = "Navigation: no static colliders to walk on (give floors a collider: Tools > Collision Generator)";
        if (report) report->AddLogLine(line);
        core::Log<"Editor">(core::LogLevel::Info, "{}", line);
        text = "Navigation: nothing to build (no static colliders)";
        m_toasts.SetStatusMessage(text);
        return NavigationOutcome::NoColliders;
    }
    // Reaching the limit does not stop the build: the grid is made from the triangles that fitted,
    // and the log alone tells that some are left out.
    if (geometry.truncated)
        core::Log<"Editor">(core::LogLevel::Warning, "Navigation: the level passes {} triangles; the rest is left out",
                            ai::kNavigationTriangleLimit);
    ai::NavMesh grid;
    // The indices are a flat list with three entries to a triangle, and the count passed is that
    // of the entries: 12 triangles are passed as 36.
    grid.BuildFromTriangles(geometry.points.data(), static_cast<uint32_t>(geometry.points.size()), geometry.indices.data(),
                            static_cast<uint32_t>(geometry.indices.size()), ai::NavMeshBuildSettings{});
    // A grid without polygons is not stored: the level keeps no navigation.
    if (grid.polygons.empty()) extras.erase("navmesh");
    else extras["navmesh"] = grid.ToJson();
    m_documents.SetLevelExtras(extras.empty() ? std::string() : extras.dump());
    // Set for an empty grid too, since an older grid may just have been taken out of the extras
    // and the level then has to be saved for that to last.
    m_documents.SetModified(true);
    m_navCells = static_cast<uint32_t>(grid.polygons.size());
    char line[160];
    // The casts make each argument match its format, which a variadic call does not do by itself.
    // The index count is divided by three to show triangles, so 36 indices read as 12. A line
    // longer than the buffer is cut at 159 characters.
    std::snprintf(line, sizeof(line), "Built NavMesh: %u walkable cells (%.2f m) from %u meshes, %zu triangles",
                  static_cast<unsigned>(grid.polygons.size()), static_cast<double>(grid.cellSize), geometry.meshCount,
                  geometry.indices.size() / 3);
    text = line;
    if (report) report->AddLogLine(text);
    m_toasts.SetStatusMessage(text);
    core::Log<"Editor">(core::LogLevel::Info, "{}", text);
    // NothingWalkable means there were triangles but none gave a cell, while NoColliders above
    // means there were no triangles at all. Build All words the two differently.
    return grid.polygons.empty() ? NavigationOutcome::NothingWalkable : NavigationOutcome::Built;
}

// Wraps the grid build in the report's begin and finish. When the report is missing or busy the
// build still runs, and its result shows in the toasts and the log only.
void EditorApp::BuildNavigationWithProgress(core::World& world) {
    BuildReport* report = Idle(m_buildReport);
    if (report) report->Begin("Building Navigation...");
    std::string text;
    const bool built = BuildNavigationGrid(world, text) == NavigationOutcome::Built;
    if (!report) return;
    report->SetProgress(1.0f);
    // A failed build finishes with the line the grid build wrote, such as "Navigation: nothing to
    // build (no static colliders)", so the report gives the reason.
    report->Finish(built, built ? std::string("Navigation built") : text);
}

// Asks for the re-capture through a console command and does not wait for it: true means the
// request was made, with the capture itself left to the next frame.
bool EditorApp::BuildReflectionCaptures() {
    BuildReport* report = Idle(m_buildReport);
    // The captures belong to the renderer; a run without one has none to rebuild.
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The presence of the command stands for the presence of a renderer, so this code needs no
    // renderer pointer. Renaming the command means changing it here and in the Execute call below
    // as well.
    if (!console.HasCommand("r.reflection.probe.refresh")) {
        if (report) report->AddDetail("Reflection captures need the renderer (not available)");
        core::Log<"Editor">(core::LogLevel::Warning, "Build Reflection Captures: no renderer to capture with (r.reflection.probe.refresh is missing)");
        return false;
    }
    (void)console.Execute("r.reflection.probe.refresh");
    if (report) report->AddLogLine("Reflection probes queued for re-capture on the next frame");
    core::Log<"Editor">(core::LogLevel::Info, "Reflection probes queued for re-capture on the next frame");
    m_toasts.SetStatusMessage("Reflection captures rebuilt");
    return true;
}

void EditorApp::BuildReflectionCapturesWithProgress() {
    BuildReport* report = Idle(m_buildReport);
    if (report) report->Begin("Building Reflections...");
    (void)BuildReflectionCaptures();
    if (!report) return;
    report->SetProgress(1.0f);
    report->Finish(true, "Reflection captures queued");
}

// Runs the navigation build and then the capture request; a failure of the first does not keep the
// second from running. Each step's result is kept so that the closing status can name whatever is
// missing.
void EditorApp::BuildAll(core::World& world) {
    BuildReport* report = Idle(m_buildReport);
    if (report) {
        report->Begin("Building All...");
        // The order of these two calls fixes the numbers used below: navigation is finished as
        // sub-build 0 and the captures as sub-build 1.
        report->AddSubBuild("Navigation");
        report->AddSubBuild("Reflection captures");
    }
    std::string navigation;
    const NavigationOutcome outcome = BuildNavigationGrid(world, navigation);
    const bool navigated = outcome == NavigationOutcome::Built;
    if (report) {
        report->FinishSubBuild(0, navigated);
        report->SetProgress(0.5f);
    }
    const bool captured = BuildReflectionCaptures();
    // What was not built is named: a Build All that made no grid is no success.
    std::string missing;
    if (!navigated)
        missing = outcome == NavigationOutcome::NoColliders ? "navigation (no static colliders)" : "navigation (no walkable cells)";
    // The separator is added only after an earlier entry. With neither colliders nor a renderer
    // the status ends in "navigation (no static colliders); reflection captures (no renderer)".
    if (!captured) missing += std::string(missing.empty() ? "" : "; ") + "reflection captures (no renderer)";
    const std::string status = missing.empty() ? std::string("Navigation and reflection captures built")
                                               : "Build All incomplete, not built: " + missing;
    if (report) {
        report->FinishSubBuild(1, captured);
        report->SetProgress(1.0f);
        report->Finish(missing.empty(), status);
    }
    core::Log<"Editor">(missing.empty() ? core::LogLevel::Info : core::LogLevel::Warning, "{}", status);
    // The steps set status messages of their own, so the summary has to be set after both of them.
    m_toasts.SetStatusMessage(missing.empty() ? std::string("Build All complete (navigation + reflection captures)") : status);
}

}  // namespace zorv::editor
