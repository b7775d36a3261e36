// EditorApp: scene edits of the selection and play-in-editor.

#include <algorithm>
#include <memory>
#include <thread>

#include "core/Log.h"
#include "editor/shell/commands/CompositeCommand.h"
#include "editor/shell/commands/DestroyEntityCommand.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/commands/TransformEntityCommand.h"
#include "net/ReplicationManager.h"
#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "world/SceneFile.h"
#include "world/SceneOFPA.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
constexpr const char* kPlayingToast = "Playing";
}

bool EditorApp::MoveSelection(core::World& world, const glm::vec3& delta) {
    std::vector<std::pair<EntityID, Transform>> moved;
    for (EntityID e : m_editing.selection.Selected()) {
        if (world.IsAlive(e) && world.HasComponent<Transform>(e)) moved.emplace_back(e, world.GetComponent<Transform>(e));
    }
    if (moved.empty() || glm::dot(delta, delta) <= 1e-8f) return false;
    auto after = [&](const Transform& t) {
        Transform a = t;
        a.position += delta;
        return a;
    };
    if (moved.size() == 1) {
        Edits().Execute(std::make_unique<TransformEntityCommand>(world, moved[0].first, moved[0].second, after(moved[0].second)));
    } else {
        auto composite = MakeCompositeCommand("Transform Selection");
        for (const auto& [e, t] : moved) composite->Add(std::make_unique<TransformEntityCommand>(world, e, t, after(t)));
        Edits().Execute(std::move(composite));
    }
    return true;
}

void EditorApp::Undo() {
    CommandHistory* history = UndoHistory();
    if (!history || history->UndoCount() == 0) return;
    history->Undo();
    if (m_world) (void)m_editing.selection.DropDead(*m_world);
}

void EditorApp::Redo() {
    CommandHistory* history = UndoHistory();
    if (!history || history->RedoCount() == 0) return;
    history->Redo();
    if (m_world) (void)m_editing.selection.DropDead(*m_world);
}

void EditorApp::StartPlayInEditor(core::World& world) {
    if (m_play.multiplayerSettings.mode != 0) {
        if (m_play.multiplayer.Empty()) (void)StartMultiplayerPlay(world);
        return;
    }
    if (m_play.session.playing) return;
    // Edits of this frame are seen by the frame update only next frame, when
    // play would hide them: they are taken into the history and flag now.
    DrainEditRequests(world);
    NoteHistoryChange();
    m_view.gizmo.ResetDrag();
    m_play.session.editedSelection = m_editing.selection.Selected();
    m_play.session.SaveSnapshot(world);
    m_toasts.SetStatusMessage("Play in Editor");
    m_toasts.PushToast(kPlayingToast, 0, 2.0f);
}

void EditorApp::StopPlayInEditor(core::World& world) {
    StopMultiplayerSession();
    m_play.ejected = false;
    if (!m_play.session.playing) return;
    m_editing.selection.Clear();
    m_view.gizmo.ResetDrag();
    m_play.history.Clear();
    // Its notice ends with the session.
    std::erase_if(m_toasts.Toasts(), [](const EditorToast& toast) { return toast.text == kPlayingToast; });
    const std::vector<EntityID> editedSelection = std::move(m_play.session.editedSelection);
    m_play.session.editedSelection.clear();
    const std::string snapshot = m_play.session.snapshotPath;
    const bool hadSnapshot = m_play.session.snapshotWritten;
    if (!m_play.session.RestoreSnapshot(world)) {
        const std::string text = hadSnapshot ? "The edited scene could not be restored; its snapshot is kept at " + snapshot
                                             : std::string("Play mode had no snapshot; the played world is kept");
        m_toasts.PushToast(text, 3, 8.0f);
        m_toasts.SetStatusMessage(text);
        return;
    }
    // The restored entities have new ids: the edits made before play follow
    // them, so they can still be undone. Whatever play changed is not an edit
    // of the scene, and the modified flag stays as it was.
    m_editing.history.RemapEntities(m_play.session.restoredIds);
    // The edited selection again, on the entities it came back as.
    for (EntityID e : m_play.session.MapToRestored(editedSelection, world)) m_editing.selection.Toggle(e);
    m_play.session.restoredIds.clear();
    m_documents.SetHistoryBaseline(m_editing.history.ChangeCounter());
    if (m_host.sceneLoaded) m_host.sceneLoaded(world);
    m_toasts.SetStatusMessage("Stopped");
}

}  // namespace zorv::editor

namespace zorv::editor {

bool EditorApp::StartMultiplayerPlay(core::World& world) {
    if (m_play.session.playing) StopPlayInEditor(world);
    m_play.multiplayer.Stop();
    const std::string folder = m_host.savedDirectory + "/PIE";
    (void)platform::CreateDirectories(folder);
    const std::string scene = folder + "/pie_scene.json";
    // The server and the players load this file: its replicated entities need their scene ids.
    (void)net::AssignSceneNetIds(world);
    if (!core::SaveScenePath(world, scene)) {
        m_toasts.PushToast("Could not write " + scene, 3, 4.0f);
        return false;
    }
    // The players load the level data (navigation above all) from beside the scene.
    if (!m_documents.SaveLevelSidecar(scene, m_editing.layers)) {
        m_toasts.PushToast("Could not write " + core::SidecarPathFor(scene), 3, 4.0f);
        return false;
    }
    // Not in the PIE folder: its logs get attached to bug reports, the key must not be.
    const std::string identity = m_host.savedDirectory + "/Net/PIE/server_identity.key";
    std::string error;
    const std::string executable = m_host.executablePath.empty() ? platform::GetExecutablePath() : m_host.executablePath;
    // The dedicated server is the server program when it is installed beside this one.
    const std::string folderOfProgram = executable.substr(0, executable.find_last_of('/') + 1);
    const std::string serverProgram = folderOfProgram + "ZorvServer";
    const std::string server = platform::IsRegularFile(serverProgram) ? serverProgram : executable;
    if (!m_play.multiplayer.Start(m_play.multiplayerSettings, executable, server, m_host.projectFile ? m_host.projectFile() : std::string(), scene, folder, identity, &error)) {
        m_toasts.PushToast("Multiplayer Play did not start: " + error, 3, 4.0f);
        return false;
    }
    const std::string kind = m_play.multiplayerSettings.mode == 1 ? "Listen Server" : "Dedicated Server";
    m_toasts.SetStatusMessage("Multiplayer Play: " + kind + ", " + std::to_string(std::clamp<uint32_t>(m_play.multiplayerSettings.players, 1, 4)) +
                     " player(s), " + GetNetworkPresetName(m_play.multiplayerSettings.networkPreset) + " - logs in " + folder);
    m_toasts.PushToast("Multiplayer: " + kind, 0, 3.0f);
    return true;
}

bool EditorApp::PlayInNewWindow(core::World& world) {
    (void)platform::CreateDirectories(m_host.savedDirectory);
    const std::string scene = m_host.savedDirectory + "/play_in_window.json";
    if (!core::SaveScenePath(world, scene) || !m_documents.SaveLevelSidecar(scene, m_editing.layers)) {
        m_toasts.PushToast("Could not write " + scene, 3, 4.0f);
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
        if (process) platform::ChildProcess::Destroy(std::move(process));
        core::Log<"Editor">(LogLevel::Error, "Play in New Window: could not start {}", argv[0]);
        m_toasts.PushToast("Could not start the standalone player", 3, 4.0f);
        return false;
    }
    // Not tracked: a thread drains its output and reaps it when the window closes.
    std::thread([p = std::move(process)]() mutable {
        std::string line;
        while (p->ReadLine(line)) {
        }
        (void)p->Wait();
        platform::ChildProcess::Destroy(std::move(p));
    }).detach();
    m_toasts.SetStatusMessage("Launched standalone player");
    return true;
}

void EditorApp::StopMultiplayerSession() {
    if (m_play.multiplayer.Empty()) return;
    m_play.multiplayer.Stop();
    m_toasts.SetStatusMessage("Multiplayer session stopped");
}

}  // namespace zorv::editor
