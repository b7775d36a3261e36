#pragma once
// The editor preferences document ("editor_prefs.json" in the per-user maker
// folder): a JSON object of keys that several tools own ("showLauncherOnStartup",
// "launcherRect", "externalEditor", "updates"). Each writer keeps the others' keys.

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

// The file's object; an empty object when it is missing, unreadable, past its
// bounds (1 MiB, 16 levels, 65536 values), not JSON or not an object (said once
// per file and cause).
nlohmann::json LoadEditorPrefs();
// A preferences document at `path`, read as LoadEditorPrefs reads its file.
nlohmann::json LoadPrefsFile(const std::string& path);
// Read, change and write back a preferences document as one step: every
// writer in the program (the main thread and the update worker) takes the
// same lock, so no one's change is lost to another's older copy. The write
// goes through a temporary file and a rename (two-space indent, final
// newline); false when it failed. A file there that does not read is never
// written over: it is first kept beside it ("editor_prefs.damaged.json", then
// "-2", ...), and when that fails nothing is written; nor is anything when a
// folder or another non-file stands at the path.
bool EditPrefsFile(const std::string& path, const std::function<void(nlohmann::json&)>& edit);
// EditPrefsFile on the editor preferences file.
bool EditEditorPrefs(const std::function<void(nlohmann::json&)>& edit);
// "showLauncherOnStartup" when it is a boolean, else true.
bool ReadShowLauncherOnStartup();

}  // namespace zorv::editor
