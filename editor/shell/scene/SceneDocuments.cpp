/*
 * Keeps the editor's open scene in step with its file on disk and the sidecar beside it. Opening
 * replaces the world, reads the sidecar, then sets path, recent list, tool data and a fresh undo
 * baseline; saving writes sidecar, tool data and scene, and moves the document to the new path
 * only when all of them went through. A New, Open, project switch or close asked for with unsaved
 * changes is stored as a pending action, and HandlePromptAnswer runs or drops it once the prompt
 * is answered. Whatever replaces the world has to reset editor state before it and take the undo
 * baseline after it.
 */
#include "editor/shell/scene/SceneDocuments.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "ai/NavMesh.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "project/ProjectManager.h"
#include "editor/shell/widgets/FileDialog.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/scene/EditorSceneData.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/PlaySession.h"
#include "net/ReplicationManager.h"
#include "asset/DocumentRead.h"
#include "platform/FileSystem.h"
#include "rhi/assets/SceneClearing.h"
#include "world/Components.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/SceneOFPA.h"
#include "world/Transform.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
// Sections kept from the load for tools the editor does not have yet.
constexpr const char* kLevelSections[] = {"landscape", "foliage", "pcg", "navmesh"};

// The scene dialogs start in the open project's scenes folder.
FileDialogRequest SceneFileRequest(bool save, std::string title) {
    ProjectManager& projects = ProjectManager::Get();
    FileDialogRequest request;
    request.save = save;
    request.filters = {{"Scene Files", save ? "*.json" : "*.json;*.scene"}, {"All Files", "*.*"}};
    request.folder = projects.IsOpen() ? projects.GetProject().rootDir + "/Scenes" : std::string(".");
    request.title = std::move(title);
    if (save) request.defaultName = "scene.json";
    return request;
}
}  // namespace

// Builds the sidecar afresh on each save from the text LoadSceneExtras kept, so sections outside
// kLevelSections do not survive a load and save. Carried text {"foliage":X} gives a document with
// "version", "foliage" and "layers"; sections that were never there are not written as empty ones.
bool SceneDocuments::SaveLevelSidecar(const std::string& scenePath, const EditorLayers& layers) const {
    nlohmann::json carried = nlohmann::json::object();
    if (!m_levelExtras.empty()) {
        carried = core::ParseSceneFragment(m_levelExtras);
        // Carried text that does not parse to an object counts as no sections, and the save goes
        // on with version and layers alone.
        if (!carried.is_object()) carried = nlohmann::json::object();
    }
    nlohmann::json document = nlohmann::json::object();
    document["version"] = 1;
    for (const char* section : kLevelSections) {
        const auto it = carried.find(section);
        if (it != carried.end()) document[section] = *it;
    }
    document["layers"] = layers.ToJson();
    return core::WriteSceneSidecar(scenePath, document);
}

// Does not reset `layers` itself: with no sidecar, or one without a "layers" section, the table
// stays as the caller left it. Both callers therefore run ClearEditorState first, or the previous
// level's layers would show up in this one.
void SceneDocuments::LoadSceneExtras(const std::string& scenePath, EditorLayers& layers) {
    // Cleared before the first return below, so a missing or malformed sidecar cannot leave an
    // earlier level's sections to be saved into this one.
    m_levelExtras.clear();
    nlohmann::json sidecar;
    if (!core::ReadSceneSidecar(scenePath, sidecar)) return;
    if (!sidecar.is_object()) {
        core::Log<"Editor">(LogLevel::Warning, "Scene {}: level data in {} is not an object; ignored", scenePath,
                            core::SidecarPathFor(scenePath));
        return;
    }
    nlohmann::json kept = nlohmann::json::object();
    for (const char* section : kLevelSections) {
        const auto it = sidecar.find(section);
        if (it != sidecar.end()) kept[section] = *it;
    }
    // A navigation mesh that cannot be read is dropped: the level has none
    // rather than one the game would refuse (or an earlier level's).
    if (const auto nav = kept.find("navmesh"); nav != kept.end() && !ai::NavMesh().FromJson(*nav)) {
        core::Log<"Editor">(LogLevel::Warning,
                            "Scene {}: navigation mesh in {} refused; the level has none until it is built",
                            core::LoggedName(scenePath), core::LoggedName(core::SidecarPathFor(scenePath)));
        kept.erase(nav);
    }
    // With nothing kept the string stays empty, which is how LevelExtras reports none; dumping the
    // empty object would give "{}" instead.
    if (!kept.empty()) m_levelExtras = kept.dump();
    const auto saved = sidecar.find("layers");
    std::string problem;
    if (saved != sidecar.end() && !layers.FromJson(*saved, &problem)) {
        core::Log<"Editor">(LogLevel::Warning, "Scene {}: layer table in {} refused in part ({}); defaults kept there", scenePath,
                            core::SidecarPathFor(scenePath), problem);
    }
}

// Holds one action at a time: a second request replaces the first. The answer is reset here so
// that one left from an earlier prompt cannot decide this one.
void SceneDocuments::PromptUnsavedChanges(PendingSceneAction action, std::string path) {
    m_pending = action;
    m_pendingPath = std::move(path);
    m_promptAnswer = UnsavedChangesAnswer::None;
    m_promptRequested = true;
    m_promptOpen = true;
}

// The request is used up by one read, while m_promptOpen stays true until TakePromptAnswer, so the
// popup is opened once but known to be open for as long as it waits.
bool SceneDocuments::TakePromptRequest() {
    const bool requested = m_promptRequested;
    m_promptRequested = false;
    return requested;
}

// Leaves m_pending alone; HandlePromptAnswer, which calls this, still has to run that action or
// drop it.
UnsavedChangesAnswer SceneDocuments::TakePromptAnswer() {
    const UnsavedChangesAnswer answer = m_promptAnswer;
    m_promptAnswer = UnsavedChangesAnswer::None;
    m_promptOpen = false;
    return answer;
}

// Paths are compared as plain text, so two spellings of one file make two entries. With ten
// entries, a new path makes eleven and the last is cut; a path already listed is erased first, so
// it moves to the front and the count stays ten.
void SceneDocuments::AddRecentScene(std::vector<std::string>& list, const std::string& path) {
    const auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end()) list.erase(it);
    list.insert(list.begin(), path);
    if (list.size() >= 11) list.resize(10);
}

bool SceneDocuments::IsPlaying() const { return m_host.play && m_host.play->playing; }

// Call it after the world has its final content: the values stored here are what later edits are
// measured against. It does not touch m_modified, which callers set themselves.
void SceneDocuments::ResetUndoBaseline() {
    if (m_host.history) m_host.history->Clear();
    // Applied edits still queued belong to the world that was just replaced; queued actions stay.
    bool modified = false;
    // Taking the commands and dropping them empties that queue; the flag it fills in is not used.
    if (m_host.editRequests) (void)m_host.editRequests->TakeCommands(modified);
    // The counter, not the stack size: after Clear both stacks are empty, so
    // only the counter tells a later edit from this moment.
    m_historyBaseline = m_host.history ? m_host.history->ChangeCounter() : 0;
    // NoteHistoryPosition compares with this. With 5 stored here, position 6 marks the document
    // modified and a return to 5 clears it again, unless SetModified(true) recorded an edit
    // outside the history.
    m_savedPosition = m_host.history ? m_host.history->StatePosition() : 0;
}

void SceneDocuments::ClearEditorState() {
    if (m_host.selection) m_host.selection->Clear();
    m_levelExtras.clear();
    if (m_host.layers) m_host.layers->Reset();
}

// The default content goes in before the baseline is taken, so whatever filling the scene puts in
// the history is not left there to undo. Both callers lower the modified flag afterwards.
void SceneDocuments::ResetToNewScene(core::World& world) {
    ClearEditorState();
    app::ClearScene(world);
    if (m_host.fillNewScene) m_host.fillNewScene(world);
    ResetUndoBaseline();
    m_path.clear();
}

void SceneDocuments::NewScene(core::World& world) {
    // The work is then done by RunPendingSceneAction, not by a second call to this method.
    if (m_modified) {
        PromptUnsavedChanges(PendingSceneAction::NewScene, {});
        return;
    }
    ResetToNewScene(world);
    SetModified(false);
    SetStatus("New scene created");
    PushToast("New scene created", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "New scene");
}

void SceneDocuments::OpenSceneDialog(core::World& world) {
    (void)AskForPath(SceneFileRequest(false, "Open File"), [this, &world](const std::string& path) { RequestOpenScene(world, path); });
}

void SceneDocuments::RequestOpenScene(core::World& world, const std::string& path) {
    if (m_modified && !IsPlaying()) {
        PromptUnsavedChanges(PendingSceneAction::OpenScene, path);
        return;
    }
    if (LoadSceneFile(world, path)) PushToast("Scene loaded", 1, 4.0f);
}

// False does not always mean an empty world: a scene with unreadable actor files is opened without
// them, as an untitled document, and still returns false.
bool SceneDocuments::LoadSceneFile(core::World& world, const std::string& path) {
    if (IsPlaying()) {
        PushToast("Stop play mode before opening a scene", 2, 4.0f);
        return false;
    }
    if (!platform::PathExists(path)) {
        PushToast("Scene not found: " + path, 3, 4.0f);
        return false;
    }
    // The refusals above come before this point and leave the current document as it was. From
    // here on the old world is gone, and a failure ends in an untitled scene.
    ClearEditorState();
    app::ClearScene(world);
    size_t skippedActors = 0;
    if (!core::LoadScenePath(world, path, &skippedActors)) {
        PushToast("Failed to load " + path, 3, 4.0f);
        m_path.clear();
        ResetUndoBaseline();
        return false;
    }
    // Takes the layer table when the host has no layers; it is thrown away, but the carried
    // sections are still read into m_levelExtras.
    EditorLayers scratch;
    LoadSceneExtras(path, m_host.layers ? *m_host.layers : scratch);
    if (m_host.sceneLoaded) m_host.sceneLoaded(world);
    if (skippedActors > 0) {
        // Saved under its own name the folder would lose the actors that were left out.
        m_path.clear();
        ResetUndoBaseline();
        SetModified(false);
        SetStatus("Opened untitled: " + std::to_string(skippedActors) + " actor file(s) of " + path + " could not be read");
        PushToast("Opened untitled: " + path + " is damaged", 2, 6.0f);
        core::Log<"Editor">(LogLevel::Warning,
                            "Scene open {}: {} actor file(s) could not be read; opened untitled so a save keeps them",
                            core::LoggedName(path), skippedActors);
        // False keeps RequestOpenScene from announcing a normal load. FinishSceneLoad is skipped
        // too, so the damaged scene enters neither the recent list nor the project, and the tools
        // do not load their data for it.
        return false;
    }
    FinishSceneLoad(world, path);
    return true;
}

// Resets only the editor's side; the world is not cleared, since it already holds the scene.
void SceneDocuments::TakeLoadedScene(core::World& world, const std::string& path) {
    ClearEditorState();
    // The application that loaded it has laid its effects already.
    EditorLayers scratch;
    LoadSceneExtras(path, m_host.layers ? *m_host.layers : scratch);
    FinishSceneLoad(world, path);
}

void SceneDocuments::FinishSceneLoad(core::World& world, const std::string& path) {
    m_path = path;
    if (m_host.recentScenes) AddRecentScene(*m_host.recentScenes, path);
    (void)ProjectManager::Get().RememberScene(path, false);
    if (m_host.registry && m_host.context) {
        // The tools load before the baseline and the modified flag are set, so anything they
        // record or flag while loading does not count as a user's edit.
        for (const auto& data : m_host.registry->SceneData()) data->Load(*m_host.context, world, path);
    }
    ResetUndoBaseline();
    SetModified(false);
    SetStatus("Scene loaded from " + path);
    core::Log<"Editor">(LogLevel::Info, "Scene loaded from {}", core::LoggedName(path));
}

// False can also mean that the save is still to come: an untitled scene whose path is typed later
// is written by the callback after this has returned. That callback holds this object and the
// world by reference, so both must outlive the dialog.
bool SceneDocuments::SaveScene(core::World& world) {
    if (!m_path.empty()) return SaveSceneTo(world, m_path);
    const PathAsked asked = AskForPath(SceneFileRequest(true, "Save Scene"), [this, &world](const std::string& path) {
        (void)SaveSceneTo(world, path);
    });
    // Saved now when the dialog answered and the write went through; a typed path saves later.
    return asked == PathAsked::Chosen && !m_path.empty() && !m_modified;
}

void SceneDocuments::SaveSceneAs(core::World& world) {
    (void)AskForPath(SceneFileRequest(true, "Save Scene As"), [this, &world](const std::string& path) { (void)SaveSceneTo(world, path); });
}

// Each failure returns before m_path is assigned, which is what keeps the old name and the
// modified flag. A new step that can fail after the sidecar is written must call putSidecarBack
// before it returns.
bool SceneDocuments::SaveSceneTo(core::World& world, const std::string& path) {
    if (IsPlaying()) {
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
    // A bare name such as "scene.json" has an empty parent and skips this check; for
    // "levels/a.json" the folder "levels" must exist.
    if (!folder.empty() && !platform::IsDirectory(folder)) {
        core::Log<"Editor">(LogLevel::Error, "Scene save to {}: the folder {} does not exist", core::LoggedName(path),
                            folder);
        SetStatus("Scene not saved to " + path);
        PushToast("Failed to save " + path, 3, 4.0f);
        return false;
    }
    // Empty means there was no sidecar, which differs from one that exists with no text:
    // putSidecarBack removes the new file in the first case and rewrites the old text in the
    // second.
    std::optional<std::string> oldSidecar;
    if (platform::IsRegularFile(sidecar)) {
        std::string refusal;
        // By its full name, on disk, under the file layer's rule: a sidecar that leads out of the project is not read.
        std::error_code ec;
        const std::filesystem::path whole = std::filesystem::absolute(sidecar, ec);
        oldSidecar = asset::ReadTextFile((ec ? std::filesystem::path(sidecar) : whole).lexically_normal().string(),
                                         core::kMaxSceneFileBytes, &refusal);
        // An old sidecar that cannot be read could not be restored later, so the save stops before
        // its first write.
        if (!oldSidecar) {
            core::Log<"Editor">(LogLevel::Error,
                                "Scene save to {}: level data {} cannot be read back ({}); nothing written",
                                core::LoggedName(path), core::LoggedName(sidecar),
                                refusal.empty() ? std::string("read failed") : core::LoggedName(refusal));
            SetStatus("Scene not saved: " + sidecar + " cannot be read");
            PushToast("Failed to save " + path, 3, 4.0f);
            return false;
        }
    }
    const auto putSidecarBack = [&] {
        std::error_code ec;
        // remove returns false for a file that is not there, so its absence is tested first and
        // counts as restored. The error code overload keeps a failed removal from throwing; it is
        // only logged, as the save has failed anyway.
        const bool back = oldSidecar ? platform::WriteFileAtomic(sidecar, *oldSidecar)
                                     : (!platform::IsRegularFile(sidecar) || std::filesystem::remove(sidecar, ec));
        if (!back)
            core::Log<"Editor">(LogLevel::Error, "Scene save to {}: level data {} could not be put back",
                                core::LoggedName(path), core::LoggedName(sidecar));
    };
    EditorLayers noLayers;
    bool levelDataSaved = SaveLevelSidecar(path, m_host.layers ? *m_host.layers : noLayers);
    if (m_host.registry && m_host.context) {
        // The first failure stops the chain: after it, or after a failed sidecar write, no further
        // tool is asked to save.
        for (const auto& data : m_host.registry->SceneData()) levelDataSaved = levelDataSaved && data->Save(*m_host.context, path);
    }
    if (!levelDataSaved) {
        putSidecarBack();
        core::Log<"Editor">(LogLevel::Error, "Scene save to {}: level data not written to {}", core::LoggedName(path),
                            core::LoggedName(sidecar));
        SetStatus("Level data not saved to " + sidecar);
        PushToast("Failed to save " + sidecar, 3, 4.0f);
        return false;
    }
    // Each replicated entity goes out with its own scene id, so the server's
    // and the clients' copies of the scene name it alike.
    (void)net::AssignSceneNetIds(world);
    if (!core::SaveScenePath(world, path)) {
        putSidecarBack();
        SetStatus("Scene not saved to " + path);
        PushToast("Failed to save " + path, 3, 4.0f);
        return false;
    }
    m_path = path;
    if (m_host.recentScenes) AddRecentScene(*m_host.recentScenes, path);
    // The project remembers the scene it was last worked on.
    ProjectManager& project = ProjectManager::Get();
    // The scene is on disk by now, so a project file that was not updated is only a warning and
    // the save still returns true.
    if (!project.RememberScene(path, true)) {
        core::Log<"Editor">(LogLevel::Warning, "Scene save to {}: the project file {} was not updated",
                            core::LoggedName(path), project.GetProject().projectFile);
    }
    // Also clears the mark for edits outside the history, which would otherwise keep the document
    // modified at any undo position.
    SetModified(false);
    // Unlike a load, a save keeps the history. Undoing past this point moves away from the stored
    // position and marks the document modified; redoing back to it clears the mark.
    if (m_host.history) m_savedPosition = m_host.history->StatePosition();
    if (project.IsOpen()) {
        const std::string& folder = project.GetProject().rootDir;
        m_pendingThumbnail = folder.empty() ? std::string("Thumbnail.png") : folder + "/Thumbnail.png";
    }
    // Later edits are measured from here.
    if (m_host.history) m_historyBaseline = m_host.history->ChangeCounter();
    SetStatus("Scene saved to " + path);
    PushToast("Scene saved", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "Scene saved to {}", core::LoggedName(path));
    return true;
}

void SceneDocuments::SaveAll(core::World& world) {
    if (SaveScene(world)) SetStatus("All saved");
}

void SceneDocuments::HandlePromptAnswer(core::World& world) {
    if (m_pending == PendingSceneAction::None || m_promptAnswer == UnsavedChangesAnswer::None) return;
    // Taken before anything runs, so one answer acts once although this is called every frame.
    const UnsavedChangesAnswer answer = TakePromptAnswer();
    switch (answer) {
        case UnsavedChangesAnswer::Save:
            if (SaveScene(world)) {
                RunPendingSceneAction(world);
            } else {
                // Reached on a failed save, a cancelled dialog, or a path still to be typed. The
                // waiting action is dropped, and the user has to ask for it again after saving.
                SetStatus("The scene was not saved, so nothing was discarded");
                m_pending = PendingSceneAction::None;
            }
            break;
        case UnsavedChangesAnswer::DontSave:
            SetModified(false);
            RunPendingSceneAction(world);
            break;
        case UnsavedChangesAnswer::Cancel: m_pending = PendingSceneAction::None; break;
        case UnsavedChangesAnswer::None: break;
    }
}

void SceneDocuments::RunPendingSceneAction(core::World& world) {
    const PendingSceneAction action = m_pending;
    // Cleared before the action runs, so a prompt that the action itself raises is not wiped
    // afterwards. m_pendingPath stays, as the cases below read it.
    m_pending = PendingSceneAction::None;
    switch (action) {
        case PendingSceneAction::NewScene:
            // Goes straight to the reset, and the open case straight to LoadSceneFile, because the
            // question that NewScene and RequestOpenScene ask has been answered.
            ResetToNewScene(world);
            SetModified(false);
            SetStatus("New scene created");
            break;
        case PendingSceneAction::OpenScene:
            if (LoadSceneFile(world, m_pendingPath)) PushToast("Scene loaded", 1, 4.0f);
            break;
        case PendingSceneAction::CloseEditor:
            core::Log<"Editor">(LogLevel::Info, "Exit requested");
            // Lowered before the exit request, so a QuitCheck made on the way out returns true
            // instead of asking again.
            SetModified(false);
            if (m_host.requestExit) m_host.requestExit();
            break;
        case PendingSceneAction::OpenProject: (void)SwitchProject(world, m_pendingPath); break;
        case PendingSceneAction::None: break;
    }
}

bool SceneDocuments::QuitCheck() {
    if (!m_modified) return true;
    // A repeated close while its prompt is waiting must not ask anew, since that would reset the
    // answer. A different waiting action is replaced by the close.
    if (m_pending != PendingSceneAction::CloseEditor) PromptUnsavedChanges(PendingSceneAction::CloseEditor, {});
    return false;
}

void SceneDocuments::RequestOpenProject(core::World& world, const std::string& path) {
    if (!m_modified) {
        (void)SwitchProject(world, path);
        return;
    }
    PromptUnsavedChanges(PendingSceneAction::OpenProject, path);
}

// With a callback set, opening the project and its scene is left to the application; otherwise the
// project manager opens it and the startup scene is loaded here.
bool SceneDocuments::SwitchProject(core::World& world, const std::string& path) {
    bool opened = false;
    if (m_projectOpen) {
        opened = m_projectOpen(path);
    } else {
        ProjectManager& projects = ProjectManager::Get();
        opened = projects.OpenProject(path);
        if (opened) {
            const ProjectInfo& project = projects.GetProject();
            const std::string& start = project.settings.startupScene;
            // A startup scene "Scenes/a.json" under root "P" loads "P/Scenes/a.json". The result
            // is not used: the switch counts as done once the project is open.
            if (!start.empty()) (void)LoadSceneFile(world, project.rootDir.empty() ? start : project.rootDir + "/" + start);
        }
    }
    if (!opened) {
        SetStatus("Could not open project: " + path);
        return false;
    }
    // Done here as well because the callback may have replaced the world without passing through
    // LoadSceneFile.
    ResetUndoBaseline();
    SetModified(false);
    SetStatus("Opened project: " + path);
    return true;
}

void SceneDocuments::SetStatus(std::string_view text) const {
    if (m_host.setStatus) m_host.setStatus(text);
}

void SceneDocuments::PushToast(std::string_view text, int kind, float seconds) const {
    if (m_host.pushToast) m_host.pushToast(text, kind, seconds);
}

void SceneDocuments::ExportSelectionDialog(core::World& world, EntityID source) {
    // An export is a scene for the project's assets, not one of its levels.
    FileDialogRequest request;
    request.save = true;
    request.filters = {{"Scene JSON", "*.json"}, {"All Files", "*.*"}};
    request.folder = ProjectManager::Get().IsOpen() ? ProjectManager::Get().GetAssetsDir() : std::string("Assets/");
    request.title = "Export Selection";
    (void)AskForPath(request, [this, &world, source](const std::string& path) { (void)ExportSelection(world, source, path); });
}

// Checks `source` again because the path may arrive after the dialog call has returned, when the
// entity could be gone. The document's path, modified flag and sidecar are not touched.
bool SceneDocuments::ExportSelection(core::World& world, EntityID source, const std::string& path) {
    if (!source.IsValid() || !world.IsAlive(source)) {
        SetStatus("Nothing selected to export");
        return false;
    }
    // Only the entity's own look and sound travel: no name, no children.
    core::World exported;
    const EntityID copy = exported.CreateEntity();
    if (world.HasComponent<Transform>(source)) exported.AddComponent(copy, world.GetComponent<Transform>(source));
    if (world.HasComponent<MeshComponent>(source)) exported.AddComponent(copy, world.GetComponent<MeshComponent>(source));
    if (world.HasComponent<CameraComponent>(source)) exported.AddComponent(copy, world.GetComponent<CameraComponent>(source));
    if (world.HasComponent<AudioSourceComponent>(source)) {
        // Copied by value, so clearing the handle below leaves the live component's handle as it
        // is.
        AudioSourceComponent audio = world.GetComponent<AudioSourceComponent>(source);
        audio.soundHandle = 0;  // a handle of this run, meaningless in a file
        exported.AddComponent(copy, audio);
    }
    if (!core::SaveScene(exported, path)) {
        PushToast("Failed to save " + path, 3, 4.0f);
        return false;
    }
    SetStatus("Selection exported to " + path);
    PushToast("Selection exported", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "Selection exported to {}", core::LoggedName(path));
    return true;
}

}  // namespace zorv::editor
