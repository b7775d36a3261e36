// EditorApp: start-up, shutdown, the per-frame update and the console commands.

#include "editor/shell/app/EditorApp.h"

#include "editor/shell/registry/MessageLog.h"

#include <algorithm>
#include <strings.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/ConsoleSystem.h"
#include "core/DamagedFileAside.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorPanels.h"
#include "editor/shell/console/EntityConsoleCommand.h"
#include "editor/shell/viewport/ViewportPlacement.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "ui/TextOverlapCheck.h"
#include "world/Components.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

using core::LogLevel;
using platform::KeyCode;
using Args = std::vector<std::string>;

namespace {
bool Pressed(const ui::Gui& gui, KeyCode key) { return gui.input.keyPressed[static_cast<int>(key)] != 0; }

std::string OnOff(const char* name, bool on) { return std::string(name) + (on ? " ON" : " OFF"); }
}  // namespace

EditorApp::EditorApp() = default;

EditorApp::~EditorApp() {
    if (m_initialized) Shutdown();
}

bool EditorApp::Initialize(core::World* world, EditorHost host) {
    if (m_initialized) {
        core::Log<"Editor">(LogLevel::Warning, "EditorApp::Initialize called twice");
        return false;
    }
    m_world = world;
    m_host = std::move(host);
    SceneDocumentHost documentHost;
    documentHost.saveFileDialog = m_host.saveFileDialog;
    documentHost.openFileDialog = m_host.openFileDialog;
    documentHost.setStatus = [this](std::string_view text) { m_toasts.SetStatusMessage(text); };
    documentHost.pushToast = [this](std::string_view text, int kind, float seconds) { m_toasts.PushToast(text, kind, seconds); };
    documentHost.requestExit = [this] { RequestExit(); };
    documentHost.fillNewScene = m_host.fillNewScene;
    documentHost.sceneLoaded = m_host.sceneLoaded;
    documentHost.selection = &m_editing.selection;
    documentHost.layers = &m_editing.layers;
    documentHost.history = &m_editing.history;
    documentHost.editRequests = &m_editing.requests;
    documentHost.registry = &m_registry;
    documentHost.context = &m_context;
    documentHost.play = &m_play.session;
    documentHost.recentScenes = &m_settings.prefs.recentScenes;
    m_documents.SetHost(std::move(documentHost));
    m_settings.LoadPreferences();
    // The editor's message log is the one the build and the map check report into.
    MessageLog::Install(&m_messageLog);
    m_settings.themeDirty = true;
    m_view.TakePreferences(m_settings.prefs);
    m_scripting.SetPythonSource(m_host.pythonEngine);
    if (m_host.registerTools) m_host.registerTools(m_registry);
    m_scripting.StartLua();
    m_registry.Start(m_context);
    RegisterConsoleCommands();
    core::Log<"Editor">(LogLevel::Info, "EditorApp initialized");
    (void)m_view.bookmarks.Load();
    m_documents.ResetUndoBaseline();
    m_initialized = true;
    return true;
}

void EditorApp::SavePreferences() {
    m_view.KeepPreferences(m_settings.prefs);
    m_settings.SavePreferences();
}

void EditorApp::Shutdown() {
    if (!m_initialized) return;
    if (m_play.session.playing && m_world) StopPlayInEditor(*m_world);
    m_play.multiplayer.Stop();
    SavePreferences();
    if (m_settings.dock.root && !m_settings.dockLayoutHeldBack) {
        // Named layouts are saved there; the folder is made now so its dialogs open inside it.
        (void)platform::CreateDirectories(LayoutsFolder());
        const std::string path = GetDockLayoutPath();
        const std::string folder = path.substr(0, path.find_last_of('/'));
        if (!platform::CreateDirectories(folder) || !platform::WriteFileAtomic(path, m_settings.dock.SaveLayout())) {
            core::Log<"Editor">(LogLevel::Warning, "DockSpace: layout not saved to {}", path);
        } else {
            core::Log<"Editor">(LogLevel::Info, "Dock layout saved to {}", path);
        }
    }
    UnregisterConsoleCommands();
    m_navMeshWireframe = {};
    // A later start registers its tools afresh.
    m_registry = EditorRegistry();
    // What its windows served went with them.
    m_domains = DomainServices();
    m_scripting.Shutdown();
    if (MessageLog::Installed() == &m_messageLog) MessageLog::Install(nullptr);
    core::Log<"Editor">(LogLevel::Info, "EditorApp shut down");
    // The commands name entities of this run's world; a later start begins a history of its own.
    m_editing.history.Clear();
    m_play.history.Clear();
    m_initialized = false;
}

void EditorApp::EnsureDockLayout() {
    if (m_settings.dock.root) return;
    const std::string path = GetDockLayoutPath();
    std::string cause;
    if (LoadLayout(path, true, &cause)) return;
    // The editor's own layout that does not read is kept, not saved over at exit.
    if (!cause.empty()) m_settings.dockLayoutHeldBack = !core::SetDamagedFileAside("Dock layout", path, cause);
    m_settings.dock.CreateDefaultLayout();
}

bool EditorApp::ShowPanel(std::string_view panel, std::string_view beside) {
    if (!IsKnownPanelName(panel)) return false;
    EnsureDockLayout();
    if (!m_settings.dock.HasPanel(panel)) m_settings.dock.AddPanel(m_settings.dock.HasPanel(beside) ? beside : std::string_view(), panel);
    return m_settings.dock.ActivatePanel(panel);
}

void EditorApp::FocusWorldOutliner() {
    if (!m_settings.dock.HasPanel("World Outliner")) {
        (void)ShowPanel("World Outliner", m_settings.dock.HasPanel("Details") ? "Details" : "Viewport");
    }
    (void)m_settings.dock.ActivatePanel("World Outliner");
    if (EditorPanel* outliner = m_registry.FindPanel("World Outliner")) outliner->Focus();
}

void EditorApp::RequestExit() {
    if (m_host.requestExit) {
        m_host.requestExit();
        return;
    }
    core::Log<"Editor">(LogLevel::Warning, "Exit requested, but nothing is wired to close the application");
}

bool EditorApp::QuitCheck() {
    if (m_quit.IsAsking()) return false;
    if (!m_quitAssetsAnswered) {
        std::vector<EditorAssetEditor*> unsaved;
        for (const std::unique_ptr<EditorAssetEditor>& editor : m_registry.AssetEditors()) {
            if (editor->HasUnsavedChanges()) unsaved.push_back(editor.get());
        }
        if (!unsaved.empty()) {
            core::Log<"Editor">(LogLevel::Info, "Quit requested with {} asset document(s) unsaved; asking first", unsaved.size());
            m_quit.Begin(std::move(unsaved));
            return false;
        }
    }
    return m_documents.QuitCheck();
}

std::string EditorApp::RequestQuitReply() {
    if (QuitCheck()) return {};
    return ConfirmDialog::AskingReply();
}

void EditorApp::UpdateQuitQuestions() {
    // The scene's question of this quit was answered Cancel: the next quit asks about every document again.
    if (m_quitAssetsAnswered && m_documents.Pending() != PendingSceneAction::CloseEditor) m_quitAssetsAnswered = false;
    const QuitQuestions::Step step = m_quit.Update(m_confirm);
    // The document asked about is in front, so the person sees what the question is about.
    if (EditorAssetEditor* current = m_quit.Current(); current && step == QuitQuestions::Step::Asking)
        m_assetEditors.uiMode = current->UiMode();
    if (step != QuitQuestions::Step::Done) return;
    m_quitAssetsAnswered = true;
    if (m_documents.QuitCheck()) {
        m_quitAssetsAnswered = false;
        RequestExit();
    }
}

void EditorApp::UpdateAndDraw(core::World& world, ui::Gui& gui) {
    // The program's interpreter starts after the editor: it is looked up at the first frame.
    m_scripting.BindPython();
    m_drawnGui = &gui;
    m_input.cursor = {gui.input.mouseX, gui.input.mouseY};
    m_assetEditors.BeginFrame();
    m_settings.ApplyTheme(gui);
    DrainEditRequests(world);
    NoteHistoryChange();
    // Whatever destroyed a selected entity (a script, the console, play), the selection lets go of it.
    (void)m_editing.selection.DropDead(world);
    m_view.requests.RunRequest(world);
    if (!m_play.session.playing) m_view.requests.ApplyViewPreset();
    for (const std::unique_ptr<EditorPanel>& panel : m_registry.Panels()) panel->Update(m_context);
    for (const std::unique_ptr<EditorAssetEditor>& editor : m_registry.AssetEditors()) {
        editor->Tick(m_context, static_cast<float>(m_frameDelta));
    }
    HandleShortcuts(world, gui);
    m_toasts.CountDownStatus();
    UpdateQuitQuestions();
    DrawUnsavedChangesPrompt(gui);
    for (const std::unique_ptr<EditorWindow>& window : m_registry.Windows()) window->Draw(m_context, gui);
    DrawShortcutsWindow(gui);
    m_palette.Draw(gui);
    m_view.requests.DrawGoToLocation(gui);
    DrawCrashNotice(gui);
    m_documents.HandlePromptAnswer(world);
    // An open asset editor takes the place of the level's workspace.
    if (!DrawAssetEditor(gui)) DrawWorkspace(world, gui);
    // Kept out of the frame a project thumbnail is taken from, and not aged meanwhile.
    if (m_documents.PendingThumbnail().empty()) m_toasts.DrawToasts(gui, gui.displayWidth, gui.displayHeight);
    // Last, so the camera the next frame renders with is the piloted entity's.
    FollowPilot(world);
}

void EditorApp::NoteHistoryChange() {
    // Edits made while playing belong to the played world and are not history.
    if (m_editing.history.ChangeCounter() != m_documents.HistoryBaseline()) {
        m_documents.SetHistoryBaseline(m_editing.history.ChangeCounter());
        if (!m_play.session.playing) m_documents.SetModified(true);
    }
}

void EditorApp::DrainEditRequests(core::World& world) {
    // Selection actions are dropped while playing: they would cut from the played world.
    for (EditAction action : m_editing.requests.TakeActions()) {
        if (m_play.session.playing) continue;
        switch (action) {
            case EditAction::Cut: m_editing.clipboard.Cut(world); break;
            case EditAction::Copy: m_editing.clipboard.Copy(world); break;
            case EditAction::Paste: m_editing.clipboard.Paste(world); break;
            case EditAction::Duplicate: m_editing.clipboard.Duplicate(world); break;
            case EditAction::Delete: m_editing.clipboard.Delete(world); break;
        }
    }
    bool modified = false;
    for (std::unique_ptr<EditorCommand>& command : m_editing.requests.TakeCommands(modified)) Edits().Record(std::move(command));
    if (modified && !m_play.session.playing) m_documents.SetModified(true);
}

void EditorApp::HandleShortcuts(core::World& world, ui::Gui& gui) {
    const ui::GuiInput& in = gui.input;
    // The palette opens from anywhere, a text field included.
    if (in.ctrl && in.shift && Pressed(gui, KeyCode::P)) m_modals.openCommandPalette = true;
    const bool textActive = gui.editTargetId != 0;
    if (textActive) return;
    for (const std::unique_ptr<EditorPanel>& panel : m_registry.Panels()) panel->HandleShortcuts(m_context, gui);
    if (IsPiloting() && Pressed(gui, KeyCode::Escape)) EjectPilot();
    const bool ctrl = in.ctrl, shift = in.shift, alt = in.alt;
    if (ctrl && !shift && Pressed(gui, KeyCode::Z)) Undo();
    if (ctrl && Pressed(gui, KeyCode::Y)) Redo();
    for (uint32_t slot = 1; slot <= 9; ++slot) {
        const KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Num1) + static_cast<int>(slot) - 1);
        if (!ctrl || !Pressed(gui, key)) continue;
        char text[64];
        if (shift) {
            (void)m_view.bookmarks.Store(slot, m_view.camera, {});
            std::snprintf(text, sizeof(text), "Camera bookmark %u stored", slot);
            m_toasts.PushToast(text, 1, 4.0f);
        } else if (m_view.bookmarks.Recall(slot, m_view.camera)) {
            std::snprintf(text, sizeof(text), "Camera bookmark %u recalled", slot);
            m_toasts.PushToast(text, 0, 4.0f);
        }
    }
    if (ctrl && alt && Pressed(gui, KeyCode::S)) {
        m_documents.SaveAll(world);
    } else if (ctrl && shift && Pressed(gui, KeyCode::S)) {
        m_documents.SaveSceneAs(world);
    } else if (ctrl && Pressed(gui, KeyCode::S)) {
        (void)m_documents.SaveScene(world);
    }
    if (ctrl && !shift && Pressed(gui, KeyCode::N)) m_documents.NewScene(world);
    if (ctrl && !shift && Pressed(gui, KeyCode::O)) m_documents.OpenSceneDialog(world);
    if (ctrl && !shift && Pressed(gui, KeyCode::F)) FocusWorldOutliner();
    // With an asset editor in front, the level's entity keys would change what is not shown.
    const bool levelKeys = m_assetEditors.uiMode == static_cast<uint8_t>(EditorUiMode::Level);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::X)) m_editing.clipboard.Cut(world);
    if (ctrl && !shift && Pressed(gui, KeyCode::C)) m_editing.clipboard.Copy(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::V)) m_editing.clipboard.Paste(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::D)) m_editing.clipboard.Duplicate(world);
    if (ctrl && !shift && Pressed(gui, KeyCode::A)) {
        m_editing.selection.Clear();
        for (EntityID e : AllEntities(world)) m_editing.selection.Toggle(e);
    }
    if (ctrl && shift && Pressed(gui, KeyCode::A)) m_editing.selection.Clear();
    if (!shift && Pressed(gui, KeyCode::F5)) StartPlayInEditor(world);
    if (shift && Pressed(gui, KeyCode::F5)) StopPlayInEditor(world);
    if (m_play.session.playing && Pressed(gui, KeyCode::F8)) {
        m_play.ejected = !m_play.ejected;
        m_toasts.SetStatusMessage(m_play.ejected ? "Ejected (F8 to possess)" : "Possessed");
    }
    if (m_play.session.playing && Pressed(gui, KeyCode::F6)) {
        if (m_play.session.paused) m_play.session.Resume();
        else m_play.session.Pause();
    }
    if (levelKeys && !ctrl && Pressed(gui, KeyCode::Delete)) m_editing.clipboard.Delete(world);
    // Plain letters act in the level view only; W and E fly the camera while the right
    // button is held, and a possessed play session's game has the keyboard.
    if (levelKeys && !ctrl && !alt && !in.mouseDown[1] && (!m_play.session.playing || m_play.ejected)) {
        if (Pressed(gui, KeyCode::F) && m_editing.selection.Primary().IsValid()) m_view.requests.PostRequest(CameraRequestKind::FrameSelection);
        if (Pressed(gui, KeyCode::G)) m_settings.prefs.showGrid = !m_settings.prefs.showGrid;
        if (Pressed(gui, KeyCode::W)) m_view.gizmoSettings.mode = 0;
        if (Pressed(gui, KeyCode::E)) m_view.gizmoSettings.mode = 1;
        if (Pressed(gui, KeyCode::R)) m_view.gizmoSettings.mode = 2;
    }
}

std::vector<EntityID> EditorApp::AllEntities(core::World& world) const { return EditorEntities(world); }

glm::vec3 EditorApp::PlacementPoint() const { return editor::PlacementPoint(m_view.camera, m_viewport.rect, m_input.cursor); }

void EditorApp::DrawPreferencesWindow(ui::Gui& gui) {
    const PreferenceFields fields{m_settings.prefs, m_view.gizmoSettings, m_view.camera.fovDegrees, m_settings.themeDirty};
    if (!m_settings.prefsWindow.Draw(gui, fields)) return;
    SavePreferences();
    m_assetEditors.uiMode = static_cast<uint8_t>(EditorUiMode::Level);
}

void EditorApp::RegisterConsoleCommands() {
    auto add = [&](const char* name, const char* help, core::ConsoleCommandHandler handler) {
        m_console.Add(name, help, std::move(handler));
    };
    auto needWorld = [this](auto body) {
        return [this, body](const Args& args) -> std::string {
            if (!m_world) return "no editor";
            return body(*m_world, args);
        };
    };
    // The overlays are display settings: content (a widget's button, a start-up command) may switch them,
    // as it may the engine's own "stat.fps" these replace.
    auto display = [&](const char* name, const char* help, core::ConsoleCommandHandler handler) {
        m_console.Add(name, help, std::move(handler), core::ConsoleAccess::Content);
    };
    auto toggle = [this, &display](const char* name, const char* help, const char* reply, bool StatOverlay::*flag) {
        display(name, help, [this, reply, flag](const Args&) {
            m_viewport.stats.*flag = !(m_viewport.stats.*flag);
            return OnOff(reply, m_viewport.stats.*flag);
        });
    };
    toggle("stat.fps", "Toggle FPS overlay", "stat fps", &StatOverlay::fps);
    toggle("stat.unit", "Toggle frame-time breakdown overlay", "stat unit", &StatOverlay::unit);
    toggle("stat.scenerendering", "Toggle scene-rendering stats overlay", "stat scenerendering", &StatOverlay::scene);
    toggle("stat.ecs", "Toggle ECS entity/archetype stats overlay", "stat ecs", &StatOverlay::ecs);
    display("stat.none", "Hide all stat overlays", [this](const Args&) {
        m_viewport.stats.Show(false, false, false, false);
        return std::string("stat none");
    });
    display("stat.game", "Show FPS + unit stats (game preset)", [this](const Args&) {
        m_viewport.stats.Show(true, true, false, false);
        return std::string("stat game");
    });
    add("editor.play", "Enter play-in-editor (F5).", needWorld([this](core::World& w, const Args&) {
            StartPlayInEditor(w);
            return std::string(m_play.session.playing ? "playing" : "not playing");
        }));
    add("editor.stop", "Stop play-in-editor (Shift+F5).", needWorld([this](core::World& w, const Args&) {
            StopPlayInEditor(w);
            return std::string("stopped");
        }));
    add("editor.open", "Open a file in its editor (scene, script, asset): editor.open <path>.",
        needWorld([this](core::World&, const Args& args) {
            if (args.empty()) return std::string("usage: editor.open <path>");
            std::string path;
            for (const std::string& word : args) path += (path.empty() ? "" : " ") + word;
            if (std::string refused = RefuseConsolePath("editor.open", path); !refused.empty()) return refused;
            std::string why;
            if (OpenPath(path, &why)) return IsAskingToOpen() ? ConfirmDialog::AskingReply() : "opened " + path;
            return "not opened: " + (why.empty() ? path : why);
        }));
    add("editor.save", "Save the open scene (File > Save), or to a path as Save As does: editor.save [path].",
        needWorld([this](core::World& w, const Args& args) -> std::string {
            if (args.empty()) return m_documents.SaveScene(w) ? "saved" : "not saved";
            std::string path;
            for (const std::string& word : args) path += (path.empty() ? "" : " ") + word;
            if (std::string refused = RefuseConsolePath("editor.save", path); !refused.empty()) return refused;
            if (!path.ends_with(".json")) return "not saved: " + path + " (a scene is a .json file)";
            if (m_play.session.playing) return "not saved: " + path + " (stop play mode first)";
            if (m_documents.SaveSceneTo(w, path)) return "saved " + path;
            return "not saved: " + path + " (" + StatusText() + ")";
        }));
    add("editor.toolbar", "Press a toolbar button as a click would: editor.toolbar <button> | editor.toolbar list.",
        needWorld([this](core::World& w, const Args& args) -> std::string {
            if (args.size() == 1 && args[0] == "list") {
                std::string list;
                for (std::string_view name : EditorToolbar::ButtonNames()) list += (list.empty() ? "" : ", ") + std::string(name);
                return list;
            }
            if (args.size() != 1) return "usage: editor.toolbar <button> | editor.toolbar list";
            return (m_toolbar.Press(w, args[0]) ? "pressed " : "not pressed (not shown or disabled): ") + args[0];
        }));
    add("editor.build.navigation", "Build the navigation mesh from the level's static colliders (Build > Build Navigation Mesh).",
        needWorld([this](core::World& w, const Args&) { return BuildNavigation(w); }));
    add("editor.select", "Select entities by name: editor.select <name> [name...] (no args clears).",
        needWorld([this](core::World& w, const Args& args) {
            m_editing.selection.Clear();
            size_t count = 0;
            for (const std::string& name : args) {
                w.Each<NameComponent>([&](EntityID e, NameComponent& n) {
                    if (name != n.name) return;
                    if (count++ == 0) m_editing.selection.Select(e);
                    else m_editing.selection.Toggle(e);
                });
            }
            return "selected " + std::to_string(count);
        }));
    add("editor.selecttype", "Edit > Select All by Type: editor.selecttype <Lights|Meshes|Cameras|Audio>.",
        needWorld([this](core::World& w, const Args& args) -> std::string {
            static constexpr const char* kTypes[4] = {"Lights", "Meshes", "Cameras", "Audio"};
            const auto type = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const char* name) {
                return args.size() == 1 && ::strcasecmp(args[0].c_str(), name) == 0;
            });
            if (type == std::end(kTypes)) return "usage: editor.selecttype <Lights|Meshes|Cameras|Audio>";
            m_editing.SelectAllByType(w, static_cast<int>(type - std::begin(kTypes)));
            return "selected " + std::to_string(m_editing.selection.Selected().size()) + " " + *type;
        }));
    add("editor.selection", "List the selected entities by name in selection order; the primary one is marked with '*'.",
        needWorld([this](core::World& w, const Args&) {
            std::string out;
            for (EntityID e : m_editing.selection.Selected()) {
                if (!out.empty()) out += ", ";
                out += w.IsAlive(e) && w.HasComponent<NameComponent>(e) ? std::string(w.GetComponent<NameComponent>(e).name)
                                                                         : "#" + std::to_string(e.index);
                if (e == m_editing.selection.Primary()) out += "*";
            }
            return out.empty() ? std::string("nothing selected") : out;
        }));
    add("editor.eject", "Toggle Play > Eject / Possess (F8).", [this](const Args&) -> std::string {
        if (!m_play.session.playing) return "not playing";
        m_play.ejected = !m_play.ejected;
        return m_play.ejected ? "ejected" : "possessed";
    });
    // The menus the tools fill, pressed as a click would (a disabled entry does nothing).
    add("editor.menu", "Press an entry of a tools' menu: editor.menu <menu> <entry label> | editor.menu <menu> list.",
        [this](const Args& args) -> std::string {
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
        });
    add("editor.panel", "Show or hide an editor panel: editor.panel <name> [show|hide] | editor.panel list.",
        [this](const Args& args) -> std::string {
            if (args.empty() || args[0] == "list") {
                std::string list;
                for (std::string_view name : KnownPanelNames)
                    list += (list.empty() ? "" : ", ") + std::string(name) + (m_settings.dock.HasPanel(name) ? "*" : "");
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
        });
    add("editor.mp", "Multiplayer Play: editor.mp <listen|dedicated> [players 1-4] [none|lan|broadband|mobile] | editor.mp stop | editor.mp status.",
        needWorld([this](core::World& w, const Args& args) {
            if (args.empty() || args[0] == "status") {
                std::string reply = "multiplayer: " + std::to_string(m_play.multiplayer.GetRunningCount()) + " running";
                for (const std::string& line : m_play.multiplayer.GetStatusLines()) reply += "; " + line;
                return reply;
            }
            if (args[0] == "stop") {
                StopMultiplayerSession();
                return std::string("stopped");
            }
            if (args[0] != "listen" && args[0] != "dedicated") return "unknown mode " + args[0];
            m_play.multiplayerSettings.mode = args[0] == "listen" ? 1 : 2;
            if (args.size() > 1) {
                // A word that is not a number counts as 0 players, raised to one.
                m_play.multiplayerSettings.players = static_cast<uint32_t>(std::clamp<long>(core::ParseWhole<long>(args[1]).value_or(0), 1, 4));
            }
            if (args.size() > 2) {
                static constexpr const char* kProfiles[4] = {"none", "lan", "broadband", "mobile"};
                for (uint8_t i = 0; i < 4; ++i) {
                    if (args[2] == kProfiles[i]) m_play.multiplayerSettings.networkPreset = i;
                }
            }
            return std::string(StartMultiplayerPlay(w) ? "started" : "failed");
        }));
    add("editor.confirm",
        "Answer the open Save / Don't Save / Cancel question as its buttons do: editor.confirm [1|2|3|close].",
        [this](const Args& args) -> std::string {
            if (!m_confirm.IsOpen()) return "no question is open";
            if (args.empty()) {
                std::string buttons = m_confirm.Label(1) + " | " + m_confirm.Label(2);
                if (!m_confirm.Label(3).empty()) buttons += " | " + m_confirm.Label(3);
                return m_confirm.Title() + ": " + m_confirm.Message() + " [" + buttons + "]";
            }
            const std::optional<long> button = args[0] == "close" ? std::optional<long>(0) : core::ParseWhole<long>(args[0], 1, 3);
            if (args.size() != 1 || !button || !m_confirm.Press(static_cast<uint8_t>(*button)))
                return "usage: editor.confirm [1|2|3|close]";
            return *button == 0 ? std::string("closing the question") : "pressing " + m_confirm.Label(static_cast<uint8_t>(*button));
        });
    add("editor.undo", "Undo the last scene edit (Ctrl+Z).", [this](const Args&) -> std::string {
        // An edit handed over earlier in this frame is the last one.
        if (m_world) DrainEditRequests(*m_world);
        if (Edits().UndoCount() == 0) return "nothing to undo";
        const std::string name = Edits().GetUndoNames().front();
        // The scene's, whatever document is in front.
        Edits().Undo();
        if (m_world) (void)m_editing.selection.DropDead(*m_world);
        return "undone " + name;
    });
    add("editor.redo", "Redo the last undone scene edit (Ctrl+Y).", [this](const Args&) -> std::string {
        if (m_world) DrainEditRequests(*m_world);
        if (Edits().RedoCount() == 0) return "nothing to redo";
        const std::string name = Edits().GetRedoNames().front();
        Edits().Redo();
        if (m_world) (void)m_editing.selection.DropDead(*m_world);
        return "redone " + name;
    });
    add("editor.translate", "Move the selection with the gizmo: editor.translate <dx> <dy> <dz>.",
        needWorld([this](core::World& w, const Args& args) {
            if (args.size() != 3) return std::string("usage: editor.translate <dx> <dy> <dz>");
            glm::vec3 delta(0.0f);
            for (int i = 0; i < 3; ++i) {
                const std::optional<float> value = core::ParseWhole<float>(args[static_cast<size_t>(i)]);
                if (!value) return "not a number: " + args[static_cast<size_t>(i)];
                delta[i] = *value;
            }
            return std::string(MoveSelection(w, delta) ? "moved" : "nothing moved");
        }));
    // The Edit menu's clipboard operations; each replies with the status text it set.
    const auto clipboardCommand = [&](const char* name, const char* help, void (EntityClipboard::*operation)(core::World&)) {
        add(name, help, needWorld([this, operation](core::World& w, const Args&) {
                (m_editing.clipboard.*operation)(w);
                return m_toasts.StatusText();
            }));
    };
    clipboardCommand("editor.copy", "Copy the selected entities (Ctrl+C).", &EntityClipboard::Copy);
    clipboardCommand("editor.cut", "Cut the selected entities (Ctrl+X).", &EntityClipboard::Cut);
    clipboardCommand("editor.paste", "Paste the copied entities (Ctrl+V).", &EntityClipboard::Paste);
    clipboardCommand("editor.duplicate", "Duplicate the selected entities (Ctrl+D).", &EntityClipboard::Duplicate);
    clipboardCommand("editor.delete", "Delete the selected entities with their children (Del).", &EntityClipboard::Delete);
    add("editor.entity",
        "Entity edits as undoable steps: editor.entity create | set <Type>.<field> <value...> | get <Type>.<field> | "
        "describe | types (set, get and describe act on the selection).",
        needWorld([this](core::World& w, const Args& args) {
            // Edits handed over earlier in this frame come first in the history.
            DrainEditRequests(w);
            return RunEntityConsoleCommand(w, Edits(), m_editing.selection, args);
        }));
    add("editor.viewport",
        "Drive the level viewport: editor.viewport drop <asset|actor> <x> <y> <path|kind> | point <x> <y> | rect | "
        "menu open <x> <y> | menu <item> | toolbar <item> [value] | state | layout (x, y in window pixels).",
        needWorld([this](core::World& w, const Args& args) -> std::string {
            const auto parsePoint = [&](size_t at, glm::vec2& out) {
                if (args.size() < at + 2) return false;
                const std::optional<float> x = core::ParseWhole<float>(args[at]), y = core::ParseWhole<float>(args[at + 1]);
                if (!x || !y) return false;
                out = {*x, *y};
                return true;
            };
            const auto rest = [&](size_t from) {
                std::string text;
                for (size_t i = from; i < args.size(); ++i) text += (text.empty() ? "" : " ") + args[i];
                return text;
            };
            glm::vec2 mouse(0.0f);
            char text[128];
            if (args.size() >= 5 && args[0] == "drop" && (args[1] == "asset" || args[1] == "actor") && parsePoint(2, mouse)) {
                std::string what = rest(4);
                if (args[1] == "asset") {
                    if (std::string refused = RefuseConsolePath("editor.viewport", what); !refused.empty()) return refused;
                }
                DrainEditRequests(w);
                const bool done = DropOnViewport(w, args[1] == "asset" ? "ASSET" : "PLACE_ACTOR", what, mouse);
                return (done ? "dropped " : "nothing dropped: ") + what;
            }
            if (args.size() == 3 && args[0] == "point" && parsePoint(1, mouse)) {
                const glm::vec3 p = editor::PlacementPoint(m_view.camera, m_viewport.rect, mouse);
                std::snprintf(text, sizeof(text), "point %.3f %.3f %.3f", p.x, p.y, p.z);
                return text;
            }
            if (!args.empty() && args[0] == "toolbar") return m_chrome.RunToolbarItem({args.begin() + 1, args.end()});
            if (args.size() == 1 && args[0] == "state") return m_chrome.Describe();
            if (args.size() == 1 && args[0] == "layout") return m_chrome.DescribeLayout();
            if (args.size() == 1 && args[0] == "rect") {
                const ViewportRect& r = m_viewport.rect;
                std::snprintf(text, sizeof(text), "rect %.0f %.0f %.0f %.0f", r.x, r.y, r.width, r.height);
                return text;
            }
            if (args.size() == 4 && args[0] == "menu" && args[1] == "open" && parsePoint(2, mouse)) {
                OpenViewportMenu(mouse);
                const glm::vec3& p = m_viewport.contextMenuPoint;
                std::snprintf(text, sizeof(text), "menu at %.3f %.3f %.3f", p.x, p.y, p.z);
                return text;
            }
            if (args.size() >= 2 && args[0] == "menu") {
                DrainEditRequests(w);
                return RunViewportMenuItem(w, rest(1));
            }
            return "usage: editor.viewport drop <asset|actor> <x> <y> <path|kind> | point <x> <y> | rect | menu open <x> <y> | "
                   "menu <item> | toolbar <item> [value] | state | layout";
        }));
    add("editor.export", "Export the selected entity as a scene file: editor.export <path>.",
        needWorld([this](core::World& w, const Args& args) {
            if (args.size() != 1) return std::string("usage: editor.export <path>");
            std::string path = args[0];
            if (std::string refused = RefuseConsolePath("editor.export", path); !refused.empty()) return refused;
            return (m_documents.ExportSelection(w, m_editing.selection.Primary(), path) ? "exported " : "not exported: ") + path;
        }));
    add("editor.crashfolder", "Help > Open Crash Reports Folder: create the crash reports folder and show it.",
        [this](const Args&) { return ShowCrashFolder(); });
    add("editor.shortcuts", "Open Help > Keyboard Shortcuts.", [this](const Args&) -> std::string {
        m_modals.openShortcuts = true;
        return "Keyboard Shortcuts open";
    });
    add("editor.frame", "Frame the camera on the selection or on everything: editor.frame [all].",
        [this](const Args& args) -> std::string {
            const bool all = !args.empty() && args[0] == "all";
            if (!all && !m_editing.selection.Primary().IsValid()) return "nothing selected";
            m_view.requests.PostRequest(all ? CameraRequestKind::FrameAll : CameraRequestKind::FrameSelection);
            return all ? "framing all" : "framing selection";
        });
    add("editor.goto", "Look at a world position (View > Go to Location): editor.goto <x> <y> <z>.",
        [this](const Args& args) -> std::string {
            if (args.size() != 3) return "usage: editor.goto <x> <y> <z>";
            glm::vec3 target(0.0f);
            for (int i = 0; i < 3; ++i) {
                const std::string& word = args[static_cast<size_t>(i)];
                const std::optional<float> value = core::ParseWhole<float>(word);
                if (!value) return "not a number: " + word;
                target[i] = *value;
            }
            m_view.requests.PostRequest(CameraRequestKind::LookAt, {}, target);
            return std::string("looking at ") + args[0] + " " + args[1] + " " + args[2];
        });
    add("editor.view", "Set the viewport camera's view: editor.view <perspective|top|front|right>.",
        [this](const Args& args) -> std::string {
            static constexpr const char* kNames[4] = {"perspective", "top", "front", "right"};
            for (uint8_t i = 0; i < 4 && args.size() == 1; ++i) {
                if (args[0] != kNames[i]) continue;
                m_view.requests.SetViewPreset(static_cast<ViewPreset>(i));
                return std::string("view ") + kNames[i];
            }
            return "usage: editor.view <perspective|top|front|right>";
        });
    add("editor.layout", "Dock layouts: editor.layout save <name> | load <name|path> | list | default.",
        [this](const Args& args) -> std::string {
            const std::string usage = "usage: editor.layout save <name> | load <name|path> | list | default";
            if (args.empty()) return usage;
            // A bare name means a file of the layouts folder.
            const auto resolve = [](const std::string& name) {
                return name.find('/') == std::string::npos ? LayoutsFolder() + "/" + LayoutFileName(name) : name;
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
        });
    // The Build menu's navigation, as the tools' shared command's "nav" word.
    if (!m_console.navToolWordAdded) {
        m_console.navToolWordAdded = true;
        m_registry.DeclareSharedCommand(
            "editor.tool",
            "Run a Tools / Build menu item: editor.tool lods | collision <box|sphere|hull|exact> | merge [out.gltf] | nav | "
            "atlas [folder].",
            [this](const Args& args) -> std::string {
                if (!m_world) return "no editor";
                if (args.empty()) return "usage: editor.tool lods | collision <kind> | merge [out]";
                return "unknown tool " + args[0];
            });
        m_registry.AddConsoleCommand({"editor.tool", "editor.tool nav builds the navigation mesh (Build > Build Navigation Mesh).",
                                      [this](EditorContext&, const Args&) -> std::string {
                                          if (!m_world) return "no editor";
                                          (void)BuildNavigation(*m_world);
                                          return "navmesh: " + std::to_string(m_navCells) + " cells";
                                      },
                                      "nav"});
    }
    // The subsystems' commands, bound to the context their windows see.
    for (const EditorConsoleCommand& command : m_registry.ConsoleCommands()) {
        add(command.name.c_str(), command.help.c_str(),
            [this, run = command.run](const Args& args) { return run(m_context, args); });
    }
    // What a person reads on screen: the texts of the last frame drawn, such as the frame-rate figures.
    add("editor.drawn", "The texts the last drawn frame shows that contain the words: editor.drawn <text>.",
        [this](const Args& args) -> std::string {
            if (args.empty()) return "usage: editor.drawn <text>";
            std::string wanted;
            for (const std::string& word : args) wanted += (wanted.empty() ? "" : " ") + word;
            if (!m_drawnGui) return "nothing drawn yet";
            // A wrapped text is read whole, as a person reads its lines.
            std::vector<std::string> texts;
            for (const ui::DrawCommand& command : m_drawnGui->drawList.commands) {
                if (command.Kind() != ui::DrawCommandKind::Text) continue;
                const ui::TextCmd& text = command.As<ui::TextCmd>();
                if (text.joins != 0 && !texts.empty())
                    texts.back() += ui::JoinsAfter(text) + text.text;
                else
                    texts.push_back(text.text);
            }
            std::string found;
            for (const std::string& text : texts)
                if (text.find(wanted) != std::string::npos) found += (found.empty() ? "" : "; ") + text;
            return found.empty() ? "no drawn text contains " + wanted : found;
        });
    // Words a person could not read in the last frame drawn: text over text, cut by its widget, past the edge.
    add("editor.textclash", "Text the last drawn frame shows over other text, outside its widget or past the window.",
        [this](const Args&) -> std::string {
            if (!m_drawnGui || m_drawnGui->font == nullptr) return "nothing drawn yet";
            const ui::Gui& gui = *m_drawnGui;
            const std::vector<ui::TextClashFinding> found =
                ui::FindTextClashes(gui.drawList, *gui.font, {0.0f, 0.0f, gui.displayWidth, gui.displayHeight});
            if (found.empty()) return std::string("no text clashes");
            std::string reply = std::to_string(found.size()) + " text clash(es): ";
            for (size_t i = 0; i < found.size() && i < 40; ++i) reply += (i ? "; " : "") + ui::DescribeTextClash(found[i]);
            return reply;
        });
    add("editor.prefs", "Open Edit > Editor Preferences.", [this](const Args&) {
        RequestPreferencesWindow();
        return std::string("Editor Preferences open");
    });
    add("editor.new", "Start a new scene (File > New Scene).", needWorld([this](core::World& w, const Args&) {
            m_documents.NewScene(w);
            return std::string(m_documents.Pending() == PendingSceneAction::NewScene ? "unsaved changes" : "new scene");
        }));
}

void EditorApp::UnregisterConsoleCommands() {
    m_console.RemoveAll();
}

}  // namespace zorv::editor

