/*
 * Loads a widget file, shows its tree in a dock window and runs the action text of the button that
 * is clicked or named on the console. Loading fills a table from button name to action, and both
 * ways of clicking end in RunAction, which looks there. An action is either the exact name of a
 * registered native function or a list of console lines. Since such a line can call back into this
 * panel, actions may not nest, and a load may replace the tree while an action runs.
 */
#include "editor/tools/EditorUtilityWidgetPanel.h"

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "editor/shell/EditorContext.h"
#include "editor/world/WidgetHitTest.h"
#include "platform/FileSystem.h"
#include "screens/ControlWidgets.h"
#include "screens/WidgetInstantiation.h"
#include "ui/Gui.h"

namespace zorv::editor {

std::vector<EditorConsoleCommand> EditorUtilityWidgetPanel::ConsoleCommands() {
    return {{"editor.utility", "Editor Utility Widget: editor.utility <file.zorvwidget> [button to click].",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return "usage: editor.utility <file.zorvwidget> [button to click]";
                 const std::string& path = args[0];
                 // The same path again doesn't read the file a second time; the Reload button
                 // does. A failed load leaves the widget shown before in place.
                 if (m_path != path && !LoadWidget(path)) return "could not load " + path;
                 (void)context.ShowPanel("Editor Utility Widget", "Details");
                 if (args.size() < 2) return "loaded " + path;
                 RunAction(args[1]);
                 return "loaded " + path + ": " + m_status;
             }}};
}

// The actions keep a reference to the context, so it has to outlive them.
void EditorUtilityWidgetPanel::Start(EditorContext& context) {
    // The editor operations a tool button may run directly, without the console.
    RegisterNativeAction("Editor.FrameAll", [&context] { context.PostCameraRequest(CameraRequestKind::FrameAll); });
    RegisterNativeAction("Editor.DeleteSelection", [&context] { context.DeleteSelection(); });
    RegisterNativeAction("Editor.OpenPreferences", [&context] { context.OpenPreferences(); });
    RegisterNativeAction("Editor.ShowOutputLog", [&context] { (void)context.ShowPanel("Output Log", "Console"); });
}

void EditorUtilityWidgetPanel::RegisterNativeAction(std::string name, std::function<void()> action) {
    // An empty name could never be run, as RunAction takes an empty action for none, and calling
    // an empty function would throw.
    if (name.empty() || !action) return;
    m_nativeActions[std::move(name)] = std::move(action);
}

using core::LogLevel;

namespace {
// A widget file is a small tree of widgets; anything larger is not one.
constexpr uint64_t kMaxWidgetFileBytes = 16ull << 20;
// Console lines one click runs at most.
constexpr size_t kMaxActionLines = 64;
}  // namespace

// Everything is read, parsed and built in locals first. The members change only after the last
// check, so any failure keeps the old widget and its actions working.
bool EditorUtilityWidgetPanel::LoadWidget(const std::string& path) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxWidgetFileBytes, &refusal);
    if (!text) {
        if (!refusal.empty()) core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget load failed: {}: {}", path, refusal);
        return false;
    }
    // With exceptions switched off here, bad JSON comes back as a discarded value, which the next
    // check catches.
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget load failed: {}: not a widget file", path);
        return false;
    }
    std::string error;
    std::optional<ui::WidgetAsset> asset = ui::WidgetAsset::FromJson(document, &error);
    if (!asset) {
        core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget load failed: {}: {}", path, error);
        return false;
    }
    ui::InstantiatedWidget built = ui::InstantiateWidget(*asset);
    if (!built.root) {
        core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget load failed: {}: it has no root widget", path);
        return false;
    }
    m_document = std::move(asset);
    m_path = path;
    m_tree.SetRoot(std::move(built.root));
    // Otherwise buttons of the previous widget would still answer by name.
    m_actions.clear();
    if (m_document->root) CollectButtonActions(*m_document->root);
    // RunAction sets the status after its action has finished, so the report of a click that loads
    // a widget survives this.
    m_status.clear();
    return true;
}

void EditorUtilityWidgetPanel::CollectButtonActions(const ui::WidgetDesc& node) {
    // Parent first, children in stored order: of two buttons sharing a name the later one wins.
    if (node.kind == 6 && !node.buttonOnClickAction.empty()) m_actions[node.name] = node.buttonOnClickAction;
    for (const auto& child : node.children) {
        if (child) CollectButtonActions(*child);
    }
}

std::string EditorUtilityWidgetPanel::ActionOf(const std::string& name) const {
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? std::string{} : it->second;
}

void EditorUtilityWidgetPanel::RunAction(std::string name) {
    // A copy: the action may load another widget and clear the table.
    const std::string action = ActionOf(name);
    // Covers both an unknown name and a button without an action.
    if (action.empty()) {
        m_status = name + ": no action";
        return;
    }
    // An action may click a button again.
    if (m_running) {
        core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget: '{}' not run: another action is running", name);
        m_status = name + ": not run inside another action";
        return;
    }
    // Covers native and console actions alike. A button whose action is "editor.utility
    // a.zorvwidget Go" comes back into this method and is turned away above.
    m_running = true;
    // The whole text must equal the registered name; "Editor.FrameAll;" with its semicolon goes to
    // the console instead.
    if (const auto native = m_nativeActions.find(action); native != m_nativeActions.end()) {
        // A copy: the action may register or replace actions.
        const std::function<void()> call = native->second;
        call();
        m_running = false;
        m_status = name + ": " + action;
        return;
    }
    // One console line per ";"-separated part; empty parts run nothing.
    std::string summary;
    size_t start = 0, ran = 0;
    // "a;;b" gives "a", an empty part and "b". After the last part, start lies beyond the end and
    // the loop stops.
    while (start <= action.size()) {
        size_t end = action.find(';', start);
        if (end == std::string::npos) end = action.size();
        const std::string line = action.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // A widget file is content: its button may not stall the editor with endless lines.
        if (ran == kMaxActionLines) {
            // Empty parts are not counted, so a semicolon after the last allowed line doesn't
            // bring up this notice.
            core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget: '{}' runs only its first {} lines", name, kMaxActionLines);
            summary += " | (further lines not run)";
            break;
        }
        ++ran;
        const std::string reply = core::ConsoleSystem::Instance().Execute(line);
        // Two lines read as "a -> reply | b -> reply" in the status.
        summary += (summary.empty() ? "" : " | ") + line + " -> " + reply;
    }
    m_running = false;
    core::Log<"Editor">(LogLevel::Info, "Utility widget {}: {}", name, summary);
    m_status = summary;
}

// Each node gets the same shift, as child bounds are not relative to their parent.
void OffsetWidgetTree(ui::Widget& node, float dx, float dy) {
    node.bounds.x += dx;
    node.bounds.y += dy;
    for (const auto& child : node.children) {
        if (child) OffsetWidgetTree(*child, dx, dy);
    }
}

void EditorUtilityWidgetPanel::Draw(ui::Gui& gui, const ui::Rect& content) {
    // Without a path the click does nothing. A failed reload keeps the path, so it can be tried
    // again.
    if (gui.SizedButton("Reload", {80.0f, 22.0f}) && !m_path.empty() && !LoadWidget(m_path)) {
        m_status = "could not load " + m_path;
    }
    if (m_path.empty()) {
        gui.TextDisabled("No widget loaded (editor.utility <path>)");
        return;
    }
    gui.SameLine();
    gui.TextDisabled(m_path);
    constexpr float kToolbar = 30.0f, kStatusLine = 22.0f;
    // A content height of 300 leaves 248; a window too low for both strips gets zero, not a
    // negative height.
    const ui::Rect area{content.x, content.y + kToolbar, content.w, std::max(0.0f, content.h - kToolbar - kStatusLine)};
    if (ui::Widget* root = m_tree.root.get()) {
        m_tree.Layout(area.w, area.h);
        // The layout places the root at its own origin; one move puts the whole tree in the window.
        const float dx = area.x - root->bounds.x, dy = area.y - root->bounds.y;
        if (dx != 0.0f || dy != 0.0f) OffsetWidgetTree(*root, dx, dy);
        m_tree.Draw(gui.drawList);
        const float mx = gui.input.mouseX, my = gui.input.mouseY;
        const bool inside = mx >= area.x && my >= area.y && mx < area.x + area.w && my < area.y + area.h;
        if (inside && gui.input.mousePressed[0]) {
            // Tested after the move, so the bounds are those just drawn.
            ui::Widget* hit = WidgetHitTest(mx, my, *root);
            if (ui::ButtonWidget* button = hit ? hit->AsButton() : nullptr) {
                button->Click();
                // The action may load another widget and destroy this tree, so root, hit and
                // button must not be used after this call. The name is passed as a copy.
                RunAction(hit->name);
            }
        }
    }
    // The cursor counts from the top of the content, hence the subtraction; the status line lands
    // right below the widget.
    gui.SetCursorY(area.y - content.y + area.h);
    if (!m_status.empty()) gui.TextDisabled(m_status);
}

}  // namespace zorv::editor
