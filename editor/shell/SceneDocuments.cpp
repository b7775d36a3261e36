/*
 * Keeps the level data beside a scene, tracks the state of the unsaved-changes prompt and exports
 * one entity as a scene. The sidecar sections named in kLevelSections travel from load to save as
 * text in m_levelExtras, while the layers pass through EditorLayers. A prompt starts with
 * PromptUnsavedChanges, opens its popup through TakePromptRequest and ends with TakePromptAnswer.
 * Messages to the user go out through the host's optional callbacks.
 */
#include "editor/shell/SceneDocuments.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/EditorLayers.h"
#include "world/Components.h"
#include "world/SceneFile.h"
#include "world/SceneOFPA.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
// Sections kept from the load for tools the editor does not have yet.
constexpr const char* kLevelSections[] = {"landscape", "foliage", "pcg", "navmesh"};
}  // namespace

bool SceneDocuments::SaveLevelSidecar(const std::string& scenePath, const EditorLayers& layers) const {
    nlohmann::json carried = nlohmann::json::object();
    if (!m_levelExtras.empty()) {
        // Parses without exceptions; text that is not a JSON object counts as no sections, and the
        // layers are still saved.
        carried = nlohmann::json::parse(m_levelExtras, nullptr, false);
        if (!carried.is_object()) carried = nlohmann::json::object();
    }
    nlohmann::json document = nlohmann::json::object();
    document["version"] = 1;
    for (const char* section : kLevelSections) {
        // Copies the listed sections one by one, so other keys in the text do not reach the file.
        const auto it = carried.find(section);
        if (it != carried.end()) document[section] = *it;
    }
    document["layers"] = layers.ToJson();
    return core::WriteSceneSidecar(scenePath, document);
}

void SceneDocuments::LoadSceneExtras(const std::string& scenePath, EditorLayers& layers) {
    // Cleared before any early return, or the previous scene's sections would be saved into this
    // scene's sidecar.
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
    if (!kept.empty()) m_levelExtras = kept.dump();
    const auto saved = sidecar.find("layers");
    // Without a "layers" entry the caller's table stays as it was passed in.
    if (saved != sidecar.end()) layers.FromJson(*saved);
}

// Replaces a prompt already waiting, its action and path included. Dropping the old answer keeps
// it from being applied to the new action.
void SceneDocuments::PromptUnsavedChanges(PendingSceneAction action, std::string path) {
    m_pending = action;
    m_pendingPath = std::move(path);
    m_promptAnswer = UnsavedChangesAnswer::None;
    m_promptRequested = true;
    m_promptOpen = true;
}

bool SceneDocuments::TakePromptRequest() {
    const bool requested = m_promptRequested;
    m_promptRequested = false;
    return requested;
}

// Leaves the pending action and path in place, so the caller can still read them to carry out the
// answer. It closes the prompt even when the answer is None, so look at PromptAnswer first.
UnsavedChangesAnswer SceneDocuments::TakePromptAnswer() {
    const UnsavedChangesAnswer answer = m_promptAnswer;
    m_promptAnswer = UnsavedChangesAnswer::None;
    m_promptOpen = false;
    return answer;
}

// Removing the old entry first avoids a duplicate: adding C to A, B, C gives C, A, B. An eleventh
// entry pushes the last one out.
void SceneDocuments::AddRecentScene(std::vector<std::string>& list, const std::string& path) {
    const auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end()) list.erase(it);
    list.insert(list.begin(), path);
    if (list.size() >= 11) list.resize(10);
}

void SceneDocuments::SetStatus(std::string_view text) const {
    // Calling an empty std::function throws, so a host without this callback is skipped.
    if (m_host.setStatus) m_host.setStatus(text);
}

void SceneDocuments::PushToast(std::string_view text, int kind, float seconds) const {
    if (m_host.pushToast) m_host.pushToast(text, kind, seconds);
}

void SceneDocuments::ExportSelectionDialog(core::World& world, EntityID source) {
    // A host without a dialog gives an empty path, handled like a cancel.
    const std::string path = m_host.saveFileDialog ? m_host.saveFileDialog("Export Selection", {}) : std::string();
    if (!path.empty()) (void)ExportSelection(world, source, path);
}

bool SceneDocuments::ExportSelection(core::World& world, EntityID source, const std::string& path) {
    // Also covers an entity that was destroyed after it was selected.
    if (!source.IsValid() || !world.IsAlive(source)) {
        SetStatus("Nothing selected to export");
        return false;
    }
    // Only the entity's own look and sound travel: no name, no children.
    core::World exported;
    // The copy lives in a world of its own, so the level being edited is not changed.
    const EntityID copy = exported.CreateEntity();
    if (world.HasComponent<Transform>(source)) exported.AddComponent(copy, world.GetComponent<Transform>(source));
    if (world.HasComponent<MeshComponent>(source)) exported.AddComponent(copy, world.GetComponent<MeshComponent>(source));
    if (world.HasComponent<CameraComponent>(source)) exported.AddComponent(copy, world.GetComponent<CameraComponent>(source));
    if (world.HasComponent<AudioSourceComponent>(source)) {
        // Taken by value, so clearing the handle leaves the component in the level as it is.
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
    core::Log<"Editor">(LogLevel::Info, "Selection exported to {}", path);
    return true;
}

}  // namespace zorv::editor
