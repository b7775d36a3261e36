#include "editor/panels/console/OutputLogPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/Log.h"
#include "core/LogLevelNames.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

void Capture(uint8_t level, const char* category, const std::string& message, void* userData) {
    if (userData) static_cast<OutputLogPanel*>(userData)->Append(level, category, message);
}

// Substring search that folds only A to Z, so other bytes match only themselves.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsFolded(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && FoldAscii(text[i + k]) == FoldAscii(needle[k])) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

void TrimOldest(std::vector<OutputLogEntry>& list) {
    if (list.size() >= OutputLogPanel::kMaxEntries) {
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(OutputLogPanel::kTrimEntries));
    }
}

}  // namespace

ui::Color LogLevelColor(uint8_t level) {
    switch (level) {
        case 0: return {0.55f, 0.55f, 0.65f, 1.0f};
        case 1: return {0.65f, 0.75f, 0.95f, 1.0f};
        case 2: return {0.85f, 0.85f, 0.90f, 1.0f};
        case 3: return {1.0f, 0.78f, 0.30f, 1.0f};
        case 4: return {1.0f, 0.45f, 0.40f, 1.0f};
        case 5: return {1.0f, 0.20f, 0.20f, 1.0f};
        default: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void OutputLogLevelToggle(ui::Gui& gui, std::array<bool, 6>& levelShown, uint8_t level) {
    if (level >= levelShown.size()) return;
    char label[32];
    std::snprintf(label, sizeof(label), "%s##lvl%d", core::LogLevelShortName(level), level);
    // The colour is chosen before the click, and restored right after the button.
    const bool coloured = levelShown[level];
    if (coloured) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), LogLevelColor(level));
    if (gui.SizedButton(label, {50.0f, 22.0f})) levelShown[level] = !levelShown[level];
    if (coloured) gui.PopStyleColor(1);
}

OutputLogPanel::OutputLogPanel() {
    m_shown.reserve(1024);
    m_listener = core::Logger::AddListener(&Capture, this);
}

OutputLogPanel::~OutputLogPanel() {
    // The logger calls listeners under its lock: once removed, no thread is still inside Append.
    core::Logger::RemoveListener(m_listener);
}

void OutputLogPanel::Append(uint8_t level, const char* category, std::string_view message) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    OutputLogEntry entry{level, category ? BoundLogLine(category) : std::string(), BoundLogLine(message), now};
    std::lock_guard lock(m_lock);
    TrimOldest(m_pending);
    m_pending.push_back(std::move(entry));
}

size_t OutputLogPanel::PendingCount() {
    std::lock_guard lock(m_lock);
    return m_pending.size();
}

void OutputLogPanel::DrainPending() {
    std::vector<OutputLogEntry> taken;
    {
        std::lock_guard lock(m_lock);
        taken.swap(m_pending);
    }
    for (OutputLogEntry& entry : taken) {
        TrimOldest(m_shown);
        (void)EnsureCategory(entry.category);
        m_shown.push_back(std::move(entry));
    }
}

void OutputLogPanel::Clear() {
    {
        std::lock_guard lock(m_lock);
        m_pending.clear();
    }
    m_shown.clear();
}

OutputLogCategory& OutputLogPanel::EnsureCategory(std::string_view name) {
    for (OutputLogCategory& category : m_categories) {
        if (category.name == name) return category;
    }
    m_categories.push_back({std::string(name), true});
    return m_categories.back();
}

void OutputLogPanel::SetFilter(std::string_view text) {
    std::memset(m_filter, 0, sizeof(m_filter));
    const std::string_view kept = Utf8Prefix(text, sizeof(m_filter) - 1);
    // An empty view may carry no pointer at all.
    if (!kept.empty()) std::memcpy(m_filter, kept.data(), kept.size());
}

bool OutputLogPanel::IsShown(const OutputLogEntry& entry) const {
    if (entry.level < m_levelShown.size() && !m_levelShown[entry.level]) return false;
    for (const OutputLogCategory& category : m_categories) {
        if (category.name == entry.category) {
            if (!category.enabled) return false;
            break;
        }
    }
    const std::string_view filter(m_filter);
    return filter.empty() || ContainsFolded(entry.message, filter) || ContainsFolded(entry.category, filter);
}

std::string OutputLogPanel::FormatLine(const OutputLogEntry& entry) {
    // Milliseconds of the steady clock as an unsigned 32-bit count, shown as a time of day.
    const double ms = entry.time * 1000.0;
    const uint32_t t = std::isfinite(ms) && ms > 0.0 ? static_cast<uint32_t>(static_cast<uint64_t>(std::fmod(ms, 4294967296.0))) : 0u;
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "[%02u:%02u:%02u.%03u] [%-5s] ", t / 3600000u % 24u, t / 60000u % 60u,
                  t / 1000u % 60u, t % 1000u, core::LogLevelShortName(entry.level));
    return std::string(prefix) + "[" + entry.category + "] " + entry.message;
}

std::array<uint32_t, 6> OutputLogPanel::CountByLevel() const {
    std::array<uint32_t, 6> counts{};
    for (const OutputLogEntry& entry : m_shown) {
        if (entry.level < counts.size()) ++counts[entry.level];
    }
    return counts;
}

std::string OutputLogPanel::CountsText() const {
    const std::array<uint32_t, 6> counts = CountByLevel();
    char text[128];
    std::snprintf(text, sizeof(text), "%u entries  (I %u  W %u  E %u  F %u)", static_cast<uint32_t>(m_shown.size()),
                  counts[2], counts[3], counts[4], counts[5]);
    return text;
}

void OutputLogPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    DrainPending();

    gui.Text(CountsText());
    gui.SameLineAtOrAfter(280.0f * gui.uiScale * gui.dpiScale);
    if (gui.SizedButton("Clear", {70.0f, 22.0f})) Clear();
    gui.SameLine();
    gui.Checkbox("Auto-scroll", &autoScroll);
    gui.SameLine();
    gui.Checkbox("Wrap", &wrap);
    gui.Separator();

    gui.SetNextItemWidth(220.0f);
    gui.InputTextWithHint("##OutLogFilter", "Filter text...", m_filter, sizeof(m_filter));
    gui.SameLine();
    for (uint8_t level = 0; level < 6; ++level) {
        if (level > 0) gui.SameLine();
        OutputLogLevelToggle(gui, m_levelShown, level);
    }

    if (gui.CollapsingHeader("Categories", 0)) {
        for (size_t i = 0; i < m_categories.size(); ++i) {
            gui.Checkbox(m_categories[i].name + "##cat", &m_categories[i].enabled);
            if ((i + 1) % 4 != 0) gui.SameLineAt(static_cast<float>((i + 1) % 4) * 130.0f);
            else gui.Spacing();
        }
        if (m_categories.size() % 4 != 0) gui.Spacing();
    }

    gui.Separator();
    // Unwrapped lines longer than the pane scroll sideways under it rather than being cut.
    gui.BeginChild("##OutLogScroll", gui.GetAvailableRegion(), true, !wrap);
    const uint32_t textSlot = static_cast<uint32_t>(ui::StyleColor::Text);
    for (const OutputLogEntry& entry : m_shown) {
        if (!IsShown(entry)) continue;
        // Unwrapped entries scrolled out of the pane only take their place, all their rows of it.
        const float height = ConsoleEntryHeight(gui, entry.message);
        if (!wrap && !gui.IsRectVisible({1.0f, height})) {
            gui.Dummy({1.0f, height});
            continue;
        }
        const std::string text = FormatLine(entry);
        gui.PushStyleColor(textSlot, LogLevelColor(entry.level));
        if (wrap) gui.TextWrapped(text);
        else gui.Text(text);
        gui.PopStyleColor();
    }
    // Follows new lines only while the view is at (or within 4 pixels of) the
    // bottom it had before them: against this frame's end, a burst of lines
    // taller than 4 pixels would stop the following by itself.
    const float scrollMax = gui.GetScrollMaxY();
    // To the scroll's very end, the one that test reads: the last line's place alone leaves the
    // bottom padding out, and a pane shorter than that would stop following at once.
    if (autoScroll && gui.GetScrollY() >= m_scrollMax - 4.0f) gui.SetScrollY(scrollMax);
    m_scrollMax = scrollMax;
    gui.EndChild();
}

std::vector<EditorConsoleCommand> OutputLogPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // What the window shows now, after taking in the pending lines as a frame does.
    const auto counts = [this] {
        DrainPending();
        size_t shown = 0;
        for (const OutputLogEntry& entry : m_shown) shown += IsShown(entry) ? 1 : 0;
        return CountsText() + ", " + std::to_string(shown) + " shown";
    };
    // "<word> <name> on|off": the switch of the one `name` that `turn` knows, or its own usage line.
    const auto toggle = [counts](std::string usage, std::string none, std::function<bool(const std::string&, bool)> turn) {
        return [counts, usage = std::move(usage), none = std::move(none), turn = std::move(turn)](const Call& call) -> std::string {
            if (call.args.size() != 3 || (call.args[2] != "on" && call.args[2] != "off"))
                return "usage: editor.outputlog " + call.args[0] + " " + usage;
            return turn(call.args[1], call.args[2] == "on") ? counts() : none + call.args[1];
        };
    };
    const std::string levels = "<VERB|DBG|INFO|WARN|ERR|FATAL> on|off";
    const std::string categories = "<name> on|off";
    AssetEditorVerbTable table;
    table.command = "editor.outputlog";
    table.verbs = {
        {"filter", "[text]",
         [this, counts](const Call& call) {
             SetFilter(call.Rest());
             return counts();
         }},
        {"level", levels, toggle(levels, "no level ", [this](const std::string& name, bool on) {
             for (uint8_t level = 0; level < 6; ++level) {
                 if (name != core::LogLevelShortName(level)) continue;
                 SetLevelShown(level, on);
                 return true;
             }
             return false;
         })},
        {"category", categories, toggle(categories, "no category ", [this](const std::string& name, bool on) {
             DrainPending();
             for (OutputLogCategory& category : m_categories) {
                 if (category.name != name) continue;
                 category.enabled = on;
                 return true;
             }
             return false;
         })},
        {"clear", "",
         [this](const Call&) -> std::string {
             Clear();
             return "cleared";
         }},
        {"counts", "", [counts](const Call&) { return counts(); }},
    };
    return {WindowVerbCommand(std::move(table), "The Output Log window")};
}

}  // namespace zorv::editor
