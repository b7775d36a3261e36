/*
 * Keeps the process's log lines, lists them through the filters and runs typed console commands,
 * with all state held in one model, m_log. Lines enter its pending queue from the log hook once
 * Start has published the model, or from RunCommand and Complete, and DrainPending moves them to
 * the list that drawing, copying and exporting read. Draw drains first, lists what IsShown lets
 * through, then handles Tab and Enter for the command line. The verbs of ConsoleCommands work on
 * the same filters and input buffer as the widgets. The shown list has no lock, so everything but
 * queuing belongs on the main thread.
 */
#include "editor/panels/console/ConsoleLogPanel.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;

namespace {

constexpr ui::Color kDimLine{0.6f, 0.6f, 0.6f, 1.0f};
constexpr ui::Color kWarnLine{1.0f, 0.9f, 0.3f, 1.0f};
constexpr ui::Color kErrorLine{1.0f, 0.3f, 0.3f, 1.0f};
constexpr uint8_t kIconLock = 33, kIconUnlock = 34;

// Levels 0 and 1 share a word, and so does everything from 4 up: a level 5 line is exported as
// "[ERROR]".
const char* LevelWord(uint8_t level) {
    if (level <= 1) return "DEBUG";
    if (level == 2) return "INFO";
    if (level == 3) return "WARN";
    return "ERROR";
}

// Null means the default text colour; the other results point at constants that live as long as
// the program.
const ui::Color* LineColour(uint8_t level) {
    if (level <= 1) return &kDimLine;
    if (level == 2) return nullptr;
    if (level == 3) return &kWarnLine;
    return &kErrorLine;
}

}  // namespace

// The pointer is compared first, so a model published by someone else since Start stays installed.
// A panel that was never started leaves the hook alone.
ConsoleLogPanel::~ConsoleLogPanel() {
    // Nothing may append to the model once it is gone.
    if (m_published && app::GetProcessOutputLog() == &m_log) app::SetProcessOutputLog(nullptr);
}

// From here on any logging thread can reach m_log, until the destructor withdraws it.
void ConsoleLogPanel::Start(EditorContext&) {
    app::SetProcessOutputLog(&m_log);
    m_published = true;
}

// Levels 0 and 1 follow the Info switch too, and anything above 3 follows Error.
bool ConsoleLogPanel::PassesLevel(const app::OutputLogLine& line) const {
    if (line.level <= 2) return m_log.showInfo;
    if (line.level == 3) return m_log.showWarnings;
    return m_log.showErrors;
}

// A channel number of 8 or more has no switch and passes. The search reads the stored text, not
// the stamp, so a match may lie beyond the part of a row that ListedText keeps.
bool ConsoleLogPanel::IsShown(const app::OutputLogLine& line) const {
    if (!PassesLevel(line)) return false;
    if (line.channel < m_log.channelShown.size() && !m_log.channelShown[line.channel]) return false;
    // Case-sensitive, as typed.
    return m_log.searchText[0] == '\0' || line.text.find(m_log.searchText) != std::string::npos;
}

// The stamp counts towards the first row: "[12:34:56.789] " takes 15 of the 1023 bytes and leaves
// 1008 for the text.
std::string ConsoleLogPanel::ListedText(const app::OutputLogLine& line) {
    const std::string text = "[" + line.stamp + "] " + line.text;
    // Each row is bounded on its own: a table (r.profilegpu's) keeps all its rows.
    std::string listed;
    // A text ending in a newline gives an empty last row: start then equals the size, where substr
    // is still valid, and the failed find ends the loop.
    for (size_t start = 0;;) {
        const size_t stop = text.find('\n', start);
        listed += Utf8Prefix(std::string_view(text).substr(start, stop == std::string::npos ? std::string::npos : stop - start),
                             kShownLineBytes);
        if (stop == std::string::npos) break;
        listed += '\n';
        start = stop + 1;
    }
    return listed;
}

// Takes each text whole, without the cut per row that ListedText makes.
std::string ConsoleLogPanel::VisibleText() const {
    std::string text;
    for (const app::OutputLogLine& line : m_log.ShownLines()) {
        if (PassesLevel(line)) text += "[" + line.stamp + "] " + line.text + "\n";
    }
    return text;
}

// No filter applies here: lines hidden by the level, channel or search settings are written as
// well.
std::string ConsoleLogPanel::ExportText() const {
    std::string text;
    for (const app::OutputLogLine& line : m_log.ShownLines()) {
        text += "[" + line.stamp + "] [" + LevelWord(line.level) + "] " + line.text + "\n";
    }
    return text;
}

bool ConsoleLogPanel::ExportToFile(const std::string& path) {
    // Only into the current folder, as the default file is.
    std::string why = ConsolePathRefusal(path);
    // The first reason found is the one reported, and a refused path never reaches the disk.
    if (why.empty() && platform::IsDirectory(path)) why = "it is a folder";
    if (why.empty() && !platform::WriteFileAtomic(path, ExportText())) why = "the file could not be written";
    if (!why.empty()) {
        Log<"Editor">(LogLevel::Warning, "Failed to export console log to {}: {}", path, why);
        return false;
    }
    // Logged after the write, so the file does not hold its own export message.
    Log<"Editor">(LogLevel::Info, "Console log exported to {}", path);
    return true;
}

// `text` must not point into inputLine, which is zeroed before the copy.
void ConsoleLogPanel::SetInput(std::string_view text) {
    std::memset(m_log.inputLine, 0, sizeof(m_log.inputLine));
    // Keeps at most 511 bytes, so the last byte stays the terminator.
    const std::string_view kept = Utf8Prefix(text, sizeof(m_log.inputLine) - 1);
    // An empty view may carry no pointer at all.
    if (!kept.empty()) std::memcpy(m_log.inputLine, kept.data(), kept.size());
}

std::string ConsoleLogPanel::RunCommand(std::string_view line) {
    if (line.empty()) return {};
    // A copy, because Draw passes inputLine itself and the command may overwrite that buffer:
    // "editor.console complete" calls SetInput.
    const std::string input(line);
    // What is typed and what comes back are the console's text, not names.
    Log<"Editor">(LogLevel::Info, "console> {}", core::LogText(input));
    m_log.Append(1, "> " + input, 0);
    const std::string reply = core::ConsoleSystem::Instance().Execute(input);
    Log<"Editor">(LogLevel::Info, "console< {}", core::LogText(reply.empty() ? std::string_view("<empty>") : reply));
    // The echo lines above are still pending: "[clear]" takes them too.
    if (reply == "[clear]") m_log.Clear();
    else if (!reply.empty()) m_log.Append(2, reply, 0);
    // Cleared after Execute, so input that the command itself set does not survive.
    SetInput({});
    // Set even with auto-scroll off: whoever runs a command gets to see its reply.
    m_log.scrollRequest = true;
    return reply;
}

// With no candidate the input stays as typed and nothing is listed.
std::vector<std::string> ConsoleLogPanel::Complete() {
    if (m_log.inputLine[0] == '\0') return {};
    std::vector<std::string> candidates = core::ConsoleSystem::Instance().GetCompletions(m_log.inputLine);
    if (candidates.size() == 1) {
        SetInput(candidates.front());
    } else if (candidates.size() > 1) {
        std::string listing = "Suggestions:";
        for (const std::string& candidate : candidates) listing += " " + candidate;
        m_log.Append(1, std::move(listing), 0);
        m_log.scrollRequest = true;
    }
    return candidates;
}

void ConsoleLogPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    DrainPending();

    if (gui.Button("Clear")) m_log.Clear();
    gui.SameLine();
    gui.Checkbox("Info", &m_log.showInfo);
    gui.SameLine();
    gui.Checkbox("Warn", &m_log.showWarnings);
    gui.SameLine();
    gui.Checkbox("Error", &m_log.showErrors);
    gui.SameLine();
    if (gui.IconButton("##AutoScroll", m_log.autoScroll ? kIconLock : kIconUnlock, 14.0f)) m_log.autoScroll = !m_log.autoScroll;
    if (gui.IsItemHovered()) gui.SetTooltip(m_log.autoScroll ? "Auto-scroll: ON" : "Auto-scroll: OFF");
    gui.SameLine();
    if (gui.Button("Export")) (void)ExportToFile();
    gui.SameLine();
    gui.SetNextItemWidth(200.0f);
    gui.InputTextWithHint("##ConsoleSearch", "Search log...", m_log.searchText, sizeof(m_log.searchText));
    // The index pairs each switch with its name, so channelShown and kChannelNames must keep the
    // same length and order.
    for (size_t channel = 0; channel < m_log.channelShown.size(); ++channel) {
        gui.SameLine();
        gui.Checkbox(kChannelNames[channel], &m_log.channelShown[channel]);
    }
    gui.Separator();

    const ui::Vec2 available = gui.GetAvailableRegion();
    // Held back from the list's height for the command field below it; the max keeps the height
    // positive in a very short pane.
    const float inputRow = gui.GetFrameHeightWithSpacing() + 12.0f;
    // A line longer than the pane scrolls sideways under it rather than being cut.
    gui.BeginChild("ConsoleLog", {available.x, std::max(1.0f, available.y - inputRow)}, true, true);
    const std::vector<app::OutputLogLine>& lines = m_log.ShownLines();
    // The index also names each line's popup, so two lines with equal text keep separate menus.
    for (size_t i = 0; i < lines.size(); ++i) {
        const app::OutputLogLine& line = lines[i];
        if (!IsShown(line)) continue;
        // Entries scrolled out of the pane only take their place, all their rows of it.
        const float height = ConsoleEntryHeight(gui, line.text);
        if (!gui.IsRectVisible({1.0f, height})) {
            gui.Dummy({1.0f, height});
            continue;
        }
        // Built after the visibility test, so only lines in view pay for the formatting, not all
        // 2048 the list can hold.
        const std::string text = ListedText(line);
        if (const ui::Color* colour = LineColour(line.level)) gui.TextColored(*colour, text);
        else gui.Text(text);
        // Sized to its two rows, so it opens at the cursor instead of a tall box pushed up from the bottom.
        if (gui.BeginPopupContextItem("##ConsoleLine" + std::to_string(i), 1)) {
            // Copies the row as listed, cuts included.
            if (gui.MenuItem("Copy")) gui.SetClipboardText(text);
            if (gui.MenuItem("Copy All Visible")) gui.SetClipboardText(VisibleText());
            gui.EndPopup();
        }
    }
    // Must come before EndChild to scroll the list and not the window around it. Tab and Enter are
    // handled further down, so their requests are served next frame, once Draw has drained the
    // lines they queued.
    if (m_log.scrollRequest) {
        gui.SetScrollHereY(1.0f);
        m_log.scrollRequest = false;
    }
    gui.EndChild();

    // Tab completes only in the command field; the key is then not a focus move.
    const uint32_t inputId = gui.GetId("##ConsoleInput");
    // Handled ahead of InputText, so the field draws the completed word in this same frame. With
    // an empty input Tab keeps its usual role.
    if (m_log.inputLine[0] != '\0' && gui.input.keyPressed[ui::GuiKey::Tab] && gui.IsFocusedId(inputId)) {
        // The caret goes after a completed word, where typing goes on.
        if (Complete().size() == 1) {
            gui.caret = static_cast<int32_t>(std::strlen(m_log.inputLine));
            gui.selectionStart = -1;
        }
        gui.tabNext = gui.tabPrevious = 0;
    }
    gui.SetNextItemWidth(-1.0f);
    const bool enter = gui.InputText("##ConsoleInput", m_log.inputLine, sizeof(m_log.inputLine), 1);
    if (enter) {
        if (m_log.inputLine[0] != '\0') (void)RunCommand(m_log.inputLine);
        // Enter returns the focus to the field even when it was empty, so typing can go on.
        gui.FocusLastItem();
    }
}

// The handlers capture `this`, so the returned commands must not be called after the panel is
// destroyed.
std::vector<EditorConsoleCommand> ConsoleLogPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // What the window lists now, after taking in the pending lines as a frame does.
    const auto lines = [this] {
        // Replies therefore count lines that arrived since the last frame, even while the window
        // is not being drawn.
        DrainPending();
        size_t shown = 0;
        for (const app::OutputLogLine& line : m_log.ShownLines()) shown += IsShown(line) ? 1 : 0;
        return std::to_string(m_log.ShownLines().size()) + " lines, " + std::to_string(shown) + " shown";
    };
    AssetEditorVerbTable table;
    table.command = "editor.console";
    table.verbs = {
        {"run", "<line>",
         [this, lines](const Call& call) -> std::string {
             // args[0] is the verb itself, so the words after it start at index 1.
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.empty()) return "usage: editor.console run <line>";
             const std::string reply = RunCommand(call.Typed());
             return reply.empty() ? "<empty>" : reply;
         }},
        {"complete", "<text>",
         [this, lines](const Call& call) -> std::string {
             SetInput(call.Typed());
             const std::vector<std::string> candidates = Complete();
             if (candidates.size() > 1) return std::to_string(candidates.size()) + " suggestions";
             // Shows the completed word after a single match, or the text as given when nothing
             // matched.
             return std::string("input: ") + m_log.inputLine;
         }},
        {"search", "[text]",
         [this, lines](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             const std::string text = JoinConsoleWords(rest);
             // Zeroed first, so a shorter search leaves no tail of the old one; no text at all
             // removes the filter.
             std::memset(m_log.searchText, 0, sizeof(m_log.searchText));
             const std::string_view kept = Utf8Prefix(text, sizeof(m_log.searchText) - 1);
             if (!kept.empty()) std::memcpy(m_log.searchText, kept.data(), kept.size());
             return lines();
         }},
        {"show", "<switch> on|off",
         [this, lines](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.size() != 2 || (rest[1] != "on" && rest[1] != "off")) return "usage: editor.console show <switch> on|off";
             const bool on = rest[1] == "on";
             // Stays null until a name matches exactly, case included, so "info" is answered with
             // "no switch info".
             bool* target = nullptr;
             if (rest[0] == "Info") target = &m_log.showInfo;
             else if (rest[0] == "Warn") target = &m_log.showWarnings;
             else if (rest[0] == "Error") target = &m_log.showErrors;
             for (size_t channel = 0; channel < m_log.channelShown.size(); ++channel) {
                 if (rest[0] == kChannelNames[channel]) target = &m_log.channelShown[channel];
             }
             if (!target) return "no switch " + rest[0];
             *target = on;
             return lines();
         }},
        {"export", "[file]",
         [this, lines](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (rest.size() > 1) return "usage: editor.console export [file]";
             // ExportToFile reads only the shown list, so the pending lines are taken in first.
             DrainPending();
             // The reply names the file as typed, not the project path it is resolved to.
             const std::string path = rest.empty() ? std::string(kExportFile) : rest[0];
             // A typed file is the project's.
             return ExportToFile(rest.empty() ? path : ConsoleProjectPath(path)) ? "exported " + path
                                                                                 : "failed to export " + path;
         }},
        {"clear", "",
         [this, lines](const Call&) -> std::string {
             m_log.Clear();
             return "cleared";
         }},
        {"lines", "",
         [lines](const Call&) -> std::string {
             return lines();
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Console window")};
}

}  // namespace zorv::editor
