#include "editor/project/MessageLog.h"

#include "platform/Time.h"

namespace zorv::editor {

namespace {
MessageLog* g_installed = nullptr;
}

const char* MessageSeverityName(MessageSeverity severity) {
    switch (severity) {
        case MessageSeverity::Warning: return "WARN";
        case MessageSeverity::Error: return "ERR";
        default: return "INFO";
    }
}

const char* MessageCategoryName(MessageCategory category) {
    switch (category) {
        case MessageCategory::MapCheck: return "Map Check";
        case MessageCategory::BlueprintCompile: return "Blueprint Compile";
        case MessageCategory::AssetImport: return "Asset Import";
        case MessageCategory::Build: return "Build";
        case MessageCategory::Localization: return "Localization";
        default: return "General";
    }
}

void MessageLog::Install(MessageLog* log) { g_installed = log; }

MessageLog* MessageLog::Installed() { return g_installed; }

void MessageLog::Append(MessageCategory category, MessageSeverity severity, const std::string& text,
                        const std::string& location) {
    if (!g_installed) return;
    std::deque<MessageLogEntry>& entries = g_installed->m_entries;
    if (entries.size() >= kMaxEntries) entries.pop_front();
    entries.push_back({severity, category, text, location, platform::GetTimeSeconds()});
}

}  // namespace zorv::editor
