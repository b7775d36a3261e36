#include "editor/panels/debug/VisualLoggerPanel.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

namespace {

// A reply lists at most this many rows (the newest), so a full logger does not flood the console.
constexpr size_t kListedRows = 64;

int CategoryIndex(const std::string& name) {
    for (uint8_t c = 0; c < VisualLogger::kCategoryCount; ++c)
        if (name == VisualLogger::CategoryName(c)) return c;
    return -1;
}

}  // namespace

void VisualLoggerPanel::Start(EditorContext&) { VisualLogger::SetCurrent(&m_logger); }

void VisualLoggerPanel::Update(EditorContext& context) {
    if (core::World* world = context.World()) {
        m_logger.CapturePerception(*world);
        m_logger.CaptureLifeState(*world);
    }
}

void VisualLoggerPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) { m_logger.Draw(context.World(), gui); }

std::vector<EditorConsoleCommand> VisualLoggerPanel::ConsoleCommands() {
    return {{"editor.vlog",
             "The Visual Logger window, as its widgets would: editor.vlog record | stop | clear | list | entity <index, 0=all> | "
             "category <name> on|off | text [filter] | time <seconds>|latest | select <row>.",
             [this](EditorContext&, const std::vector<std::string>& args) { return RunCommand(args); }}};
}

std::string VisualLoggerPanel::RunCommand(const std::vector<std::string>& args) {
    const std::string usage =
        "usage: editor.vlog record | stop | clear | list | entity <index> | category <name> on|off | text [filter] | "
        "time <seconds>|latest | select <row>";
    if (args.empty()) return usage;
    const std::string& verb = args[0];
    if (verb == "record" && args.size() == 1) {
        m_logger.SetRecording(true);
        return "recording";
    }
    if (verb == "stop" && args.size() == 1) {
        m_logger.SetRecording(false);
        return "stopped with " + std::to_string(m_logger.Events().size()) + " events";
    }
    if (verb == "clear" && args.size() == 1) {
        m_logger.Clear();
        return "cleared";
    }
    if (verb == "list" && args.size() == 1) {
        const std::vector<size_t> shown = m_logger.VisibleEvents();
        std::string reply = std::to_string(shown.size()) + " of " + std::to_string(m_logger.Events().size()) + " events";
        const size_t from = shown.size() > kListedRows ? shown.size() - kListedRows : 0;
        for (size_t i = from; i < shown.size(); ++i) reply += "; " + m_logger.RowText(shown[i]);
        return reply;
    }
    if ((verb == "entity" || verb == "select") && args.size() == 2) {
        int32_t value = 0;
        const std::string& word = args[1];
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size()) return usage;
        if (verb == "select") {
            m_logger.Select(value);
            return "selected " + std::to_string(m_logger.SelectedIndex());
        }
        if (value > 65535) value = 65535;
        m_logger.SetEntityFilter(value);
        return "entity filter " + std::to_string(m_logger.EntityFilter());
    }
    if (verb == "category" && args.size() == 3 && (args[2] == "on" || args[2] == "off")) {
        const int c = CategoryIndex(args[1]);
        if (c < 0) return "unknown category " + args[1];
        m_logger.SetCategoryEnabled(static_cast<uint8_t>(c), args[2] == "on");
        return args[1] + " " + args[2];
    }
    if (verb == "text") {
        m_logger.SetMessageFilter(JoinConsoleWords({args.begin() + 1, args.end()}));
        return "message filter '" + std::string(m_logger.MessageFilter()) + "'";
    }
    if (verb == "time" && args.size() == 2) {
        if (args[1] == "latest") {
            m_logger.FollowLatest();
            return "following the latest event";
        }
        float seconds = 0.0f;
        const std::string& word = args[1];
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(seconds)) return usage;
        m_logger.SetTimeCursor(seconds);
        char text[48];
        std::snprintf(text, sizeof(text), "events up to %.3f s", static_cast<double>(m_logger.TimeCursor()));
        return text;
    }
    return usage;
}

}  // namespace zorv::editor
