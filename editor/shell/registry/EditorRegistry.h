#pragma once
// What the editor's subsystems add to the shell: dock-window panels by name,
// asset editors by file kind, main-menu entries and console commands. Filled
// at editor start-up by each subsystem's registration function; main thread only.
// A folder split by domain has one such function per domain in its
// <Domain>Registration.cpp (editor/panels/debug/DebugRegistration.cpp), called
// from EditorSubsystems.cpp; a new window adds one line there, as the undo history does below.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include "core/SourcePlace.h"
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/BelongingFile.h"
#include "editor/shell/registry/EditorAssetEditor.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/registry/EditorProjectBrowser.h"
#include "editor/shell/registry/EditorSceneData.h"
#include "editor/shell/registry/EditorWindow.h"
#include "editor/shell/registry/DockWindowPlace.h"

namespace zorv::editor {

class EditorRegistry {
public:
    // A dock window: its name comes from its EditorPanel, and its one registration
    // line names the window drawn before it and its Window-menu row, as the shell's
    // tools do for the undo history:
    //     registry.RegisterPanel(std::make_unique<UndoHistoryPanel>(),
    //                            {"Network Profiler", {WindowMenuSection::Utility, {}, "Details"}});
    // Refused (false, one log line naming both registrations' places) for an empty
    // name or one registered before.
    // A panel for a window listed without one (ListDockWindow) gives it its body
    // and takes over its place. The names it follows are judged when the order is
    // asked for (DockWindowNames, WindowMenuItems), whatever the registration order.
    bool RegisterPanel(std::unique_ptr<EditorPanel> panel, DockWindowPlace place,
                       core::SourcePlace where = core::SourcePlace::current());
    // A dock window without a panel: the shell draws its body, or it shows its name.
    // Refused (false, one log line naming both registrations' places) for an empty
    // name or a window listed before.
    bool ListDockWindow(std::string_view name, DockWindowPlace place,
                        core::SourcePlace where = core::SourcePlace::current());
    bool HasDockWindow(std::string_view name) const;
    // Every dock window, in drawing order: each after the window it names, where
    // that leaves a choice by name. One after a window no one registered, in a
    // loop, or after one left out is drawn after the others, by name, said once
    // by one log line; it still opens by name.
    const std::vector<std::string>& DockWindowNames() const;
    // Refused (false, one log line) for kind None or a kind taken before; the
    // editor's console commands join the others, as a panel's do.
    bool RegisterAssetEditor(uint8_t kind, std::unique_ptr<EditorAssetEditor> editor);
    // A full-window tool that opens no file kind (found by its UI mode only); its commands join the others.
    void RegisterScreen(std::unique_ptr<EditorAssetEditor> screen);
    // Level data saved and opened with the scene, in registration order; its commands join the others.
    void AddSceneData(std::unique_ptr<EditorSceneData> data);
    // A floating window; its menu entries and commands join the others.
    void AddWindow(std::unique_ptr<EditorWindow> window);
    // The start window of UI mode 4; refused (false, one log line) when one was set before.
    bool SetProjectBrowser(std::unique_ptr<EditorProjectBrowser> browser);
    void AddMenuEntry(EditorMenuEntry entry);
    void AddConsoleCommand(EditorConsoleCommand command);
    // A command several tools share by their first word ("editor.tool merge"):
    // its one help text, and the reply to a line whose first word no tool takes.
    using UnmatchedWordReply = std::function<std::string(const std::vector<std::string>& args)>;
    void DeclareSharedCommand(const std::string& name, std::string help, UnmatchedWordReply unmatched);

    // Once at start-up, after every subsystem registered: the panels, asset editors and windows.
    void Start(EditorContext& context);

    EditorPanel* FindPanel(std::string_view name) const;
    template <class T>
    T* FindPanelAs(std::string_view name) const {
        return dynamic_cast<T*>(FindPanel(name));
    }
    EditorAssetEditor* FindAssetEditor(uint8_t kind) const;
    template <class T>
    T* FindAssetEditorAs(uint8_t kind) const {
        return dynamic_cast<T*>(FindAssetEditor(kind));
    }
    // The registered asset editor of class T whatever kind it opens, or null.
    template <class T>
    T* FindAssetEditorAs() const {
        for (const auto& editor : m_assetEditors) {
            if (T* found = dynamic_cast<T*>(editor.get())) return found;
        }
        return nullptr;
    }
    // The asset editor whose UI mode byte is `mode`, or null.
    EditorAssetEditor* AssetEditorForMode(uint8_t mode) const;
    // The floating window that shows as the page of UI mode `mode` (never 0), or null.
    EditorWindow* WindowForMode(uint8_t mode) const;

    const std::vector<std::unique_ptr<EditorPanel>>& Panels() const { return m_panels; }
    // The Window menu's dock windows by submenu in WindowMenuSectionTitles order,
    // each after the window it names in its submenu, where that leaves a choice by
    // name. One after a window that submenu does not have, in a loop, or after one
    // left out is left out of the menu, said once by one log line; it still opens by name.
    const std::vector<WindowMenuItem>& WindowMenuItems() const;
    const std::vector<std::unique_ptr<EditorAssetEditor>>& AssetEditors() const { return m_assetEditors; }
    const std::vector<std::unique_ptr<EditorWindow>>& Windows() const { return m_windows; }
    template <class T>
    T* FindWindowAs() const {
        for (const auto& window : m_windows) {
            if (T* found = dynamic_cast<T*>(window.get())) return found;
        }
        return nullptr;
    }
    EditorProjectBrowser* ProjectBrowser() const { return m_projectBrowser.get(); }
    const std::vector<std::unique_ptr<EditorSceneData>>& SceneData() const { return m_sceneData; }
    // Each menu's and slot's entries in the order their `after` names give; an
    // entry after a label its menu does not have is left out, with one warning.
    const std::vector<EditorMenuEntry>& MenuEntries() const;
    const std::vector<EditorConsoleCommand>& ConsoleCommands() const { return m_commands; }

    // Moves or renames a project file or folder with its references rewritten;
    // installed by the content tools, reached through EditorContext::MoveAssetPath.
    using AssetMoveHandler =
        std::function<bool(EditorContext&, const std::string& from, const std::string& to, std::string* error)>;
    void SetAssetMoveHandler(AssetMoveHandler handler) { m_assetMove = std::move(handler); }
    const AssetMoveHandler& AssetMover() const { return m_assetMove; }
    // The files that belong to an asset file (none for a folder); installed by the
    // content tools, asked by the content browser's delete and duplicate.
    using AssetFilesLister = std::function<std::vector<BelongingFile>(const std::string& assetPath)>;
    void SetAssetFilesLister(AssetFilesLister lister) { m_assetFiles = std::move(lister); }
    std::vector<BelongingFile> ListAssetFiles(const std::string& assetPath) const {
        return m_assetFiles ? m_assetFiles(assetPath) : std::vector<BelongingFile>{};
    }
    // A content tool's operation on one path that windows below it ask for by
    // name ("import" into a folder, "reimport" a file); returns what it reports.
    using AssetAction = std::function<std::string(EditorContext&, const std::string& path)>;
    void SetAssetAction(const std::string& name, AssetAction action) { m_assetActions[name] = std::move(action); }
    const AssetAction* FindAssetAction(std::string_view name) const {
        const auto it = m_assetActions.find(name);
        return it == m_assetActions.end() ? nullptr : &it->second;
    }

private:
    EditorConsoleCommand* SharedDispatcher(const std::string& name);
    std::function<std::string(EditorContext&, const std::vector<std::string>&)> SharedRun(const std::string& name);
    std::string RunShared(const std::string& name, EditorContext& context, const std::vector<std::string>& args);

    struct AssetEditorSlot {
        uint8_t kind = 0;
        EditorAssetEditor* editor = nullptr;
    };

    struct DockWindowSlot {
        std::string name;
        std::string drawnAfter;
        WindowMenuSection section = WindowMenuSection::Utility;
        std::string menuAfter;
        std::string anchor;
        std::string registeredAt;  // the registration's source place
    };
    bool PlaceDockWindow(std::string_view name, DockWindowPlace place, bool withPanel, const std::string& registeredAt);
    void OrderDockWindows() const;
    void OrderMenuEntries() const;
    void ReportOnce(std::string problem) const;

    std::vector<std::unique_ptr<EditorPanel>> m_panels;
    std::vector<DockWindowSlot> m_dockWindows;  // in registration order
    mutable bool m_dockOrderKnown = true;
    mutable std::vector<std::string> m_drawOrder;
    mutable std::vector<WindowMenuItem> m_windowMenu;
    mutable std::set<std::string, std::less<>> m_reported;  // the orders' problems logged already
    // One editor may serve several kinds (a model and its ".meshsettings" sidecar).
    std::vector<std::unique_ptr<EditorAssetEditor>> m_assetEditors;
    std::vector<AssetEditorSlot> m_assetKinds;
    std::vector<std::unique_ptr<EditorSceneData>> m_sceneData;
    std::vector<std::unique_ptr<EditorWindow>> m_windows;
    std::unique_ptr<EditorProjectBrowser> m_projectBrowser;
    std::vector<EditorMenuEntry> m_menuEntries;  // in registration order
    mutable bool m_menuOrderKnown = true;
    mutable std::vector<EditorMenuEntry> m_orderedMenuEntries;
    std::vector<EditorConsoleCommand> m_commands;
    // The words of shared commands, by command name, in registration order.
    std::map<std::string, std::vector<EditorConsoleCommand>, std::less<>> m_wordCommands;
    std::map<std::string, UnmatchedWordReply, std::less<>> m_unmatchedWords;
    AssetMoveHandler m_assetMove;
    AssetFilesLister m_assetFiles;
    std::map<std::string, AssetAction, std::less<>> m_assetActions;
};

}  // namespace zorv::editor
