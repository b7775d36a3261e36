#pragma once
// The "Editor Utility Widget" dock window: a widget file shown as an editor
// tool, whose buttons run their On Click action as console commands.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "editor/shell/EditorPanel.h"
#include "screens/WidgetAsset.h"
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
    // "editor.utility <file.zorvwidget> [button to click]".
    std::vector<EditorConsoleCommand> ConsoleCommands() override;
    // Registers the editor's native actions against the context.
    void Start(EditorContext& context) override;

    // True when the file was read and its tree built. A missing file is the
    // caller's to report; a malformed one logs once and keeps the old tree.
    bool LoadWidget(const std::string& path);
    // The window body inside `content`: Reload, the widget, the status line.
    void Draw(ui::Gui& gui, const ui::Rect& content);

    const std::string& Path() const { return m_path; }
    const std::string& Status() const { return m_status; }
    const ui::Widget* Root() const { return m_tree.root.get(); }
    // Empty when the name has no action.
    std::string ActionOf(const std::string& name) const;
    // The action of a clicked button: a native action when its text names
    // one, else its console lines, separated by ";", each run in turn; the
    // status and one log line sum up their replies. Without an action the
    // status says so.
    void RunAction(std::string name);
    // An action that runs code instead of console lines; a button whose
    // action text is exactly `name` calls it. A later one replaces an earlier one.
    void RegisterNativeAction(std::string name, std::function<void()> action);
    bool HasNativeAction(const std::string& name) const { return m_nativeActions.count(name) != 0; }

private:
    void CollectButtonActions(const ui::WidgetDesc& node);

    std::optional<ui::WidgetAsset> m_document;
    std::string m_path;
    ui::WidgetTree m_tree;
    std::unordered_map<std::string, std::string> m_actions;  // button name -> action
    std::unordered_map<std::string, std::function<void()>> m_nativeActions;
    std::string m_status;
    bool m_running = false;
};

// Moves a laid-out subtree by (dx, dy) without laying it out again.
void OffsetWidgetTree(ui::Widget& node, float dx, float dy);

}  // namespace zorv::editor
