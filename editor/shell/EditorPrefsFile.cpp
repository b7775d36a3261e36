#include "editor/shell/EditorPrefsFile.h"

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/EditorPreferences.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {
constexpr uint64_t kMaxEditorPrefsBytes = 1u << 20;
}  // namespace

nlohmann::json LoadEditorPrefs() {
    const std::optional<std::string> text = platform::ReadRegularFile(GetEditorPrefsPath(), kMaxEditorPrefsBytes);
    if (!text) return nlohmann::json::object();
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    return doc.is_object() ? doc : nlohmann::json::object();
}

bool SaveEditorPrefs(const nlohmann::json& prefs) {
    const std::string path = GetEditorPrefsPath();
    const std::string text = prefs.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (platform::WriteFileAtomic(path, text)) return true;
    core::Log<"Editor">(core::LogLevel::Warning, "Could not save the editor preferences to {}", path);
    return false;
}

bool ReadShowLauncherOnStartup() {
    const nlohmann::json prefs = LoadEditorPrefs();
    const auto it = prefs.find("showLauncherOnStartup");
    return it == prefs.end() || !it->is_boolean() || it->get<bool>();
}

}  // namespace zorv::editor
