#pragma once
// The editor: one object that owns the editor shell's state (workspace dock
// tree, menus, status and toasts, scene document, command history,
// selection, play session, camera, gizmo) and draws it inside the UI pass.
// The engine creates it for editor runs, calls UpdateAndDraw once per
// rendered frame and Shutdown before the UI and the renderer go.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CameraBookmarks.h"
#include "editor/ClipboardEntry.h"
#include "editor/CommandHistory.h"
#include "editor/EditorCameraState.h"
#include "editor/EditorPreferences.h"
#include "editor/EditorToast.h"
#include "editor/EntitySelection.h"
#include "editor/GizmoGeometry.h"
#include "editor/MultiplayerPlay.h"
#include "editor/PlaySession.h"
#include "editor/TransformGizmo.h"
#include "editor/UndoHistoryPanel.h"
#include "editor/ViewportNavigation.h"
#include "editor/WorldOutliner.h"
#include "effects/FoliageDB.h"
#include "ui/DockSpace.h"
#include "ui/FrameRateMeter.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

enum class PendingSceneAction : uint8_t { None = 0, NewScene = 1, OpenScene = 2, OpenProject = 3, CloseEditor = 4 };
enum class UnsavedChangesAnswer : uint8_t { None = 0, Save = 1, DontSave = 2, Cancel = 3 };

// What the editor needs from the program around it, filled by the engine.
struct EditorHost {
    // A save-file dialog; an empty answer is a cancel. Without one, saving an unnamed scene fails.
    std::function<std::string(const std::string& title, const std::string& defaultName)> saveFileDialog;
    std::function<void()> requestExit;
    // Loads the default new scene into the cleared world.
    std::function<void(core::World&)> fillNewScene;
    // Multiplayer Play starts this program again; its files go under the saved folder.
    std::string executablePath;
    std::string savedDirectory = "Saved";
    // The open project's file, or empty.
    std::function<std::string()> projectFile;
    // Where the shipped samples are (copied into "projects" before they open).
    std::string samplesFolder;
};

class EditorApp {
public:
    EditorApp();
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Loads the preferences and bookmarks and registers the editor's console
    // commands against `world`; a second call is refused.
    bool Initialize(core::World* world, EditorHost host = {});
    // Saves the preferences and the dock layout and unregisters the commands.
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }

    void UpdateAndDraw(core::World& world, ui::Gui& gui);
    void SetFrameDelta(double seconds) { m_frameDelta = seconds; }

    // Status bar and toasts.
    void SetStatusMessage(std::string_view text);
    void PushToast(std::string_view text, int kind, float seconds);
    void RequestExit();
    // Opens an address or folder with the desktop's handler; false (status text) when it cannot.
    bool OpenLink(const std::string& address);
    // Arms the notice of the newest crash report not noticed before (once per report).
    void NoticeLastCrash();
    const std::string& CrashNotice() const { return m_crashNotice; }
    const std::string& StatusText() const { return m_statusText; }
    const ui::FrameRateMeter& FrameRate() const { return m_fpsMeter; }
    const std::deque<EditorToast>& Toasts() const { return m_toasts; }

    // Dock windows.
    bool ShowPanel(std::string_view panel, std::string_view beside);
    void EnsureDockLayout();
    void FocusWorldOutliner();
    ui::DockSpace& Dock() { return m_dock; }

    // Scene documents.
    void NewScene(core::World& world);
    void RequestOpenScene(core::World& world, const std::string& path);
    bool LoadSceneFile(core::World& world, const std::string& path);
    bool SaveScene(core::World& world);
    void SaveSceneAs(core::World& world);
    bool SaveSceneTo(core::World& world, const std::string& path);
    void SaveAll(core::World& world);
    void PromptUnsavedChanges(PendingSceneAction action, std::string path);
    // Another project: at once when nothing is unsaved, else through the prompt.
    void RequestOpenProject(core::World& world, const std::string& path);
    bool SwitchProject(core::World& world, const std::string& path);
    // The application's way of opening a project (its game module and scene); without one the project manager alone.
    void SetProjectOpenCallback(std::function<bool(const std::string&)> open) { m_projectOpen = std::move(open); }
    void RunPendingSceneAction(core::World& world);
    void ResetUndoBaseline();
    // The window-close check: true when the program may quit now, else the prompt asks first.
    bool QuitCheck();
    bool IsSceneModified() const { return m_sceneModified; }
    const std::string& CurrentScenePath() const { return m_scenePath; }
    PendingSceneAction PendingAction() const { return m_pendingAction; }

    // Scene edits. The clipboard holds whole entity trees; each operation is one undoable step.
    std::vector<EntityID> CollectSelectedRoots(core::World& world) const;
    void CopySelectedEntities(core::World& world);
    void CutSelectedEntities(core::World& world);
    void PasteEntities(core::World& world);
    void DuplicateSelectedEntities(core::World& world);
    void DeleteSelectedEntities(core::World& world);
    const std::vector<ClipboardEntry>& Clipboard() const { return m_clipboard; }
    void Undo() { if (Edits().UndoCount() > 0) Edits().Undo(); }
    void Redo() { if (Edits().RedoCount() > 0) Edits().Redo(); }
    // A gizmo drag of the selection by `delta` along the world axes, recorded as one command.
    bool MoveSelection(core::World& world, const glm::vec3& delta);
    // Editor entities in slot order.
    std::vector<EntityID> AllEntities(core::World& world) const;

    // Play-in-editor.
    void StartPlayInEditor(core::World& world);
    void StopPlayInEditor(core::World& world);
    bool IsPlaying() const { return m_play.playing; }
    // Whether the world simulates this frame: always outside play; in play as its pause and step say.
    bool AllowsSimulation() { return !m_play.playing || m_play.TakeSimulationStep(); }
    bool StartMultiplayerPlay(core::World& world);
    // The scene in a separate game window of this program; true once that process has started.
    bool PlayInNewWindow(core::World& world);
    void StopMultiplayerSession();
    MultiplayerPlaySettings& MultiplayerSettings() { return m_mpSettings; }
    const MultiplayerPlay& Multiplayer() const { return m_multiplayer; }

    // The scene's history; while playing, edits go to a history of their own
    // that ends with the session, since they name entities of the played world.
    CommandHistory& History() { return m_history; }
    CommandHistory& Edits() { return m_play.playing ? m_playHistory : m_history; }
    EntitySelection& Selection() { return m_selection; }
    EditorPreferences& Preferences() { return m_prefs; }
    EditorCameraState& Camera() { return m_camera; }
    const ViewportRect& ViewportRectangle() const { return m_viewportRect; }
    const std::vector<std::string>& RecentScenes() const { return m_prefs.recentScenes; }
    // The level's foliage, saved and opened with the scene's side document.
    rhi::FoliageDB& Foliage() { return m_foliage; }

private:
    void RegisterConsoleCommands();
    void UnregisterConsoleCommands();
    void SavePreferences();
    void HandleShortcuts(core::World& world, ui::Gui& gui);
    void CountDownStatus();
    void DrawWorkspace(core::World& world, ui::Gui& gui);
    void DrawMenuBar(core::World& world, ui::Gui& gui, float width, float height);
    void DrawFileMenu(core::World& world, ui::Gui& gui);
    void DrawEditMenu(core::World& world, ui::Gui& gui);
    void DrawViewMenu(ui::Gui& gui);
    void DrawPlayMenu(core::World& world, ui::Gui& gui);
    void DrawWindowMenu(ui::Gui& gui);
    void DrawToolbar(core::World& world, ui::Gui& gui, float y, float width, float height);
    void DrawDockWindow(core::World& world, ui::Gui& gui, std::string_view name);
    void DrawViewportWindow(core::World& world, ui::Gui& gui, const ui::Rect& rect);
    void DrawDetails(core::World& world, ui::Gui& gui);
    void DrawStatusBar(ui::Gui& gui, float width, float height, float barHeight);
    void DrawToasts(ui::Gui& gui, float width, float height);
    void DrawUnsavedChangesPrompt(ui::Gui& gui);
    void DrawCommandPalette(ui::Gui& gui);
    void DrawCrashNotice(ui::Gui& gui);
    void RunPaletteLine(ui::Gui& gui, const std::string& line);
    void HandlePromptAnswer(core::World& world);
    void ResetToNewScene(core::World& world);
    void AddRecentScene(const std::string& path);
    void RunViewport(core::World& world, ui::Gui& gui);
    void DrawGizmo(ui::Gui& gui, core::World& world, const GizmoFrameInput& frame);
    void SelectPasted(const std::vector<EntityID>& created, std::string_view verb);

    bool m_initialized = false;
    core::World* m_world = nullptr;
    EditorHost m_host;
    std::vector<std::string> m_commands;  // console commands this editor registered
    double m_frameDelta = 1.0 / 60.0;

    EditorPreferences m_prefs;
    bool m_themeDirty = true;
    ui::DockSpace m_dock;
    bool m_fullscreenViewport = false;
    ViewportRect m_viewportRect;

    std::string m_statusText = "Ready";
    float m_statusSecondsLeft = 0.0f;
    double m_statusClock = -1.0;
    std::deque<EditorToast> m_toasts;
    ui::FrameRateMeter m_fpsMeter;  // the status bar's figures

    CommandHistory m_history;
    CommandHistory m_playHistory;
    uint64_t m_lastChangeCounter = 0;
    EntitySelection m_selection;
    std::vector<ClipboardEntry> m_clipboard;  // copied roots in selection order
    uint32_t m_pasteCounter = 0;              // pastes since the last copy
    bool m_clipboardFromCut = false;
    WorldOutliner m_outliner;
    UndoHistoryPanel m_undoPanel;

    std::string m_scenePath;
    bool m_sceneModified = false;
    PendingSceneAction m_pendingAction = PendingSceneAction::None;
    std::string m_pendingPath;
    UnsavedChangesAnswer m_promptAnswer = UnsavedChangesAnswer::None;
    bool m_promptOpen = false;
    bool m_promptRequested = false;

    std::function<bool(const std::string&)> m_projectOpen;
    PlaySession m_play;
    MultiplayerPlaySettings m_mpSettings;
    MultiplayerPlay m_multiplayer;
    bool m_ejected = false;

    EditorCameraState m_camera;
    rhi::FoliageDB m_foliage;  // starts empty
    CameraBookmarks m_bookmarks;
    TransformGizmo m_gizmo;
    GizmoSettings m_gizmoSettings;
    ViewportNavigation m_navigation;

    // The Details window's open edit (one per drag).
    struct PendingEdit {
        bool pending = false;
        EntityID entity;
        std::string before;
    };
    PendingEdit m_detailsEdit;

    // The viewport's statistics lines ("stat." commands).
    struct StatOverlay {
        bool fps = false, unit = false, scene = false, ecs = false;
    };
    StatOverlay m_stats;

    std::string m_crashNotice;
    bool m_crashNoticeRequested = false;
    bool m_openCommandPalette = false;
    bool m_paletteJustOpened = false;
    std::array<char, 256> m_paletteInput{};
};

}  // namespace zorv::editor
