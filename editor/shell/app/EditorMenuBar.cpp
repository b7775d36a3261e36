/*
 * Draws the editor's menu bar in immediate mode: on each frame Draw opens one window and calls a
 * method per menu, and each item is drawn and answered in the same statement. Ticks and greyed
 * states come from the live settings, selection, play state and dock, so nothing has to be kept in
 * step between frames. Clicks are passed on to the app or to a service of the context, or they
 * write a setting directly. Entries registered by tools are matched by menu name and slot, and
 * drawn where a menu asks for that slot.
 */
#include "editor/shell/app/EditorMenuBar.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/BuildInfo.h"
#include "project/ProjectManager.h"
#include "editor/shell/app/BareWindow.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/shell/app/SupportLinks.h"
#include "editor/shell/registry/WindowMenuPlace.h"
#include "ui/Gui.h"

namespace zorv::editor {

using ui::StyleColor;
using namespace links;

namespace {
// The ending EditorApp::LayoutFileName gives a layout file, left out of the menu's names.
constexpr std::string_view kLayoutSuffix = ".layout.json";
// Shared by the save and load dialogs, so both offer the same files. The pattern has to end like
// kLayoutSuffix, since that ending is cut from the names listed under Load Layout.
const std::vector<platform::FileDialogFilter> kLayoutFilters = {{"Layout Files", "*.layout.json"}};
}  // namespace

// The order of the calls is the order of the menus from left to right. Assets, Build and Tools
// have no items of their own here and are filled from the registry alone.
void EditorMenuBar::Draw(core::World& world, ui::Gui& gui, float width, float height) {
    // The override covers Begin alone, giving the window the menu bar's colour. It is popped
    // straight after, so that the menus opened further down don't inherit it.
    gui.PushStyleColor(static_cast<uint32_t>(StyleColor::WindowBg), gui.StyleColorOf(StyleColor::MenuBarBg));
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

void EditorMenuBar::DrawRegisteredMenu(ui::Gui& gui, std::string_view menu) {
    // A closed menu returns before EndMenu: the End call belongs only to a BeginMenu that returned
    // true. The other menus here follow the same rule.
    if (!gui.BeginMenu(menu)) return;
    DrawRegisteredEntries(gui, menu);
    gui.EndMenu();
}

// Entries keep the order in which the registry lists them. The slot must match exactly, and the
// default empty slot takes only entries that name none: an entry in File's "import" slot shows up
// at that call and nowhere else.
void EditorMenuBar::DrawRegisteredEntries(ui::Gui& gui, std::string_view menu, std::string_view slot) {
    for (const EditorMenuEntry& entry : m_context.Registry().MenuEntries()) {
        if (entry.menu != menu || entry.slot != slot) continue;
        if (entry.separatorBefore) gui.Separator();
        // An entry without an `enabled` callback counts as usable. The callbacks run on each frame
        // the menu is open, so they should be cheap.
        const bool enabled = !entry.enabled || entry.enabled(m_context);
        if (entry.submenu) {
            // A sub-menu that cannot be used now is shown dimmed, so its place is known.
            if (!enabled) (void)gui.MenuItem(entry.label, {}, false, false);
            else if (gui.BeginMenu(entry.label)) {
                // The callback adds its items to the submenu opened just above; BeginMenu and
                // EndMenu are handled here, so it must not close the menu itself.
                entry.submenu(m_context, gui);
                gui.EndMenu();
            }
            // An entry with a submenu ends here, so its checked state, action and both tooltips
            // are not used.
            continue;
        }
        const bool checked = entry.checked && entry.checked(m_context);
        if (gui.MenuItem(entry.label, entry.shortcut, checked, enabled) && entry.action) entry.action(m_context);
        if (!entry.tooltip.empty() && gui.IsItemHovered()) gui.SetTooltip(entry.tooltip);
        // A disabled item is never hovered as a widget; the mouse over its row still asks why.
        if (!enabled && !entry.disabledTooltip.empty()) {
            // lastItemRect still describes the row just drawn, so this test has to come before
            // another item is added. The right and bottom edges are excluded: a row at y 40 with
            // height 20 covers 40 up to but not including 60, and a mouse at 60 belongs to the row
            // below.
            const ui::Rect& row = gui.lastItemRect;
            const float x = gui.input.mouseX, y = gui.input.mouseY;
            if (x >= row.x && x < row.x + row.w && y >= row.y && y < row.y + row.h) gui.SetTooltip(entry.disabledTooltip);
        }
    }
}

void EditorMenuBar::DrawFileMenu(core::World& world, ui::Gui& gui) {
    if (!gui.BeginMenu("File")) return;
    if (gui.MenuItem("New Scene", "Ctrl+N")) m_context.Documents().NewScene(world);
    if (gui.MenuItem("Open Scene...", "Ctrl+O")) m_context.Documents().OpenSceneDialog(world);
    if (gui.BeginMenu("Recent Scenes")) {
        // A greyed placeholder keeps the submenu from opening empty.
        if (m_context.Settings().prefs.recentScenes.empty()) (void)gui.MenuItem("(none)", {}, false, false);
        for (const std::string& path : m_context.Settings().prefs.recentScenes) {
            if (gui.MenuItem(path)) {
                // `path` refers into the preferences' own list, which opening a scene may change.
                // The copy stays valid through the call, and the break leaves the loop before the
                // list is read again.
                const std::string chosen = path;
                m_context.Documents().RequestOpenScene(world, chosen);
                break;
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Save Scene", "Ctrl+S")) (void)m_context.Documents().SaveScene(world);
    if (gui.MenuItem("Save Scene As...", "Ctrl+Shift+S")) m_context.Documents().SaveSceneAs(world);
    if (gui.MenuItem("Save All", "Ctrl+Alt+S")) m_context.Documents().SaveAll(world);
    gui.Separator();
    // File asks for registered entries by the slots "import", "settings" and "project" and has no
    // call for the empty slot, so an entry meant for this menu must name one of the three.
    DrawRegisteredEntries(gui, "File", "import");
    if (gui.MenuItem("Export Selection...", {}, false, m_context.Editing().selection.Primary().IsValid())) m_context.Documents().ExportSelectionDialog(world, m_context.Editing().selection.Primary());
    gui.Separator();
    DrawRegisteredEntries(gui, "File", "settings");
    gui.Separator();
    if (gui.BeginMenu("Recent Projects")) {
        // This is a local copy of the list, so the chosen path stays valid during the request
        // without a further copy.
        const std::vector<std::string> projects = ProjectManager::Get().GetRecentProjects();
        if (projects.empty()) (void)gui.MenuItem("(none)", {}, false, false);
        for (const std::string& path : projects) {
            if (gui.MenuItem(path)) {
                m_context.Documents().RequestOpenProject(world, path);
                break;
            }
        }
        gui.EndMenu();
    }
    DrawRegisteredEntries(gui, "File", "project");
    gui.Separator();
    // QuitCheck runs only on a click, and the exit is requested only if it returns true.
    if (gui.MenuItem("Exit") && m_app.QuitCheck()) m_app.RequestExit();
    gui.EndMenu();
}

void EditorMenuBar::DrawEditMenu(core::World& world, ui::Gui& gui) {
    if (!gui.BeginMenu("Edit")) return;
    // What Ctrl+Z and Ctrl+Y would do: the history of the document in front.
    const CommandHistory* history = m_app.UndoHistory();
    // Without a history both lists are empty, which greys the two items and keeps front() from
    // being called on an empty vector. With undo names "Move", "Delete" the label reads "Undo
    // Move".
    const std::vector<std::string> undo = history ? history->GetUndoNames() : std::vector<std::string>{};
    const std::vector<std::string> redo = history ? history->GetRedoNames() : std::vector<std::string>{};
    if (gui.MenuItem(undo.empty() ? std::string("Undo") : "Undo " + undo.front(), "Ctrl+Z", false, !undo.empty())) m_app.Undo();
    if (gui.MenuItem(redo.empty() ? std::string("Redo") : "Redo " + redo.front(), "Ctrl+Y", false, !redo.empty())) m_app.Redo();
    gui.Separator();
    if (gui.MenuItem("Cut", "Ctrl+X")) m_context.Editing().clipboard.Cut(world);
    if (gui.MenuItem("Copy", "Ctrl+C")) m_context.Editing().clipboard.Copy(world);
    if (gui.MenuItem("Paste", "Ctrl+V")) m_context.Editing().clipboard.Paste(world);
    if (gui.MenuItem("Duplicate", "Ctrl+D")) m_context.Editing().clipboard.Duplicate(world);
    if (gui.MenuItem("Delete", "Del", false, !m_context.Editing().selection.Empty())) m_context.Editing().clipboard.Delete(world);
    gui.Separator();
    if (gui.MenuItem("Select All", "Ctrl+A")) {
        // Clearing first makes each Toggle an addition; on a selection left as it was, Toggle
        // would drop the entities already chosen.
        m_context.Editing().selection.Clear();
        for (EntityID e : CollectLiveEntities(world)) m_context.Editing().selection.Toggle(e);
    }
    if (gui.MenuItem("Deselect All", "Ctrl+Shift+A")) m_context.Editing().selection.Clear();
    if (gui.BeginMenu("Select All by Type")) {
        static constexpr const char* kTypes[4] = {"Lights", "Meshes", "Cameras", "Audio"};
        // The index is what SelectAllByType receives ("Cameras" passes 2), so the order of the
        // names must agree with its numbering.
        for (int type = 0; type < 4; ++type) {
            if (gui.MenuItem(kTypes[type])) m_context.Editing().SelectAllByType(world, type);
        }
        gui.EndMenu();
    }
    if (gui.MenuItem("Invert Selection")) m_context.Editing().InvertSelection(world);
    gui.Separator();
    if (gui.MenuItem("Find in Scene...", "Ctrl+F")) m_app.FocusWorldOutliner();
    if (gui.MenuItem("Editor Preferences...")) m_context.OpenPreferences();
    DrawRegisteredEntries(gui, "Edit");
    gui.EndMenu();
}

void EditorMenuBar::DrawViewMenu(ui::Gui& gui) {
    if (!gui.BeginMenu("View")) return;
    // A panel entry closes the panel when it is docked, else docks it beside its anchor.
    const auto panelItem = [&](const char* name, std::string_view anchor) {
        // `name` serves as the label, the key looked up in the dock and the panel to toggle, so
        // renaming the label alone would break the link to the panel.
        if (gui.MenuItem(name, {}, m_context.Settings().dock.HasPanel(name))) m_app.TogglePanel(name, anchor);
    };
    for (const char* name : {"Viewport", "World Outliner", "Details", "Content Browser", "Console"}) panelItem(name, {});
    gui.Separator();
    panelItem("Profiler", "Details");
    gui.Separator();
    if (gui.MenuItem("Fullscreen Viewport", "F11", m_viewport.fullscreen)) m_viewport.fullscreen = !m_viewport.fullscreen;
    if (gui.MenuItem("Frame Selection", "F", false, m_context.Editing().selection.Primary().IsValid())) m_context.View().requests.PostRequest(CameraRequestKind::FrameSelection);
    if (gui.MenuItem("Frame All")) m_context.View().requests.PostRequest(CameraRequestKind::FrameAll);
    if (gui.MenuItem("Go to Location...")) m_context.View().requests.OpenGoToLocation();
    if (gui.BeginMenu("Viewpoint")) {
        static constexpr const char* kPresets[4] = {"Perspective", "Top", "Front", "Right"};
        // The label's index is cast to ViewPreset, so the names must stay in the order of that
        // enum's values.
        for (uint8_t preset = 0; preset < 4; ++preset) {
            if (gui.MenuItem(kPresets[preset], {}, static_cast<uint8_t>(m_context.View().requests.EffectiveViewPreset()) == preset)) {
                m_context.View().requests.SetViewPreset(static_cast<ViewPreset>(preset));
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    // A reference, so the toggles below change the live preferences at once. They don't write them
    // out; in this menu the theme choice is what calls SavePreferences.
    EditorPreferences& prefs = m_context.Settings().prefs;
    if (gui.MenuItem("Show Grid", "G", prefs.showGrid)) prefs.showGrid = !prefs.showGrid;
    if (gui.MenuItem("Show World Axes", {}, prefs.showWorldAxes)) prefs.showWorldAxes = !prefs.showWorldAxes;
    if (gui.MenuItem("Show FPS", {}, prefs.showFPS)) prefs.showFPS = !prefs.showFPS;
    if (gui.MenuItem("Show Statistics", {}, prefs.showStats)) prefs.showStats = !prefs.showStats;
    // Both callbacks are optional. Without the getter the item shows unticked; without the setter
    // it is disabled, which keeps the unset callback from being called.
    const bool navMesh = m_viewport.navMeshWireframe && m_viewport.navMeshWireframe();
    if (gui.MenuItem("Show NavMesh", {}, navMesh, static_cast<bool>(m_viewport.setNavMeshWireframe))) m_viewport.setNavMeshWireframe(!navMesh);
    if (gui.MenuItem("Show Light Gizmos", {}, prefs.showLightGizmos)) prefs.showLightGizmos = !prefs.showLightGizmos;
    gui.Separator();
    if (gui.BeginMenu("Theme")) {
        for (const char* theme : {"Dark", "Light"}) {
            // Any stored name other than "Dark" counts as Light, so exactly one of the two is
            // ticked even for an unknown value.
            const bool checked = std::string_view(theme) == "Dark" ? m_context.Settings().prefs.theme == "Dark" : m_context.Settings().prefs.theme != "Dark";
            if (gui.MenuItem(theme, {}, checked)) {
                // The new name is set before KeepPreferences and SavePreferences, so both work on
                // the updated preferences. themeDirty only marks the change; the style is not
                // rebuilt here.
                m_context.Settings().prefs.theme = theme;
                m_context.Settings().themeDirty = true;
                m_context.View().KeepPreferences(m_context.Settings().prefs);
                m_context.Settings().SavePreferences();
            }
        }
        gui.EndMenu();
    }
    gui.Separator();
    if (gui.MenuItem("Reset Layout")) {
        m_context.Settings().dock.CreateDefaultLayout();
        m_context.Toasts().SetStatusMessage("Layout reset to default");
    }
    DrawLayoutEntries(gui);
    gui.EndMenu();
}

void EditorMenuBar::DrawPlayMenu(core::World& world, ui::Gui& gui) {
    if (!gui.BeginMenu("Play")) return;
    PlayInEditorState& play = m_context.Play();
    MultiplayerPlaySettings& settings = play.multiplayerSettings;
    // Read once, so a start or stop clicked below reaches the items that test `playing` on the
    // next frame.
    const bool playing = play.session.playing;
    // The Play item starts what the play settings name.
    static constexpr const char* kPlayLabels[3] = {"Play in Editor", "Play (Listen Server)", "Play (Dedicated Server)"};
    // A mode outside 0 to 2 falls back to the first label instead of reading past the array; the
    // stored mode is left alone. Starting needs both no session in the editor and no multiplayer
    // instances.
    if (gui.MenuItem(kPlayLabels[settings.mode < 3 ? settings.mode : 0], "F5", false, !playing && play.multiplayer.Empty())) m_app.StartPlayInEditor(world);
    if (gui.MenuItem("Play in New Window", {}, false, !playing)) (void)m_app.PlayInNewWindow(world);
    gui.Separator();
    // Stop covers both kinds of play, so either a session in the editor or a running multiplayer
    // instance enables it.
    if (gui.MenuItem("Stop", "Shift+F5", false, playing || !play.multiplayer.Empty())) m_app.StopPlayInEditor(world);
    if (!play.multiplayer.Empty()) gui.TextDisabled("Multiplayer: " + std::to_string(play.multiplayer.GetRunningCount()) + " running");
    if (gui.MenuItem("Pause", "F6", play.session.paused, playing)) {
        if (play.session.paused) play.session.Resume();
        else play.session.Pause();
    }
    const bool ejected = play.IsEjected();
    // `ejected` holds the state before the click, so the label names the action to come, and the
    // message reports the result: if it was true, the user has just gone back to possessing.
    if (gui.MenuItem(ejected ? "Possess" : "Eject", "F8", false, playing)) {
        play.ejected = !ejected;
        m_context.Toasts().SetStatusMessage(ejected ? "Possessed: back in the game"
                                                    : "Ejected: free camera (right-drag + WASD); the game runs without input. F8 to possess");
    }
    if (gui.MenuItem("Step Frame", {}, false, play.IsPaused())) play.session.StepFrame();
    gui.Separator();
    if (gui.BeginMenu("Play Settings")) {
        if (gui.BeginMenu("Multiplayer Mode")) {
            static constexpr const char* kModes[3] = {"Standalone (in the viewport)", "Listen Server (new windows)",
                                                      "Dedicated Server (new windows)"};
            for (uint8_t mode = 0; mode < 3; ++mode) {
                // The loop index is the stored mode, so the labels must keep the order that the
                // Play item's labels use. Mode 0 is the one without networking.
                if (gui.MenuItem(kModes[mode], {}, settings.mode == mode)) settings.mode = mode;
            }
            gui.EndMenu();
        }
        // Read after the mode submenu, so a mode picked there already enables or greys the rows
        // below in the same frame. In standalone mode the player count and preset keep their
        // values and are merely greyed.
        const bool networked = settings.mode != 0;
        if (gui.BeginMenu("Number of Players")) {
            for (uint32_t players = 1; players <= 4; ++players) {
                const std::string label = std::to_string(players) + (players == 1 ? " Player" : " Players");
                if (gui.MenuItem(label, {}, settings.players == players, networked)) settings.players = players;
            }
            gui.EndMenu();
        }
        if (gui.BeginMenu("Network Emulation")) {
            // The names come from GetNetworkPresetName but the count is fixed here, so a further
            // preset appears only once this bound is raised.
            for (uint8_t preset = 0; preset < 4; ++preset) {
                if (gui.MenuItem(GetNetworkPresetName(preset), {}, settings.networkPreset == preset, networked)) settings.networkPreset = preset;
            }
            gui.EndMenu();
        }
        if (!networked) {
            // One line, as wide as the menu must be for it.
            static constexpr const char* kNote = "Players and emulation apply to Listen / Dedicated Server.";
            // Padding is added for both sides: a note 300 wide with a padding of 8 asks for a menu
            // width of 316.
            gui.RaiseMenuWidth(gui.CalcTextSize(kNote, gui.style.fontSize).x + 2.0f * gui.style.windowPaddingX);
            gui.TextDisabled(kNote);
        }
        gui.EndMenu();
    }
    gui.EndMenu();
}

void EditorMenuBar::DrawWindowMenu(ui::Gui& gui) {
    if (!gui.BeginMenu("Window")) return;
    // Each submenu: its registered dock windows, then the tools' rows placed in it.
    for (size_t section = 0; section < WindowMenuSectionTitles.size(); ++section) {
        // The title is both the submenu's label and the slot for registered entries, so a tool's
        // "Window" entry must use the exact title as its slot. The section's enum value is the
        // index into the titles, and the two orders must agree.
        const std::string_view title = WindowMenuSectionTitles[section];
        if (!gui.BeginMenu(title)) continue;
        for (const WindowMenuItem& item : m_context.Registry().WindowMenuItems()) {
            if (static_cast<size_t>(item.section) != section) continue;
            if (gui.MenuItem(item.panel, {}, m_context.Settings().dock.HasPanel(item.panel))) m_app.TogglePanel(item.panel, item.anchor);
        }
        DrawRegisteredEntries(gui, "Window", title);
        gui.EndMenu();
    }
    gui.EndMenu();
}

void EditorMenuBar::DrawHelpMenu(ui::Gui& gui) {
    if (!gui.BeginMenu("Help")) return;
    if (gui.MenuItem("Editor Manual")) (void)m_app.OpenLink(kEditorManual);
    if (gui.MenuItem("User Manual (engine)")) (void)m_app.OpenLink(kUserManual);
    if (gui.MenuItem("C++ SDK Reference")) (void)m_app.OpenLink(kSdkReference);
    if (gui.MenuItem("Lua API Reference")) (void)m_app.OpenLink(kLuaReference);
    gui.Separator();
    if (gui.MenuItem("Keyboard Shortcuts")) m_context.RequestModal(EditorModal::KeyboardShortcuts);
    gui.Separator();
    // The message appears only when OpenLink reports success, so a failed attempt doesn't claim
    // that the page was opened.
    if (gui.MenuItem("Report Bug...") && m_app.OpenLink(kSupportPage)) {
        m_context.Toasts().SetStatusMessage(std::string("Opened ") + kSupportHost + " support. You are on ZorvEngine v" + core::BuildInfo::GetVersion() +
                         "; include it in your report.");
    }
    DrawRegisteredEntries(gui, "Help", "updates");
    if (gui.MenuItem("Open Crash Reports Folder")) m_app.OpenCrashFolder();
    // The hover test refers to the last item drawn, so it must directly follow the crash folder
    // item.
    if (gui.IsItemHovered()) gui.SetTooltip("Crash dumps and logs the editor wrote (attach them to a bug report)");
    // Entries without a slot close the menu; those in the "updates" slot were drawn above the
    // crash folder item, so none is drawn twice.
    DrawRegisteredEntries(gui, "Help");
    gui.EndMenu();
}

void EditorMenuBar::DrawLayoutEntries(ui::Gui& gui) {
    // Drawn inside the open View menu. The leading flag is true for the save dialog and false for
    // the load one below. The callback captures `this`, so the menu bar must still exist when a
    // path is delivered.
    if (gui.MenuItem("Save Layout As..."))
        (void)AskForPath({true, kLayoutFilters, GetLayoutsFolder(), "Save Layout", "MyLayout.layout.json"},
                         [this](const std::string& path) { (void)m_app.SaveLayoutAs(path); });
    if (!gui.BeginMenu("Load Layout")) return;
    if (gui.MenuItem("Default")) {
        m_context.Settings().dock.CreateDefaultLayout();
        m_context.Toasts().SetStatusMessage("Layout reset to default");
    }
    // Asked for again on each frame the submenu is open, so a newly saved layout can show up
    // without a refresh step.
    const std::vector<std::string> layouts = EditorApp::SavedLayouts();
    if (!layouts.empty()) gui.Separator();
    for (const std::string& path : layouts) {
        std::string label = std::filesystem::path(path).filename().string();
        // Cuts the 12 characters of the suffix: "Wide.layout.json" has 16, which leaves "Wide".
        // Each listed path must carry that ending, because the subtraction is unsigned and a
        // shorter name would wrap to a huge size.
        label.resize(label.size() - kLayoutSuffix.size());
        if (gui.MenuItem(label)) (void)m_app.LoadLayout(path, false);
    }
    gui.Separator();
    if (gui.MenuItem("From File..."))
        (void)AskForPath({false, kLayoutFilters, GetLayoutsFolder(), "Load Layout", {}},
                         [this](const std::string& path) { (void)m_app.LoadLayout(path, false); });
    gui.EndMenu();
}

}  // namespace zorv::editor
