#pragma once
// The level's scene document: its file, whether it has unsaved changes, the
// level data kept beside it (the sidecar) and the action waiting on the
// unsaved-changes prompt. Owned by the editor, exposed through its context;
// main thread only.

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

class EditorLayers;

enum class PendingSceneAction : uint8_t { None = 0, NewScene = 1, OpenScene = 2, OpenProject = 3, CloseEditor = 4 };
enum class UnsavedChangesAnswer : uint8_t { None = 0, Save = 1, DontSave = 2, Cancel = 3 };

// What the scene document needs from the editor around it.
struct SceneDocumentHost {
    // A save-file dialog; an empty answer (or none) is a cancel.
    std::function<std::string(const std::string& title, const std::string& defaultName)> saveFileDialog;
    std::function<void(std::string_view text)> setStatus;
    std::function<void(std::string_view text, int kind, float seconds)> pushToast;
};

class SceneDocuments {
public:
    void SetHost(SceneDocumentHost host) { m_host = std::move(host); }

    // File > Export Selection...: `source`'s transform, mesh, camera and audio
    // source as a one-entity scene.
    void ExportSelectionDialog(core::World& world, EntityID source);
    bool ExportSelection(core::World& world, EntityID source, const std::string& path);

    // The scene file; empty for an untitled scene.
    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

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
    void SetPending(PendingSceneAction action) { m_pending = action; }
    void SetPendingPath(std::string path) { m_pendingPath = std::move(path); }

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
    void SetStatus(std::string_view text) const;
    void PushToast(std::string_view text, int kind, float seconds) const;

    SceneDocumentHost m_host;
    std::string m_path;
    std::string m_levelExtras;
    bool m_modified = false;
    PendingSceneAction m_pending = PendingSceneAction::None;
    std::string m_pendingPath;
    UnsavedChangesAnswer m_promptAnswer = UnsavedChangesAnswer::None;
    bool m_promptOpen = false;
    bool m_promptRequested = false;
};

}  // namespace zorv::editor
