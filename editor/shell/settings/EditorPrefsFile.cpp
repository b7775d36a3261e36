#include "editor/shell/settings/EditorPrefsFile.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {
// A few dozen keys of the launcher, the update service and the tools.
constexpr core::DocumentBounds kEditorPrefsBounds{.maxBytes = 1u << 20, .maxDepth = 16, .maxValues = 64u << 10};
// Damaged files kept beside the preferences before a change is no longer saved.
constexpr int kMaxDamagedCopies = 16;

std::mutex& PrefsWriteMutex() {
    static std::mutex mutex;
    return mutex;
}

// Damaged: a file that does not read whole; Occupied: something other than a
// file (a folder, a pipe) stands there, which no change moves or replaces.
enum class PrefsFile { Missing, Read, Damaged, Occupied };

// The document at `path` (an empty object unless read), or why what is there is not one.
PrefsFile ReadPrefs(const std::string& path, nlohmann::json& prefs, std::string& why) {
    prefs = nlohmann::json::object();
    if (!platform::PathExists(path)) return PrefsFile::Missing;
    if (!platform::IsRegularFile(path)) {
        why = "not a regular file";
        return PrefsFile::Occupied;
    }
    std::optional<nlohmann::json> parsed = core::ReadJsonObjectFile(path, kEditorPrefsBounds, &why);
    if (!parsed) return PrefsFile::Damaged;
    prefs = std::move(*parsed);
    return PrefsFile::Read;
}

// Said once per file and cause: the launcher, the tools and the update worker read it often.
void ReportUnread(const std::string& path, const std::string& why) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(path + '\n' + why).second)
        core::Log<"Editor">(core::LogLevel::Warning, "Editor preferences {} are not read ({}); the defaults are used", path,
                            why);
}

bool WritePrefsFile(const std::string& path, const nlohmann::json& prefs) {
    // A file its user edited keeps the order they gave it.
    const std::string text = core::FormatJsonDocumentOver(path, prefs, core::DocumentBounds{}.maxBytes, 2, true);
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) (void)platform::CreateDirectories(path.substr(0, slash));
    if (platform::WriteFileAtomic(path, text)) return true;
    core::Log<"Editor">(core::LogLevel::Warning, "Could not save the editor preferences to {}", path);
    return false;
}
}  // namespace

nlohmann::json LoadPrefsFile(const std::string& path) {
    nlohmann::json prefs;
    std::string why;
    if (ReadPrefs(path, prefs, why) >= PrefsFile::Damaged) ReportUnread(path, why);
    return prefs;
}

nlohmann::json LoadEditorPrefs() { return LoadPrefsFile(GetEditorPrefsPath()); }

bool EditPrefsFile(const std::string& path, const std::function<void(nlohmann::json&)>& edit) {
    std::lock_guard lock(PrefsWriteMutex());
    nlohmann::json prefs;
    std::string why;
    const PrefsFile read = ReadPrefs(path, prefs, why);
    if (read == PrefsFile::Occupied) {
        core::Log<"Editor">(core::LogLevel::Warning, "Editor preferences {} are not read ({}); the change is not saved", path,
                            why);
        return false;
    }
    if (read == PrefsFile::Damaged) {
        // Never written over: what it holds is kept beside it, and the change starts a new file.
        std::string moveWhy;
        const std::optional<std::string> keptAs = platform::KeepDamagedFile(path, kMaxDamagedCopies, &moveWhy);
        if (!keptAs) {
            core::Log<"Editor">(core::LogLevel::Warning,
                                "Editor preferences {} are not read ({}) and cannot be moved aside ({}); the change is not saved",
                                path, why, moveWhy);
            return false;
        }
        core::Log<"Editor">(core::LogLevel::Warning, "Editor preferences {} were not read ({}); kept as {}", path, why,
                            *keptAs);
    }
    edit(prefs);
    return WritePrefsFile(path, prefs);
}

bool EditEditorPrefs(const std::function<void(nlohmann::json&)>& edit) { return EditPrefsFile(GetEditorPrefsPath(), edit); }

bool ReadShowLauncherOnStartup() {
    const nlohmann::json prefs = LoadEditorPrefs();
    const auto it = prefs.find("showLauncherOnStartup");
    return it == prefs.end() || !it->is_boolean() || it->get<bool>();
}

}  // namespace zorv::editor
