#include "editor/project/UpdatePreferences.h"

#include <nlohmann/json.hpp>

#include "editor/shell/EditorPrefsFile.h"

namespace zorv::editor::update {

bool IsAutoCheckEnabled() {
    const nlohmann::json prefs = LoadEditorPrefs();
    const auto updates = prefs.find("updates");
    if (updates == prefs.end() || !updates->is_object()) return true;
    const auto autoCheck = updates->find("autoCheck");
    return autoCheck == updates->end() || !autoCheck->is_boolean() || autoCheck->get<bool>();
}

bool SetAutoCheckPreference(bool enabled) {
    nlohmann::json prefs = LoadEditorPrefs();
    if (!prefs["updates"].is_object()) prefs["updates"] = nlohmann::json::object();
    prefs["updates"]["autoCheck"] = enabled;
    return SaveEditorPrefs(prefs);
}

}  // namespace zorv::editor::update
