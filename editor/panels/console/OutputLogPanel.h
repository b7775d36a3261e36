#pragma once
// The "Output Log" dock window: every line the process logs, newest at the
// bottom, coloured by level, with per-level and per-category toggles, a text
// filter, wrapping and a sticky auto-scroll. Lines are captured from any
// thread by a logger listener; the main thread takes them in when it draws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "ui/GuiStyle.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct OutputLogEntry {
    uint8_t level = 0;
    std::string category;
    std::string message;
    double time = 0.0;  // steady clock seconds at capture
};

struct OutputLogCategory {
    std::string name;
    bool enabled = true;
};

// The level's line and toggle colour; white for a level above 5.
ui::Color LogLevelColor(uint8_t level);

// One button of the level filter row: in the level's colour while the level is
// shown, a click flips its flag, and the next item follows on the same line.
void OutputLogLevelToggle(ui::Gui& gui, std::array<bool, 6>& levelShown, uint8_t level);

class OutputLogPanel : public EditorPanel {
public:
    // Both lists hold at most this many entries; a full list drops its oldest kTrimEntries at once.
    static constexpr size_t kMaxEntries = 16384;
    static constexpr size_t kTrimEntries = 1638;
    static constexpr size_t kFilterBytes = 160;

    OutputLogPanel();
    ~OutputLogPanel() override;
    OutputLogPanel(const OutputLogPanel&) = delete;
    OutputLogPanel& operator=(const OutputLogPanel&) = delete;

    std::string_view Name() const override { return "Output Log"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The listener's capture; any thread. Text is kept valid UTF-8 and bounded.
    void Append(uint8_t level, const char* category, std::string_view message);
    // The frame's intake: moves the pending entries to the display list.
    void DrainPending();
    // Empties both lists; categories and toggles stay.
    void Clear();
    OutputLogCategory& EnsureCategory(std::string_view name);

    // Whether the entry passes the level, category and text filters.
    bool IsShown(const OutputLogEntry& entry) const;
    // "[hh:mm:ss.mmm] [LEVEL] [category] message".
    static std::string FormatLine(const OutputLogEntry& entry);
    // Counts of the display list by level 0 to 5.
    std::array<uint32_t, 6> CountByLevel() const;
    std::string CountsText() const;

    const std::vector<OutputLogEntry>& Entries() const { return m_shown; }
    const std::vector<OutputLogCategory>& Categories() const { return m_categories; }
    size_t PendingCount();
    void SetFilter(std::string_view text);
    void SetLevelShown(uint8_t level, bool shown) { m_levelShown[level % 6] = shown; }

    bool autoScroll = true;
    bool wrap = false;

private:
    std::mutex m_lock;
    std::vector<OutputLogEntry> m_pending;
    std::vector<OutputLogEntry> m_shown;
    char m_filter[kFilterBytes] = {};
    std::array<bool, 6> m_levelShown{false, true, true, true, true, true};
    std::vector<OutputLogCategory> m_categories;
    uint32_t m_listener = 0;
    float m_scrollMax = 0.0f;  // the list's maximum scroll at the end of the last frame
};

}  // namespace zorv::editor
