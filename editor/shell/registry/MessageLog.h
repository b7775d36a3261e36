#pragma once
// The editor's process-wide message log (build and map-check results), at
// most kMaxEntries, the oldest dropped first, with the Message Log window's
// filters. Appends do nothing while no log is installed; the editor installs
// its own at start and removes it at stop. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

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

// "INFO", "WARN", "ERR" for severities 0-2, "?" for any other; static text.
const char* MessageSeverityTag(uint8_t severity);

class MessageLog {
public:
    static constexpr std::size_t kMaxEntries = 2048;
    static constexpr std::size_t kCategoryCount = 6;

    static void Install(MessageLog* log);
    // The installed log, or null.
    static MessageLog* Installed();
    static void Append(MessageCategory category, MessageSeverity severity, const std::string& text,
                       const std::string& location);

    const std::deque<MessageLogEntry>& Entries() const { return m_entries; }
    uint32_t CountBySeverity(MessageSeverity severity) const;
    void Clear();

    // Whether the window's filters show the entry.
    bool Shows(const MessageLogEntry& entry) const;
    // The window: counts, Map Check and Clear, the filters and the shown entries.
    void Draw(core::World& world, ui::Gui& gui);
    // Scans the world's transforms for unnamed, zero-scale and stacked-at-origin
    // entities and appends what it found (to the installed log).
    static void RunMapCheck(core::World& world);

    // "INFO", "WARN", "ERR", else "?"; the category's name, else "?".
    static const char* CategoryName(uint8_t category);

    int32_t selected = -1;
    std::array<char, 128> filter{};
    bool showInfo = true, showWarning = true, showError = true;
    std::array<bool, kCategoryCount> showCategory{true, true, true, true, true, true};

private:
    std::deque<MessageLogEntry> m_entries;
};

}  // namespace zorv::editor
