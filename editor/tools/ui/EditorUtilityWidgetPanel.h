#pragma once
// The "Editor Utility Widget" dock window: a widget file shown as an editor
// tool, whose buttons run their On Click action as console commands.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "screens/WidgetAsset.h"
#include "screens/WidgetInstantiation.h"
#include "screens/WidgetTree.h"

namespace zorv::ui {
class Gui;
struct Rect;
}  // namespace zorv::ui

namespace zorv::editor {

class EditorUtilityWidgetPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Editor Utility Widget"; }
    void Draw(EditorContext&, ui::Gui& gui, const ui::Rect& rect) override { Draw(gui, rect); }
    // "editor.utility <file.zorvwidget> [button to click]", "editor.utility click
    // <button>" and "editor.utility allow <file.zorvwidget>".
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    // Registers the editor's native actions against the context.
    void Start(EditorContext& context) override;

    // True when the file was read and its tree built. A missing file is the
    // caller's to report; a malformed one logs once and keeps the old tree.
    bool LoadWidget(const std::string& path);
    // The window body: the loaded widget at its design size under Reload and
    // Close, or the Load Widget button.
    void Draw(ui::Gui& gui, const ui::Rect& content);
    // Frees the widget and forgets its path.
    void Close();
    // A button among the root's children by name: runs its action; false without one.
    bool ClickButton(const std::string& name);

    // A widget file is content: its buttons' console lines run without asking
    // only when it lies inside the project (links followed) or was allowed.
    bool IsTrusted(const std::string& path) const;
    void Allow(const std::string& path);
    // The button whose action waits for the user's confirmation, or empty.
    const std::string& PendingConfirmation() const { return m_pendingConfirm; }

    const std::string& Path() const { return m_path; }
    const std::string& Status() const { return m_status; }
    const ui::Widget* Root() const { return m_tree.root.get(); }
    // Empty when the name has no action.
    std::string ActionOf(const std::string& name) const;
    // The action of a clicked button: a native action when its text names
    // one, else its console lines, separated by ";", each run in turn as
    // content (ConsoleSystem::ExecuteContent); the status and one log line
    // sum up their replies. Without an action the status says so.
    void RunAction(std::string name);
    // An action that runs code instead of console lines; a button whose
    // action text is exactly `name` calls it. A later one replaces an earlier one.
    void RegisterNativeAction(std::string name, std::function<void()> action);
    bool HasNativeAction(const std::string& name) const { return m_nativeActions.count(name) != 0; }

private:
    void CollectButtonActions(const ui::WidgetDesc& node);
    // Clicks count only inside `content`, the panel's own window.
    void DrawLoaded(ui::Gui& gui, const ui::Rect& content);
    void DrawEmpty(ui::Gui& gui);
    void DrawConfirmation(ui::Gui& gui);
    // Runs the button's action when the file is trusted; else asks first.
    void ClickDrawnButton(const std::string& name);

    std::optional<ui::WidgetAsset> m_document;
    std::string m_path;
    ui::WidgetTree m_tree;
    std::vector<ui::WidgetBinding> m_bindings;  // into m_tree
    // Canonical paths of files outside the project whose actions the user allowed.
    std::unordered_set<std::string> m_allowed;
    std::string m_pendingConfirm;
    std::unordered_map<std::string, std::string> m_actions;  // button name -> action
    std::unordered_map<std::string, std::function<void()>> m_nativeActions;
    std::string m_status;
    bool m_running = false;
};

// Moves a laid-out subtree by (dx, dy) without laying it out again.
void OffsetWidgetTree(ui::Widget& node, float dx, float dy);

}  // namespace zorv::editor
