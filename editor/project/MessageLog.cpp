/*
 * Routes appends to whichever log is installed through one global pointer, which Install sets
 * without taking ownership and null clears.
 */
#include "editor/project/MessageLog.h"

#include "platform/Time.h"

namespace zorv::editor {

namespace {
MessageLog* g_installed = nullptr;
}

void MessageLog::Install(MessageLog* log) { g_installed = log; }

MessageLog* MessageLog::Installed() { return g_installed; }

void MessageLog::Append(MessageCategory category, MessageSeverity severity, const std::string& text,
                        const std::string& location) {
    if (!g_installed) return;
    std::deque<MessageLogEntry>& entries = g_installed->m_entries;
    // Dropping the oldest entry before adding keeps the size from passing kMaxEntries.
    if (entries.size() >= kMaxEntries) entries.pop_front();
    entries.push_back({severity, category, text, location, platform::GetTimeSeconds()});
}

}  // namespace zorv::editor
