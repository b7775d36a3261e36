#pragma once
// The "Console" dock window: every log line of the process with level,
// channel and search filters, copy and export, and a command line that runs
// developer-console commands with Tab completion. It owns the log model the
// log hook feeds for as long as the editor lives.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/panels/console/OutputLog.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

// One line of the window: text, local time stamp, level and channel.
using ConsoleLogEntry = app::OutputLogLine;

class ConsoleLogPanel : public EditorPanel {
public:
    // Bytes of one listed row ("[stamp] text", or a later row of a text of several); longer rows are cut at a character.
    static constexpr size_t kShownLineBytes = 1023;
    static constexpr const char* kExportFile = "console_log.txt";
    static constexpr const char* kChannelNames[8] = {"Core", "Editor", "Rendering", "Physics",
                                                     "Audio", "Scripting", "AI", "Network"};

    ConsoleLogPanel() = default;
    ~ConsoleLogPanel() override;
    ConsoleLogPanel(const ConsoleLogPanel&) = delete;
    ConsoleLogPanel& operator=(const ConsoleLogPanel&) = delete;

    std::string_view Name() const override { return "Console"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    app::OutputLog& Model() { return m_log; }

    // Queues one line for the next frame; any thread (the log hook calls it through the model).
    void Append(uint8_t level, std::string text, uint8_t channel) { m_log.Append(level, std::move(text), channel); }
    // Main thread, first thing in every Draw: moves the queued lines to the
    // shown list (the newest kMaxLines kept) and asks for a scroll to the end
    // when auto-scroll is on and something arrived.
    void DrainPending() { m_log.Drain(); }

    // Whether a line passes the level switches; and whether it is listed (also the channel switches and the search text).
    bool PassesLevel(const app::OutputLogLine& line) const;
    bool IsShown(const app::OutputLogLine& line) const;
    // "[stamp] text" as the list draws it.
    static std::string ListedText(const app::OutputLogLine& line);
    // What "Copy All Visible" puts on the clipboard.
    std::string VisibleText() const;
    // The export file's contents: every listed line with its level word.
    std::string ExportText() const;

    // The command line's Enter: runs `line` as a console line; the reply, or "" for an empty line.
    std::string RunCommand(std::string_view line);
    // The command line's Tab: one candidate replaces the input, several are listed; returns the candidates.
    std::vector<std::string> Complete();
    void SetInput(std::string_view text);
    std::string_view Input() const { return m_log.inputLine; }

    // Writes the listed lines to `path` (relative, inside the current folder); false with one log line on failure.
    bool ExportToFile(const std::string& path = kExportFile);

private:
    app::OutputLog m_log;
    bool m_published = false;
};

}  // namespace zorv::editor
