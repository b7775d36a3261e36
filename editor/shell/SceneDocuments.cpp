#include "editor/shell/SceneDocuments.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/EditorLayers.h"
#include "world/SceneOFPA.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
// Sections kept from the load for tools the editor does not have yet.
constexpr const char* kLevelSections[] = {"landscape", "foliage", "pcg", "navmesh"};
}  // namespace

bool SceneDocuments::SaveLevelSidecar(const std::string& scenePath, const EditorLayers& layers) const {
    nlohmann::json carried = nlohmann::json::object();
    if (!m_levelExtras.empty()) {
        carried = nlohmann::json::parse(m_levelExtras, nullptr, false);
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

void SceneDocuments::LoadSceneExtras(const std::string& scenePath, EditorLayers& layers) {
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
    if (saved != sidecar.end()) layers.FromJson(*saved);
}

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

UnsavedChangesAnswer SceneDocuments::TakePromptAnswer() {
    const UnsavedChangesAnswer answer = m_promptAnswer;
    m_promptAnswer = UnsavedChangesAnswer::None;
    m_promptOpen = false;
    return answer;
}

void SceneDocuments::AddRecentScene(std::vector<std::string>& list, const std::string& path) {
    const auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end()) list.erase(it);
    list.insert(list.begin(), path);
    if (list.size() >= 11) list.resize(10);
}

}  // namespace zorv::editor
