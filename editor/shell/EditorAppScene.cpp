// EditorApp: the scene document (new, open, save, the unsaved-changes prompt),
// scene edits of the selection and play-in-editor.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/CompositeCommand.h"
#include "editor/shell/DestroyEntityCommand.h"
#include "editor/shell/EditorApp.h"
#include "editor/project/ProjectManager.h"
#include "editor/shell/TransformEntityCommand.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "world/SceneFile.h"
#include "world/SceneOFPA.h"
#include "world/Transform.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

using core::LogLevel;

// Starts undo afresh after the world was replaced. It has to run after the new entities are in
// place, so that commands naming the old ones cannot be undone into the new world.
void EditorApp::ResetUndoBaseline() {
    m_history.Clear();
    // Applied edits still queued belong to the world that was just replaced; queued actions stay.
    bool modified = false;
    (void)m_editRequests.TakeCommands(modified);
    // The counter, not the stack size: after Clear both stacks are empty, so
    // only the counter tells a later edit from this moment.
    m_lastChangeCounter = m_history.ChangeCounter();
}

// Shared by NewScene and the answered prompt. It asks nothing and leaves the modified flag alone,
// so a caller must settle unsaved changes before it and clear the flag after it.
void EditorApp::ResetToNewScene(core::World& world) {
    m_selection.Clear();
    world.DestroyAllEntities();
    world.SetResource(WorldSettings{});
    // The world settings are already back at their defaults here, so the host's hook can put its
    // own on top.
    if (m_host.fillNewScene) m_host.fillNewScene(world);
    ResetUndoBaseline();
    // With no path, the next SaveScene asks for a file name instead of writing over the scene that
    // was open before.
    m_documents.SetPath({});
    m_documents.SetLevelExtras({});
    m_layers.Reset();
}

void EditorApp::NewScene(core::World& world) {
    // Returns with the world untouched when there are unsaved edits; the reset then happens in
    // RunPendingSceneAction once the user has answered.
    if (m_documents.IsModified()) {
        m_documents.PromptUnsavedChanges(PendingSceneAction::NewScene, {});
        return;
    }
    ResetToNewScene(world);
    m_documents.SetModified(false);
    SetStatusMessage("New scene created");
    PushToast("New scene created", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "New scene");
}

void EditorApp::RequestOpenScene(core::World& world, const std::string& path) {
    // During play no question is asked, since LoadSceneFile refuses to load then and nothing would
    // be lost.
    if (m_documents.IsModified() && !m_play.playing) {
        m_documents.PromptUnsavedChanges(PendingSceneAction::OpenScene, path);
        return;
    }
    if (LoadSceneFile(world, path)) PushToast("Scene loaded", 1, 4.0f);
}

// Replaces the world with the file's scene. The two early refusals leave the current scene as it
// is; past them the old entities are gone, and a failed load does not bring them back.
bool EditorApp::LoadSceneFile(core::World& world, const std::string& path) {
    if (m_play.playing) {
        PushToast("Stop play mode before opening a scene", 2, 4.0f);
        return false;
    }
    if (!platform::PathExists(path)) {
        PushToast("Scene not found: " + path, 3, 4.0f);
        return false;
    }
    // Selected ids belong to entities that are about to be destroyed, so the selection goes first.
    m_selection.Clear();
    world.DestroyAllEntities();
    world.SetResource(WorldSettings{});
    m_documents.SetLevelExtras({});
    m_layers.Reset();
    if (!core::LoadScene(world, path)) {
        PushToast("Failed to load " + path, 3, 4.0f);
        // The path is dropped on failure, so that a later save cannot write the half-loaded or
        // empty world over a file that merely failed to load.
        m_documents.SetPath({});
        ResetUndoBaseline();
        return false;
    }
    m_documents.LoadSceneExtras(path, m_layers);
    if (m_host.sceneLoaded) m_host.sceneLoaded(world);
    m_documents.SetPath(path);
    SceneDocuments::AddRecentScene(m_prefs.recentScenes, path);
    // The registered scene data is loaded once the entities exist and the document has its path.
    for (const auto& data : m_registry.SceneData()) data->Load(m_context, world, path);
    // Comes after every loading step, so whatever those steps put into the history or the request
    // queue does not count as a user edit.
    ResetUndoBaseline();
    m_documents.SetModified(false);
    SetStatusMessage("Scene loaded from " + path);
    core::Log<"Editor">(LogLevel::Info, "Scene loaded from {}", path);
    return true;
}

// False means nothing was saved, also when the user cancels the dialog. HandlePromptAnswer relies
// on this to keep the scene open instead of discarding it.
bool EditorApp::SaveScene(core::World& world) {
    if (!m_documents.Path().empty()) return SaveSceneTo(world, m_documents.Path());
    const std::string path = m_host.saveFileDialog ? m_host.saveFileDialog("Save Scene", "scene.json") : std::string();
    if (path.empty()) return false;
    return SaveSceneTo(world, path);
}

void EditorApp::SaveSceneAs(core::World& world) {
    const std::string path = m_host.saveFileDialog ? m_host.saveFileDialog("Save Scene As", "scene.json") : std::string();
    if (!path.empty()) (void)SaveSceneTo(world, path);
}

// Writes the sidecar, then the scene, and changes the document's path, recent list and modified
// flag after both succeeded. Every failure returns before that point, so the caller still has a
// modified document under its old path.
bool EditorApp::SaveSceneTo(core::World& world, const std::string& path) {
    if (m_play.playing) {
        PushToast("Stop play mode before saving (it would save the played-in state)", 2, 4.0f);
        return false;
    }
    // The sidecar (level data and foliage) is written first and put back as
    // it was when the scene cannot be written, so a failed save leaves the old
    // scene and its sidecar together. The document then stays modified under
    // its old name so the user can save again.
    const std::string sidecar = core::SidecarPathFor(path);
    // No folder is made for a scene, nor for its sidecar before it.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name such as "scene.json" has an empty parent path and means the current folder,
    // so it skips this check.
    if (!folder.empty() && !platform::IsDirectory(folder)) {
        core::Log<"Editor">(LogLevel::Error, "Scene save to {}: the folder {} does not exist", path, folder);
        SetStatusMessage("Scene not saved to " + path);
        PushToast("Failed to save " + path, 3, 4.0f);
        return false;
    }
    std::optional<std::string> oldSidecar;
    if (platform::IsRegularFile(sidecar)) {
        std::string refusal;
        // The old content is held in memory for putSidecarBack. If it cannot be read, the save
        // stops here, because a later failure could then not be undone.
        oldSidecar = platform::ReadRegularFile(sidecar, core::kMaxSceneFileBytes, &refusal);
        if (!oldSidecar) {
            core::Log<"Editor">(LogLevel::Error, "Scene save to {}: level data {} cannot be read back ({}); nothing written",
                                path, sidecar, refusal.empty() ? "read failed" : refusal);
            SetStatusMessage("Scene not saved: " + sidecar + " cannot be read");
            PushToast("Failed to save " + path, 3, 4.0f);
            return false;
        }
    }
    const auto putSidecarBack = [&] {
        std::error_code ec;
        // Two cases: an earlier sidecar gets its old bytes again, and where there was none, the
        // newly written one is removed. If there was none and none was written, there is nothing
        // to do and that counts as success.
        const bool back = oldSidecar ? platform::WriteFileAtomic(sidecar, *oldSidecar)
                                     : (!platform::IsRegularFile(sidecar) || std::filesystem::remove(sidecar, ec));
        if (!back) core::Log<"Editor">(LogLevel::Error, "Scene save to {}: level data {} could not be put back", path, sidecar);
    };
    bool levelDataSaved = m_documents.SaveLevelSidecar(path, m_layers);
    // The && stops at the first failure: once one part has failed, Save is not called on the
    // remaining ones.
    for (const auto& data : m_registry.SceneData()) levelDataSaved = levelDataSaved && data->Save(m_context, path);
    if (!levelDataSaved) {
        putSidecarBack();
        core::Log<"Editor">(LogLevel::Error, "Scene save to {}: level data not written to {}", path, sidecar);
        SetStatusMessage("Level data not saved to " + sidecar);
        PushToast("Failed to save " + sidecar, 3, 4.0f);
        return false;
    }
    // Written last, as the step that completes the save; if it fails, the sidecar must go back so
    // that it matches the scene still on disk.
    if (!core::SaveScene(world, path)) {
        putSidecarBack();
        SetStatusMessage("Scene not saved to " + path);
        PushToast("Failed to save " + path, 3, 4.0f);
        return false;
    }
    m_documents.SetPath(path);
    SceneDocuments::AddRecentScene(m_prefs.recentScenes, path);
    m_documents.SetModified(false);
    // Later edits are measured from here.
    m_lastChangeCounter = m_history.ChangeCounter();
    SetStatusMessage("Scene saved to " + path);
    PushToast("Scene saved", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "Scene saved to {}", path);
    return true;
}

void EditorApp::SaveAll(core::World& world) {
    if (SaveScene(world)) SetStatusMessage("All saved");
}

// Acts on the answer to the unsaved-changes prompt. Nothing happens until both a pending action
// and an answer are there, so it can be called while the question is still open.
void EditorApp::HandlePromptAnswer(core::World& world) {
    if (m_documents.Pending() == PendingSceneAction::None || m_documents.PromptAnswer() == UnsavedChangesAnswer::None) return;
    // The answer is taken out of the document before it is acted on, so that one click does not
    // run the action twice.
    const UnsavedChangesAnswer answer = m_documents.TakePromptAnswer();
    switch (answer) {
        case UnsavedChangesAnswer::Save:
            if (SaveScene(world)) {
                RunPendingSceneAction(world);
            } else {
                SetStatusMessage("The scene was not saved, so nothing was discarded");
                // Covers a failed write and a cancelled file dialog alike: the pending action is
                // dropped, and the user has to ask for it again.
                m_documents.SetPending(PendingSceneAction::None);
            }
            break;
        case UnsavedChangesAnswer::DontSave:
            m_documents.SetModified(false);
            RunPendingSceneAction(world);
            break;
        case UnsavedChangesAnswer::Cancel: m_documents.SetPending(PendingSceneAction::None); break;
        case UnsavedChangesAnswer::None: break;
    }
}

// Runs the postponed action without asking again: it calls ResetToNewScene, LoadSceneFile and
// SwitchProject directly, not the variants that check for unsaved edits.
void EditorApp::RunPendingSceneAction(core::World& world) {
    const PendingSceneAction action = m_documents.Pending();
    // Cleared before the action runs, so an action that prompts anew is not wiped afterwards.
    // PendingPath is still read below, so clearing the action must not clear the path.
    m_documents.SetPending(PendingSceneAction::None);
    switch (action) {
        case PendingSceneAction::NewScene:
            ResetToNewScene(world);
            m_documents.SetModified(false);
            SetStatusMessage("New scene created");
            break;
        case PendingSceneAction::OpenScene:
            if (LoadSceneFile(world, m_documents.PendingPath())) PushToast("Scene loaded", 1, 4.0f);
            break;
        case PendingSceneAction::CloseEditor:
            core::Log<"Editor">(LogLevel::Info, "Exit requested");
            // QuitCheck lets the editor go when the modified flag is off; left on, it would bring
            // the prompt up again during the exit.
            m_documents.SetModified(false);
            RequestExit();
            break;
        case PendingSceneAction::OpenProject: (void)SwitchProject(world, m_documents.PendingPath()); break;
        case PendingSceneAction::None: break;
    }
}

// True means the editor may close now. Otherwise the prompt is opened, and the exit follows from
// RunPendingSceneAction if the user agrees.
bool EditorApp::QuitCheck() {
    if (!m_documents.IsModified()) return true;
    // Repeated close requests while the question is already pending do not open it again.
    if (m_documents.Pending() != PendingSceneAction::CloseEditor) m_documents.PromptUnsavedChanges(PendingSceneAction::CloseEditor, {});
    return false;
}

void EditorApp::RequestOpenProject(core::World& world, const std::string& path) {
    if (!m_documents.IsModified()) {
        (void)SwitchProject(world, path);
        return;
    }
    m_documents.PromptUnsavedChanges(PendingSceneAction::OpenProject, path);
}

bool EditorApp::SwitchProject(core::World& world, const std::string& path) {
    bool opened = false;
    // An installed hook takes over the whole opening, startup scene included; the branch below is
    // for running without one.
    if (m_projectOpen) {
        opened = m_projectOpen(path);
    } else {
        ProjectManager& projects = ProjectManager::Get();
        opened = projects.OpenProject(path);
        if (opened) {
            const ProjectInfo& project = projects.GetProject();
            const std::string& start = project.settings.startupScene;
            // The startup scene is relative to the project's root: root "/work/game" and start
            // "maps/a.json" load "/work/game/maps/a.json". If it cannot be loaded, the project
            // still counts as opened.
            if (!start.empty()) (void)LoadSceneFile(world, project.rootDir.empty() ? start : project.rootDir + "/" + start);
        }
    }
    if (!opened) {
        SetStatusMessage("Could not open project: " + path);
        return false;
    }
    ResetUndoBaseline();
    m_documents.SetModified(false);
    SetStatusMessage("Opened project: " + path);
    return true;
}

// Moves the selected entities as one undo step. False means no command was made: nothing movable
// was selected or the distance was negligible.
bool EditorApp::MoveSelection(core::World& world, const glm::vec3& delta) {
    std::vector<std::pair<EntityID, Transform>> moved;
    for (EntityID e : m_selection.Selected()) {
        if (world.IsAlive(e) && world.HasComponent<Transform>(e)) moved.emplace_back(e, world.GetComponent<Transform>(e));
    }
    // dot gives the squared length, so the limit is a distance of 0.0001: a delta of (0.00005, 0,
    // 0) gives 2.5e-9 and is ignored, while (0.001, 0, 0) gives 1e-6 and moves.
    if (moved.empty() || glm::dot(delta, delta) <= 1e-8f) return false;
    auto after = [&](const Transform& t) {
        Transform a = t;
        a.position += delta;
        return a;
    };
    if (moved.size() == 1) {
        Edits().Execute(std::make_unique<TransformEntityCommand>(world, moved[0].first, moved[0].second, after(moved[0].second)));
    } else {
        // The moves are grouped, so one undo takes all of them back together.
        auto composite = MakeCompositeCommand("Transform Selection");
        for (const auto& [e, t] : moved) composite->Add(std::make_unique<TransformEntityCommand>(world, e, t, after(t)));
        Edits().Execute(std::move(composite));
    }
    return true;
}

void EditorApp::StartPlayInEditor(core::World& world) {
    // Any mode other than 0 plays in separate processes; a session that is already running is left
    // alone instead of being started twice.
    if (m_mpSettings.mode != 0) {
        if (m_multiplayer.Empty()) (void)StartMultiplayerPlay(world);
        return;
    }
    if (m_play.playing) return;
    // Edits of this frame are seen by the frame update only next frame, when
    // play would hide them: they are taken into the history and flag now.
    DrainEditRequests(world);
    NoteHistoryChange();
    // A handle held when play starts would otherwise go on dragging in the played world.
    m_gizmo.ResetDrag();
    m_play.SaveSnapshot(world);
    SetStatusMessage("Play in Editor");
    PushToast("Playing", 0, 2.0f);
}

void EditorApp::StopPlayInEditor(core::World& world) {
    // Comes before the check for `playing`, because a multiplayer session runs without that flag
    // and must stop here too.
    StopMultiplayerSession();
    m_ejected = false;
    if (!m_play.playing) return;
    m_selection.Clear();
    m_gizmo.ResetDrag();
    // These commands name entities of the played world, which the snapshot is about to replace.
    m_playHistory.Clear();
    // Copied before RestoreSnapshot, so the messages below do not depend on what that call leaves
    // in m_play.
    const std::string snapshot = m_play.snapshotPath;
    const bool hadSnapshot = m_play.snapshotWritten;
    if (!m_play.RestoreSnapshot(world)) {
        const std::string text = hadSnapshot ? "The edited scene could not be restored; its snapshot is kept at " + snapshot
                                             : std::string("Play mode had no snapshot; the played world is kept");
        PushToast(text, 3, 8.0f);
        SetStatusMessage(text);
        return;
    }
    // The restored entities have new ids: the edits made before play follow
    // them, so they can still be undone. Whatever play changed is not an edit
    // of the scene, and the modified flag stays as it was.
    m_history.RemapEntities(m_play.restoredIds);
    m_play.restoredIds.clear();
    // Taking the counter again keeps the remapping from being seen as a fresh edit that would mark
    // the scene modified.
    m_lastChangeCounter = m_history.ChangeCounter();
    if (m_host.sceneLoaded) m_host.sceneLoaded(world);
    SetStatusMessage("Stopped");
}

}  // namespace zorv::editor

namespace zorv::editor {

bool EditorApp::StartMultiplayerPlay(core::World& world) {
    // In-viewport play ends first, so that the scene written below is the edited one and not the
    // state reached in play.
    if (m_play.playing) StopPlayInEditor(world);
    m_multiplayer.Stop();
    const std::string folder = m_host.savedDirectory + "/PIE";
    (void)platform::CreateDirectories(folder);
    const std::string scene = folder + "/pie_scene.json";
    if (!core::SaveScene(world, scene)) {
        PushToast("Could not write " + scene, 3, 4.0f);
        return false;
    }
    // The players load the level data (navigation above all) from beside the scene.
    if (!m_documents.SaveLevelSidecar(scene, m_layers)) {
        PushToast("Could not write " + core::SidecarPathFor(scene), 3, 4.0f);
        return false;
    }
    // Not in the PIE folder: its logs get attached to bug reports, the key must not be.
    const std::string identity = m_host.savedDirectory + "/Net/PIE/server_identity.key";
    std::string error;
    const std::string executable = m_host.executablePath.empty() ? platform::GetExecutablePath() : m_host.executablePath;
    // The dedicated server is the server program when it is installed beside this one.
    const std::string folderOfProgram = executable.substr(0, executable.find_last_of('/') + 1);
    const std::string serverProgram = folderOfProgram + "ZorvServer";
    // Without a separate server program, the editor's own executable is passed for the server as
    // well.
    const std::string server = platform::IsRegularFile(serverProgram) ? serverProgram : executable;
    if (!m_multiplayer.Start(m_mpSettings, executable, server, m_host.projectFile ? m_host.projectFile() : std::string(), scene, folder, identity, &error)) {
        PushToast("Multiplayer Play did not start: " + error, 3, 4.0f);
        return false;
    }
    const std::string kind = m_mpSettings.mode == 1 ? "Listen Server" : "Dedicated Server";
    // Clamped for the message alone; the stored setting keeps its value, so 0 players reads as 1
    // here and 9 as 4.
    SetStatusMessage("Multiplayer Play: " + kind + ", " + std::to_string(std::clamp<uint32_t>(m_mpSettings.players, 1, 4)) +
                     " player(s), " + GetNetworkPresetName(m_mpSettings.networkPreset) + " - logs in " + folder);
    PushToast("Multiplayer: " + kind, 0, 3.0f);
    return true;
}

// Plays a copy of the scene in its own process. The copy has a fixed name, so another launch
// overwrites it; the open document's path and modified flag stay as they are.
bool EditorApp::PlayInNewWindow(core::World& world) {
    (void)platform::CreateDirectories(m_host.savedDirectory);
    const std::string scene = m_host.savedDirectory + "/play_in_window.json";
    if (!core::SaveScene(world, scene) || !m_documents.SaveLevelSidecar(scene, m_layers)) {
        PushToast("Could not write " + scene, 3, 4.0f);
        return false;
    }
    std::vector<std::string> argv = {m_host.executablePath.empty() ? platform::GetExecutablePath() : m_host.executablePath,
                                     "--game"};
    const std::string project = m_host.projectFile ? m_host.projectFile() : std::string();
    if (!project.empty()) argv.push_back("--project=" + project);
    argv.push_back("--scene=" + scene);
    std::unique_ptr<platform::ChildProcess> process = platform::ChildProcess::Create();
    // Said only once the process really runs.
    if (!process || !process->Start(argv)) {
        // A process object that failed to start is still handed to Destroy, as on the normal way
        // out.
        if (process) platform::ChildProcess::Destroy(std::move(process));
        core::Log<"Editor">(LogLevel::Error, "Play in New Window: could not start {}", argv[0]);
        PushToast("Could not start the standalone player", 3, 4.0f);
        return false;
    }
    // Not tracked: a thread drains its output and reaps it when the window closes.
    std::thread([p = std::move(process)]() mutable {
        std::string line;
        // Reading until the output ends matters even though the lines are dropped: with a full
        // pipe, the player would block on its next write.
        while (p->ReadLine(line)) {
        }
        (void)p->Wait();
        // The thread owns the process and captures nothing of the editor, so it can outlive this
        // EditorApp while the player window is open.
        platform::ChildProcess::Destroy(std::move(p));
    }).detach();
    SetStatusMessage("Launched standalone player");
    return true;
}

void EditorApp::StopMultiplayerSession() {
    // Returns silently without a session, so stopping ordinary play does not show a multiplayer
    // message.
    if (m_multiplayer.Empty()) return;
    m_multiplayer.Stop();
    SetStatusMessage("Multiplayer session stopped");
}

}  // namespace zorv::editor
