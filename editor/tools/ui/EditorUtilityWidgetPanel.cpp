/*
 * Loads a widget file, draws it in a dock window and turns clicks on its buttons into native calls
 * or console lines. LoadWidget builds the live tree, its bindings and a table from button name to
 * action text; RunAction looks a clicked name up in that table. Drawn clicks pass through
 * ClickDrawnButton, which parks the name in m_pendingConfirm when IsTrusted refuses the file, and
 * DrawConfirmation then asks the user. Console clicks have no one to ask and get a refusal message
 * instead. An action may itself load another widget, so names and action texts are copied before
 * anything runs.
 */
#include "editor/tools/ui/EditorUtilityWidgetPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/ConsoleSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/PathDisplay.h"
#include "project/ProjectManager.h"
#include "editor/shell/widgets/FileDialog.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/tools/ui/WidgetHitTest.h"
#include "platform/FileSystem.h"
#include "screens/ControlWidgets.h"
#include "screens/WidgetInstantiation.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

// The file's real place, links followed; its lexical normal form when it is not there.
std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // An empty result means the path could not be resolved; IsTrusted answers false for it and
    // Allow ignores it.
    if (ec) return {};
    const std::filesystem::path real = std::filesystem::weakly_canonical(absolute, ec);
    // Forward slashes on every platform give one spelling per file, so the strings can serve as
    // set keys: "Assets/../Assets/a.zorvwidget" and "Assets/a.zorvwidget" compare equal.
    return (ec ? absolute.lexically_normal() : real).generic_string();
}

std::string OutsideMessage(const std::string& path) {
    return "'" + path +
           "' lies outside the project: its buttons run console commands. Confirm them by clicking a button in the "
           "Editor Utility Widget panel, or allow the file with: editor.utility allow " +
           path;
}

}  // namespace

// Both the file and the project root go through CanonicalPath before they are compared, so a link
// inside the project that leads out of it counts as outside. Whatever cannot be resolved is
// refused.
bool EditorUtilityWidgetPanel::IsTrusted(const std::string& path) const {
    if (path.empty()) return false;
    const std::string file = CanonicalPath(path);
    if (file.empty()) return false;
    if (m_allowed.count(file)) return true;
    // An empty root path stands for the current directory, since CanonicalPath needs something to
    // resolve.
    const std::string project = CanonicalPath(GetProjectRootRelativePath().empty() ? "." : GetProjectRootRelativePath());
    return !project.empty() && core::IsPathInside(file, project);
}

// Stores the resolved path, so a relative one is fixed against the current directory at the time
// of the call. The entry lasts as long as the panel and survives Close and later loads.
void EditorUtilityWidgetPanel::Allow(const std::string& path) {
    const std::string file = CanonicalPath(path);
    if (!file.empty()) m_allowed.insert(file);
}

std::vector<EditorConsoleCommand> EditorUtilityWidgetPanel::ConsoleCommands() {
    return {{"editor.utility",
             "Editor Utility Widget: editor.utility <file.zorvwidget> [button to click].",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 const std::string usage = "usage: editor.utility <file.zorvwidget> [button to click] | click <button> | allow <file.zorvwidget>";
                 if (args.empty()) return usage;
                 if (args[0] == "allow" && args.size() == 2) {
                     Allow(args[1]);
                     return "allowed " + args[1];
                 }
                 if (args[0] == "click" && args.size() == 2) {
                     if (!Root()) return "no widget loaded";
                     // ClickButton does not ask IsTrusted itself, so the check has to come before
                     // it.
                     if (!IsTrusted(m_path)) return OutsideMessage(m_path);
                     if (!ClickButton(args[1])) return "no widget " + args[1] + " in " + m_path;
                     return m_status;
                 }
                 if (args.size() > 2) return usage;
                 const std::string& path = args[0];
                 // From the console (a script, a command line) nothing can be asked: outside the project, refused.
                 if (!IsTrusted(path)) return OutsideMessage(path);
                 // Naming the file already shown keeps its current tree; Reload is what reads it
                 // again. The comparison is on the text as typed, so another spelling of the same
                 // path loads afresh.
                 if (m_path != path && !LoadWidget(path)) return "could not load " + path;
                 (void)context.ShowPanel("Editor Utility Widget", "Details");
                 if (args.size() < 2) return "loaded " + path;
                 if (!ClickButton(args[1])) return "no button " + args[1];
                 return m_status;
             }}};
}

// The actions hold the context by reference, so it must live for as long as a button may run one.
void EditorUtilityWidgetPanel::Start(EditorContext& context) {
    // The editor operations a tool button may run directly, without the console.
    RegisterNativeAction("Editor.FrameAll", [&context] { context.View().requests.PostRequest(CameraRequestKind::FrameAll); });
    RegisterNativeAction("Editor.DeleteSelection", [&context] { context.DeleteSelection(); });
    RegisterNativeAction("Editor.OpenPreferences", [&context] { context.OpenPreferences(); });
    RegisterNativeAction("Editor.ShowOutputLog", [&context] { (void)context.ShowPanel("Output Log", "Console"); });
}

void EditorUtilityWidgetPanel::RegisterNativeAction(std::string name, std::function<void()> action) {
    // An empty name could never match, because RunAction returns early on an empty action text,
    // and calling an empty function would throw.
    if (name.empty() || !action) return;
    m_nativeActions[std::move(name)] = std::move(action);
}

using core::LogLevel;

namespace {
// Console lines one click runs at most.
constexpr size_t kMaxActionLines = 64;
}  // namespace

// Reads, parses and builds into locals, and touches the members only once nothing more can fail. A
// failed load or Reload thus leaves the shown widget, its actions and any waiting confirmation as
// they were.
bool EditorUtilityWidgetPanel::LoadWidget(const std::string& path) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, ui::kWidgetDocumentBounds.maxBytes, &refusal);
    if (!text) {
        // Without a stated refusal nothing is logged here; the false result leaves the message to
        // the caller.
        if (!refusal.empty()) core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget load failed: {}: {}", path, refusal);
        return false;
    }
    std::string why;
    const std::optional<nlohmann::json> parsed = core::ParseJsonDocument(*text, ui::kWidgetDocumentBounds, &why);
    // Valid JSON that is not an object, such as [1, 2], is refused here with its own message, as
    // the parser has no cause to give.
    if (!parsed || !parsed->is_object()) {
        core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget load failed: {}: {}", path,
                            parsed ? std::string("not a widget file") : why);
        return false;
    }
    const nlohmann::json& document = *parsed;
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
    // The old bindings point into the old tree, so the tree and m_bindings must be replaced
    // together, before anything applies bindings again.
    m_tree.SetRoot(std::move(built.root));
    m_bindings = std::move(built.bindings);
    // A confirmation left waiting would otherwise name a button of the previous file.
    m_pendingConfirm.clear();
    // CollectButtonActions only adds or overwrites, so without this the previous file's buttons
    // would keep their actions.
    m_actions.clear();
    if (m_document->root) CollectButtonActions(*m_document->root);
    m_status.clear();
    return true;
}

// Walks the file's description, not the live tree. A button without an action is not recorded, so
// it does not displace an earlier one of the same name.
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

// Runs without checking where the file lies; callers settle that first. The name is taken by value
// because the action may free the widget it came from.
void EditorUtilityWidgetPanel::RunAction(std::string name) {
    // A copy: the action may load another widget and clear the table.
    const std::string action = ActionOf(name);
    if (action.empty()) {
        m_status = name + ": no action";
        return;
    }
    // An action may click a button again.
    if (m_running) {
        core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget: '{}' not run: another action is running", name);
        // The outer action overwrites this status when it ends, so the log line is the lasting
        // trace.
        m_status = name + ": not run inside another action";
        return;
    }
    m_running = true;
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
    // The bound includes size() because the last part has no separator: for "a;b" the starts are
    // 0, 2 and then 4, which ends the loop. "a;" adds one empty part, which is skipped.
    while (start <= action.size()) {
        size_t end = action.find(';', start);
        if (end == std::string::npos) end = action.size();
        const std::string line = action.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // A widget file is content: its button may not stall the editor with endless lines.
        if (ran == kMaxActionLines) {
            // Reached only when a 65th non-empty line turns up, so exactly 64 lines, even with a
            // trailing ";", give no warning.
            core::Log<"Editor">(LogLevel::Warning, "EditorUtilityWidget: '{}' runs only its first {} lines", name, kMaxActionLines);
            summary += " | (further lines not run)";
            break;
        }
        ++ran;
        // Allowed or inside the project, the file is still content: what it may run is what start-up commands may.
        const core::ContentLineResult result =
            core::ConsoleSystem::Instance().ExecuteContent(line, "an editor utility widget's buttons");
        // Two lines "a;b" read as "a -> reply | b -> reply".
        summary += (summary.empty() ? "" : " | ") + line + " -> " + result.reply;
    }
    m_running = false;
    core::Log<"Editor">(LogLevel::Info, "Utility widget {}: {}", name, core::LogText(summary));
    m_status = summary;
}

// Bounds are absolute, not relative to the parent, so every node takes the same shift.
void OffsetWidgetTree(ui::Widget& node, float dx, float dy) {
    node.bounds.x += dx;
    node.bounds.y += dy;
    for (const auto& child : node.children) {
        if (child) OffsetWidgetTree(*child, dx, dy);
    }
}

// Drops the bindings along with the tree they point into. Allowed paths stay, so opening the file
// again does not ask again.
void EditorUtilityWidgetPanel::Close() {
    m_document.reset();
    m_tree.SetRoot(nullptr);
    m_bindings.clear();
    m_path.clear();
    m_pendingConfirm.clear();
}

bool EditorUtilityWidgetPanel::ClickButton(const std::string& name) {
    if (!m_tree.root || !m_tree.root->FindChild(name)) return false;
    RunAction(name);
    return true;
}

// Only a button with an action can wait for confirmation; one without goes straight to RunAction,
// which just reports that in the status.
void EditorUtilityWidgetPanel::ClickDrawnButton(const std::string& name) {
    if (!ActionOf(name).empty() && !IsTrusted(m_path)) {
        m_pendingConfirm = name;
        return;
    }
    RunAction(name);
}

namespace {
constexpr const char* kConfirmPopup = "Run commands from outside the project?";
}  // namespace

void EditorUtilityWidgetPanel::DrawConfirmation(ui::Gui& gui) {
    if (!m_pendingConfirm.empty() && !gui.IsPopupOpen(kConfirmPopup)) gui.OpenPopup(kConfirmPopup);
    if (!gui.BeginPopupModal(kConfirmPopup)) return;
    // LoadWidget or Close may have cleared the waiting name while the popup was open. EndPopup
    // must still match the successful begin.
    if (m_pendingConfirm.empty()) {
        gui.CloseCurrentPopup();
        gui.EndPopup();
        return;
    }
    const std::string action = ActionOf(m_pendingConfirm);
    gui.Text(m_path + " lies outside the project.");
    gui.Text("Its button " + m_pendingConfirm + " runs:");
    // Each console line as it will run, so the user sees what is asked of the editor.
    constexpr size_t kShownLines = 16;
    size_t start = 0, shown = 0;
    while (start <= action.size() && shown < kShownLines) {
        size_t end = action.find(';', start);
        if (end == std::string::npos) end = action.size();
        const std::string line = action.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        gui.TextDisabled("  " + line);
        ++shown;
    }
    // After the last part start is size() + 1, so a smaller value means the 16-line limit stopped
    // the listing with text left over.
    if (start <= action.size()) gui.TextDisabled("  ...");
    if (gui.Button("Run")) {
        // The name is taken out first, since RunAction may load a widget and change the pending
        // state. Allowing the file lets its later clicks run without a prompt.
        const std::string name = std::move(m_pendingConfirm);
        m_pendingConfirm.clear();
        Allow(m_path);
        gui.CloseCurrentPopup();
        RunAction(name);
    }
    gui.SameLine();
    if (gui.Button("Cancel")) {
        // The file is not allowed, so the next click on the button asks again.
        m_pendingConfirm.clear();
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

void EditorUtilityWidgetPanel::DrawEmpty(ui::Gui& gui) {
    gui.Text("Editor Utility Widget");
    gui.Separator();
    gui.TextDisabled("No widget loaded.");
    gui.Spacing();
    if (gui.SizedButton("Load Widget...", {140.0f, 24.0f}))
        (void)AskForPath({false, {{"Widget", "*.zorvwidget"}, {"All Files", "*.*"}}, "Assets/", "Open Editor Utility Widget", {}},
                         [this](const std::string& chosen) {
                             if (!LoadWidget(chosen)) m_status = "could not load " + chosen;
                         });
    gui.TextWrapped(
        "Shows a .zorvwidget (UI Widget Designer) as an editor tool. A button's On Click action runs as console commands, "
        "e.g. \"editor.tool nav;editor.save\" or \"lua print('hi')\".");
    if (!m_status.empty()) gui.TextDisabled(m_status);
}

void EditorUtilityWidgetPanel::DrawLoaded(ui::Gui& gui, const ui::Rect& content) {
    char title[260];
    // Longer paths are cut: 260 bytes less the terminator and "Widget: " leave 251 for the path.
    std::snprintf(title, sizeof(title), "Widget: %s", m_path.c_str());
    gui.Text(title);
    gui.SameLineAt(420.0f);
    if (gui.SizedButton("Reload", {70.0f, 22.0f}) && !LoadWidget(m_path)) m_status = "could not load " + m_path;
    gui.SameLine();
    if (gui.SizedButton("Close", {70.0f, 22.0f})) Close();
    gui.Separator();
    // No source is bound in this panel: every placeholder reads as empty.
    if (!m_bindings.empty() && m_tree.root) ui::ApplyBindings(m_bindings, {});
    // Fetched only after the buttons above: Reload may have replaced the tree and Close may have
    // emptied it.
    ui::Widget* root = m_tree.root.get();
    if (!root || !m_document) return;
    const ui::Vec2 corner = gui.GetCursorScreenPos();
    // A hostile design size must not reserve an unbounded area.
    const auto side = [](float v) { return std::isfinite(v) ? std::min(std::max(v, 1.0f), 16384.0f) : 1.0f; };
    // A side of -5 or NaN becomes 1, and 50000 becomes 16384.
    const float w = side(m_document->designWidth), h = side(m_document->designHeight);
    // The tree paints straight into the draw list, so this reserves its area and keeps the status
    // text below it.
    gui.Dummy({w, h});
    const float mx = gui.input.mouseX, my = gui.input.mouseY;
    const bool hovered = mx >= corner.x && my >= corner.y && mx < corner.x + w && my < corner.y + h &&
                         !gui.IsMouseOverPopup(mx, my) && mx >= content.x && my >= content.y && mx < content.x + content.w &&
                         my < content.y + content.h;
    root->Layout({corner.x, corner.y, w, h});
    // The layout may place the root elsewhere: the whole tree moves so the root sits at the corner.
    const float dx = corner.x - root->bounds.x, dy = corner.y - root->bounds.y;
    if (dx != 0.0f || dy != 0.0f) OffsetWidgetTree(*root, dx, dy);
    m_tree.Draw(gui.drawList);
    if (hovered && gui.input.mousePressed[0]) {
        // Needs the final bounds, hence after the layout and the shift.
        ui::Widget* hit = WidgetHitTest(mx, my, *root);
        if (ui::ButtonWidget* button = hit ? hit->AsButton() : nullptr) {
            button->Click();
            // The action may replace the tree and free `hit`, so neither it nor `root` may be used
            // after this call.
            ClickDrawnButton(hit->name);
        }
    }
    if (!m_status.empty()) gui.TextDisabled(m_status);
}

void EditorUtilityWidgetPanel::Draw(ui::Gui& gui, const ui::Rect& content) {
    if (m_document && m_tree.root)
        DrawLoaded(gui, content);
    else
        DrawEmpty(gui);
    // Comes last so that a click handled above opens its popup in the same frame.
    DrawConfirmation(gui);
}

}  // namespace zorv::editor
