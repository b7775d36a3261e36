/*
 * Owns a visual logger, makes it the target of the static Log calls, and feeds it the world's
 * awareness and life changes on each update. The window and the editor.vlog console command act on
 * the same logger, so a filter set by one is seen by the other. Each verb checks its word count
 * first and answers with its usage text when the words do not fit, leaving the logger unchanged.
 */
#include "editor/panels/debug/VisualLoggerPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

namespace {

// A reply lists at most this many rows (the newest), so a full logger does not flood the console.
constexpr size_t kListedRows = 64;

// The match is exact and case-sensitive: "Render" gives 5, "render" gives -1.
int CategoryIndex(const std::string& name) {
    for (uint8_t c = 0; c < VisualLogger::kCategoryCount; ++c)
        if (name == VisualLogger::CategoryName(c)) return c;
    return -1;
}

}  // namespace

// Nothing needs to unregister it, because the logger's destructor does so.
void VisualLoggerPanel::Start(EditorContext&) { VisualLogger::SetCurrent(&m_logger); }

void VisualLoggerPanel::Update(EditorContext& context) {
    // There may be no world, and then nothing is captured; Log calls still record.
    if (core::World* world = context.World()) {
        m_logger.CapturePerception(*world);
        m_logger.CaptureLifeState(*world);
    }
}

void VisualLoggerPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) { m_logger.Draw(context.World(), gui); }

// The verbs capture this panel, so the returned commands must not run after it is destroyed.
std::vector<EditorConsoleCommand> VisualLoggerPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A word with one whole number after it.
    const auto numberWord = [](std::function<std::string(int32_t)> run) {
        // The returned function owns run, since it outlives this call.
        return [run = std::move(run)](const Call& call) -> std::string {
            const std::vector<std::string>& args = call.args;
            if (args.size() != 2) return call.usage;
            int32_t value = 0;
            const std::string& word = args[1];
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
            // The number has to use up the whole word: "12x" stops at the x, and a value too large
            // for int32_t sets an error; both answer with the usage. A minus sign is accepted.
            if (ec != std::errc() || end != word.data() + word.size()) return call.usage;
            return run(value);
        };
    };
    AssetEditorVerbTable table;
    table.command = "editor.vlog";
    table.verbs = {
        {"record", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // The verb itself is args[0], so a size of 1 means no further words.
             if (args.size() != 1) return call.usage;
             m_logger.SetRecording(true);
             return "recording";
         }},
        {"stop", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             m_logger.SetRecording(false);
             return "stopped with " + std::to_string(m_logger.Events().size()) + " events";
         }},
        {"clear", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             m_logger.Clear();
             return "cleared";
         }},
        {"list", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             const std::vector<size_t> shown = m_logger.VisibleEvents();
             std::string reply = std::to_string(shown.size()) + " of " + std::to_string(m_logger.Events().size()) + " events";
             // Skips the older rows: with 100 shown, from is 36 and rows 36 to 99 are listed. The
             // counts in front still cover all of them.
             const size_t from = shown.size() > kListedRows ? shown.size() - kListedRows : 0;
             for (size_t i = from; i < shown.size(); ++i) reply += "; " + m_logger.RowText(shown[i]);
             return reply;
         }},
        {"entity", "<index>", numberWord([this](int32_t value) {
             // The upper limit is that of the window's drag field; the setter handles the lower
             // one. 70000 becomes 65535 and -5 becomes 0, and the reply names the value kept.
             m_logger.SetEntityFilter(std::min(value, 65535));
             return "entity filter " + std::to_string(m_logger.EntityFilter());
         })},
        {"category", "<name> on|off",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // The on or off word is checked before the name, so the cast below sees only a valid
             // index from CategoryIndex.
             if (!(args.size() == 3 && (args[2] == "on" || args[2] == "off"))) return call.usage;
             const int c = CategoryIndex(args[1]);
             if (c < 0) return "unknown category " + args[1];
             m_logger.SetCategoryEnabled(static_cast<uint8_t>(c), args[2] == "on");
             return args[1] + " " + args[2];
         }},
        {"text", "[filter]",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // Takes all words after the verb, so a filter with spaces needs no quotes.
             m_logger.SetMessageFilter(JoinConsoleWords({args.begin() + 1, args.end()}));
             // Reads the filter back from the logger, so the reply shows what its fixed buffer
             // holds.
             return "message filter '" + std::string(m_logger.MessageFilter()) + "'";
         }},
        {"time", "<seconds>|latest",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             if (args[1] == "latest") {
                 m_logger.FollowLatest();
                 return "following the latest event";
             }
             float seconds = 0.0f;
             const std::string& word = args[1];
             const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seconds);
             // from_chars also accepts "inf" and "nan", which could not serve as a cursor, hence
             // the isfinite check.
             if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(seconds)) return call.usage;
             m_logger.SetTimeCursor(seconds);
             char text[48];
             // Prints the cursor after clamping: with events from 0.5 to 3 s, "time 10" answers
             // 3.000. Without events it stays at 10.
             std::snprintf(text, sizeof(text), "events up to %.3f s", static_cast<double>(m_logger.TimeCursor()));
             return text;
         }},
        {"select", "<row>", numberWord([this](int32_t value) {
             // The number is a position among all events, not among the filtered rows. It is not
             // checked against the count; one that matches no event highlights nothing, so -1
             // clears the selection.
             m_logger.Select(value);
             return "selected " + std::to_string(m_logger.SelectedIndex());
         })},
    };
    table.help = "The Visual Logger window, as its widgets would: editor.vlog record | stop | clear | list | entity <index, 0=all> | "
                 "category <name> on|off | text [filter] | time <seconds>|latest | select <row>.";
    // The table is moved, so nothing may use it after this.
    return {WindowVerbCommand(std::move(table))};
}

}  // namespace zorv::editor
