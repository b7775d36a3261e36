// EditorApp: the console commands that press the editor's own chrome: the
// toolbar, the tools' menus, the dock panels and layouts, the open question,
// the Help entries and the preferences.

#include "editor/shell/app/EditorApp.h"

#include <optional>

#include "core/NumberParse.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/console/WorldConsoleCommand.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

std::vector<EditorConsoleCommand> EditorApp::WindowCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(WorldConsoleCommand(
        "editor.toolbar", "Press a toolbar button as a click would: editor.toolbar <button> | editor.toolbar list.",
        [this](core::World& w, const Args& args) -> std::string {
            if (args.size() == 1 && args[0] == "list") {
                std::string list;
                for (std::string_view name : EditorToolbar::ButtonNames()) list += (list.empty() ? "" : ", ") + std::string(name);
                return list;
            }
            if (args.size() != 1) return "usage: editor.toolbar <button> | editor.toolbar list";
            return (m_toolbar.Press(w, args[0]) ? "pressed " : "not pressed (not shown or disabled): ") + args[0];
        }));
    // The menus the tools fill, pressed as a click would (a disabled entry does nothing).
    commands.push_back({"editor.menu", "Press an entry of a tools' menu: editor.menu <menu> <entry label> | editor.menu <menu> list.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            const std::string usage = "usage: editor.menu <menu> <entry label> | editor.menu <menu> list";
                            if (args.size() < 2) return usage;
                            const std::string& menu = args[0];
                            std::string label;
                            for (size_t i = 1; i < args.size(); ++i) label += (i > 1 ? " " : "") + args[i];
                            std::string list;
                            for (const EditorMenuEntry& entry : m_registry.MenuEntries()) {
                                if (entry.menu != menu || entry.submenu) continue;
                                const bool enabled = !entry.enabled || entry.enabled(m_context);
                                if (label == "list") {
                                    if (!list.empty()) list += entry.separatorBefore ? " | " : ", ";
                                    list += entry.label + (enabled ? "" : " (disabled)");
                                    continue;
                                }
                                if (entry.label != label) continue;
                                if (!enabled) return "disabled: " + label;
                                if (entry.action) entry.action(m_context);
                                return "pressed " + label;
                            }
                            if (label == "list") return list.empty() ? "no entries in " + menu : list;
                            return "no entry " + label + " in " + menu;
                        }});
    commands.push_back({"editor.panel", "Show or hide an editor panel: editor.panel <name> [show|hide] | editor.panel list.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            if (args.empty() || args[0] == "list") {
                                std::string list;
                                for (const std::string& name : m_registry.DockWindowNames())
                                    list += (list.empty() ? "" : ", ") + name + (m_settings.dock.HasPanel(name) ? "*" : "");
                                return list;
                            }
                            size_t words = args.size();
                            const bool hide = words >= 2 && args.back() == "hide";
                            if (words >= 2 && (args.back() == "hide" || args.back() == "show")) --words;
                            std::string name;
                            for (size_t i = 0; i < words; ++i) name += (i ? " " : "") + args[i];
                            if (hide) {
                                EnsureDockLayout();
                                m_settings.dock.RemovePanel(name);
                                return "hidden " + name;
                            }
                            return ShowPanel(name, "Details") ? "shown " + name : "no panel named '" + name + "'";
                        }});
    commands.push_back({"editor.layout", "Dock layouts: editor.layout save <name> | load <name|path> | list | default.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            const std::string usage = "usage: editor.layout save <name> | load <name|path> | list | default";
                            if (args.empty()) return usage;
                            // A bare name means a file of the layouts folder.
                            const auto resolve = [](const std::string& name) {
                                return name.find('/') == std::string::npos ? GetLayoutsFolder() + "/" + LayoutFileName(name) : name;
                            };
                            if (args[0] == "list") {
                                std::string list;
                                for (const std::string& path : SavedLayouts()) list += (list.empty() ? "" : ", ") + path;
                                return list.empty() ? std::string("no saved layouts") : list;
                            }
                            if (args[0] == "default") {
                                m_settings.dock.CreateDefaultLayout();
                                m_toasts.SetStatusMessage("Layout reset to default");
                                return std::string("layout reset to default");
                            }
                            if (args.size() != 2) return usage;
                            // A name is the layouts folder's own; a typed path is written only inside the project.
                            std::string typed = args[1];
                            if (args[0] == "save" && typed.find('/') != std::string::npos) {
                                if (std::string refused = RefuseConsolePath("editor.layout", typed); !refused.empty()) return refused;
                            }
                            const std::string path = resolve(typed);
                            if (args[0] == "save") return (SaveLayoutAs(path) ? "saved " : "not saved: ") + LayoutFileName(path);
                            if (args[0] == "load") return (LoadLayout(path, false) ? "loaded " : "not loaded: ") + path;
                            return usage;
                        }});
    commands.push_back({"editor.confirm",
                        "Answer the open Save / Don't Save / Cancel question as its buttons do: editor.confirm [1|2|3|close].",
                        [this](EditorContext&, const Args& args) -> std::string {
                            if (!m_confirm.IsOpen()) return "no question is open";
                            if (args.empty()) {
                                std::string buttons = m_confirm.Label(1) + " | " + m_confirm.Label(2);
                                if (!m_confirm.Label(3).empty()) buttons += " | " + m_confirm.Label(3);
                                return m_confirm.Title() + ": " + m_confirm.Message() + " [" + buttons + "]";
                            }
                            const std::optional<long> button =
                                args[0] == "close" ? std::optional<long>(0) : core::ParseWhole<long>(args[0], 1, 3);
                            if (args.size() != 1 || !button || !m_confirm.Press(static_cast<uint8_t>(*button)))
                                return "usage: editor.confirm [1|2|3|close]";
                            return *button == 0 ? std::string("closing the question") : "pressing " + m_confirm.Label(static_cast<uint8_t>(*button));
                        }});
    commands.push_back({"editor.crashfolder", "Help > Open Crash Reports Folder: create the crash reports folder and show it.",
                        [this](EditorContext&, const Args&) { return ShowCrashFolder(); }});
    commands.push_back({"editor.shortcuts", "Open Help > Keyboard Shortcuts.", [this](EditorContext&, const Args&) -> std::string {
                            m_modals.openShortcuts = true;
                            return "Keyboard Shortcuts open";
                        }});
    commands.push_back({"editor.prefs", "Open Edit > Editor Preferences.", [this](EditorContext&, const Args&) {
                            RequestPreferencesWindow();
                            return std::string("Editor Preferences open");
                        }});
    return commands;
}

}  // namespace zorv::editor
