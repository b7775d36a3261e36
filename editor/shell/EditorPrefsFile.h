#pragma once
// The editor preferences document ("editor_prefs.json" in the per-user maker
// folder): a JSON object of keys that several tools own ("showLauncherOnStartup",
// "launcherRect", "externalEditor", "updates"). Each writer keeps the others' keys.

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// The file's object; an empty object when it is missing, unreadable, not JSON or not an object.
nlohmann::json LoadEditorPrefs();
// Through a temporary file and a rename (two-space indent, final newline); false when writing failed.
bool SaveEditorPrefs(const nlohmann::json& prefs);
// "showLauncherOnStartup" when it is a boolean, else true.
bool ReadShowLauncherOnStartup();

}  // namespace zorv::editor
