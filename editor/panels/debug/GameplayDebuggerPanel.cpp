#include "editor/panels/debug/GameplayDebuggerPanel.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/shell/scene/SceneEditing.h"
#include "world/DocumentFiles.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

constexpr const char* kCategoryNames[] = {"AI", "Perception", "Physics", "Nav"};

}  // namespace

void GameplayDebuggerPanel::RefreshNavMesh(EditorContext& context) {
    const std::string& extras = context.Documents().LevelExtras();
    if (m_navRead && extras == m_navSource) return;
    m_navRead = true;
    m_navSource = extras;
    m_navMesh.Clear();
    m_overlay.navMesh = nullptr;
    if (extras.empty()) return;
    const nlohmann::json document = core::ParseSceneFragment(extras);
    if (!document.is_object()) return;
    const auto it = document.find("navmesh");
    if (it == document.end()) return;
    if (!m_navMesh.FromJson(*it)) {
        core::Log<"Editor">(core::LogLevel::Warning, "Gameplay Debugger: the level's navigation mesh was refused; none is shown");
        return;
    }
    m_overlay.navMesh = &m_navMesh;
}

void GameplayDebuggerPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    if (!world) return;
    RefreshNavMesh(context);
    m_overlay.Draw(*world, gui, context.Editing().selection.Primary());
}

void GameplayDebuggerPanel::DrawViewportOverlay(EditorContext& context, ui::Gui& gui, float x, float y) {
    core::World* world = context.World();
    m_viewportLines.clear();
    if (!world) return;
    m_viewportLines = m_overlay.ViewportOverlayLines(*world, context.Editing().selection.Primary());
    ViewportOverlayPanel::DrawViewportBox(gui, m_viewportLines, x, y);
}

std::vector<EditorConsoleCommand> GameplayDebuggerPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    const auto lines = [](const std::vector<std::string>& shown) {
        std::string reply;
        for (const std::string& line : shown) reply += (reply.empty() ? "" : " | ") + line;
        return reply;
    };
    AssetEditorVerbTable table;
    table.command = "editor.gameplaydebugger";
    table.verbs = {
        {"overlay", "on|off",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 2 || (call.args[1] != "on" && call.args[1] != "off")) return call.usage;
             m_overlay.enabled = call.args[1] == "on";
             return std::string("viewport overlay ") + (m_overlay.enabled ? "on" : "off");
         }},
        {"category", "AI|Perception|Physics|Nav on|off",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 3 || (args[2] != "on" && args[2] != "off")) return call.usage;
             for (uint32_t bit = 0; bit < 4; ++bit) {
                 if (args[1] != kCategoryNames[bit]) continue;
                 if (args[2] == "on") m_overlay.categories |= 1u << bit;
                 else m_overlay.categories &= ~(1u << bit);
                 return args[1] + " " + args[2];
             }
             return "unknown category " + args[1];
         }},
        // The selected entity's sections, all open.
        {"show", "",
         [this, lines](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             core::World* world = call.context.World();
             if (!world) return "no level";
             RefreshNavMesh(call.context);
             return lines(m_overlay.Describe(*world, call.context.Editing().selection.Primary()));
         }},
        // The box the viewport drew last frame.
        {"viewport", "",
         [this, lines](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             return m_viewportLines.empty() ? std::string("no box") : lines(m_viewportLines);
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Gameplay Debugger window, as its check boxes would")};
}

}  // namespace zorv::editor
