#pragma once
// The level's scene document: its file, whether it has unsaved changes, the
// level data kept beside it (the sidecar), New, Open and Save, the project
// switch and the action waiting on the unsaved-changes prompt. Owned by the
// editor, exposed through its context; main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class CommandHistory;
class EditorContext;
class EditorLayers;
class EditorRegistry;
class EditRequestQueue;
class EntitySelection;
class PlaySession;

enum class PendingSceneAction : uint8_t { None = 0, NewScene = 1, OpenScene = 2, OpenProject = 3, CloseEditor = 4 };
enum class UnsavedChangesAnswer : uint8_t { None = 0, Save = 1, DontSave = 2, Cancel = 3 };

// What the scene document needs from the editor around it; what is missing is skipped.
struct SceneDocumentHost {
    std::function<void(std::string_view text)> setStatus;
    std::function<void(std::string_view text, int kind, float seconds)> pushToast;
    // The editor's close (the prompt's "closing the editor" ends in it).
    std::function<void()> requestExit;
    // Loads the default new scene into the cleared world.
    std::function<void(core::World&)> fillNewScene;
    // After a scene file loaded into the world: the engine lays its effects.
    std::function<void(core::World&)> sceneLoaded;

    // The editor state a document change resets: a new document starts with
    // no selection, its own layers, an empty history and no queued edits.
    EntitySelection* selection = nullptr;
    EditorLayers* layers = nullptr;
    CommandHistory* history = nullptr;
    EditRequestQueue* editRequests = nullptr;
    // The tools' level data (read after a load, written with a save), and the context they get.
    const EditorRegistry* registry = nullptr;
    EditorContext* context = nullptr;
    // Opening and saving are refused while playing.
    const PlaySession* play = nullptr;
    // The editor's recent-scenes list (its preferences).
    std::vector<std::string>* recentScenes = nullptr;
};

class SceneDocuments {
public:
    void SetHost(SceneDocumentHost host) { m_host = std::move(host); }
    // The application's way of opening a project (its game module and scene); without one the project manager alone.
    void SetProjectOpenCallback(std::function<bool(const std::string&)> open) { m_projectOpen = std::move(open); }

    // File > New Scene; asks first when there are unsaved changes.
    void NewScene(core::World& world);
    // File > Open Scene... (Ctrl+O): the chosen file goes to RequestOpenScene.
    void OpenSceneDialog(core::World& world);
    // Opens a scene, asking first when there are unsaved changes (not while playing: the load refuses).
    void RequestOpenScene(core::World& world, const std::string& path);
    // The world becomes the file's; a failed load leaves an empty untitled scene.
    bool LoadSceneFile(core::World& world, const std::string& path);
    // A scene the application already loaded into the world becomes the document,
    // as LoadSceneFile would leave it.
    void TakeLoadedScene(core::World& world, const std::string& path);
    bool SaveScene(core::World& world);
    void SaveSceneAs(core::World& world);
    bool SaveSceneTo(core::World& world, const std::string& path);
    void SaveAll(core::World& world);
    // Another project: at once when nothing is unsaved, else through the prompt.
    void RequestOpenProject(core::World& world, const std::string& path);
    bool SwitchProject(core::World& world, const std::string& path);
    // Runs the waiting action once the prompt was answered; called every frame.
    void HandlePromptAnswer(core::World& world);
    void RunPendingSceneAction(core::World& world);
    // The window-close check: true when the program may quit now, else the prompt asks first.
    bool QuitCheck();
    // Empties the history and the queued edits: the current world is the new starting point.
    void ResetUndoBaseline();
    // The history's change counter when the document last matched it; a
    // later change of the counter is an edit.
    uint64_t HistoryBaseline() const { return m_historyBaseline; }
    void SetHistoryBaseline(uint64_t counter) { m_historyBaseline = counter; }

    // File > Export Selection...: `source`'s transform, mesh, camera and audio
    // source as a one-entity scene.
    void ExportSelectionDialog(core::World& world, EntityID source);
    bool ExportSelection(core::World& world, EntityID source, const std::string& path);

    // The scene file; empty for an untitled scene.
    const std::string& Path() const { return m_path; }
    // The scene file moved on disk: the document follows it, nothing is read or written.
    void SetPath(std::string path) { m_path = std::move(path); }
    bool IsModified() const { return m_modified; }
    // An edit the history does not hold (a terrain stroke, a navigation build): undo cannot take it back.
    void SetModified(bool modified) {
        m_modified = modified;
        m_editedBesideHistory = modified;
    }
    // The history moved to `position`: the document is unchanged where it is back at the saved state.
    void NoteHistoryPosition(uint64_t position) { m_modified = m_editedBesideHistory || position != m_savedPosition; }
    // Set by a save while a project is open: the project's "Thumbnail.png",
    // which the next rendered frame captures from the viewport.
    const std::string& PendingThumbnail() const { return m_pendingThumbnail; }
    std::string TakePendingThumbnail() { return std::exchange(m_pendingThumbnail, std::string()); }

    // Sidecar sections the editor has no tool for yet, as compact JSON ("" for none):
    // carried from the load to the next save unchanged.
    const std::string& LevelExtras() const { return m_levelExtras; }
    void SetLevelExtras(std::string extras) { m_levelExtras = std::move(extras); }
    // Writes the sidecar of `scenePath`: the carried sections and the layers.
    bool SaveLevelSidecar(const std::string& scenePath, const EditorLayers& layers) const;
    // Reads the sidecar of `scenePath` into the carried sections and the layers; a missing one leaves none.
    void LoadSceneExtras(const std::string& scenePath, EditorLayers& layers);

    // What the unsaved-changes prompt does once answered, and its file (a scene or a project).
    PendingSceneAction Pending() const { return m_pending; }
    const std::string& PendingPath() const { return m_pendingPath; }

    // Asks the unsaved-changes prompt before `action` (on `path`); it opens next frame.
    void PromptUnsavedChanges(PendingSceneAction action, std::string path);
    // True once after a prompt was asked for, for the frame that opens its popup.
    bool TakePromptRequest();
    bool IsPromptOpen() const { return m_promptOpen; }
    void SetPromptAnswer(UnsavedChangesAnswer answer) { m_promptAnswer = answer; }
    UnsavedChangesAnswer PromptAnswer() const { return m_promptAnswer; }
    // The answer given, which closes the prompt.
    UnsavedChangesAnswer TakePromptAnswer();

    // Puts `path` first in a recent-scenes list, which keeps ten.
    static void AddRecentScene(std::vector<std::string>& list, const std::string& path);

private:
    void ResetToNewScene(core::World& world);
    // The editor side of a document change: no selection, default layers, no carried level data.
    void ClearEditorState();
    // The steps after the world holds the file's scene and its sidecar was read: the path, the recent
    // lists, the tools' level data, a fresh history.
    void FinishSceneLoad(core::World& world, const std::string& path);
    bool IsPlaying() const;
    void SetStatus(std::string_view text) const;
    void PushToast(std::string_view text, int kind, float seconds) const;

    SceneDocumentHost m_host;
    std::function<bool(const std::string&)> m_projectOpen;
    uint64_t m_historyBaseline = 0;
    std::string m_path;
    std::string m_levelExtras;
    std::string m_pendingThumbnail;
    bool m_modified = false;
    bool m_editedBesideHistory = false;
    // The history's state when the document last matched its file.
    uint64_t m_savedPosition = 0;
    PendingSceneAction m_pending = PendingSceneAction::None;
    std::string m_pendingPath;
    UnsavedChangesAnswer m_promptAnswer = UnsavedChangesAnswer::None;
    bool m_promptOpen = false;
    bool m_promptRequested = false;
};

}  // namespace zorv::editor
