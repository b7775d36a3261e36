#pragma once
// The editor's process-wide message log (build and map-check results), at
// most kMaxEntries, the oldest dropped first. Appends do nothing while no
// log is installed; the editor installs one at start and removes it at stop.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace zorv::editor {

enum class MessageSeverity : uint8_t { Info = 0, Warning = 1, Error = 2 };
enum class MessageCategory : uint8_t {
    MapCheck = 0,
    BlueprintCompile = 1,
    AssetImport = 2,
    Build = 3,
    Localization = 4,
    General = 5,
};

struct MessageLogEntry {
    MessageSeverity severity = MessageSeverity::Info;
    MessageCategory category = MessageCategory::General;
    std::string text;
    std::string location;
    double time = 0.0;
};

class MessageLog {
public:
    static constexpr std::size_t kMaxEntries = 2048;

    static void Install(MessageLog* log);
    // The installed log, or null.
    static MessageLog* Installed();
    static void Append(MessageCategory category, MessageSeverity severity, const std::string& text,
                       const std::string& location);

    const std::deque<MessageLogEntry>& Entries() const { return m_entries; }

private:
    std::deque<MessageLogEntry> m_entries;
};

}  // namespace zorv::editor
