/*
 * Loads and edits the editor preferences as one JSON object on disk. An edit runs as load, change
 * and write under a process-wide lock, so keys the callback leaves alone are kept. A file that
 * cannot be read or holds no object yields an empty object, and a failed write is logged and
 * returned as false.
 */
#include "editor/shell/EditorPrefsFile.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/shell/EditorPreferences.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {
constexpr uint64_t kMaxEditorPrefsBytes = 1u << 20;
constexpr int kMaxEditorPrefsDepth = 64;

std::mutex& PrefsWriteMutex() {
    static std::mutex mutex;
    return mutex;
}

bool WritePrefsFile(const std::string& path, const nlohmann::json& prefs) {
    // Invalid UTF-8 in a string is written as the replacement character; the default handler would
    // throw.
    const std::string text = prefs.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A slash at position 0 means the parent is the root, which needs no creating.
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) (void)platform::CreateDirectories(path.substr(0, slash));
    if (platform::WriteFileAtomic(path, text)) return true;
    core::Log<"Editor">(core::LogLevel::Warning, "Could not save the editor preferences to {}", path);
    return false;
}
}  // namespace

nlohmann::json LoadPrefsFile(const std::string& path) {
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxEditorPrefsBytes);
    if (!text) return nlohmann::json::object();
    bool tooDeep = false;
    nlohmann::json doc = core::ParseJsonWithinDepth(*text, kMaxEditorPrefsDepth, tooDeep);
    return doc.is_object() ? doc : nlohmann::json::object();
}

nlohmann::json LoadEditorPrefs() { return LoadPrefsFile(GetEditorPrefsPath()); }

bool EditPrefsFile(const std::string& path, const std::function<void(nlohmann::json&)>& edit) {
    // Held from the load to the write, or two edits could start from the same file and the later
    // write would drop the other's keys. The callback must not start another edit, as this mutex
    // is not recursive.
    std::lock_guard lock(PrefsWriteMutex());
    nlohmann::json prefs = LoadPrefsFile(path);
    edit(prefs);
    return WritePrefsFile(path, prefs);
}

bool EditEditorPrefs(const std::function<void(nlohmann::json&)>& edit) { return EditPrefsFile(GetEditorPrefsPath(), edit); }

bool ReadShowLauncherOnStartup() {
    const nlohmann::json prefs = LoadEditorPrefs();
    const auto it = prefs.find("showLauncherOnStartup");
    // Just an explicit false turns the launcher off.
    return it == prefs.end() || !it->is_boolean() || it->get<bool>();
}

}  // namespace zorv::editor
