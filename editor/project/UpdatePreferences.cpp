/*
 * Reads and writes the update settings inside the shared preferences documents. Readers load the
 * document and treat a missing or wrongly typed value as unset; writers change one key inside an
 * edit callback, so the other settings in the document are kept.
 */
#include "editor/project/UpdatePreferences.h"

#include <nlohmann/json.hpp>

#include "editor/shell/settings/EditorPreferences.h"
#include "editor/shell/settings/EditorPrefsFile.h"

namespace zorv::editor::update {

namespace {
// The pointer leads into `root`, so the caller must keep that document alive while using it.
const nlohmann::json* UpdatesMember(const nlohmann::json& root, const char* key) {
    const auto updates = root.find("updates");
    if (updates == root.end() || !updates->is_object()) return nullptr;
    const auto value = updates->find(key);
    return value == updates->end() ? nullptr : &*value;
}
}  // namespace

nlohmann::json ReadJsonObjectFile(const std::string& path) { return LoadPrefsFile(path); }

nlohmann::json& GetUpdatesSection(nlohmann::json& root) {
    // operator[] inserts null for a missing key, which the next line turns into an object.
    nlohmann::json& updates = root["updates"];
    if (!updates.is_object()) updates = nlohmann::json::object();
    return updates;
}

bool IsAutoCheckEnabled() {
    const nlohmann::json prefs = LoadEditorPrefs();
    const nlohmann::json* autoCheck = UpdatesMember(prefs, "autoCheck");
    // Checking is on unless the value is a real boolean false; a text "false" leaves it on.
    return !autoCheck || !autoCheck->is_boolean() || autoCheck->get<bool>();
}

bool SetAutoCheck(bool enabled) {
    return EditEditorPrefs([enabled](nlohmann::json& prefs) { GetUpdatesSection(prefs)["autoCheck"] = enabled; });
}

std::string ReadSkippedVersion(const std::string& path) {
    const nlohmann::json prefs = ReadJsonObjectFile(path);
    const nlohmann::json* skipped = UpdatesMember(prefs, "skippedVersion");
    return skipped && skipped->is_string() ? skipped->get<std::string>() : std::string();
}

bool WriteSkippedVersion(const std::string& path, const std::string& version) {
    return EditPrefsFile(path, [&version](nlohmann::json& prefs) { GetUpdatesSection(prefs)["skippedVersion"] = version; });
}

bool WriteLastCheck(const std::string& path, long long secondsSinceEpoch) {
    return EditPrefsFile(path, [secondsSinceEpoch](nlohmann::json& prefs) { GetUpdatesSection(prefs)["lastCheck"] = secondsSinceEpoch; });
}

}  // namespace zorv::editor::update
