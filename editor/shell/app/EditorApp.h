#pragma once
// The editor: one object that owns the editor shell's services (settings and
// dock layout, status and toasts, scene documents and edits, play session,
// camera and gizmo, viewport, modal windows), joins them and draws them
// inside the UI pass.
// The engine creates it for editor runs, calls UpdateAndDraw once per
// rendered frame and Shutdown before the UI and the renderer go.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/widgets/FileDialog.h"
#include "editor/shell/widgets/TypedPathPrompt.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/viewport/CameraRequest.h"
#include "editor/shell/app/CommandPalette.h"
#include "editor/shell/registry/BuildReport.h"
#include "editor/shell/widgets/ConfirmDialog.h"
#include "editor/shell/registry/DomainServices.h"
#include "editor/shell/console/EditorConsoleCommands.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/app/EditorMenuBar.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/app/EditorModals.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/EditorScripting.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/app/EditorStatusBar.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/app/EditorToolbar.h"
#include "editor/shell/app/EditorFrameClock.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/viewport/GizmoGeometry.h"
#include "editor/shell/registry/MessageLog.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/app/QuitQuestions.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/shell/viewport/ViewportChrome.h"
#include "editor/shell/viewport/ViewportInputState.h"
#include "editor/shell/viewport/ViewportState.h"
#include "ui/FrameRateMeter.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}
namespace zorv::rhi {
class VFXManager;
}

namespace zorv::editor {

// What the editor needs from the program around it, filled by the engine.
struct EditorHost {
    // The desktop's open, save and folder dialogs, the editor's while it runs (every
    // caller that asks for a path asks them); empty: the ones installed before stay.
    FileDialog fileDialog;
    std::function<void()> requestExit;
    // Loads the default new scene into the cleared world.
    std::function<void(core::World&)> fillNewScene;
    // After a scene file (or the play snapshot) loaded into the world: the engine lays its effects.
    std::function<void(core::World&)> sceneLoaded;
    // Multiplayer Play starts this program again; its files go under the saved folder.
    std::string executablePath;
    std::string savedDirectory = "Saved";
    // The open project's file, or empty.
    std::function<std::string()> projectFile;
    // The script values file games keep their saved numbers in; empty: none.
    std::function<std::string()> scriptValuesPath;
    // Where the shipped samples are (copied into "projects" before they open).
    std::string samplesFolder;
    // The built-in licence and notices the About box shows.
    std::string_view licenseText;
    std::string_view noticesText;
    // The live-coding plug-in; empty means "libZorvEditorPlugin.so" beside the program.
    std::string pluginPath;
    // Adds the editor subsystems' windows, asset editors, menu entries and commands at start-up.
    std::function<void(EditorRegistry&)> registerTools;
    // The program's Python interpreter once it runs (the Python Console's); empty: none.
    EditorScripting::PythonSource pythonEngine;
    // Mouse look holds the pointer (hidden, kept in the window, motion as deltas); empty without a window.
    std::function<void(bool on)> captureMouse;
    // The editor checks for updates by itself unless its preferences say no.
    bool checkForUpdates = false;
    // The running engine's services the windows take what they need from.
    EditorEngineServices engine;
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
    void SetFrameDelta(double seconds) { m_frame.delta = seconds; }
    // The engine loop's frame-rate figures and its last measured frame time: the
    // viewport, the status bar and the Profiler all show these.
    void SetFrameRate(const ui::FrameRateMeter& meter, double frameTime) {
        m_frame.rate = meter;
        m_frame.time = frameTime;
    }
    // The last frame's figures for the statistics lines: the renderer's draw calls and
    // triangles, the game update's and the draw submission's times and the GPU's.
    void SetFrameStatistics(uint32_t draws, uint32_t triangles, float gameMs, float drawMs, float gpuMs) {
        m_viewport.stats.drawCount = draws;
        m_viewport.stats.triangleCount = triangles;
        m_viewport.stats.gameMs = gameMs;
        m_viewport.stats.drawMs = drawMs;
        m_viewport.stats.gpuMs = gpuMs;
    }

    void RequestExit();
    // Opens an address or folder with the desktop's handler; false (status text) when it cannot.
    bool OpenLink(const std::string& address);
    // Creates the crash reports folder and opens it in the file manager; the
    // status bar says "Could not open <folder>" when that fails.
    void OpenCrashFolder();
    // Arms the notice of the newest crash report not noticed before (once per report).
    void NoticeLastCrash();
    const std::string& CrashNotice() const { return m_modals.crashNotice; }
    // What the status bar and the toasts show; Context().Toasts() writes them.
    const std::string& StatusText() const { return m_toasts.StatusText(); }
    const ui::FrameRateMeter& FrameRate() const { return m_frame.rate; }
    const std::deque<EditorToast>& Toasts() const { return m_toasts.Toasts(); }

    // What the subsystems registered, and the context their windows are drawn with.
    EditorRegistry& Registry() { return m_registry; }
    EditorContext& Context() { return m_context; }
    // What an asset editor asked the renderer to show this frame.
    const rhi::MeshPreviewRequest& MeshPreview() const { return m_assetEditors.meshPreview; }
    EditorScripting& Scripting() { return m_scripting; }
    MessageLog& Messages() { return m_messageLog; }

    // Dock windows.
    bool ShowPanel(std::string_view panel, std::string_view beside);
    void EnsureDockLayout();
    void FocusWorldOutliner();
    // A Window or View menu entry: closes a docked window, else docks it beside `anchor`.
    void TogglePanel(std::string_view panel, std::string_view anchor);
    ui::DockSpace& Dock() { return m_settings.dock; }
    // Named layouts: a chosen name gets the ".layout.json" ending; failures are toasts.
    bool SaveLayoutAs(const std::string& path);
    // Replaces the dock tree by the file's; retired and unknown windows are left
    // out. A missing, oversized or malformed file, or one that docks no known
    // window, changes nothing and gives false (a toast unless quiet) with the
    // cause in `cause` when given; a missing file leaves it empty.
    bool LoadLayout(const std::string& path, bool quiet, std::string* cause = nullptr);
    static std::string LayoutFileName(std::string path);
    // The layouts folder's layout files, sorted (subfolders are not searched).
    static std::vector<std::string> SavedLayouts();

    // Scene documents: the document's own operations, reached from the menus, shortcuts and commands.
    SceneDocuments& Documents() { return m_documents; }
    const SceneDocuments& Documents() const { return m_documents; }
    // The project browser on `tab` (0 Projects, 1 New Project, 2 Samples), in front
    // (UI mode 4); false when no browser was registered.
    bool OpenProjectBrowser(int tab, bool startedWithoutProject);
    // Build > Build Navigation Mesh: the grid from the level's static colliders and landscape,
    // kept as the level's "navmesh" section for the next save. Returns the report line.
    std::string BuildNavigation(core::World& world);
    // True when the editor may quit now. Otherwise asks about every asset
    // editor's unsaved document, then the scene's, and quits once all are answered.
    bool QuitCheck();

    // Scene edits. The clipboard holds whole entity trees; each operation is one undoable step.
    EntityClipboard& Clipboard() { return m_editing.clipboard; }
    // Either may destroy a selected entity: the selection lets go of it.
    void Undo();
    void Redo();
    // Where Undo and Redo go: the own history of the asset editor in front (null when it keeps
    // none), else the level's Edits().
    CommandHistory* UndoHistory();
    // A gizmo drag of the selection by `delta` along the world axes, recorded as one command.
    bool MoveSelection(core::World& world, const glm::vec3& delta);

    // The toolbar under the menu bar; its last drawn items.
    EditorToolbar& Toolbar() { return m_toolbar; }
    GizmoSettings& Gizmo() { return m_view.gizmoSettings; }
    // Opened from the key, button or menu row being handled: what is typed next is its command line.
    void OpenCommandPalette();
    // The frame's UI opens a field for typing (ui::Gui::OpenForTyping); nothing before the first frame.
    void OpenForTyping(ui::TypingStart start);
    // Build All: the navigation mesh, then the reflection captures, in the progress window.
    void BuildAll(core::World& world);
    // Build > Build Navigation Mesh: the navigation build in the progress window.
    void BuildNavigationWithProgress(core::World& world);
    // Build > Build Reflection Captures: asks the renderer to capture its probes again on
    // the next frame; false (a detail in the progress window) without a renderer.
    bool BuildReflectionCaptures();
    void BuildReflectionCapturesWithProgress();

    // Pilot mode: the viewport camera rides on an entity's Transform until ejected.
    // An invalid entity means the primary selection; false (a toast) without one.
    bool StartPilot(EntityID entity = {});
    bool PilotSelection() { return StartPilot({}); }
    // Puts the camera back where it was before piloting; nothing when not piloting.
    void EjectPilot();
    bool IsPiloting() const { return m_input.IsPiloting(); }

    // Play-in-editor: the session's state and controls.
    PlayInEditorState& Play() { return m_play; }
    const PlayInEditorState& Play() const { return m_play; }
    void StartPlayInEditor(core::World& world);
    void StopPlayInEditor(core::World& world);
    // A step asked for while paused; true once, for the frame that runs it.
    bool TakeStepRequest() { return m_play.IsPaused() && m_play.session.TakeSimulationStep(); }
    bool StartMultiplayerPlay(core::World& world);
    // The scene in a separate game window of this program; true once that process has started.
    bool PlayInNewWindow(core::World& world);
    void StopMultiplayerSession();
    MultiplayerPlaySettings& MultiplayerSettings() { return m_play.multiplayerSettings; }
    const MultiplayerPlay& Multiplayer() const { return m_play.multiplayer; }

    // The scene's history; while playing, edits go to a history of their own
    // that ends with the session, since they name entities of the played world.
    CommandHistory& History() { return m_editing.history; }
    CommandHistory& Edits() { return m_play.Edits(m_editing.history); }
    EntitySelection& Selection() { return m_editing.selection; }
    EditorLayers& Layers() { return m_editing.layers; }
    EditorPreferences& Preferences() { return m_settings.prefs; }
    EditorCameraState& Camera() { return m_view.camera; }
    const ViewportRect& ViewportRectangle() const { return m_viewport.rect; }
    // The viewport toolbar strip's height and the axis gizmo's box, as last drawn.
    float ViewportToolbarHeight() const { return m_viewport.toolbarHeight; }
    const ui::Rect& AxisGizmoBox() const { return m_viewport.axisGizmoBox; }
    // The entity's world box: its mesh's box through its transform when the mesh is known
    // and not flat, else the unit cube through it; false when dead or without a transform.
    bool GetEntityWorldBounds(const core::World& world, EntityID entity, glm::vec3& minimum, glm::vec3& maximum) const;
    // The renderer's mesh boxes picking goes by; empty without a renderer.
    MeshBoundsLookup MeshBounds() const;

    // Edit > Editor Preferences...: the page comes to the front at the next frame.
    void RequestPreferencesWindow() { m_assetEditors.requestedWindow = static_cast<uint8_t>(EditorUiMode::Preferences); }
    // Where a new entity goes this frame (the ground under the cursor over the viewport, else in front of the camera).
    glm::vec3 PlacementPoint() const;
    // 5 m in front of the editor camera, never below the ground: where the Place Actors window puts things.
    glm::vec3 SpawnPoint() const;
    // One undo step "Place <undoLabel>": the kind spawned at `position` and selected; the null id while playing.
    EntityID PlaceActor(core::World& world, std::string_view id, std::string_view undoLabel, const glm::vec3& position);
    // A drag-and-drop payload ("ASSET" path or "PLACE_ACTOR" kind id) released at `mouse` (window pixels) over
    // the viewport, as the viewport's drop target takes it. False when nothing was spawned or queued.
    bool DropOnViewport(core::World& world, std::string_view type, const std::string& data, glm::vec2 mouse);
    // A drop that placed nothing: the reason on the status bar, a toast and in the log.
    void NothingPlaced(const std::string& dropped, const std::string& why);
    // The viewport's right-click menu: opened at `mouse` (its placement point is kept), and its items run by label
    // (a "Place Entity" row's label, or one of ViewportMenuItems()); the reply says what was done.
    void OpenViewportMenu(glm::vec2 mouse);
    std::string RunViewportMenuItem(core::World& world, std::string_view item);
    static std::span<const std::string_view> ViewportMenuItems();
    const glm::vec3& ContextMenuPoint() const { return m_viewport.contextMenuPoint; }
    // The viewport toolbar's state, and game view.
    ViewportOverlayState ViewportOverlay() const { return m_chrome.State(); }
    bool InGameView() const { return m_viewport.gameView; }
    // Off: the scene is drawn again only when what it shows changed.
    bool ViewportRealtime() const { return m_settings.prefs.realtime; }
    // Before the engine's services stop: every window finds them absent from then on.
    void ReleaseEngineServices() { m_host.engine = {}; }
    // Whether the viewport draws the navigation mesh as wires, as the window that offers it says.
    bool NavMeshWireframe() const { return m_viewport.navMeshWireframe && m_viewport.navMeshWireframe(); }
    // The UI mode byte (EditorUiMode): the asset editor drawn instead of the
    // level, 0 for the level; a mode whose screen is closed shows the level.
    uint8_t UiMode() const { return m_assetEditors.uiMode; }
    // A file in the editor its kind picks (AssetEditorKind): a scene opens as
    // the level (refused while playing), an asset in its registered editor,
    // in front. False, with a toast, when nothing opened it; an editor that
    // showed an untitled document in its place counts as not opened, with the
    // toast and status "Not opened: <reason>" and the reason in `why`.
    bool OpenAsset(const std::string& path, bool saveAfterOpen, std::string* why = nullptr);
    // "editor.open": a path that is not there is a "Not found: " toast; else OpenAsset.
    bool OpenPath(const std::string& path, std::string* why = nullptr);
    // An open (of a scene or an asset) waits for the answer to its unsaved-changes question.
    bool IsAskingToOpen() const;
    // The console's quit: empty when the editor may quit now (and it is asked
    // to), else the reply while it asks about unsaved documents first.
    std::string RequestQuitReply();

private:
    // OpenCrashFolder with the console's reply: "opened <folder>" or the status text.
    std::string ShowCrashFolder();

    // The viewport's statistics lines, as the "stat." commands name them.
    using StatOverlay = ViewportStatsOverlay;

    // The shell's own commands by job (EditorApp<Job>Commands.cpp); they join the tools' in the registry.
    std::vector<EditorConsoleCommand> StatCommands();
    std::vector<EditorConsoleCommand> SceneCommands();
    std::vector<EditorConsoleCommand> PlayCommands();
    std::vector<EditorConsoleCommand> EditCommands();
    std::vector<EditorConsoleCommand> ViewCommands();
    std::vector<EditorConsoleCommand> WindowCommands();
    std::vector<EditorConsoleCommand> ReadingCommands();
    void RegisterShellCommands();
    // Every command of the registry reaches the console.
    void RegisterConsoleCommands();
    void UnregisterConsoleCommands();
    // BuildNavigation with what came of it; `text` is its report.
    enum class NavigationOutcome : uint8_t { Built, NoColliders, NothingWalkable };
    NavigationOutcome BuildNavigationGrid(core::World& world, std::string& text);
    void SavePreferences();
    void HandleShortcuts(core::World& world, ui::Gui& gui);
    void DrawWorkspace(core::World& world, ui::Gui& gui);
    // The screen of the UI mode, drawn full-window; false when the level is in front.
    bool DrawAssetEditor(ui::Gui& gui);
    // UI mode 4; opens the project a page chose. False once the browser is closed.
    bool DrawProjectBrowser(ui::Gui& gui);
    void DrawShortcutsWindow(ui::Gui& gui);
    // UI mode 27; "Close" saves the preferences and returns to the workspace.
    void DrawPreferencesWindow(ui::Gui& gui);
    void DrawToolbar(core::World& world, ui::Gui& gui, float width, float height);
    // Once per frame while piloting: the camera takes the entity's place, or ejects when it is gone.
    void FollowPilot(core::World& world);
    void DrawDockWindow(core::World& world, ui::Gui& gui, std::string_view name);
    // The files the windows asked to open this frame.
    void OpenRequestedFiles();
    void DrawViewportWindow(core::World& world, ui::Gui& gui, const ui::Rect& rect);
    void DrawUnsavedChangesPrompt(ui::Gui& gui);
    // Each frame: the quit's questions about asset editors, and the scene's after them.
    void UpdateQuitQuestions();
    void DrawCrashNotice(ui::Gui& gui);
    void RunViewport(core::World& world, ui::Gui& gui);
    // A material file dropped on the viewport this frame is kept with its pick ray...
    void QueueMaterialDrop(const ui::GuiInput& input, const ViewportRect& display);
    // ...and the workspace frame applies it once, after the windows are drawn.
    void ApplyMaterialDrop(core::World& world);
    void DrainEditRequests(core::World& world);
    // Marks the scene modified when the edit history moved since last seen (not while playing).
    void NoteHistoryChange();
    void DrawGizmo(ui::Gui& gui, core::World& world, const GizmoFrameInput& frame);
    void AcceptViewportDrops(core::World& world, ui::Gui& gui);
    // A play session that is not ejected has the viewport: no editor marks over it.
    bool GameHasViewport() const { return m_play.GameHasViewport(); }
    void DrawViewportMenu(core::World& world, ui::Gui& gui);

    bool m_initialized = false;
    core::World* m_world = nullptr;
    DomainServices m_domains;  // before the registry: its windows serve these until they go
    EditorRegistry m_registry;
    // What the windows reach; it refers to the services below, so it is made before them but used only after.
    EditorContext m_context{*this, {.world = m_world,
                                    .settings = m_settings,
                                    .assetEditors = m_assetEditors,
                                    .view = m_view,
                                    .editing = m_editing,
                                    .play = m_play,
                                    .documents = m_documents,
                                    .toasts = m_toasts,
                                    .registry = m_registry,
                                    .domains = m_domains,
                                    .scripting = m_scripting,
                                    .messages = m_messageLog,
                                    .confirm = m_confirm,
                                    .viewport = m_viewport,
                                    .modals = m_modals,
                                    .host = m_host,
                                    .navMeshWireframe = m_viewport.navMeshWireframe,
                                    .frameDelta = m_frame.delta,
                                    .frameTime = m_frame.time,
                                    .frameRate = m_frame.rate,
                                    .buildReport = m_buildReport}};
    EditorHost m_host;
    EditorConsoleCommands m_console;  // the console commands this editor registered
    EditorFrameClock m_frame;  // the engine loop's step, frame time and rate, given each frame
    ui::Gui* m_drawnGui = nullptr;  // the one the last frame was drawn with

    EditorSettings m_settings;  // preferences and the dock layout
    AssetEditorHost m_assetEditors;  // the screen in front, its mesh preview and the file dialog it replaced
    ViewportState m_viewport;  // where the scene is drawn, its menu, toolbar state and drops
    ViewportInputState m_input;  // what the mouse and keys do to the viewport, and pilot mode
    ViewportChrome m_chrome{m_context, m_viewport, m_input};  // what the viewport draws over the scene

    EditorToasts m_toasts;  // the status text and the toasts
    EditorStatusBar m_statusBar{m_context};

    SceneEditing m_editing{m_context};  // history, selection, edit requests, layers, clipboard
    SceneDocuments m_documents;
    ConfirmDialog m_confirm;  // the one question every unsaved-changes prompt asks
    QuitQuestions m_quit;  // the asset editors' documents asked about before quitting
    EditorScripting m_scripting;
    MessageLog m_messageLog;
    BuildReport* m_buildReport = nullptr;
    uint32_t m_navCells = 0;  // walkable cells of the last navigation build

    PlayInEditorState m_play;
    CameraAndGizmo m_view{m_context};
    EditorMenuBar m_menuBar{*this, m_context, m_viewport, m_host};
    EditorToolbar m_toolbar{*this};
    EditorModals m_modals;  // the command palette, the shortcuts window and the crash notice
    CommandPalette m_palette{m_modals, m_context};
    TypedPathPrompt m_pathPrompt;  // every path asked for while no file dialog can be shown
};

}  // namespace zorv::editor
