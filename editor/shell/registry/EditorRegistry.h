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
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/asseteditors/BelongingFile.h"
#include "editor/shell/asseteditors/EditorAssetEditor.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/registry/EditorProjectBrowser.h"
#include "editor/shell/scene/EditorSceneData.h"
#include "editor/shell/registry/EditorWindow.h"
#include "editor/shell/registry/WindowMenuPlace.h"

namespace zorv::editor {

class EditorRegistry {
public:
    // A dock window: its name is one of KnownPanelNames, its body is an EditorPanel,
    // and its one registration line places it in the Window menu, as the shell's
    // tools do for the undo history:
    //     registry.RegisterPanel(std::make_unique<UndoHistoryPanel>(), {WindowMenuSection::Utility, 10, "Details"});
    // Refused (false, one log line) for a name outside KnownPanelNames, one registered
    // before, or an anchor outside KnownPanelNames. A panel for a window listed
    // without one (ListDockWindow) gives it its body and takes over its place.
    bool RegisterPanel(std::unique_ptr<EditorPanel> panel, WindowMenuPlace place);
    // A dock window without a panel: the shell draws its body, or it shows its name.
    // Refused (false, one log line) for an unknown name or anchor, or a window listed before.
    bool ListDockWindow(std::string_view name, WindowMenuPlace place);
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
    // then by rank, equal ranks in registration order.
    const std::vector<WindowMenuItem>& WindowMenuItems() const { return m_windowMenu; }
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
    const std::vector<EditorMenuEntry>& MenuEntries() const { return m_menuEntries; }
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

    bool PlaceInWindowMenu(std::string_view name, WindowMenuPlace place, bool withPanel);

    std::vector<std::unique_ptr<EditorPanel>> m_panels;
    std::vector<WindowMenuItem> m_windowMenu;
    // One editor may serve several kinds (a model and its ".meshsettings" sidecar).
    std::vector<std::unique_ptr<EditorAssetEditor>> m_assetEditors;
    std::vector<AssetEditorSlot> m_assetKinds;
    std::vector<std::unique_ptr<EditorSceneData>> m_sceneData;
    std::vector<std::unique_ptr<EditorWindow>> m_windows;
    std::unique_ptr<EditorProjectBrowser> m_projectBrowser;
    std::vector<EditorMenuEntry> m_menuEntries;
    std::vector<EditorConsoleCommand> m_commands;
    // The words of shared commands, by command name, in registration order.
    std::map<std::string, std::vector<EditorConsoleCommand>, std::less<>> m_wordCommands;
    std::map<std::string, UnmatchedWordReply, std::less<>> m_unmatchedWords;
    AssetMoveHandler m_assetMove;
    AssetFilesLister m_assetFiles;
    std::map<std::string, AssetAction, std::less<>> m_assetActions;
};

}  // namespace zorv::editor
