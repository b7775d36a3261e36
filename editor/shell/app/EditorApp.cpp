// EditorApp: start-up, shutdown, the per-frame update and the console commands' registration.

#include "editor/shell/app/EditorApp.h"

#include "editor/shell/registry/MessageLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/ConsoleSystem.h"
#include "core/DamagedFileAside.h"
#include "core/Log.h"
#include "editor/shell/viewport/ViewportPlacement.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

using core::LogLevel;
using platform::KeyCode;
using Args = std::vector<std::string>;

namespace {
bool Pressed(const ui::Gui& gui, KeyCode key) { return gui.input.keyPressed[static_cast<int>(key)] != 0; }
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
    if (m_host.fileDialog) m_assetEditors.replacedFileDialog = SetFileDialog(m_host.fileDialog);
    m_assetEditors.replacedPrompt = SetTypedPathPrompt(&m_pathPrompt);
    if (m_host.registerTools) m_host.registerTools(m_registry);
    RegisterShellCommands();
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
        (void)platform::CreateDirectories(GetLayoutsFolder());
        const std::string path = GetDockLayoutPath();
        const std::string folder = path.substr(0, path.find_last_of('/'));
        if (!platform::CreateDirectories(folder) || !platform::WriteFileAtomic(path, m_settings.dock.SaveLayout())) {
            core::Log<"Editor">(LogLevel::Warning, "DockSpace: layout not saved to {}", path);
        } else {
            core::Log<"Editor">(LogLevel::Info, "Dock layout saved to {}", path);
        }
    }
    UnregisterConsoleCommands();
    if (m_host.fileDialog) (void)SetFileDialog(std::move(m_assetEditors.replacedFileDialog));
    // A question still open goes with the windows that asked it.
    m_pathPrompt.Close();
    (void)SetTypedPathPrompt(m_assetEditors.replacedPrompt);
    m_viewport.navMeshWireframe = {};
    m_viewport.setNavMeshWireframe = {};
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
    if (!m_registry.HasDockWindow(panel)) return false;
    EnsureDockLayout();
    if (!m_settings.dock.HasPanel(panel)) m_settings.dock.AddPanel(m_settings.dock.HasPanel(beside) ? beside : std::string_view(), panel);
    return m_settings.dock.ActivatePanel(panel);
}

void EditorApp::OpenForTyping(ui::TypingStart start) {
    if (m_drawnGui) m_drawnGui->OpenForTyping(start);
}

void EditorApp::OpenCommandPalette() {
    m_modals.openCommandPalette = true;
    OpenForTyping(ui::TypingStart::Empty);
}

void EditorApp::FocusWorldOutliner() {
    // Its search takes what is typed next, replacing the last search.
    OpenForTyping(ui::TypingStart::SelectAll);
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
    if (!m_quit.Answered()) {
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
    if (m_quit.Answered() && m_documents.Pending() != PendingSceneAction::CloseEditor) m_quit.Forget();
    const QuitQuestions::Step step = m_quit.Update(m_confirm);
    // The document asked about is in front, so the person sees what the question is about.
    if (EditorAssetEditor* current = m_quit.Current(); current && step == QuitQuestions::Step::Asking)
        m_assetEditors.uiMode = current->UiMode();
    if (step != QuitQuestions::Step::Done) return;
    if (m_documents.QuitCheck()) {
        m_quit.Forget();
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
        editor->Tick(m_context, static_cast<float>(m_frame.delta));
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
    // Over whatever is in front: the path a dialog could not ask for.
    m_pathPrompt.Draw(gui);
    // Kept out of the frame a project thumbnail is taken from, and not aged meanwhile.
    if (m_documents.PendingThumbnail().empty()) m_toasts.DrawToasts(gui, gui.displayWidth, gui.displayHeight);
    // Last, so the camera the next frame renders with is the piloted entity's.
    FollowPilot(world);
}

void EditorApp::NoteHistoryChange() {
    // Edits made while playing belong to the played world and are not history.
    if (m_editing.history.ChangeCounter() != m_documents.HistoryBaseline()) {
        m_documents.SetHistoryBaseline(m_editing.history.ChangeCounter());
        if (!m_play.session.playing) m_documents.NoteHistoryPosition(m_editing.history.StatePosition());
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
    if (in.ctrl && in.shift && Pressed(gui, KeyCode::P)) OpenCommandPalette();
    // What is typed into a field (or one opening for typing, a typed path asked for) is no shortcut.
    if (gui.KeyboardTaken() || m_pathPrompt.IsAsking()) return;
    for (const std::unique_ptr<EditorPanel>& panel : m_registry.Panels()) panel->HandleShortcuts(m_context, gui);
    if (IsPiloting() && Pressed(gui, KeyCode::Escape)) EjectPilot();
    const bool ctrl = in.ctrl, shift = in.shift, alt = in.alt;
    if (ctrl && !shift && Pressed(gui, KeyCode::Z)) Undo();
    if (ctrl && Pressed(gui, KeyCode::Y)) Redo();
    // A shortcut is the focused window's: with an asset editor in front (its own Ctrl+S and Ctrl+F),
    // the level's keys would act on what is not shown.
    const bool levelKeys = m_assetEditors.uiMode == static_cast<uint8_t>(EditorUiMode::Level);
    for (uint32_t slot = 1; levelKeys && slot <= 9; ++slot) {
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
    if (levelKeys && ctrl && alt && Pressed(gui, KeyCode::S)) {
        m_documents.SaveAll(world);
    } else if (levelKeys && ctrl && shift && Pressed(gui, KeyCode::S)) {
        m_documents.SaveSceneAs(world);
    } else if (levelKeys && ctrl && Pressed(gui, KeyCode::S)) {
        (void)m_documents.SaveScene(world);
    }
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::N)) m_documents.NewScene(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::O)) m_documents.OpenSceneDialog(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::F)) FocusWorldOutliner();
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::X)) m_editing.clipboard.Cut(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::C)) m_editing.clipboard.Copy(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::V)) m_editing.clipboard.Paste(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::D)) m_editing.clipboard.Duplicate(world);
    if (levelKeys && ctrl && !shift && Pressed(gui, KeyCode::A)) {
        m_editing.selection.Clear();
        for (EntityID e : CollectLiveEntities(world)) m_editing.selection.Toggle(e);
    }
    if (levelKeys && ctrl && shift && Pressed(gui, KeyCode::A)) m_editing.selection.Clear();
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


glm::vec3 EditorApp::PlacementPoint() const { return editor::PlacementPoint(m_view.camera, m_viewport.rect, m_input.cursor); }

void EditorApp::DrawPreferencesWindow(ui::Gui& gui) {
    const PreferenceFields fields{m_settings.prefs, m_view.gizmoSettings, m_view.camera.fovDegrees, m_settings.themeDirty};
    if (!m_settings.prefsWindow.Draw(gui, fields)) return;
    SavePreferences();
    m_assetEditors.uiMode = static_cast<uint8_t>(EditorUiMode::Level);
}

void EditorApp::RegisterShellCommands() {
    // The tools' shared command answers a word no tool takes with its usage.
    m_registry.DeclareSharedCommand(
        "editor.tool",
        "Run a Tools / Build menu item: editor.tool lods | collision <box|sphere|hull|exact> | merge [out.gltf] | nav | "
        "atlas [folder].",
        [this](const Args& args) -> std::string {
            if (!m_world) return "no editor";
            if (args.empty()) return "usage: editor.tool lods | collision <kind> | merge [out]";
            return "unknown tool " + args[0];
        });
    for (std::vector<EditorConsoleCommand> (EditorApp::*family)() :
         {&EditorApp::StatCommands, &EditorApp::SceneCommands, &EditorApp::PlayCommands, &EditorApp::EditCommands,
          &EditorApp::ViewCommands, &EditorApp::WindowCommands, &EditorApp::ReadingCommands}) {
        for (EditorConsoleCommand& command : (this->*family)()) m_registry.AddConsoleCommand(std::move(command));
    }
}

void EditorApp::RegisterConsoleCommands() {
    // The shell's and the subsystems' commands alike, bound to the context their windows see.
    for (const EditorConsoleCommand& command : m_registry.ConsoleCommands()) {
        m_console.Add(command.name.c_str(), command.help.c_str(),
                      [this, run = command.run](const Args& args) { return run(m_context, args); }, command.access,
                      command.textAfter);
    }
}

void EditorApp::UnregisterConsoleCommands() {
    m_console.RemoveAll();
}

}  // namespace zorv::editor

