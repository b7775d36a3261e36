// EditorApp: the workspace (menu bar, toolbar, dock windows, status bar),
// the viewport window with navigation, picking and the gizmo, and the toasts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/BuildInfo.h"
#include "editor/shell/EditorApp.h"
#include "editor/shell/ModesPanel.h"
#include "editor/shell/SceneCursor.h"
#include "editor/shell/EditorPanels.h"
#include "editor/shell/EntityEditCommand.h"
#include "project/ProjectManager.h"
#include "editor/shell/WindowMenuPlace.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using platform::KeyCode;
using ui::StyleColor;

namespace {
constexpr int kNoTitleNoBorder = 1 | 2;
constexpr int kBareWindow = 1 | 2 | 8;
constexpr int kTransparent = 1 | 2 | 4;

// The caller must pop the colour again. The bars do so right after Begin, so the colour applies to
// that window's background and not to windows opened later.
void PushBackground(ui::Gui& gui, StyleColor slot) {
    gui.PushStyleColor(static_cast<uint32_t>(StyleColor::WindowBg), gui.StyleColorOf(slot));
}

}  // namespace

// Draws one frame of the editor's main window. Menus and toolbar come first, the docked panels or
// the fullscreen viewport fill what is left, and requests raised by them are carried out before
// the status bar is drawn.
void EditorApp::DrawWorkspace(core::World& world, ui::Gui& gui) {
    EnsureDockLayout();
    const float w = gui.displayWidth, h = gui.displayHeight;
    const float menu = gui.style.menuBarHeight, tools = gui.style.toolbarHeight, status = gui.style.statusBarHeight;
    DrawMenuBar(world, gui, w, menu);
    DrawToolbar(world, gui, w, tools);
    // The height stops at 0 in a very small window: 50 high with bars of 24, 36 and 22 would give
    // -32.
    const ui::Rect area{0.0f, menu + tools, w, std::max(0.0f, h - menu - tools - status)};
    if (!m_viewport.fullscreen) {
        // The layout is updated before the panels are drawn, because DrawDockWindow reads each
        // panel's rectangle from it.
        m_settings.dock.Update(gui, area);
        for (std::string_view name : KnownPanelNames) DrawDockWindow(world, gui, name);
        // Drawn after the panels, so that the overlay lies on top of them.
        m_settings.dock.DrawDragOverlay(gui);
    } else {
        DrawViewportWindow(world, gui, area);
        // Checked after the viewport was drawn, so the docked layout returns with the next frame.
        if (gui.input.keyPressed[static_cast<int>(KeyCode::Escape)]) m_viewport.fullscreen = false;
    }
    OpenRequestedFiles();
    // RunViewport queues a material drop while the viewport is drawn, so this has to come after
    // it.
    ApplyMaterialDrop(world);
    DrawStatusBar(gui, w, h, status);
}

void EditorApp::DrawMenuBar(core::World& world, ui::Gui& gui, float width, float height) {
    PushBackground(gui, StyleColor::MenuBarBg);
    gui.Begin("##MenuBar", {0.0f, 0.0f, width, height}, kBareWindow);
    gui.PopStyleColor();
    gui.BeginMenuBar();
    DrawFileMenu(world, gui);
    DrawEditMenu(world, gui);
    DrawViewMenu(gui);
    DrawRegisteredMenu(gui, "Assets");
    DrawRegisteredMenu(gui, "Build");
    DrawPlayMenu(world, gui);
    DrawRegisteredMenu(gui, "Tools");
    DrawWindowMenu(gui);
    DrawHelpMenu(gui);
    gui.EndMenuBar();
    gui.End();
}

void EditorApp::DrawRegisteredMenu(ui::Gui& gui, std::string_view menu) {
    if (!gui.BeginMenu(menu)) return;
    DrawRegisteredEntries(gui, menu);
    gui.EndMenu();
}

// Draws the entries whose menu and slot both match. The slot lets a menu place tool entries at a
// chosen spot: File asks for "project", and Window uses the submenu's title.
void EditorApp::DrawRegisteredEntries(ui::Gui& gui, std::string_view menu, std::string_view slot) {
    for (const EditorMenuEntry& entry : m_registry.MenuEntries()) {
        if (entry.menu != menu || entry.slot != slot) continue;
        if (entry.separatorBefore) gui.Separator();
        // An entry without an `enabled` callback counts as enabled.
        const bool enabled = !entry.enabled || entry.enabled(m_context);
        if (entry.submenu) {
            // A disabled submenu is left out altogether, while a disabled plain item is still
            // drawn, greyed.
            if (enabled && gui.BeginMenu(entry.label)) {
                entry.submenu(m_context, gui);
                gui.EndMenu();
            }
            continue;
        }
        const bool checked = entry.checked && entry.checked(m_context);
        if (gui.MenuItem(entry.label, entry.shortcut, checked, enabled) && entry.action) entry.action(m_context);
        if (!entry.tooltip.empty() && gui.IsItemHovered()) gui.SetTooltip(entry.tooltip);
        // A disabled item is never hovered as a widget; the mouse over its row still asks why.
        if (!enabled && !entry.disabledTooltip.empty()) {
            // The test is half open: a row at y 100 with height 20 takes 100 up to but not
            // including 120, so two touching rows do not both claim the mouse.
            const ui::Rect& row = gui.lastItemRect;
            const float x = gui.input.mouseX, y = gui.input.mouseY;
            if (x >= row.x && x < row.x + row.w && y >= row.y && y < row.y + row.h) gui.SetTooltip(entry.disabledTooltip);
        }
    }
}

void EditorApp::DrawFileMenu(core::World& world, ui::Gui& gui) {
    if (!gui.BeginMenu("File")) return;
    if (gui.MenuItem("New Scene", "Ctrl+N")) NewScene(world);
    if (gui.MenuItem("Open Scene...", "Ctrl+O")) OpenSceneDialog(world);
    if (gui.BeginMenu("Recent Scenes")) {
        if (m_settings.prefs.recentScenes.empty()) (void)gui.MenuItem("(none)", {}, false, false);
        for (const std::string& path : m_settings.prefs.recentScenes) {
            if (gui.MenuItem(path)) {
                // Opening a scene changes recentScenes through AddRecentScene, which could leave
                // `path` referring to a moved string. The copy stays valid, and the break ends the
                // loop before the changed list is read again.
                const std::string chosen = path;
                RequestOpenScene(world, chosen);
                break;
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Save Scene", "Ctrl+S")) (void)SaveScene(world);
    if (gui.MenuItem("Save Scene As...", "Ctrl+Shift+S")) SaveSceneAs(world);
    if (gui.MenuItem("Save All", "Ctrl+Alt+S")) SaveAll(world);
    gui.Separator();
    if (gui.MenuItem("Export Selection...", {}, false, m_editing.selection.Primary().IsValid())) m_documents.ExportSelectionDialog(world, m_editing.selection.Primary());
    gui.Separator();
    DrawRegisteredEntries(gui, "File", "project");
    if (gui.BeginMenu("Recent Projects")) {
        // This list is a local copy, so opening a project cannot change it under the loop.
        const std::vector<std::string> projects = ProjectManager::Get().GetRecentProjects();
        if (projects.empty()) (void)gui.MenuItem("(none)", {}, false, false);
        for (const std::string& path : projects) {
            if (gui.MenuItem(path)) {
                RequestOpenProject(world, path);
                break;
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    // QuitCheck runs only on a click. With unsaved edits it opens the prompt and returns false,
    // and the exit is then requested from RunPendingSceneAction.
    if (gui.MenuItem("Exit") && QuitCheck()) RequestExit();
    gui.EndMenu();
}

void EditorApp::DrawEditMenu(core::World& world, ui::Gui& gui) {
    if (!gui.BeginMenu("Edit")) return;
    // What Ctrl+Z and Ctrl+Y would do: the history of the document in front.
    const CommandHistory* history = UndoHistory();
    const std::vector<std::string> undo = history ? history->GetUndoNames() : std::vector<std::string>{};
    const std::vector<std::string> redo = history ? history->GetRedoNames() : std::vector<std::string>{};
    // The front name is shown as the next step: names {"Move", "Delete"} give "Undo Move".
    if (gui.MenuItem(undo.empty() ? std::string("Undo") : "Undo " + undo.front(), "Ctrl+Z", false, !undo.empty())) Undo();
    if (gui.MenuItem(redo.empty() ? std::string("Redo") : "Redo " + redo.front(), "Ctrl+Y", false, !redo.empty())) Redo();
    gui.Separator();
    if (gui.MenuItem("Cut", "Ctrl+X")) m_editing.clipboard.Cut(world);
    if (gui.MenuItem("Copy", "Ctrl+C")) m_editing.clipboard.Copy(world);
    if (gui.MenuItem("Paste", "Ctrl+V")) m_editing.clipboard.Paste(world);
    if (gui.MenuItem("Duplicate", "Ctrl+D")) m_editing.clipboard.Duplicate(world);
    if (gui.MenuItem("Delete", "Del", false, !m_editing.selection.Empty())) m_editing.clipboard.Delete(world);
    gui.Separator();
    if (gui.MenuItem("Select All", "Ctrl+A")) {
        // Toggle would deselect what is already selected, so the selection is emptied before every
        // entity is toggled on.
        m_editing.selection.Clear();
        for (EntityID e : AllEntities(world)) m_editing.selection.Toggle(e);
    }
    if (gui.MenuItem("Deselect All", "Ctrl+Shift+A")) m_editing.selection.Clear();
    if (gui.BeginMenu("Select All by Type")) {
        // The positions are the type numbers SelectAllByType switches on: 0 lights, 1 meshes, 2
        // cameras, 3 audio. Reordering the labels alone would select the wrong kind.
        static constexpr const char* kTypes[4] = {"Lights", "Meshes", "Cameras", "Audio"};
        for (int type = 0; type < 4; ++type) {
            if (gui.MenuItem(kTypes[type])) SelectAllByType(world, type);
        }
        gui.EndMenu();
    }
    if (gui.MenuItem("Invert Selection")) InvertSelection(world);
    gui.Separator();
    if (gui.MenuItem("Find in Scene...", "Ctrl+F")) FocusWorldOutliner();
    if (gui.MenuItem("Editor Preferences...")) RequestPreferencesWindow();
    DrawRegisteredEntries(gui, "Edit");
    gui.EndMenu();
}

void EditorApp::DrawViewMenu(ui::Gui& gui) {
    if (!gui.BeginMenu("View")) return;
    // A panel entry closes the panel when it is docked, else docks it beside its anchor.
    const auto panelItem = [&](const char* name, std::string_view anchor) {
        if (gui.MenuItem(name, {}, m_settings.dock.HasPanel(name))) TogglePanel(name, anchor);
    };
    for (const char* name : {"Viewport", "World Outliner", "Details", "Content Browser", "Console"}) panelItem(name, {});
    gui.Separator();
    panelItem("Profiler", "Details");
    gui.Separator();
    if (gui.MenuItem("Fullscreen Viewport", "F11", m_viewport.fullscreen)) m_viewport.fullscreen = !m_viewport.fullscreen;
    if (gui.MenuItem("Frame Selection", "F", false, m_editing.selection.Primary().IsValid())) m_view.requests.PostRequest(CameraRequestKind::FrameSelection);
    if (gui.MenuItem("Frame All")) m_view.requests.PostRequest(CameraRequestKind::FrameAll);
    if (gui.MenuItem("Go to Location...")) m_view.requests.OpenGoToLocation();
    if (gui.BeginMenu("Viewpoint")) {
        // The index is cast to ViewPreset, so the labels have to stay in that enum's order.
        static constexpr const char* kPresets[4] = {"Perspective", "Top", "Front", "Right"};
        for (uint8_t preset = 0; preset < 4; ++preset) {
            if (gui.MenuItem(kPresets[preset], {}, static_cast<uint8_t>(m_view.requests.EffectiveViewPreset()) == preset)) {
                m_view.requests.SetViewPreset(static_cast<ViewPreset>(preset));
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Show Grid", "G", m_settings.prefs.showGrid)) m_settings.prefs.showGrid = !m_settings.prefs.showGrid;
    if (gui.MenuItem("Show FPS", {}, m_settings.prefs.showFPS)) m_settings.prefs.showFPS = !m_settings.prefs.showFPS;
    gui.Separator();
    if (gui.BeginMenu("Theme")) {
        for (const char* theme : {"Dark", "Light"}) {
            // Any stored theme other than "Dark" ticks "Light", so one of the two entries is
            // always ticked, even for an unknown name.
            const bool checked = std::string_view(theme) == "Dark" ? m_settings.prefs.theme == "Dark" : m_settings.prefs.theme != "Dark";
            if (gui.MenuItem(theme, {}, checked)) {
                m_settings.prefs.theme = theme;
                m_settings.themeDirty = true;
                SavePreferences();
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Reset Layout")) {
        m_settings.dock.CreateDefaultLayout();
        SetStatusMessage("Layout reset to default");
    }
    DrawLayoutEntries(gui);
    gui.EndMenu();
}

// Play, stop and the multiplayer settings. The modes, player counts and presets only change
// settings here; they take effect when play is next started.
void EditorApp::DrawPlayMenu(core::World& world, ui::Gui& gui) {
    if (!gui.BeginMenu("Play")) return;
    // In-viewport play and a multiplayer session exclude each other, so either of them disables
    // this entry, and either of them enables Stop.
    if (gui.MenuItem("Play in Editor", "F5", false, !m_play.session.playing && m_play.multiplayer.Empty())) StartPlayInEditor(world);
    if (gui.MenuItem("Play in New Window", {}, false, !m_play.session.playing)) (void)PlayInNewWindow(world);
    if (gui.MenuItem(m_play.session.paused ? "Resume" : "Pause", "F6", false, m_play.session.playing)) {
        if (m_play.session.paused) ResumePlay();
        else PausePlay();
    }
    if (gui.MenuItem("Step Frame", {}, false, IsPlayPaused())) StepPlay();
    if (gui.MenuItem("Stop", "Shift+F5", false, m_play.session.playing || !m_play.multiplayer.Empty())) StopPlayInEditor(world);
    gui.Separator();
    static constexpr const char* kModes[3] = {"Standalone (in the viewport)", "Listen Server (new windows)",
                                              "Dedicated Server (new windows)"};
    // The index is the stored mode: 0 plays in the viewport, and StartPlayInEditor sends the other
    // two to StartMultiplayerPlay.
    for (uint8_t mode = 0; mode < 3; ++mode) {
        if (gui.MenuItem(kModes[mode], {}, m_play.multiplayerSettings.mode == mode)) m_play.multiplayerSettings.mode = mode;
    }
    gui.Separator();
    // Player count and network preset have no use in standalone play, so their entries are greyed
    // there but keep their ticks.
    const bool networked = m_play.multiplayerSettings.mode != 0;
    for (uint32_t players = 1; players <= 4; ++players) {
        const std::string label = std::to_string(players) + (players == 1 ? " Player" : " Players");
        if (gui.MenuItem(label, {}, m_play.multiplayerSettings.players == players, networked)) m_play.multiplayerSettings.players = players;
    }
    gui.Separator();
    for (uint8_t preset = 0; preset < 4; ++preset) {
        if (gui.MenuItem(GetNetworkPresetName(preset), {}, m_play.multiplayerSettings.networkPreset == preset, networked)) {
            m_play.multiplayerSettings.networkPreset = preset;
        }
    }
    gui.EndMenu();
}

void EditorApp::DrawWindowMenu(ui::Gui& gui) {
    if (!gui.BeginMenu("Window")) return;
    // Each submenu: its registered dock windows, then the tools' rows placed in it.
    for (size_t section = 0; section < WindowMenuSectionTitles.size(); ++section) {
        const std::string_view title = WindowMenuSectionTitles[section];
        if (!gui.BeginMenu(title)) continue;
        for (const WindowMenuItem& item : m_registry.WindowMenuItems()) {
            if (static_cast<size_t>(item.section) != section) continue;
            if (gui.MenuItem(item.panel, {}, m_settings.dock.HasPanel(item.panel))) TogglePanel(item.panel, item.anchor);
        }
        DrawRegisteredEntries(gui, "Window", title);
        gui.EndMenu();
    }
    gui.EndMenu();
}

void EditorApp::TogglePanel(std::string_view panel, std::string_view anchor) {
    EnsureDockLayout();
    if (m_settings.dock.HasPanel(panel)) {
        m_settings.dock.RemovePanel(panel);
        return;
    }
    // An anchor that is not docked is replaced by an empty name, so the panel can still be added
    // when its usual neighbour is closed.
    m_settings.dock.AddPanel(m_settings.dock.HasPanel(anchor) ? anchor : std::string_view(), panel);
    (void)m_settings.dock.ActivatePanel(panel);
}

// Draws one docked panel by name. Names not in the layout, tabs behind another tab and areas under
// one pixel are skipped, so a panel's Draw does not run while it is hidden.
void EditorApp::DrawDockWindow(core::World& world, ui::Gui& gui, std::string_view name) {
    const ui::DockPanelRect panel = m_settings.dock.GetPanelRect(name);
    if (!panel.found || !panel.active || panel.rect.w < 1.0f || panel.rect.h < 1.0f) return;
    // The viewport opens its own window with a transparent background, so it must leave before the
    // ordinary Begin below.
    if (name == "Viewport") return DrawViewportWindow(world, gui, panel.rect);
    // A long body scrolls with the wheel, as a floating window's region does.
    gui.Begin(name, panel.rect, kNoTitleNoBorder | ui::Gui::kWindowScrolls);
    if (EditorPanel* body = m_registry.FindPanel(name)) {
        body->Draw(m_context, gui, panel.rect);
    } else {
        // The window's own body comes with its tool; until then it shows its name.
        gui.TextDisabled(name);
    }
    gui.End();
}

// Draws the viewport: input and picking first, then drops and the context menu, then the buttons,
// and the text lines last. Both ways out call End to match the Begin.
void EditorApp::DrawViewportWindow(core::World& world, ui::Gui& gui, const ui::Rect& rect) {
    // Stored before RunViewport, which reads it for navigation, the gizmo's area and the picking
    // test.
    m_viewport.rect = {rect.x, rect.y, rect.w, rect.h};
    gui.Begin("Viewport", rect, kTransparent);
    RunViewport(world, gui);
    AcceptViewportDrops(world, gui);
    DrawViewportMenu(world, gui);
    // A possessed play session shows the game alone: its HUD sits where the editor's marks would.
    m_viewport.toolbarPieces.clear();
    // These places are rebuilt after RunViewport has run, so a press test there that reads them
    // sees the layout of the previous frame, the one the user was looking at.
    m_viewport.axisGizmoBox = {};
    m_viewport.statsBox = {};
    if (!GameHasViewport()) {
        // The gizmo's place follows the strip and the realtime button; the stats lines keep clear of it.
        DrawViewportToolbar(gui, rect);
        DrawRealtimeButton(gui, rect);
        DrawAxisGizmo(gui, rect);
        DrawViewportStats(world, gui, rect);
    }
    // Game view leaves out the text lines and the panels' overlays.
    if (m_viewport.gameView) {
        gui.End();
        return;
    }
    // Text starts 6 below the toolbar: a viewport at y 60 with a toolbar of 28 puts the first line
    // at 94, and each line moves on by the font size plus 2.
    float y = rect.y + m_viewport.toolbarHeight + 6.0f;
    auto line = [&](const std::string& text) {
        // The left edge is asked for again at every line's height, so only the lines level with
        // the axis gizmo have to move aside.
        gui.drawList.DrawText(text, {m_viewport.TextLeftClearOfAxisGizmo(y, gui.style.fontSize + 2.0f), y}, gui.style.fontSize,
                              gui.StyleColorOf(StyleColor::Text));
        y += gui.style.fontSize + 2.0f;
    };
    // The loop's figures, as the status bar and the Profiler show them.
    char text[96];
    // `text` is reused for all figures; this works because `line` takes its own string and draws
    // it before the next snprintf.
    if (m_viewport.stats.fps) {
        std::snprintf(text, sizeof(text), "FPS: %.1f", static_cast<double>(m_fpsMeter.displayFps));
        line(text);
    }
    if (m_viewport.stats.unit) {
        std::snprintf(text, sizeof(text), "Frame: %.2f ms", static_cast<double>(m_fpsMeter.displayMs));
        line(text);
    }
    if (m_viewport.stats.scene) {
        // What the renderer is handed from this world: its meshes and its lights.
        uint32_t meshes = 0, lights = 0;
        world.Each<MeshComponent>([&](EntityID, MeshComponent&) { ++meshes; });
        world.Each<DirectionalLightComponent>([&](EntityID, DirectionalLightComponent&) { ++lights; });
        world.Each<PointLightComponent>([&](EntityID, PointLightComponent&) { ++lights; });
        world.Each<SpotLightComponent>([&](EntityID, SpotLightComponent&) { ++lights; });
        world.Each<AreaLightComponent>([&](EntityID, AreaLightComponent&) { ++lights; });
        std::snprintf(text, sizeof(text), "Meshes: %u  Lights: %u", meshes, lights);
        line(text);
    }
    if (m_viewport.stats.ecs) {
        std::snprintf(text, sizeof(text), "Entities: %u  Archetypes: %u", world.GetEntityCount(), world.GetArchetypeCount());
        line(text);
    }
    if (m_play.session.playing) line(m_play.session.paused ? "Paused" : "Playing");
    // Goes through all registered panels, whether docked or not, so a panel that has something to
    // show only in some state must check that itself.
    for (const std::unique_ptr<EditorPanel>& panel : m_registry.Panels()) panel->DrawViewportOverlay(m_context, gui, rect.x, rect.y);
    gui.End();
}

// One frame of viewport input. The camera moves first, so the gizmo, the picking ray and the
// selection box all use this frame's view; the gizmo is updated before picking, so a press that
// grabs a handle is not also taken as a click on the scene.
void EditorApp::RunViewport(core::World& world, ui::Gui& gui) {
    const ui::GuiInput& in = gui.input;
    const bool uiBusy = gui.activeId != 0;
    // Remembered before Update, so that the comparison below finds the frame in which looking
    // around starts or ends. On a start `looking` is false, and captureMouse(true) is called.
    const bool looking = m_view.navigation.Mode() == ViewportDragMode::FlyLook;
    m_view.navigation.Update(in, m_viewport.rect, uiBusy, m_settings.prefs.cameraSpeed, m_frameDelta, m_view.camera);
    // Only on a change: a game in play may hold the pointer for its own mouse look.
    if (looking != (m_view.navigation.Mode() == ViewportDragMode::FlyLook) && m_host.engine.captureMouse)
        m_host.engine.captureMouse(!looking);
    // The scene is drawn across the whole window and the viewport window shows its part of it.
    const ViewportRect display{0.0f, 0.0f, gui.displayWidth, gui.displayHeight};
    GizmoFrameInput gizmo;
    gizmo.viewProjection = SceneViewProjection(m_view.camera, display);
    gizmo.cameraPosition = m_view.camera.position;
    gizmo.viewport = display;
    // `viewport` is the whole display the projection covers; `area` is the part of it the docked
    // window shows.
    gizmo.area = m_viewport.rect;
    gizmo.mouseX = in.mouseX;
    gizmo.mouseY = in.mouseY;
    QueueMaterialDrop(in, display);
    // Alt+left orbits the camera; the gizmo only sees a plain left button.
    // The toolbar's buttons lie over the scene; a press on them is theirs.
    const bool onChrome = OverViewportChrome(in.mouseX, in.mouseY);
    // A handle drag goes on when the pointer crosses the toolbar, but a new one cannot begin
    // there.
    gizmo.mouseDown = in.mouseDown[0] && !in.alt && m_view.navigation.Mode() == ViewportDragMode::None && !m_viewport.gameView &&
                      (m_view.gizmo.Dragging() || !onChrome);
    gizmo.escapeDown = in.keyDown[static_cast<int>(KeyCode::Escape)] != 0;
    const bool wasDragging = m_view.gizmo.Dragging();
    // During play the handles work only after ejecting, since a possessed game has the viewport to
    // itself.
    if ((!m_play.session.playing || m_play.ejected) && !m_viewport.gameView) m_view.gizmo.Update(world, Edits(), m_editing.selection, m_view.gizmoSettings, gizmo);
    // A click on the scene (not on a handle, not over a widget, not starting a camera move) picks.
    const bool overViewport = m_viewport.rect.Contains(in.mouseX, in.mouseY) && !gui.IsMouseOverPopup(in.mouseX, in.mouseY);
    // In landscape and foliage mode a drag over the scene brushes (the Landscape and Foliage windows) instead.
    const ModesPanel* modes = m_registry.FindPanelAs<ModesPanel>("Modes");
    // Without a Modes panel, `modes` is null and clicks pick as usual.
    const bool brushing = modes && (modes->ToolMode() == static_cast<uint8_t>(EditorToolMode::Landscape) ||
                                    modes->ToolMode() == static_cast<uint8_t>(EditorToolMode::Foliage));
    // A possessed game's picture is its own camera's: the editor camera's rays would miss what is drawn.
    if (in.mousePressed[0] && !in.alt && overViewport && !onChrome && !m_viewport.gameView && !GameHasViewport() && !wasDragging &&
        !m_view.gizmo.Dragging() && gui.activeId == 0 && !brushing) {
        const Ray ray = SceneCursorRay(m_view.camera, display, {in.mouseX, in.mouseY});
        ViewportNavigation::ApplyClick(world, m_editing.layers, m_editing.selection, m_view.camera, ray, in.shift != 0, in.ctrl != 0,
                                       m_host.meshLocalBounds);
        // The click has already selected at this point. The same press also arms a box, with Shift
        // and Ctrl as they are now, so releasing those keys during the drag changes nothing.
        m_input.box = {true, false, {in.mouseX, in.mouseY}, in.shift != 0, in.ctrl != 0};
    }
    if (m_input.box.armed) {
        const glm::vec2 mouse(in.mouseX, in.mouseY);
        if (m_view.gizmo.Dragging()) {
            // A gizmo drag that takes over the button cancels the box, which would otherwise
            // select on release.
            m_input.box = {};
        } else if (in.mouseDown[0]) {
            // Small jitter stays a click: from (100, 100) to (103, 102) is about 3.6 and ignored,
            // while (104, 103) is 5 and starts the box. Once set, the flag holds even if the mouse
            // comes back.
            if (glm::length(mouse - m_input.box.start) > 4.0f) m_input.box.dragging = true;
            if (m_input.box.dragging) {
                // Sorting the corners lets the box be pulled in any direction: start (200, 50) and
                // mouse (120, 90) give low (120, 50), high (200, 90) and a size of 80 by 40.
                const glm::vec2 low = glm::min(mouse, m_input.box.start), high = glm::max(mouse, m_input.box.start);
                ui::Color edge = gui.StyleColorOf(StyleColor::Accent);
                ui::Color fill = edge;
                fill.a = 0.15f;
                gui.drawList.FillRect({low.x, low.y, high.x - low.x, high.y - low.y}, fill);
                gui.drawList.DrawLine({low.x, low.y}, {high.x, low.y}, edge, 1.0f);
                gui.drawList.DrawLine({high.x, low.y}, {high.x, high.y}, edge, 1.0f);
                gui.drawList.DrawLine({high.x, high.y}, {low.x, high.y}, edge, 1.0f);
                gui.drawList.DrawLine({low.x, high.y}, {low.x, low.y}, edge, 1.0f);
            }
        } else {
            // On release without a drag there is nothing to apply, as the press has already
            // picked; the box is just disarmed.
            if (m_input.box.dragging) {
                (void)ViewportNavigation::ApplyBox(world, m_editing.layers, m_editing.selection, gizmo.viewProjection, display, m_input.box.start, mouse,
                                                   m_input.box.shift, m_input.box.ctrl);
            }
            m_input.box = {};
        }
    }
    if (!m_viewport.gameView) DrawGizmo(gui, world, gizmo);
}

// Draws the handles over the scene as 2D lines: rings in mode 1, otherwise a line per axis with a
// square at its end. It reads the pivot, scale and hover state that the gizmo object holds, and
// changes none of them.
void EditorApp::DrawGizmo(ui::Gui& gui, core::World& world, const GizmoFrameInput& frame) {
    if (!m_view.gizmo.IsActive(world, m_editing.selection, m_view.gizmoSettings)) return;
    const EntityID primary = PrimarySelectedEntity(world, m_editing.selection);
    if (!primary.IsValid()) return;
    const Transform& t = world.GetComponent<Transform>(primary);
    glm::vec2 centre;
    // If the pivot itself cannot be projected, no axis is drawn, rings included.
    if (!ProjectToScreen(m_view.gizmo.Pivot(), frame.viewProjection, frame.viewport, centre)) return;
    for (uint8_t axis = 1; axis <= 3; ++axis) {
        const glm::vec4 rgba = GizmoAxisColor(axis, m_view.gizmo.HoveredHandle(), m_view.gizmo.ActiveHandle());
        const ui::Color colour{rgba.r, rgba.g, rgba.b, rgba.a};
        const glm::vec3 direction = GizmoAxisDirection(axis, t, m_view.gizmoSettings.worldSpace);
        if (m_view.gizmoSettings.mode == 1) {
            glm::vec3 u, v;
            PerpendicularBasis(direction, u, v);
            glm::vec2 previous{0.0f};
            bool previousVisible = false;
            // 33 points make 32 segments, and the last point falls on the first to close the ring.
            // At k = 8 the angle is about 1.571, a quarter turn, so the point lies along v.
            for (int k = 0; k <= 32; ++k) {
                const float a = static_cast<float>(k) / 32.0f * 6.2831853f;
                glm::vec2 p;
                const bool visible = ProjectToScreen(m_view.gizmo.Pivot() + (u * std::cos(a) + v * std::sin(a)) * m_view.gizmo.Scale(),
                                                     frame.viewProjection, frame.viewport, p);
                // A segment needs both its ends on screen; otherwise a stale or unprojected point
                // would be joined to the ring by a stray line.
                if (visible && previousVisible) gui.drawList.DrawLine({previous.x, previous.y}, {p.x, p.y}, colour, 2.0f);
                previous = p;
                previousVisible = visible;
            }
            continue;
        }
        glm::vec2 end;
        // An axis whose end cannot be projected is skipped alone; the other axes are still drawn.
        if (!ProjectToScreen(m_view.gizmo.Pivot() + direction * m_view.gizmo.Scale(), frame.viewProjection, frame.viewport, end)) continue;
        gui.drawList.DrawLine({centre.x, centre.y}, {end.x, end.y}, colour, 3.0f);
        gui.drawList.FillRect({end.x - 4.0f, end.y - 4.0f, 8.0f, 8.0f}, colour);
    }
}

void EditorApp::DrawStatusBar(ui::Gui& gui, float width, float height, float barHeight) {
    PushBackground(gui, StyleColor::StatusBarBg);
    gui.Begin("##StatusBar", {0.0f, height - barHeight, width, barHeight}, kBareWindow | ui::Gui::kWindowKeepsWordsWhole);
    gui.PopStyleColor();
    // The status text, the project's name at 40% of the bar, then a row of the frame rate, the windows' items (as
    // wide as last frame) and the version that ends by the bar's right edge. The row leaves the status text up to
    // 40% of the bar: a narrow bar gives up the project's name first, then the frame rate, the windows' items and
    // the status text's end; the version goes last.
    const float pad = gui.style.windowPaddingX, gap = gui.style.sameLineSpacing, fontSize = gui.style.fontSize;
    const auto measure = [&gui, fontSize](std::string_view text) { return gui.CalcTextSize(text, fontSize).x; };
    std::string version = std::string("ZorvEngine ") + core::BuildInfo::GetVersion() + " " + core::BuildInfo::GetPlatform();
    if (measure(version) > width - 2.0f * pad) version = gui.TruncateWithEllipsis(version, std::max(0.0f, width - 2.0f * pad), fontSize);
    std::string status = m_toasts.StatusText(), fps;
    if (m_settings.prefs.showFPS) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.1f FPS | %.1f ms", m_fpsMeter.displayFps, m_fpsMeter.displayMs);
        fps = text;
    }
    float itemsWidth = m_statusItemsWidth;
    // Captures by reference, so calling it again after `fps` is cleared or itemsWidth is set to 0
    // gives the new, later start. Width 1000, padding and gap 8, version 150, items 100 and rate
    // 120 give 1000 - 8 - 150 - 108 - 128 = 606.
    const auto rowStart = [&] {
        return width - pad - measure(version) - (itemsWidth > 0.0f ? itemsWidth + gap : 0.0f) - (fps.empty() ? 0.0f : measure(fps) + gap);
    };
    // The leftmost start the row may have: a status of 200 in a bar of 1000 needs 8 + 200 + 8 =
    // 216, while a longer one is counted up to 40% of the bar, giving 408.
    const float least = pad + std::min(measure(status), 0.4f * width - pad) + gap;
    // In a bar of 500 with the same widths, rowStart is 106 and `least` is 208, so the frame rate
    // goes; the start then becomes 234 and the windows' items can stay.
    if (!fps.empty() && rowStart() < least) fps.clear();
    // A width of 0 still counts as having room, because items have to be drawn once before they
    // can be measured.
    const bool items = itemsWidth <= 0.0f || rowStart() >= least;
    // Only the local copy is cleared. The member keeps the last measured width, so the items are
    // tried again next frame and return when the bar is wide enough.
    if (!items) itemsWidth = 0.0f;
    // The row starts 350 from the right edge, or further left if its content needs it: in a bar of
    // 1000, min(650, 606) gives 606; without the frame rate, 734 is held at 650.
    const float rowX = std::max(pad, std::min(std::max(0.0f, width - 350.0f), rowStart()));
    ProjectManager& project = ProjectManager::Get();
    std::string name = project.IsOpen() ? project.GetProject().name : std::string("No Project");
    // The name sits at 40% unless the status text reaches past that. With the row at 606 its room
    // is 606 - 8 - 400 = 198; a negative room means the two would overlap.
    const float nameX = std::max(0.4f * width, pad + measure(status) + gap), nameRoom = rowX - gap - nameX;
    // A name too long is shortened, and dropped when not even its start with "..." would fit.
    if (measure(name) > nameRoom)
        name = nameRoom >= measure(name.substr(0, 1) + "...") ? gui.TruncateWithEllipsis(name, nameRoom, fontSize) : std::string();
    // Without a name, the status text may run up to the row itself.
    const float statusRoom = (name.empty() ? rowX : nameX) - gap - pad;
    if (measure(status) > statusRoom) status = statusRoom > 0.0f ? gui.TruncateWithEllipsis(status, statusRoom, fontSize) : std::string();

    gui.Text(status);
    if (!name.empty()) {
        gui.SameLineAt(nameX);
        gui.TextDisabled(name);
    }
    gui.SameLineAt(rowX);
    if (!fps.empty()) {
        gui.Text(fps);
        gui.SameLine();
    }
    if (items) {
        // Measured as drawn, for next frame's row: a window's item may come and go.
        const size_t before = gui.drawList.commands.size();
        const float from = gui.GetWindowPos().x + rowX + (fps.empty() ? 0.0f : measure(fps) + gap);
        for (const std::unique_ptr<EditorWindow>& window : m_registry.Windows()) window->DrawStatusBarItem(m_context, gui);
        // With the row at 606 and a rate of 120, `from` is 734 in a window at x 0; a last item
        // ending at 834 gives a width of 100 for the next frame.
        m_statusItemsWidth = gui.drawList.commands.size() > before ? gui.lastItemRect.x + gui.lastItemRect.w - from : 0.0f;
    }
    gui.TextDisabled(version);
    gui.End();
}

// Connects the document's question with the shared confirm dialog. It opens the dialog on request
// and stores the answer in m_documents, where HandlePromptAnswer takes it up; no scene action is
// run here.
void EditorApp::DrawUnsavedChangesPrompt(ui::Gui& gui) {
    if (m_documents.TakePromptRequest()) {
        const char* reason = "continuing";
        switch (m_documents.Pending()) {
            case PendingSceneAction::NewScene: reason = "creating a new scene"; break;
            case PendingSceneAction::OpenScene: reason = "opening another scene"; break;
            case PendingSceneAction::OpenProject: reason = "opening another project"; break;
            case PendingSceneAction::CloseEditor: reason = "closing the editor"; break;
            case PendingSceneAction::None: break;
        }
        // The document's address marks who asked, so that the check below can tell this question
        // from another one using the same dialog.
        m_confirm.Open("Unsaved Changes", std::string("The scene has unsaved changes. Save them before ") + reason + "?",
                       "Save", "Don't Save", "Cancel", &m_documents);
    }
    m_confirm.Draw(gui);
    // Stops when no question is open, or when an answer is already waiting to be handled and must
    // not be overwritten.
    if (!m_documents.IsPromptOpen() || m_documents.PromptAnswer() != UnsavedChangesAnswer::None) return;
    // Another question took the dialog's place: the scene's counts as cancelled.
    if (m_confirm.Asker() != &m_documents) {
        m_documents.SetPromptAnswer(UnsavedChangesAnswer::Cancel);
        return;
    }
    // 0 means that no button has been pressed yet.
    if (m_confirm.Answer() == 0) return;
    // The dialog's number is cast straight to the enum, so the buttons' order Save, Don't Save,
    // Cancel must match the values of UnsavedChangesAnswer.
    m_documents.SetPromptAnswer(static_cast<UnsavedChangesAnswer>(m_confirm.Answer()));
    // Cleared once copied, so the next question does not start out already answered.
    m_confirm.ClearAnswer();
}

}  // namespace zorv::editor
