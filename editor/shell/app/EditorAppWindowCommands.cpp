// EditorApp: the console commands that press the editor's own chrome: the
// toolbar, the tools' menus, the dock panels and layouts, the open question,
// the Help entries and the preferences.

#include "editor/shell/app/EditorApp.h"

#include <optional>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsolePath.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

// Builds the chrome's commands. Those made from a verb table count the verb or name as args[0];
// editor.menu gets its words without the command name, so its args[0] is the menu.
std::vector<EditorConsoleCommand> EditorApp::WindowCommands() {
    std::vector<EditorConsoleCommand> commands;
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable toolbar;
    toolbar.command = "editor.toolbar";
    // The unknown-word reply below dereferences World() and relies on this check.
    toolbar.guard = [](const Call& call) { return call.context.World() ? std::string() : std::string("no editor"); };
    // A button's name is no word of the table: a line that names none of its words presses one.
    toolbar.unknownReply = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        // Press gives one false for both a hidden and a disabled button, so the reply names the
        // two causes together.
        return (m_toolbar.Press(*call.context.World(), call.args[0]) ? "pressed " : "not pressed (not shown or disabled): ") +
               call.args[0];
    };
    toolbar.verbs = {
        {"<button>", "", {}},
        {"list", "",
         [](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             std::string list;
             for (std::string_view name : EditorToolbar::ButtonNames()) list += (list.empty() ? "" : ", ") + std::string(name);
             return list;
         }},
    };
    commands.push_back(WindowVerbCommand(std::move(toolbar), "Press a toolbar button as a click would"));
    // The menus the tools fill, pressed as a click would (a disabled entry does nothing).
    commands.push_back({"editor.menu", "Press an entry of a tools' menu: editor.menu <menu> <entry label> | editor.menu <menu> list.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            const std::string usage = "usage: editor.menu <menu> <entry label> | editor.menu <menu> list";
                            // A menu and at least one word of a label are needed; args[0] is not
                            // read before this check.
                            if (args.size() < 2) return usage;
                            const std::string& menu = args[0];
                            std::string label;
                            // Joins the words with single spaces, so a label of several words
                            // needs no quotes: "Tools Build All" is the entry "Build All" of the
                            // menu "Tools".
                            for (size_t i = 1; i < args.size(); ++i) label += (i > 1 ? " " : "") + args[i];
                            std::string list;
                            for (const EditorMenuEntry& entry : m_registry.MenuEntries()) {
                                // Entries that stand for a submenu are passed over, so they are
                                // neither listed nor pressed.
                                if (entry.menu != menu || entry.submenu) continue;
                                // An entry without an enabled callback counts as enabled; one that
                                // has it is asked anew on each command.
                                const bool enabled = !entry.enabled || entry.enabled(m_context);
                                if (label == "list") {
                                    // A bar marks where the menu draws a separator, so a list can
                                    // read "Open, Save | Close (disabled)". The first entry gets
                                    // neither mark.
                                    if (!list.empty()) list += entry.separatorBefore ? " | " : ", ";
                                    list += entry.label + (enabled ? "" : " (disabled)");
                                    continue;
                                }
                                if (entry.label != label) continue;
                                // The first entry with the label decides the answer: a disabled
                                // one ends the search and its action is not run.
                                if (!enabled) return "disabled: " + label;
                                if (entry.action) entry.action(m_context);
                                return "pressed " + label;
                            }
                            if (label == "list") return list.empty() ? "no entries in " + menu : list;
                            return "no entry " + label + " in " + menu;
                        }});
    AssetEditorVerbTable panel;
    panel.command = "editor.panel";
    panel.bareWord = "list";
    // A window's name is no word of the table: a line that names none of its words names a window.
    panel.unknownReply = [this](const Call& call) -> std::string {
        const Args& args = call.args;
        size_t words = args.size();
        // Needs a second word, so a lone "hide" or "show" is taken as a window's name.
        const bool hide = words >= 2 && args.back() == "hide";
        // Drops the trailing verb from the name: "Output Log hide" has three words, two are kept,
        // and the name is "Output Log". Without a verb all the words belong to the name and the
        // window is shown.
        if (words >= 2 && (args.back() == "hide" || args.back() == "show")) --words;
        std::string name;
        for (size_t i = 0; i < words; ++i) name += (i ? " " : "") + args[i];
        if (hide) {
            // A command may come before the workspace was first drawn, so the layout is made sure
            // of before a panel is taken out of it.
            EnsureDockLayout();
            m_settings.dock.RemovePanel(name);
            return "hidden " + name;
        }
        return ShowPanel(name, "Details") ? "shown " + name : "no panel named '" + name + "'";
    };
    panel.verbs = {
        {"<name>", "[show|hide]", {}},
        {"list", "",
         [this](const Call&) {
             std::string list;
             // A star marks the windows that are docked now: "Details*, Profiler" means only
             // Details is.
             for (const std::string& name : m_registry.DockWindowNames())
                 list += (list.empty() ? "" : ", ") + name + (m_settings.dock.HasPanel(name) ? "*" : "");
             return list;
         }},
    };
    commands.push_back(WindowVerbCommand(std::move(panel), "Show or hide an editor panel"));
    // A bare name means a file of the layouts folder.
    const auto layoutFile = [](const std::string& name) {
        // Without a "/" the name is turned into a file name and put in the layouts folder; with
        // one it is used as typed.
        return name.find('/') == std::string::npos ? GetLayoutsFolder() + "/" + LayoutFileName(name) : name;
    };
    AssetEditorVerbTable layout;
    layout.command = "editor.layout";
    layout.verbs = {
        {"save", "<name>",
         [this, layoutFile](const Call& call) -> std::string {
             if (call.args.size() != 2) return call.usage;
             // A name is the layouts folder's own; a typed path is written only inside the project.
             std::string typed = call.args[1];
             // The same test layoutFile makes, so the path check covers just those names that are
             // used as typed. A refusal returns before anything is written.
             if (typed.find('/') != std::string::npos) {
                 if (std::string refused = RefuseConsolePath("editor.layout", typed); !refused.empty()) return refused;
             }
             const std::string path = layoutFile(typed);
             // The reply gives the file's name alone, while "load" answers with the whole path it
             // tried.
             return (SaveLayoutAs(path) ? "saved " : "not saved: ") + LayoutFileName(path);
         }},
        {"load", "<name|path>",
         [this, layoutFile](const Call& call) -> std::string {
             if (call.args.size() != 2) return call.usage;
             const std::string path = layoutFile(call.args[1]);
             return (LoadLayout(path, false) ? "loaded " : "not loaded: ") + path;
         }},
        {"list", "",
         [this](const Call&) {
             std::string list;
             for (const std::string& path : SavedLayouts()) list += (list.empty() ? "" : ", ") + path;
             return list.empty() ? std::string("no saved layouts") : list;
         }},
        {"default", "",
         [this](const Call&) {
             m_settings.dock.CreateDefaultLayout();
             m_toasts.SetStatusMessage("Layout reset to default");
             return std::string("layout reset to default");
         }},
    };
    commands.push_back(WindowVerbCommand(std::move(layout), "Dock layouts"));
    AssetEditorVerbTable confirm;
    confirm.command = "editor.confirm";
    confirm.style = VerbUsageStyle::Bracketed;
    // The bare reply and the button verbs read the question's labels and text, so they are reached
    // only while one is open.
    confirm.guard = [this](const Call&) { return m_confirm.IsOpen() ? std::string() : std::string("no question is open"); };
    confirm.bare = [this](const Call&) {
        std::string buttons = m_confirm.Label(1) + " | " + m_confirm.Label(2);
        // The third button is optional and is left out when its label is empty. The
        // unsaved-changes question reads "Unsaved Changes: ... [Save | Don't Save | Cancel]".
        if (!m_confirm.Label(3).empty()) buttons += " | " + m_confirm.Label(3);
        return m_confirm.Title() + ": " + m_confirm.Message() + " [" + buttons + "]";
    };
    // The question's buttons by number, as they stand left to right; 0 closes it.
    const auto press = [this](uint8_t button) {
        // Each verb gets its own lambda with the button's number copied in, since press has
        // returned long before the command runs.
        return [this, button](const Call& call) -> std::string {
            // The word count is tested first, so a line with extra words presses nothing. A press
            // the dialog does not accept is also answered with the usage text.
            if (call.args.size() != 1 || !m_confirm.Press(button)) return call.usage;
            return button == 0 ? std::string("closing the question") : "pressing " + m_confirm.Label(button);
        };
    };
    // The numbers are the ones the dialog reports as its answer. For the scene's question
    // DrawUnsavedChangesPrompt picks that answer up when it next runs, so the reply says
    // "pressing" and the save itself comes later.
    confirm.verbs = {{"1", "", press(1)}, {"2", "", press(2)}, {"3", "", press(3)}, {"close", "", press(0)}};
    commands.push_back(WindowVerbCommand(std::move(confirm), "Answer the open Save / Don't Save / Cancel question as its buttons do"));
    commands.push_back({"editor.crashfolder", "Help > Open Crash Reports Folder: create the crash reports folder and show it.",
                        [this](EditorContext&, const Args&) { return ShowCrashFolder(); }});
    commands.push_back({"editor.shortcuts", "Open Help > Keyboard Shortcuts.", [this](EditorContext&, const Args&) -> std::string {
                            // Only sets the request flag; the command itself draws nothing.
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
