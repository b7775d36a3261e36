#pragma once
// A dock window of the editor: one class per window, naming itself, drawn
// with the editor context. Panels reach the editor only
// through that context; what they add to menus and the console comes with them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConsoleSystem.h"

namespace zorv::ui {
class Gui;
struct Rect;
}  // namespace zorv::ui

namespace zorv::editor {

class EditorContext;

// An entry of a main-menu menu ("Assets", "Build", "Tools", ...), drawn in registration order.
struct EditorMenuEntry {
    std::string menu;
    std::string label;
    std::string shortcut;  // shown beside the label only; the key itself is the owner's
    std::string tooltip;
    std::string disabledTooltip;  // shown over the entry only while it is disabled
    // Where among its own items the shell draws these ("File": "import", "settings", "project"; "Help": "updates");
    // empty: at the menu's end.
    std::string slot;
    // The label of the entry of its menu and slot it is drawn after, whichever
    // registers first; empty: drawn after the entry registered before it that
    // names none, so entries that name none keep their registration order.
    std::string after;
    bool separatorBefore = false;
    std::function<bool(EditorContext&)> enabled;  // empty: always enabled
    std::function<bool(EditorContext&)> checked;  // empty: never checked
    std::function<void(EditorContext&)> action;
    // When set, the entry is a sub-menu whose items this draws instead of an action.
    std::function<void(EditorContext&, ui::Gui&)> submenu;
};

// A console command; registered when the editor starts and unregistered when it stops.
struct EditorConsoleCommand {
    std::string name;
    std::string help;
    std::function<std::string(EditorContext&, const std::vector<std::string>&)> run;
    // Non-empty: this tool's word of a command several tools share ("editor.tool merge");
    // the registry hands it the lines whose first argument is that word, arguments unchanged.
    std::string word = {};
    // The leading words after which the rest of a line names a file ("open",
    // "save", "prefab open", "set * texture" with "*" for any one word): the
    // registry refuses such a path, with one warning, unless it lies inside
    // the project (ConsolePathRefusal).
    std::vector<std::string> pathVerbs = {};
    // Content (a widget's button, a start-up command) may run it too: display settings only.
    core::ConsoleAccess access = core::ConsoleAccess::UserOnly;
    // A command that runs code: after this many words the rest of the line, as typed (core::kAllWords: words).
    int textAfter = core::kAllWords;
};

class EditorPanel {
public:
    virtual ~EditorPanel() = default;

    // The window's name: its tab, its dock-layout key, what "editor.panel" takes.
    virtual std::string_view Name() const = 0;
    // The window's body, inside its dock rectangle; the window itself is open.
    virtual void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) = 0;

    // Once, when the editor has started with every tool registered.
    virtual void Start(EditorContext&) {}
    // Every frame before the workspace is drawn, whether the window shows or not.
    virtual void Update(EditorContext&) {}
    // Keyboard shortcuts of the window, checked each frame while no text field is active.
    virtual void HandleShortcuts(EditorContext&, ui::Gui&) {}
    // The window was brought to the front by a command that wants the keyboard in it.
    virtual void Focus() {}
    // Every frame inside the Viewport window, after its own overlays, whether
    // this window shows or not; (x, y) is the viewport's top-left corner.
    virtual void DrawViewportOverlay(EditorContext&, ui::Gui&, float /*x*/, float /*y*/) {}
    // A file the window asks the editor to open, as "editor.open" would; taken
    // (and cleared) by the shell once per frame after the windows are drawn.
    virtual std::string TakeOpenRequest() { return {}; }

    virtual std::vector<EditorMenuEntry> MenuEntries() { return {}; }
    virtual std::vector<EditorConsoleCommand> ConsoleCommands() { return {}; }
};

}  // namespace zorv::editor
